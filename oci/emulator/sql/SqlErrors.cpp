#include "SqlErrors.h"

#include "../OraErrors.h"

namespace ociemu::sql {

std::string OracleText(int code) {
    const char* text = OraMessageText(code);
    return text ? std::string(text) : std::string();
}

bool Fail(SqlError& error, int code, std::string message) {
    error.oraCode = code;
    error.message = std::move(message);
    return false;
}

bool Fail(SqlError& error, int code) {
    return Fail(error, code, OraMessageFilled(code));
}

SqlError OracleError(int code, std::initializer_list<std::string> args) {
    return SqlError{code, OraMessageFilled(code, args)};
}

SqlError InconsistentDatatypes(std::string_view expected, std::string_view got) {
    return OracleError(kOraInconsistentDatatypes, {std::string(expected), std::string(got)});
}

bool FailIdentifier(SqlError& error, std::string_view name) {
    std::string message;
    if (!name.empty()) {
        message += '"';
        message += name;
        message += '"';
    }
    message += ": invalid identifier";
    return Fail(error, kOraInvalidIdentifier, std::move(message));
}

} // namespace ociemu::sql
