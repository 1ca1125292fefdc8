#include "SqlNames.h"

namespace ociemu::sql {
namespace {

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size())
        return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        char a = text[i], b = prefix[i];
        if (a >= 'a' && a <= 'z')
            a = static_cast<char>(a - 'a' + 'A');
        if (b >= 'a' && b <= 'z')
            b = static_cast<char>(b - 'a' + 'A');
        if (a != b)
            return false;
    }
    return true;
}

// The text between quotes, each quote inside doubled.
std::string Quoted(std::string_view text, char quote) {
    std::string out(1, quote);
    for (char c : text) {
        if (c == quote)
            out += quote;
        out += c;
    }
    out += quote;
    return out;
}

} // namespace

bool IsReservedObjectName(std::string_view storedName) {
    return StartsWithNoCase(storedName, kBookkeepingPrefix) || StartsWithNoCase(storedName, "SQLITE_");
}

std::string QuoteIdentifier(std::string_view name) {
    return Quoted(name, '"');
}

std::string QuoteLiteral(std::string_view text) {
    return Quoted(text, '\'');
}

std::string SqliteName(std::string_view stored) {
    std::string cases;
    bool lower = false;
    for (char c : stored) {
        if (c >= 'a' && c <= 'z') {
            cases += '1';
            lower = true;
        } else if (c >= 'A' && c <= 'Z') {
            cases += '0';
        }
    }
    if (!lower)
        return std::string(stored); // the same name as the unquoted one, as in Oracle
    return std::string(stored) + kCaseMark + cases;
}

std::string ShownName(std::string_view storedName) {
    std::string shown;
    shown.reserve(storedName.size());
    for (size_t i = 0; i < storedName.size(); ++i) {
        if (storedName[i] != kCaseMark) {
            shown += storedName[i];
            continue;
        }
        while (i + 1 < storedName.size() && (storedName[i + 1] == '0' || storedName[i + 1] == '1'))
            ++i;
    }
    return shown;
}

} // namespace ociemu::sql
