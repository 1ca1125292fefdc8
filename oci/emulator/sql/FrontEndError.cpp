#include "FrontEndError.h"

#include "Translator.h"

namespace ociemu::sql {

namespace {

std::string TextOf(int code) {
    switch (code) {
    case kOraMissingNullKeyword:
        return "missing NULL keyword";
    case kOraMissingEqual:
        return "missing equal sign";
    case kOraDatePlusDate:
        return "date + date not allowed";
    case kOraGroupFunctionNotAllowed:
        return "group function is not allowed here";
    case kOraNotGroupByExpression:
        return "not a GROUP BY expression";
    case kOraStringLiteralTooLong:
        return "string literal too long";
    case kOraColumnAmbiguous:
        return "column ambiguously defined";
    default:
        return OracleText(code);
    }
}

} // namespace

void Raise(int code) { throw FrontEndError(SqlError{code, TextOf(code)}); }

void Raise(int code, std::string message) { throw FrontEndError(SqlError{code, std::move(message)}); }

void RaiseInvalidIdentifier(const std::string& shownName) {
    Raise(kOraInvalidIdentifier, "\"" + shownName + "\": invalid identifier");
}

void RaiseInconsistentTypes(const std::string& expected, const std::string& got) {
    Raise(932, "inconsistent datatypes: expected " + expected + " got " + got);
}

} // namespace ociemu::sql
