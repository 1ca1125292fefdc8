#include "FrontEndError.h"

#include "Translator.h"

namespace ociemu::sql {

void Raise(int code) {
    throw FrontEndError(SqlError{code, OracleText(code)});
}

void Raise(int code, std::string message) {
    throw FrontEndError(SqlError{code, std::move(message)});
}

void RaiseInvalidIdentifier(const std::string& shownName) {
    Raise(kOraInvalidIdentifier, "\"" + shownName + "\": invalid identifier");
}

void RaiseInconsistentTypes(const std::string& expected, const std::string& got) {
    throw FrontEndError(InconsistentDatatypes(expected, got));
}

} // namespace ociemu::sql
