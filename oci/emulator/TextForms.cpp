#include "TextForms.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace ociemu {

std::string IntegerText(std::int64_t value) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>(value));
    return buf;
}

std::string NumberText(double value) {
    if (value == 0)
        return "0";
    if (!std::isfinite(value))
        return value > 0 ? "~" : "-~"; // Oracle's rendering of its infinities
    // Fifteen significant digits, the precision a double carries through NUMBER.
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.14e", std::fabs(value));
    std::string mantissa;
    const char* p = buf;
    for (; *p && *p != 'e'; ++p)
        if (*p != '.')
            mantissa += *p;
    int exponent = std::atoi(p + 1);
    while (mantissa.size() > 1 && mantissa.back() == '0')
        mantissa.pop_back();

    std::string out = value < 0 ? "-" : "";
    int digits = static_cast<int>(mantissa.size());
    if (exponent >= 40 || exponent <= -40) {
        out += mantissa.substr(0, 1);
        if (digits > 1)
            out += "." + mantissa.substr(1);
        char exp[16];
        std::snprintf(exp, sizeof exp, "E%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
        return out + exp;
    }
    if (exponent >= 0) {
        if (digits <= exponent + 1) {
            out += mantissa + std::string(static_cast<std::size_t>(exponent + 1 - digits), '0');
        } else {
            out += mantissa.substr(0, static_cast<std::size_t>(exponent + 1)) + "." +
                   mantissa.substr(static_cast<std::size_t>(exponent + 1));
        }
        return out;
    }
    return out + "." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + mantissa;
}

bool ParseNumber(const std::string& text, double& value) {
    std::size_t begin = 0, end = text.size();
    while (begin < end && std::isspace(static_cast<unsigned char>(text[begin])))
        ++begin;
    while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1])))
        --end;
    if (begin == end)
        return false;
    std::string trimmed = text.substr(begin, end - begin);
    // strtod also takes hexadecimal, "inf" and "nan", which Oracle does not.
    for (char c : trimmed)
        if (!(std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == '+' || c == '-' || c == 'e' ||
              c == 'E'))
            return false;
    char* stop = nullptr;
    errno = 0;
    value = std::strtod(trimmed.c_str(), &stop);
    return stop != nullptr && *stop == '\0' && errno == 0;
}

namespace {

bool LeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonth(int year, int month) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && LeapYear(year) ? 29 : days[month - 1];
}

bool Digits(std::string_view s, std::size_t at, std::size_t n, int& out) {
    if (at + n > s.size())
        return false;
    out = 0;
    for (std::size_t i = at; i < at + n; ++i) {
        if (!std::isdigit(static_cast<unsigned char>(s[i])))
            return false;
        out = out * 10 + (s[i] - '0');
    }
    return true;
}

} // namespace

int CheckDate(const DateFields& d) {
    if (d.year == 0 || d.year < -4713 || d.year > 9999)
        return 1841;
    if (d.month < 1 || d.month > 12)
        return 1843;
    if (d.day < 1 || d.day > DaysInMonth(d.year, d.month))
        return 1847;
    if (d.hour < 0 || d.hour > 23)
        return 1850;
    if (d.minute < 0 || d.minute > 59)
        return 1851;
    if (d.second < 0 || d.second > 59)
        return 1852;
    return 0;
}

bool ParseStoredDate(std::string_view text, DateFields& out) {
    DateFields d;
    if (!Digits(text, 0, 4, d.year) || text.size() < 10 || text[4] != '-' || !Digits(text, 5, 2, d.month) ||
        text[7] != '-' || !Digits(text, 8, 2, d.day))
        return false;
    if (text.size() > 10) {
        if ((text[10] != ' ' && text[10] != 'T') || !Digits(text, 11, 2, d.hour) || text.size() < 19 ||
            text[13] != ':' || !Digits(text, 14, 2, d.minute) || text[16] != ':' ||
            !Digits(text, 17, 2, d.second))
            return false;
        // Fractions of a second, if any, are dropped: DATE keeps seconds.
        if (text.size() > 19 && text[19] != '.')
            return false;
    }
    if (CheckDate(d) != 0)
        return false;
    out = d;
    return true;
}

std::string StoredDateText(const DateFields& d) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", d.year, d.month, d.day, d.hour, d.minute,
                  d.second);
    return buf;
}

std::string NlsDateText(const DateFields& d) {
    static const char* const months[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                         "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d-%s-%02d", d.day, months[d.month - 1], ((d.year % 100) + 100) % 100);
    return buf;
}

std::size_t Utf16Length(const std::string& utf8) {
    std::size_t units = 0;
    for (unsigned char c : utf8) {
        if ((c & 0xC0) == 0x80)
            continue;
        units += c >= 0xF0 ? 2 : 1;
    }
    return units;
}

std::size_t ByteOffsetOfChar(const std::string& utf8, std::size_t chars) {
    std::size_t i = 0;
    while (i < utf8.size() && chars > 0) {
        unsigned char c = static_cast<unsigned char>(utf8[i]);
        std::size_t len = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        std::size_t units = c >= 0xF0 ? 2 : 1;
        i += len;
        chars = chars > units ? chars - units : 0;
    }
    return i < utf8.size() ? i : utf8.size();
}

std::size_t WholeCharacterBytes(std::string_view s, std::size_t from, std::size_t maxBytes) {
    std::size_t end = from + maxBytes;
    if (end >= s.size())
        return s.size() - from;
    // Step back over continuation bytes to the start of the character that would be cut.
    while (end > from && (static_cast<unsigned char>(s[end]) & 0xC0) == 0x80)
        --end;
    return end - from;
}

} // namespace ociemu
