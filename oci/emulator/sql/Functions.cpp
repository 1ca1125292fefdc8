#include "Functions.h"

#include "ColumnTypes.h"
#include "DateFormat.h"
#include "OracleText.h"

#include <sqlite3.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace ociemu::sql {
namespace {

using Function = void (*)(sqlite3_context*, int, sqlite3_value**);

std::string OraMessage(int code, const std::string& text) {
    char prefix[16];
    std::snprintf(prefix, sizeof prefix, "ORA-%05d: ", code);
    return prefix + text;
}

void RaiseOra(sqlite3_context* ctx, int code, const std::string& text) {
    const std::string message = OraMessage(code, text);
    sqlite3_result_error(ctx, message.c_str(), static_cast<int>(message.size()));
}

void RaiseInvalidNumber(sqlite3_context* ctx) {
    RaiseOra(ctx, 1722, "invalid number");
}

bool IsNull(sqlite3_value* v) {
    return sqlite3_value_type(v) == SQLITE_NULL;
}

bool AnyNull(int argc, sqlite3_value** argv) {
    for (int i = 0; i < argc; ++i)
        if (IsNull(argv[i]))
            return true;
    return false;
}

std::string RawText(sqlite3_value* v) {
    const void* data = sqlite3_value_type(v) == SQLITE_BLOB ? sqlite3_value_blob(v) : sqlite3_value_text(v);
    const int size = sqlite3_value_bytes(v);
    return data ? std::string(static_cast<const char*>(data), static_cast<size_t>(size)) : std::string();
}

// The text Oracle converts a value to.
std::string ValueText(sqlite3_value* v) {
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
        return OracleNumberText(static_cast<long long>(sqlite3_value_int64(v)));
    case SQLITE_FLOAT:
        return OracleNumberText(sqlite3_value_double(v));
    case SQLITE_NULL:
        return std::string();
    default:
        return RawText(v);
    }
}

struct Number {
    bool isInteger = true;
    long long integer = 0;
    double real = 0;
    double AsDouble() const { return isInteger ? static_cast<double>(integer) : real; }
};

bool ParseNumberText(std::string text, Number& out) {
    size_t first = text.find_first_not_of(" \t\n");
    size_t last = text.find_last_not_of(" \t\n");
    if (first == std::string::npos)
        return false;
    text = text.substr(first, last - first + 1);
    char* end = nullptr;
    errno = 0;
    long long integer = std::strtoll(text.c_str(), &end, 10);
    if (*end == '\0' && errno == 0) {
        out.isInteger = true;
        out.integer = integer;
        return true;
    }
    if (text.find_first_of("xXpPnN") != std::string::npos) // no hexadecimal, inf or nan
        return false;
    double real = std::strtod(text.c_str(), &end);
    if (*end != '\0')
        return false;
    out.isInteger = false;
    out.real = real;
    return true;
}

// The number Oracle converts a value to; false when the text is not a number.
bool ValueNumber(sqlite3_value* v, Number& out) {
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
        out.isInteger = true;
        out.integer = sqlite3_value_int64(v);
        return true;
    case SQLITE_FLOAT:
        out.isInteger = false;
        out.real = sqlite3_value_double(v);
        return true;
    case SQLITE_TEXT:
        return ParseNumberText(RawText(v), out);
    default:
        return false;
    }
}

bool IsNumeric(sqlite3_value* v) {
    return sqlite3_value_type(v) == SQLITE_INTEGER || sqlite3_value_type(v) == SQLITE_FLOAT;
}

// Oracle has no empty strings: an empty text result is NULL.
void ResultText(sqlite3_context* ctx, const std::string& text) {
    if (text.empty())
        sqlite3_result_null(ctx);
    else
        sqlite3_result_text(ctx, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

void ResultNumber(sqlite3_context* ctx, const Number& n) {
    if (n.isInteger)
        sqlite3_result_int64(ctx, n.integer);
    else
        sqlite3_result_double(ctx, n.real);
}

// A double result that is a whole number within 64 bits comes back as an integer.
void ResultDouble(sqlite3_context* ctx, double value) {
    if (std::floor(value) == value && std::fabs(value) < 9.0e18)
        sqlite3_result_int64(ctx, static_cast<sqlite3_int64>(value));
    else
        sqlite3_result_double(ctx, value);
}

bool ArgInteger(sqlite3_context* ctx, sqlite3_value* v, long long& out) {
    Number n;
    if (!ValueNumber(v, n)) {
        RaiseInvalidNumber(ctx);
        return false;
    }
    out = n.isInteger ? n.integer : static_cast<long long>(std::trunc(n.real));
    return true;
}

SessionContext& Session(sqlite3_context* ctx) {
    return **static_cast<std::shared_ptr<SessionContext>*>(sqlite3_user_data(ctx));
}

// ---- general functions ----

void Nvl(sqlite3_context* ctx, int, sqlite3_value** argv) {
    sqlite3_result_value(ctx, IsNull(argv[0]) ? argv[1] : argv[0]);
}

void Nvl2(sqlite3_context* ctx, int, sqlite3_value** argv) {
    sqlite3_result_value(ctx, IsNull(argv[0]) ? argv[2] : argv[1]);
}

// DECODE compares as numbers when the expression or the first search value is a number.
void Decode(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (argc < 3) {
        sqlite3_result_error(ctx, "wrong number of arguments to function DECODE()", -1);
        return;
    }
    const bool numeric = IsNumeric(argv[0]) || IsNumeric(argv[1]);
    Number expr;
    if (numeric && !IsNull(argv[0]) && !ValueNumber(argv[0], expr))
        return RaiseInvalidNumber(ctx);
    for (int i = 1; i + 1 < argc; i += 2) {
        bool match;
        if (IsNull(argv[0]) || IsNull(argv[i])) {
            match = IsNull(argv[0]) && IsNull(argv[i]);
        } else if (numeric) {
            Number search;
            if (!ValueNumber(argv[i], search))
                return RaiseInvalidNumber(ctx);
            match = expr.isInteger && search.isInteger ? expr.integer == search.integer
                                                       : expr.AsDouble() == search.AsDouble();
        } else {
            match = ValueText(argv[0]) == ValueText(argv[i]);
        }
        if (match)
            return sqlite3_result_value(ctx, argv[i + 1]);
    }
    if (argc % 2 == 0)
        sqlite3_result_value(ctx, argv[argc - 1]);
    else
        sqlite3_result_null(ctx);
}

void GreatestOrLeast(sqlite3_context* ctx, int argc, sqlite3_value** argv, bool greatest) {
    if (AnyNull(argc, argv))
        return sqlite3_result_null(ctx);
    if (IsNumeric(argv[0])) {
        Number bestValue, n;
        if (!ValueNumber(argv[0], bestValue))
            return RaiseInvalidNumber(ctx);
        for (int i = 1; i < argc; ++i) {
            if (!ValueNumber(argv[i], n))
                return RaiseInvalidNumber(ctx);
            if (greatest ? n.AsDouble() > bestValue.AsDouble() : n.AsDouble() < bestValue.AsDouble()) {
                bestValue = n;
            }
        }
        return ResultNumber(ctx, bestValue);
    }
    std::string bestText = ValueText(argv[0]);
    for (int i = 1; i < argc; ++i) {
        std::string text = ValueText(argv[i]);
        if (greatest ? text > bestText : text < bestText) {
            bestText = text;
        }
    }
    ResultText(ctx, bestText);
}
void Greatest(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    GreatestOrLeast(ctx, argc, argv, true);
}
void Least(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    GreatestOrLeast(ctx, argc, argv, false);
}

void EmptyBlob(sqlite3_context* ctx, int, sqlite3_value**) {
    sqlite3_result_zeroblob(ctx, 0);
}
void EmptyClob(sqlite3_context* ctx, int, sqlite3_value**) {
    sqlite3_result_text(ctx, "", 0, SQLITE_STATIC);
}

void User(sqlite3_context* ctx, int, sqlite3_value**) {
    ResultText(ctx, Session(ctx).schema);
}

void Raise(sqlite3_context* ctx, int, sqlite3_value** argv) {
    const std::string message = ValueText(argv[0]);
    sqlite3_result_error(ctx, message.c_str(), static_cast<int>(message.size()));
}

// ---- text functions (characters, not bytes) ----

void Concat(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    std::string text;
    for (int i = 0; i < argc; ++i)
        text += ValueText(argv[i]);
    ResultText(ctx, text);
}

void Length(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (IsNull(argv[0]))
        return sqlite3_result_null(ctx);
    if (sqlite3_value_type(argv[0]) == SQLITE_BLOB)
        return sqlite3_result_int64(ctx, sqlite3_value_bytes(argv[0]));
    // An empty text can only be an empty CLOB (Oracle has no empty strings): its length is 0.
    sqlite3_result_int64(ctx, static_cast<sqlite3_int64>(CountCharacters(ValueText(argv[0]))));
}

void Substr(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (AnyNull(argc, argv))
        return sqlite3_result_null(ctx);
    long long position = 0, count = std::numeric_limits<long long>::max();
    if (!ArgInteger(ctx, argv[1], position) || (argc > 2 && !ArgInteger(ctx, argv[2], count)))
        return;
    const std::u32string chars = DecodeUtf8(ValueText(argv[0]));
    const long long size = static_cast<long long>(chars.size());
    if (position == 0)
        position = 1;
    if (position < 0)
        position = size + position + 1;
    if (position < 1 || position > size || count < 1)
        return sqlite3_result_null(ctx);
    const long long available = size - position + 1;
    ResultText(ctx, EncodeUtf8(chars.substr(static_cast<size_t>(position - 1),
                                            static_cast<size_t>(std::min(count, available)))));
}

void Instr(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (AnyNull(argc, argv))
        return sqlite3_result_null(ctx);
    long long position = 1, occurrence = 1;
    if ((argc > 2 && !ArgInteger(ctx, argv[2], position)) ||
        (argc > 3 && !ArgInteger(ctx, argv[3], occurrence)))
        return;
    if (occurrence < 1) {
        RaiseOra(ctx, 1428, "argument '" + std::to_string(occurrence) + "' is out of range");
        return;
    }
    const std::u32string text = DecodeUtf8(ValueText(argv[0]));
    const std::u32string pattern = DecodeUtf8(ValueText(argv[1]));
    const long long size = static_cast<long long>(text.size());
    if (position == 0 || pattern.empty() || std::llabs(position) > size)
        return sqlite3_result_int(ctx, 0);
    if (position > 0) {
        size_t from = static_cast<size_t>(position - 1);
        while (true) {
            size_t found = text.find(pattern, from);
            if (found == std::u32string::npos)
                return sqlite3_result_int(ctx, 0);
            if (--occurrence == 0)
                return sqlite3_result_int64(ctx, static_cast<sqlite3_int64>(found + 1));
            from = found + 1;
        }
    }
    long long from = size + position; // 0-based start of the last place a match may begin
    while (from >= 0) {
        size_t found = text.rfind(pattern, static_cast<size_t>(from));
        if (found == std::u32string::npos)
            return sqlite3_result_int(ctx, 0);
        if (--occurrence == 0)
            return sqlite3_result_int64(ctx, static_cast<sqlite3_int64>(found + 1));
        from = static_cast<long long>(found) - 1;
    }
    sqlite3_result_int(ctx, 0);
}

void Upper(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (IsNull(argv[0]))
        return sqlite3_result_null(ctx);
    ResultText(ctx, UpperText(ValueText(argv[0])));
}

void Lower(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (IsNull(argv[0]))
        return sqlite3_result_null(ctx);
    ResultText(ctx, LowerText(ValueText(argv[0])));
}

std::u32string TrimChars(const std::u32string& text, const std::u32string& set, bool leading, bool trailing) {
    size_t begin = 0, end = text.size();
    while (leading && begin < end && set.find(text[begin]) != std::u32string::npos)
        ++begin;
    while (trailing && end > begin && set.find(text[end - 1]) != std::u32string::npos)
        --end;
    return text.substr(begin, end - begin);
}

void TrimWith(sqlite3_context* ctx, int argc, sqlite3_value** argv, bool leading, bool trailing) {
    if (AnyNull(argc, argv))
        return sqlite3_result_null(ctx);
    const std::u32string set = argc > 1 ? DecodeUtf8(ValueText(argv[1])) : U" ";
    ResultText(ctx, EncodeUtf8(TrimChars(DecodeUtf8(ValueText(argv[0])), set, leading, trailing)));
}
void Trim(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    TrimWith(ctx, argc, argv, true, true);
}
void Ltrim(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    TrimWith(ctx, argc, argv, true, false);
}
void Rtrim(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    TrimWith(ctx, argc, argv, false, true);
}

// TRIM(LEADING|TRAILING|BOTH c FROM s) as OCIEMU$TRIM('L'|'T'|'B', c, s).
void TrimFrom(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (IsNull(argv[1]) || IsNull(argv[2]))
        return sqlite3_result_null(ctx);
    const std::u32string set = DecodeUtf8(ValueText(argv[1]));
    if (set.size() != 1) {
        RaiseOra(ctx, 30001, "trim set should have only one character");
        return;
    }
    const std::string mode = ValueText(argv[0]);
    ResultText(ctx, EncodeUtf8(TrimChars(DecodeUtf8(ValueText(argv[2])), set, mode != "T", mode != "L")));
}

void Replace(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (IsNull(argv[0]))
        return sqlite3_result_null(ctx);
    std::string text = ValueText(argv[0]);
    const std::string from = ValueText(argv[1]);
    const std::string to = argc > 2 ? ValueText(argv[2]) : std::string();
    if (from.empty())
        return ResultText(ctx, text);
    std::string out;
    size_t start = 0, found;
    while ((found = text.find(from, start)) != std::string::npos) {
        out += text.substr(start, found - start) + to;
        start = found + from.size();
    }
    out += text.substr(start);
    ResultText(ctx, out);
}

void Pad(sqlite3_context* ctx, int argc, sqlite3_value** argv, bool left) {
    if (AnyNull(argc, argv))
        return sqlite3_result_null(ctx);
    long long width = 0;
    if (!ArgInteger(ctx, argv[1], width))
        return;
    const std::u32string pad = argc > 2 ? DecodeUtf8(ValueText(argv[2])) : U" ";
    std::u32string text = DecodeUtf8(ValueText(argv[0]));
    if (width <= 0 || pad.empty())
        return sqlite3_result_null(ctx);
    const size_t target = static_cast<size_t>(width);
    if (text.size() >= target)
        return ResultText(ctx, EncodeUtf8(text.substr(0, target)));
    std::u32string fill;
    while (fill.size() < target - text.size())
        fill += pad;
    fill.resize(target - text.size());
    ResultText(ctx, EncodeUtf8(left ? fill + text : text + fill));
}
void Lpad(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    Pad(ctx, argc, argv, true);
}
void Rpad(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    Pad(ctx, argc, argv, false);
}

// ---- numbers ----

void ToNumber(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (IsNull(argv[0]))
        return sqlite3_result_null(ctx);
    Number n;
    if (!ValueNumber(argv[0], n))
        return RaiseInvalidNumber(ctx);
    ResultNumber(ctx, n);
}

// a / b with Oracle's meaning: exact, NULL with a NULL operand, an error for a zero divisor.
void Divide(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (IsNull(argv[0]) || IsNull(argv[1]))
        return sqlite3_result_null(ctx);
    Number dividend, divisor;
    if (!ValueNumber(argv[0], dividend) || !ValueNumber(argv[1], divisor))
        return RaiseInvalidNumber(ctx);
    if (divisor.AsDouble() == 0)
        return RaiseOra(ctx, 1476, "divisor is equal to zero");
    if (dividend.isInteger && divisor.isInteger && dividend.integer % divisor.integer == 0)
        return sqlite3_result_int64(ctx, dividend.integer / divisor.integer);
    sqlite3_result_double(ctx, dividend.AsDouble() / divisor.AsDouble());
}

void Mod(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (AnyNull(argc, argv))
        return sqlite3_result_null(ctx);
    Number m, n;
    if (!ValueNumber(argv[0], m) || !ValueNumber(argv[1], n))
        return RaiseInvalidNumber(ctx);
    if (n.AsDouble() == 0)
        return ResultNumber(ctx, m);
    if (m.isInteger && n.isInteger)
        return sqlite3_result_int64(ctx, m.integer % n.integer);
    ResultDouble(ctx, std::fmod(m.AsDouble(), n.AsDouble()));
}

double Scaled(double value, long long places, double (*round)(double)) {
    const double factor = std::pow(10.0, static_cast<double>(places));
    return round(value * factor) / factor;
}

void RoundNumber(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (AnyNull(argc, argv))
        return sqlite3_result_null(ctx);
    Number n;
    long long places = 0;
    if (!ValueNumber(argv[0], n))
        return RaiseInvalidNumber(ctx);
    if (argc > 1 && !ArgInteger(ctx, argv[1], places))
        return;
    if (n.isInteger && places >= 0)
        return ResultNumber(ctx, n);
    ResultDouble(ctx, Scaled(n.AsDouble(), places, std::round)); // halves away from zero, as Oracle
}

void TruncateDate(sqlite3_context* ctx, const DateTime& date, const std::string& unit) {
    DateTime d = date;
    d.hour = d.minute = d.second = 0;
    if (unit == "MM" || unit == "MON" || unit == "MONTH") {
        d.day = 1;
    } else if (unit == "YYYY" || unit == "YEAR" || unit == "YY" || unit == "Y" || unit == "RRRR") {
        d.day = d.month = 1;
    } else if (unit == "HH" || unit == "HH24") {
        d.hour = date.hour;
    } else if (unit == "MI") {
        d.hour = date.hour;
        d.minute = date.minute;
    } else if (unit != "DD" && unit != "DDD" && unit != "J") {
        return RaiseOra(ctx, 1898, "too many precision specifiers");
    }
    ResultText(ctx, StoredDateText(d));
}

// TRUNC of a number, or of a date to its day (or to the unit named).
void Trunc(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (AnyNull(argc, argv))
        return sqlite3_result_null(ctx);
    DateTime date;
    if (sqlite3_value_type(argv[0]) == SQLITE_TEXT && ParseStoredDate(RawText(argv[0]), date))
        return TruncateDate(ctx, date, argc > 1 ? UpperText(ValueText(argv[1])) : std::string("DD"));
    Number n;
    long long places = 0;
    if (!ValueNumber(argv[0], n))
        return RaiseInvalidNumber(ctx);
    if (argc > 1 && !ArgInteger(ctx, argv[1], places))
        return;
    if (n.isInteger && places >= 0)
        return ResultNumber(ctx, n);
    ResultDouble(ctx, Scaled(n.AsDouble(), places, std::trunc));
}

void Ceil(sqlite3_context* ctx, int, sqlite3_value** argv) {
    Number n;
    if (IsNull(argv[0]))
        return sqlite3_result_null(ctx);
    if (!ValueNumber(argv[0], n))
        return RaiseInvalidNumber(ctx);
    n.isInteger ? ResultNumber(ctx, n) : ResultDouble(ctx, std::ceil(n.real));
}

void Floor(sqlite3_context* ctx, int, sqlite3_value** argv) {
    Number n;
    if (IsNull(argv[0]))
        return sqlite3_result_null(ctx);
    if (!ValueNumber(argv[0], n))
        return RaiseInvalidNumber(ctx);
    n.isInteger ? ResultNumber(ctx, n) : ResultDouble(ctx, std::floor(n.real));
}

// TO_CHAR(number, format) for the digit models 9 and 0 with '.', ',', 'D', 'G' and 'FM'.
bool FormatNumber(double value, std::string format, std::string& out) {
    bool fill = false;
    if (format.size() >= 2 && (format.compare(0, 2, "FM") == 0 || format.compare(0, 2, "fm") == 0)) {
        fill = true;
        format = format.substr(2);
    }
    size_t point = format.find_first_of(".D");
    const std::string integerPart = format.substr(0, point);
    const std::string fractionPart = point == std::string::npos ? std::string() : format.substr(point + 1);
    int integerDigits = 0, fractionDigits = 0;
    for (char c : integerPart) {
        if (c == '9' || c == '0')
            ++integerDigits;
        else if (c != ',' && c != 'G')
            return false;
    }
    for (char c : fractionPart) {
        if (c == '9' || c == '0')
            ++fractionDigits;
        else
            return false;
    }
    char buffer[400];
    std::snprintf(buffer, sizeof buffer, "%.*f", fractionDigits, std::fabs(value));
    std::string digits = buffer;
    std::string whole = digits.substr(0, digits.find('.'));
    std::string fraction = fractionDigits ? digits.substr(digits.find('.') + 1) : std::string();
    if (whole == "0" && integerPart.find('0') == std::string::npos)
        whole.clear();
    if (static_cast<int>(whole.size()) > integerDigits) {
        out = std::string(format.size() + 1, '#');
        return true;
    }
    // Lay the integer digits into the picture from the right.
    std::string laid;
    int k = static_cast<int>(whole.size()) - 1;
    bool leadingZero = false;
    for (int i = static_cast<int>(integerPart.size()) - 1; i >= 0; --i) {
        const char c = integerPart[static_cast<size_t>(i)];
        if (c == ',' || c == 'G') {
            laid.insert(laid.begin(), k >= 0 || leadingZero ? ',' : ' ');
        } else if (k >= 0) {
            laid.insert(laid.begin(), whole[static_cast<size_t>(k--)]);
        } else if (c == '0' || integerPart.find('0') < static_cast<size_t>(i)) {
            laid.insert(laid.begin(), '0');
            leadingZero = true;
        } else {
            laid.insert(laid.begin(), ' ');
        }
    }
    std::string sign = value < 0 ? "-" : " ";
    out = laid;
    size_t firstDigit = out.find_first_not_of(' ');
    out.insert(firstDigit == std::string::npos ? out.size() : firstDigit, sign);
    if (point != std::string::npos)
        out += "." + fraction;
    if (fill) {
        out.erase(0, out.find_first_not_of(' '));
        if (value >= 0 && !out.empty() && out[0] == ' ')
            out.erase(0, 1);
    }
    return true;
}

// ---- dates ----

void Sysdate(sqlite3_context* ctx, int, sqlite3_value**) {
    ResultText(ctx, StoredDateText(CurrentUtc()));
}

void Systimestamp(sqlite3_context* ctx, int, sqlite3_value**) {
    const DateTime now = CurrentUtc();
    char fraction[16];
    std::snprintf(fraction, sizeof fraction, ".%06d", now.microsecond);
    ResultText(ctx, StoredDateText(now) + fraction);
}

void ToDate(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (IsNull(argv[0]) || (argc > 1 && IsNull(argv[1])))
        return sqlite3_result_null(ctx);
    const std::string format = argc > 1 ? ValueText(argv[1]) : std::string(kDefaultDateFormat);
    DateTime date;
    SqlError error;
    if (!ParseDate(ValueText(argv[0]), format, CurrentUtc(), date, error))
        return RaiseOra(ctx, error.oraCode, error.message);
    ResultText(ctx, StoredDateText(date));
}

void ToChar(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (IsNull(argv[0]))
        return sqlite3_result_null(ctx);
    if (argc == 1 || IsNull(argv[1])) {
        if (argc > 1)
            return sqlite3_result_null(ctx);
        return ResultText(ctx, ValueText(argv[0]));
    }
    const std::string format = ValueText(argv[1]);
    DateTime date;
    if (sqlite3_value_type(argv[0]) == SQLITE_TEXT && ParseStoredDate(RawText(argv[0]), date)) {
        std::string text;
        SqlError error;
        if (!FormatDate(date, format, text, error))
            return RaiseOra(ctx, error.oraCode, error.message);
        return ResultText(ctx, text);
    }
    Number n;
    if (!ValueNumber(argv[0], n))
        return RaiseInvalidNumber(ctx);
    std::string text;
    if (!FormatNumber(n.AsDouble(), format, text))
        return RaiseOra(ctx, 1481, "invalid number format model");
    ResultText(ctx, text);
}

bool ArgDate(sqlite3_context* ctx, sqlite3_value* v, DateTime& date) {
    if (sqlite3_value_type(v) == SQLITE_TEXT && ParseStoredDate(RawText(v), date))
        return true;
    RaiseOra(ctx, 932, "inconsistent datatypes: expected DATE got NUMBER");
    return false;
}

void AddMonths(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (AnyNull(argc, argv))
        return sqlite3_result_null(ctx);
    DateTime d;
    long long months = 0;
    if (!ArgDate(ctx, argv[0], d) || !ArgInteger(ctx, argv[1], months))
        return;
    const bool lastDay = d.day == DaysInMonth(d.year, d.month);
    long long total = static_cast<long long>(d.year) * 12 + (d.month - 1) + months;
    d.year = static_cast<int>(total / 12);
    d.month = static_cast<int>(total % 12) + 1;
    const int days = DaysInMonth(d.year, d.month);
    if (lastDay || d.day > days)
        d.day = days;
    ResultText(ctx, StoredDateText(d));
}

void LastDay(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (IsNull(argv[0]))
        return sqlite3_result_null(ctx);
    DateTime d;
    if (!ArgDate(ctx, argv[0], d))
        return;
    d.day = DaysInMonth(d.year, d.month);
    ResultText(ctx, StoredDateText(d));
}

// EXTRACT(field FROM d) as OCIEMU$EXTRACT('FIELD', d).
void Extract(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (IsNull(argv[1]))
        return sqlite3_result_null(ctx);
    DateTime d;
    if (!ArgDate(ctx, argv[1], d))
        return;
    const std::string field = ValueText(argv[0]);
    const int value = field == "YEAR"     ? d.year
                      : field == "MONTH"  ? d.month
                      : field == "DAY"    ? d.day
                      : field == "HOUR"   ? d.hour
                      : field == "MINUTE" ? d.minute
                      : field == "SECOND" ? d.second
                                          : -1;
    if (value < 0)
        return RaiseOra(ctx, 907, "missing right parenthesis");
    sqlite3_result_int(ctx, value);
}

// ---- column constraints ----

std::string QualifiedColumn(sqlite3_context* ctx, sqlite3_value** names) {
    return "\"" + Session(ctx).schema + "\".\"" + ShownName(ValueText(names[0])) + "\".\"" +
           ShownName(ValueText(names[1])) + "\"";
}

// OCIEMU$CHECK_VARCHAR2(value, length, charSemantics, table, column)
void CheckVarchar2(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (IsNull(argv[0]))
        return sqlite3_result_int(ctx, 1);
    const std::string text = RawText(argv[0]);
    const bool chars = sqlite3_value_int(argv[2]) != 0;
    const long long maximum = sqlite3_value_int64(argv[1]);
    long long actual =
        chars ? static_cast<long long>(CountCharacters(text)) : static_cast<long long>(text.size());
    long long limit = maximum;
    if (actual <= maximum && chars && text.size() > static_cast<size_t>(kMaxVarchar2Bytes)) {
        actual = static_cast<long long>(text.size());
        limit = kMaxVarchar2Bytes;
    }
    if (actual > limit)
        return RaiseOra(ctx, 12899,
                        "value too large for column " + QualifiedColumn(ctx, argv + 3) + " (actual: " +
                            std::to_string(actual) + ", maximum: " + std::to_string(limit) + ")");
    sqlite3_result_int(ctx, 1);
}

// A value rounded to `scale` digits after the point (before it when negative), halves away
// from zero, as Oracle stores a number into NUMBER(p,s). Doubles are rounded on their shortest
// decimal form of 15 digits, so that 1.005 rounds up as the decimal it was written as.
Number RoundToScale(const Number& n, int scale) {
    if (n.isInteger) {
        if (scale >= 0 || scale < -18)
            return scale < -18 ? Number{} : n;
        long long unit = 1;
        for (int k = 0; k < -scale; ++k)
            unit *= 10;
        const unsigned long long magnitude = n.integer < 0 ? 0ULL - static_cast<unsigned long long>(n.integer)
                                                           : static_cast<unsigned long long>(n.integer);
        const unsigned long long rounded = (magnitude + static_cast<unsigned long long>(unit) / 2) /
                                           static_cast<unsigned long long>(unit) *
                                           static_cast<unsigned long long>(unit);
        Number out;
        out.integer = n.integer < 0 ? -static_cast<long long>(rounded) : static_cast<long long>(rounded);
        return out;
    }
    if (!std::isfinite(n.real) || n.real == 0)
        return n;
    char text[40];
    std::snprintf(text, sizeof text, "%.14e", std::fabs(n.real)); // d.dddddddddddddde+XX
    std::string digits = std::string(1, text[0]) + std::string(text + 2, 14);
    const int exponent = std::atoi(text + 17);
    const int kept = exponent + 1 + scale; // digits that stay
    if (kept >= static_cast<int>(digits.size()))
        return n;
    Number out;
    if (kept < 0) {
        out.isInteger = scale <= 0;
        return out; // rounds to zero
    }
    std::string mantissa = digits.substr(0, static_cast<size_t>(kept));
    if (digits[static_cast<size_t>(kept)] >= '5') {
        int k = kept - 1;
        for (; k >= 0 && mantissa[static_cast<size_t>(k)] == '9'; --k)
            mantissa[static_cast<size_t>(k)] = '0';
        if (k >= 0)
            ++mantissa[static_cast<size_t>(k)];
        else
            mantissa.insert(0, "1");
    }
    if (mantissa.empty())
        mantissa = "0";
    const std::string decimal = (n.real < 0 ? "-" : "") + mantissa + "e" + std::to_string(-scale);
    out.real = std::strtod(decimal.c_str(), nullptr);
    out.isInteger = std::floor(out.real) == out.real && std::fabs(out.real) < 9.0e18;
    if (out.isInteger)
        out.integer = static_cast<long long>(out.real);
    return out;
}

// OCIEMU$ROUND_TO_SCALE(value, scale): the value a NUMBER(p,s) column keeps; anything that is
// not a number is handed back unchanged (the column's check refuses it).
void RoundToScaleFunction(sqlite3_context* ctx, int, sqlite3_value** argv) {
    const int type = sqlite3_value_type(argv[0]);
    if (type != SQLITE_INTEGER && type != SQLITE_FLOAT)
        return sqlite3_result_value(ctx, argv[0]);
    Number n;
    if (type == SQLITE_INTEGER)
        n.integer = sqlite3_value_int64(argv[0]);
    else {
        n.isInteger = false;
        n.real = sqlite3_value_double(argv[0]);
    }
    ResultNumber(ctx, RoundToScale(n, sqlite3_value_int(argv[1])));
}

// OCIEMU$CHECK_NUMBER(value, precision, scale, table, column); precision 0 has no limit.
// The precision is checked on the value rounded to the scale, as Oracle checks it.
void CheckNumber(sqlite3_context* ctx, int, sqlite3_value** argv) {
    switch (sqlite3_value_type(argv[0])) {
    case SQLITE_NULL:
        return sqlite3_result_int(ctx, 1);
    case SQLITE_TEXT:
        return RaiseInvalidNumber(ctx);
    case SQLITE_BLOB:
        return RaiseOra(ctx, 932, "inconsistent datatypes: expected NUMBER got BINARY");
    default:
        break;
    }
    const int precision = sqlite3_value_int(argv[1]);
    const int scale = sqlite3_value_int(argv[2]);
    if (precision > 0) {
        Number n;
        if (sqlite3_value_type(argv[0]) == SQLITE_INTEGER)
            n.integer = sqlite3_value_int64(argv[0]);
        else {
            n.isInteger = false;
            n.real = sqlite3_value_double(argv[0]);
        }
        const double magnitude = std::fabs(RoundToScale(n, scale).AsDouble());
        if (magnitude >= std::pow(10.0, precision - scale))
            return RaiseOra(ctx, 1438, "value larger than specified precision allowed for this column");
    }
    sqlite3_result_int(ctx, 1);
}

// OCIEMU$CHECK_DATE(value, table, column): dates are stored as 'YYYY-MM-DD HH:MM:SS'.
void CheckDate(sqlite3_context* ctx, int, sqlite3_value** argv) {
    DateTime date;
    switch (sqlite3_value_type(argv[0])) {
    case SQLITE_NULL:
        return sqlite3_result_int(ctx, 1);
    case SQLITE_TEXT:
        if (ParseStoredDate(RawText(argv[0]), date))
            return sqlite3_result_int(ctx, 1);
        return RaiseOra(ctx, 1861, "literal does not match format string");
    case SQLITE_BLOB:
        return RaiseOra(ctx, 932, "inconsistent datatypes: expected DATE got BINARY");
    default:
        return RaiseOra(ctx, 932, "inconsistent datatypes: expected DATE got NUMBER");
    }
}

// ---- data dictionary: the Oracle values behind a declared type ----

bool DictionaryType(sqlite3_value* v, OracleColumnType& type) {
    return sqlite3_value_type(v) == SQLITE_TEXT && ParseDeclaredTypeText(RawText(v), type);
}

void DataType(sqlite3_context* ctx, int, sqlite3_value** argv) {
    OracleColumnType type;
    if (!DictionaryType(argv[0], type))
        return ResultText(ctx, ValueText(argv[0]));
    ResultText(ctx, DictionaryDataType(type));
}

void DataLength(sqlite3_context* ctx, int, sqlite3_value** argv) {
    OracleColumnType type;
    if (!DictionaryType(argv[0], type))
        return sqlite3_result_null(ctx);
    sqlite3_result_int(ctx, DictionaryDataLength(type));
}

void CharLength(sqlite3_context* ctx, int, sqlite3_value** argv) {
    OracleColumnType type;
    if (!DictionaryType(argv[0], type))
        return sqlite3_result_int(ctx, 0);
    sqlite3_result_int(ctx, DictionaryCharLength(type));
}

void ResultOptional(sqlite3_context* ctx, std::optional<int> value) {
    if (value)
        sqlite3_result_int(ctx, *value);
    else
        sqlite3_result_null(ctx);
}

void DataPrecision(sqlite3_context* ctx, int, sqlite3_value** argv) {
    OracleColumnType type;
    if (!DictionaryType(argv[0], type))
        return sqlite3_result_null(ctx);
    ResultOptional(ctx, DictionaryPrecision(type));
}

// OCIEMU$SHOWN_NAME(name): a stored name as the host wrote it.
void ShownNameFunction(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (IsNull(argv[0]))
        return sqlite3_result_null(ctx);
    ResultText(ctx, ShownName(RawText(argv[0])));
}

void DataScale(sqlite3_context* ctx, int, sqlite3_value** argv) {
    OracleColumnType type;
    if (!DictionaryType(argv[0], type))
        return sqlite3_result_null(ctx);
    ResultOptional(ctx, DictionaryScale(type));
}

void DeleteSession(void* p) {
    delete static_cast<std::shared_ptr<SessionContext>*>(p);
}

void Add(sqlite3* db, const char* name, int argc, Function fn, bool deterministic = true,
         const std::shared_ptr<SessionContext>* session = nullptr) {
    const int flags = SQLITE_UTF8 | SQLITE_INNOCUOUS | (deterministic ? SQLITE_DETERMINISTIC : 0);
    void* data = session ? new std::shared_ptr<SessionContext>(*session) : nullptr;
    sqlite3_create_function_v2(db, name, argc, flags, data, fn, nullptr, nullptr,
                               session ? DeleteSession : nullptr);
}

} // namespace

void RegisterFunctions(sqlite3* db, const std::shared_ptr<SessionContext>& session) {
    Add(db, "NVL", 2, Nvl);
    Add(db, "NVL2", 3, Nvl2);
    Add(db, "DECODE", -1, Decode);
    Add(db, "GREATEST", -1, Greatest);
    Add(db, "LEAST", -1, Least);
    Add(db, "EMPTY_BLOB", 0, EmptyBlob);
    Add(db, "EMPTY_CLOB", 0, EmptyClob);
    Add(db, "USER", 0, User, true, &session);
    Add(db, "OCIEMU$RAISE", 1, Raise, false);

    Add(db, "CONCAT", 2, Concat);
    Add(db, "OCIEMU$CONCAT", -1, Concat);
    Add(db, "LENGTH", 1, Length);
    for (int argc : {2, 3})
        Add(db, "SUBSTR", argc, Substr);
    for (int argc : {2, 3, 4})
        Add(db, "INSTR", argc, Instr);
    Add(db, "UPPER", 1, Upper);
    Add(db, "LOWER", 1, Lower);
    Add(db, "TRIM", 1, Trim);
    for (int argc : {1, 2}) {
        Add(db, "LTRIM", argc, Ltrim);
        Add(db, "RTRIM", argc, Rtrim);
    }
    Add(db, "OCIEMU$TRIM", 3, TrimFrom);
    for (int argc : {2, 3}) {
        Add(db, "REPLACE", argc, Replace);
        Add(db, "LPAD", argc, Lpad);
        Add(db, "RPAD", argc, Rpad);
    }

    Add(db, "TO_NUMBER", 1, ToNumber);
    Add(db, "OCIEMU$DIVIDE", 2, Divide);
    Add(db, "MOD", 2, Mod);
    for (int argc : {1, 2}) {
        Add(db, "ROUND", argc, RoundNumber);
        Add(db, "TRUNC", argc, Trunc);
    }
    Add(db, "CEIL", 1, Ceil);
    Add(db, "FLOOR", 1, Floor);

    // Constant within a statement, as Oracle's SYSDATE: SQLite evaluates such calls once.
    Add(db, "SYSDATE", 0, Sysdate);
    Add(db, "SYSTIMESTAMP", 0, Systimestamp);
    for (int argc : {1, 2}) {
        Add(db, "TO_DATE", argc, ToDate, false);
        Add(db, "TO_CHAR", argc, ToChar);
    }
    Add(db, "ADD_MONTHS", 2, AddMonths);
    Add(db, "LAST_DAY", 1, LastDay);
    Add(db, "OCIEMU$EXTRACT", 2, Extract);

    Add(db, "OCIEMU$CHECK_VARCHAR2", 5, CheckVarchar2, true, &session);
    Add(db, "OCIEMU$CHECK_NUMBER", 5, CheckNumber);
    Add(db, "OCIEMU$ROUND_TO_SCALE", 2, RoundToScaleFunction);
    Add(db, "OCIEMU$CHECK_DATE", 3, CheckDate);

    Add(db, "OCIEMU$DATA_TYPE", 1, DataType);
    Add(db, "OCIEMU$DATA_LENGTH", 1, DataLength);
    Add(db, "OCIEMU$CHAR_LENGTH", 1, CharLength);
    Add(db, "OCIEMU$DATA_PRECISION", 1, DataPrecision);
    Add(db, "OCIEMU$DATA_SCALE", 1, DataScale);
    Add(db, "OCIEMU$SHOWN_NAME", 1, ShownNameFunction);
}

} // namespace ociemu::sql
