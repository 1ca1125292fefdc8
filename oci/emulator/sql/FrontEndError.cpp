#include "FrontEndError.h"

#include "Translator.h"

namespace ociemu::sql {

namespace {

// Oracle's texts of the numbers the emulator's table does not hold yet.
std::string TextOf(int code) {
    std::string text = OracleText(code);
    if (!text.empty())
        return text;
    switch (code) {
    case kOraMissingNullKeyword:
        return "missing NULL keyword";
    case kOraInvalidRelationalOperator:
        return "invalid relational operator";
    case kOraMissingEqual:
        return "missing equal sign";
    case kOraGroupFunctionNotAllowed:
        return "group function is not allowed here";
    case kOraNotEnoughArguments:
        return "not enough arguments for function";
    case kOraTooManyArguments:
        return "too many arguments for function";
    case kOraStringLiteralTooLong:
        return "string literal too long";
    case kOraOrderByItem:
        return "ORDER BY item must be the number of a SELECT-list expression";
    case kOraSetColumnType:
        return "expression must have same datatype as corresponding expression";
    case kOraUsingQualifier:
        return "column part of USING clause cannot have qualifier";
    case kOraWithColumnCount:
        return "number of WITH clause column names does not match number of elements in select list";
    default:
        return std::string();
    }
}

} // namespace

void Raise(int code) {
    throw FrontEndError(SqlError{code, TextOf(code)});
}

void Raise(int code, std::string message) {
    throw FrontEndError(SqlError{code, std::move(message)});
}

void RaiseInvalidIdentifier(const std::string& shownName) {
    Raise(kOraInvalidIdentifier, "\"" + shownName + "\": invalid identifier");
}

void RaiseInconsistentTypes(const std::string& expected, const std::string& got) {
    Raise(kOraInconsistentDatatypes, "inconsistent datatypes: expected " + expected + " got " + got);
}

} // namespace ociemu::sql
