// Oracle's conversion functions (TO_CHAR, TO_DATE, TO_NUMBER) and the helpers of its implicit
// conversions: text to NUMBER and to DATE in the session's default format, and back.
#include "Families.h"

#include "../OracleText.h"
#include "../SqlErrors.h"
#include "RaisedError.h"
#include "TypeRules.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace ociemu::sql::functions {
namespace {

// A date that fits every element of a date format at its widest (WEDNESDAY, SEPTEMBER), for
// the length of TO_CHAR's result.
const DateTime kWidestDate = {2000, 9, 27, 23, 59, 59, 0};

// A number format model: FM, then $ or L, B and a leading S, the digits 9 and 0 with ',', 'G',
// '.', 'D', then a trailing S, MI or PR.
struct NumberPicture {
    enum class Sign { Default, Leading, Trailing, TrailingMinus, Brackets };
    bool fill = false;       // FM: no blanks around the value
    bool currency = false;   // $ or L (the currency of AMERICA)
    bool blankZero = false;  // B: blanks for a zero integer part
    bool scientific = false; // EEEE: one digit, the fraction, then E+nn
    Sign sign = Sign::Default;
    std::string integerPart, fractionPart;
    bool hasPoint = false;
};

bool StartsWithWord(std::string_view text, size_t at, std::string_view word) {
    if (text.size() - at < word.size())
        return false;
    for (size_t k = 0; k < word.size(); ++k)
        if (std::toupper(static_cast<unsigned char>(text[at + k])) != word[k])
            return false;
    return true;
}

bool ReadNumberPicture(std::string_view format, NumberPicture& p) {
    size_t i = 0;
    auto take = [&](std::string_view word) {
        if (!StartsWithWord(format, i, word))
            return false;
        i += word.size();
        return true;
    };
    p.fill = take("FM");
    for (bool more = true; more;) {
        if (take("$") || take("L"))
            p.currency = true;
        else if (take("B"))
            p.blankZero = true;
        else if (p.sign == NumberPicture::Sign::Default && p.integerPart.empty() && take("S"))
            p.sign = NumberPicture::Sign::Leading;
        else
            more = false;
    }
    for (; i < format.size(); ++i) {
        const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(format[i])));
        if (c == '.' || c == 'D') {
            if (p.hasPoint)
                return false;
            p.hasPoint = true;
        } else if (c == '9' || c == '0' || ((c == ',' || c == 'G') && !p.hasPoint)) {
            (p.hasPoint ? p.fractionPart : p.integerPart) += c == 'G' ? ',' : c;
        } else {
            break;
        }
    }
    p.scientific = take("EEEE");
    if (p.sign == NumberPicture::Sign::Default) {
        if (take("S"))
            p.sign = NumberPicture::Sign::Trailing;
        else if (take("MI"))
            p.sign = NumberPicture::Sign::TrailingMinus;
        else if (take("PR"))
            p.sign = NumberPicture::Sign::Brackets;
    }
    return i == format.size() && (!p.integerPart.empty() || !p.fractionPart.empty());
}

// TO_CHAR(number, '9.99EEEE'): the mantissa with the picture's fraction digits, the exponent
// with its sign and at least two digits, in a field wide enough for a three-digit exponent.
std::string ScientificText(double value, const NumberPicture& p) {
    const int fractionDigits = static_cast<int>(p.fractionPart.size());
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*E", fractionDigits, std::fabs(value));
    std::string text = buffer; // d.dddE+xx
    const size_t e = text.find('E');
    const int exponent = std::atoi(text.c_str() + e + 1);
    char exponentText[16];
    std::snprintf(exponentText, sizeof exponentText, "E%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
    text = text.substr(0, e);
    if (!p.hasPoint)
        text = text.substr(0, 1);
    text = (value < 0 ? "-" : p.fill ? "" : " ") + text + exponentText;
    const size_t width = 1 + (p.hasPoint ? 2 + p.fractionPart.size() : 1) + 5;
    if (!p.fill && text.size() < width)
        text.insert(0, width - text.size(), ' ');
    return text;
}

// TO_CHAR(number, format) with the models of ReadNumberPicture.
bool FormatNumber(double value, std::string_view format, std::string& out) {
    NumberPicture p;
    if (!ReadNumberPicture(format, p))
        return false;
    if (p.scientific) {
        if (p.integerPart != "9" || p.currency || p.blankZero || p.sign != NumberPicture::Sign::Default)
            return false;
        out = ScientificText(value, p);
        return true;
    }
    int integerDigits = 0;
    for (char c : p.integerPart)
        integerDigits += c != ',';
    const int fractionDigits = static_cast<int>(p.fractionPart.size());
    char buffer[400];
    std::snprintf(buffer, sizeof buffer, "%.*f", fractionDigits, std::fabs(value));
    const std::string digits = buffer;
    std::string whole = digits.substr(0, digits.find('.'));
    std::string fraction = fractionDigits ? digits.substr(digits.find('.') + 1) : std::string();
    // FM drops the trailing zeros that fall on 9s; a 0 of the picture keeps its digit.
    while (p.fill && !fraction.empty() && fraction.back() == '0' &&
           p.fractionPart[fraction.size() - 1] == '9')
        fraction.pop_back();
    const bool negative = value < 0 && digits.find_first_not_of("0.") != std::string::npos;
    // A zero integer part shows only where the picture asks for it or where nothing else would.
    if (whole == "0" && ((p.integerPart.find('0') == std::string::npos && p.hasPoint) || p.blankZero))
        whole.clear();
    if (static_cast<int>(whole.size()) > integerDigits) {
        out = std::string(format.size() + 1, '#');
        return true;
    }
    // Lay the integer digits into the picture from the right.
    std::string laid;
    int k = static_cast<int>(whole.size()) - 1;
    bool leadingZero = false;
    for (int i = static_cast<int>(p.integerPart.size()) - 1; i >= 0; --i) {
        const char c = p.integerPart[static_cast<size_t>(i)];
        if (c == ',') {
            laid.insert(laid.begin(), k >= 0 || leadingZero ? ',' : ' ');
        } else if (k >= 0) {
            laid.insert(laid.begin(), whole[static_cast<size_t>(k--)]);
        } else if (!p.blankZero && (c == '0' || p.integerPart.find('0') < static_cast<size_t>(i))) {
            laid.insert(laid.begin(), '0');
            leadingZero = true;
        } else {
            laid.insert(laid.begin(), ' ');
        }
    }
    out = laid;
    if (p.hasPoint)
        out += (p.blankZero && whole.empty() && value == 0) ? std::string(fraction.size() + 1, ' ')
                                                            : "." + fraction;
    size_t first = out.find_first_not_of(' ');
    if (first == std::string::npos)
        first = out.size();
    std::string before = p.currency ? "$" : "";
    std::string after;
    switch (p.sign) {
    case NumberPicture::Sign::Default:
        before.insert(0, negative ? "-" : " ");
        break;
    case NumberPicture::Sign::Leading:
        before.insert(0, negative ? "-" : "+");
        break;
    case NumberPicture::Sign::Trailing:
        after = negative ? "-" : "+";
        break;
    case NumberPicture::Sign::TrailingMinus:
        after = negative ? "-" : " ";
        break;
    case NumberPicture::Sign::Brackets:
        before.insert(0, negative ? "<" : " ");
        after = negative ? ">" : " ";
        break;
    }
    out.insert(first, before);
    out += after;
    if (p.fill) {
        out.erase(0, out.find_first_not_of(' '));
        out.erase(out.find_last_not_of(' ') + 1);
    }
    return true;
}

// TO_NUMBER(text, format) for the models of FormatNumber and a leading '$': the text without its
// group separators and currency sign, checked against the picture's digit positions.
bool TextForNumberFormat(const std::string& text, std::string format, std::string& out) {
    if (format.size() >= 2 && (format.compare(0, 2, "FM") == 0 || format.compare(0, 2, "fm") == 0))
        format = format.substr(2);
    const bool currency = !format.empty() && format[0] == '$';
    if (currency)
        format = format.substr(1);
    size_t i = text.find_first_not_of(' ');
    if (i == std::string::npos)
        return false;
    out.clear();
    if (text[i] == '-' || text[i] == '+')
        out += text[i++];
    if (currency && (i >= text.size() || text[i++] != '$'))
        return false;
    int integerDigits = 0, fractionDigits = 0;
    const size_t point = format.find_first_of(".D");
    for (size_t k = 0; k < format.size(); ++k) {
        const char c = format[k];
        if (c == '9' || c == '0')
            ++(point != std::string::npos && k > point ? fractionDigits : integerDigits);
        else if (c != ',' && c != 'G' && c != '.' && c != 'D')
            return false;
    }
    int seenInteger = 0, seenFraction = 0;
    bool afterPoint = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            ++(afterPoint ? seenFraction : seenInteger);
            out += c;
        } else if (c == '.' && !afterPoint && point != std::string::npos) {
            afterPoint = true;
            out += c;
        } else if (c != ',' || afterPoint) {
            return false;
        }
    }
    return seenInteger <= integerDigits && seenFraction <= fractionDigits && (seenInteger + seenFraction) > 0;
}

// The date of a text in the session's default format, or its error raised.
bool DefaultFormatDate(sqlite3_context* ctx, const std::string& text, DateTime& out) {
    SqlError error;
    if (ParseDate(text, kDefaultDateFormat, CurrentUtc(), out, error))
        return true;
    RaiseOra(ctx, std::move(error));
    return false;
}

// ---- implementations ----

void ToNumber(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (AnyNull(argc, argv))
        return sqlite3_result_null(ctx);
    Number n;
    if (argc == 1) {
        if (ArgNumber(ctx, argv[0], n))
            n.isInteger ? ResultNumber(ctx, n) : ResultDouble(ctx, n.real);
        return;
    }
    std::string text;
    if (!TextForNumberFormat(ValueText(argv[0]), ValueText(argv[1]), text))
        return RaiseOra(ctx, kOraInvalidNumber);
    if (!ParseNumberText(text, n))
        return RaiseOra(ctx, kOraInvalidNumber);
    n.isInteger ? ResultNumber(ctx, n) : ResultDouble(ctx, n.real);
}

void ToDate(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (IsNull(argv[0]) || (argc > 1 && IsNull(argv[1])))
        return sqlite3_result_null(ctx);
    const std::string format = argc > 1 ? ValueText(argv[1]) : std::string(kDefaultDateFormat);
    DateTime date;
    SqlError error;
    if (!ParseDate(ValueText(argv[0]), format, CurrentUtc(), date, error))
        return RaiseOra(ctx, std::move(error));
    ResultDate(ctx, date);
}

// Text in the default format to a DATE; a stored date passes unchanged.
void TextToDate(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (IsNull(argv[0]))
        return sqlite3_result_null(ctx);
    DateTime date;
    if (ValueDate(argv[0], date))
        return ResultDate(ctx, date);
    if (IsNumeric(argv[0]))
        return RaiseOra(ctx, InconsistentDatatypes("DATE", "NUMBER"));
    if (DefaultFormatDate(ctx, ValueText(argv[0]), date))
        ResultDate(ctx, date);
}

void DateToText(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (IsNull(argv[0]))
        return sqlite3_result_null(ctx);
    DateTime date;
    if (!ArgDate(ctx, argv[0], date))
        return;
    ResultText(ctx, DefaultDateText(date));
}

void NumberToText(sqlite3_context* ctx, int, sqlite3_value** argv) {
    ResultText(ctx, ValueText(argv[0]));
}

void ToChar(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (IsNull(argv[0]) || (argc > 1 && IsNull(argv[1])))
        return sqlite3_result_null(ctx);
    DateTime date;
    const bool isDate = ValueDate(argv[0], date);
    if (argc == 1)
        return ResultText(ctx, isDate ? DefaultDateText(date) : ValueText(argv[0]));
    const std::string format = ValueText(argv[1]);
    std::string text;
    if (isDate) {
        SqlError error;
        if (!FormatDate(date, format, text, error))
            return RaiseOra(ctx, std::move(error));
        return ResultText(ctx, text);
    }
    Number n;
    if (!ArgNumber(ctx, argv[0], n))
        return;
    if (!FormatNumber(n.AsDouble(), format, text))
        return RaiseOra(ctx, kOraInvalidNumberFormat);
    ResultText(ctx, text);
}

// ---- describe rules ----

bool ToCharType(const Arguments& arguments, OracleColumnType& result, SqlError&) {
    const ArgumentType& value = arguments.at(0);
    if (arguments.size() == 1 || !arguments[1].literal) {
        result = arguments.size() == 1 ? TextTypeOf(value) : Varchar2Type(kMaxVarchar2Bytes);
        return true;
    }
    const std::string& format = *arguments[1].literal;
    if (!value.isNull && value.type.kind == Kind::Date) {
        std::string widest;
        SqlError ignored; // a bad format is the call's error when it runs
        result =
            Varchar2Type(FormatDate(kWidestDate, format, widest, ignored) ? static_cast<int>(widest.size())
                                                                          : kMaxVarchar2Bytes);
        return true;
    }
    result = Varchar2Type(static_cast<int>(format.size()) + 1); // the digits and a sign
    return true;
}

} // namespace

void AddConversionFunctions(Entries& entries) {
    using P = Parameter;
    entries.insert(entries.end(), {
                                      {"TO_CHAR", 1, 2, "TO_CHAR", ToCharType, {P::Any, P::Text}},
                                      {"TO_DATE", 1, 2, "TO_DATE", ResultDate, {P::Text}},
                                      {"TO_NUMBER", 1, 2, "TO_NUMBER", ResultNumber, {P::Text}},
                                  });
}

void RegisterConversionFunctions(Registrar& registrar) {
    registrar.Add("TO_CHAR", 1, 2, ToChar);
    registrar.Add("TO_NUMBER", 1, 2, ToNumber);
    // The fields a format leaves out come from the clock.
    registrar.AddVolatile("TO_DATE", 1, 2, ToDate);
    registrar.Add(helpers::kTextToNumber.data(), 1, 1, ToNumber);
    registrar.AddVolatile(helpers::kTextToDate.data(), 1, 1, TextToDate);
    registrar.Add(helpers::kDateToText.data(), 1, 1, DateToText);
    registrar.Add(helpers::kNumberToText.data(), 1, 1, NumberToText);
}

} // namespace ociemu::sql::functions
