#include "SqlValues.h"

#include "../OracleText.h"
#include "../SqlErrors.h"
#include "RaisedError.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace ociemu::sql::functions {

bool IsNull(sqlite3_value* v) {
    return sqlite3_value_type(v) == SQLITE_NULL;
}

bool AnyNull(int argc, sqlite3_value** argv) {
    for (int i = 0; i < argc; ++i)
        if (IsNull(argv[i]))
            return true;
    return false;
}

bool IsNumeric(sqlite3_value* v) {
    const int type = sqlite3_value_type(v);
    return type == SQLITE_INTEGER || type == SQLITE_FLOAT;
}

std::string RawText(sqlite3_value* v) {
    const void* data = sqlite3_value_type(v) == SQLITE_BLOB ? sqlite3_value_blob(v) : sqlite3_value_text(v);
    const int size = sqlite3_value_bytes(v);
    return data ? std::string(static_cast<const char*>(data), static_cast<size_t>(size)) : std::string();
}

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

bool ParseNumberText(std::string_view view, Number& out) {
    const size_t first = view.find_first_not_of(" \t\n\r");
    if (first == std::string_view::npos)
        return false;
    const size_t last = view.find_last_not_of(" \t\n\r");
    const std::string text(view.substr(first, last - first + 1));
    for (char c : text)
        if (!((c >= '0' && c <= '9') || c == '.' || c == '+' || c == '-' || c == 'e' || c == 'E'))
            return false;
    char* end = nullptr;
    errno = 0;
    const long long integer = std::strtoll(text.c_str(), &end, 10);
    if (*end == '\0' && errno == 0) {
        out = Number{};
        out.integer = integer;
        return true;
    }
    errno = 0;
    const double real = std::strtod(text.c_str(), &end);
    if (*end != '\0' || end == text.c_str() || !std::isfinite(real))
        return false;
    out = Number{};
    out.isInteger = false;
    out.real = real;
    return true;
}

bool ValueNumber(sqlite3_value* v, Number& out) {
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
        out = Number{};
        out.integer = sqlite3_value_int64(v);
        return true;
    case SQLITE_FLOAT:
        out = Number{};
        out.isInteger = false;
        out.real = sqlite3_value_double(v);
        return true;
    case SQLITE_TEXT:
        return ParseNumberText(RawText(v), out);
    default:
        return false;
    }
}

bool ArgNumber(sqlite3_context* ctx, sqlite3_value* v, Number& out) {
    if (ValueNumber(v, out))
        return true;
    if (sqlite3_value_type(v) == SQLITE_BLOB)
        RaiseOra(ctx, InconsistentDatatypes("NUMBER", "BLOB"));
    else
        RaiseOra(ctx, kOraInvalidNumber);
    return false;
}

bool ArgInteger(sqlite3_context* ctx, sqlite3_value* v, long long& out) {
    Number n;
    if (!ArgNumber(ctx, v, n))
        return false;
    out = n.isInteger ? n.integer : static_cast<long long>(std::trunc(n.real));
    return true;
}

bool ValueDate(sqlite3_value* v, DateTime& out) {
    return sqlite3_value_type(v) == SQLITE_TEXT && ParseStoredDate(RawText(v), out);
}

bool ArgDate(sqlite3_context* ctx, sqlite3_value* v, DateTime& out) {
    if (ValueDate(v, out))
        return true;
    if (sqlite3_value_type(v) == SQLITE_TEXT) {
        SqlError error;
        if (ParseDate(RawText(v), kDefaultDateFormat, CurrentUtc(), out, error))
            return true;
        RaiseOra(ctx, std::move(error));
        return false;
    }
    RaiseOra(ctx, InconsistentDatatypes("DATE", sqlite3_value_type(v) == SQLITE_BLOB ? "BLOB" : "NUMBER"));
    return false;
}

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

void ResultDouble(sqlite3_context* ctx, double value) {
    if (std::floor(value) == value && std::fabs(value) < 9.0e18)
        sqlite3_result_int64(ctx, static_cast<sqlite3_int64>(value));
    else
        sqlite3_result_double(ctx, value);
}

void ResultDate(sqlite3_context* ctx, const DateTime& date) {
    ResultText(ctx, StoredDateText(date));
}

} // namespace ociemu::sql::functions
