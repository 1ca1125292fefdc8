#include "SqlErrors.h"

namespace ociemu::sql {

std::string OracleText(int code) {
    switch (code) {
    case kOraInvalidStatement:
        return "invalid SQL statement";
    case kOraInvalidCreate:
        return "invalid CREATE command";
    case kOraInvalidDatatype:
        return "invalid datatype";
    case kOraInvalidTableName:
        return "invalid table name";
    case kOraMissingKeyword:
        return "missing keyword";
    case kOraMissingLeftParen:
        return "missing left parenthesis";
    case kOraMissingRightParen:
        return "missing right parenthesis";
    case kOraLengthTooLong:
        return "specified length too long for its datatype";
    case kOraInvalidCharacter:
        return "invalid character";
    case kOraMissingComma:
        return "missing comma";
    case kOraInvalidOption:
        return "missing or invalid option";
    case kOraFromNotFound:
        return "FROM keyword not found where expected";
    case kOraMissingInto:
        return "missing INTO keyword";
    case kOraMissingValues:
        return "missing VALUES keyword";
    case kOraNotProperlyEnded:
        return "SQL command not properly ended";
    case kOraMissingExpression:
        return "missing expression";
    case kOraInvalidAlter:
        return "invalid ALTER command";
    case kOraTableNotExist:
        return "table or view does not exist";
    case kOraInvalidDrop:
        return "invalid DROP option";
    case kOraInvalidIndexName:
        return "missing or invalid index name";
    case kOraNameUsed:
        return "name is already used by an existing object";
    case kOraDuplicateColumn:
        return "duplicate column name";
    case kOraMissingSet:
        return "missing SET keyword";
    case kOraIdentifierTooLong:
        return "identifier is too long";
    case kOraPrecisionTooLarge:
        return "value larger than specified precision allowed for this column";
    case kOraInvalidNumber:
        return "invalid number";
    case kOraZeroLength:
        return "zero-length columns are not allowed";
    case kOraFloatPrecision:
        return "floating point precision is out of range (1 to 126)";
    case kOraNumberPrecision:
        return "numeric precision specifier is out of range (1 to 38)";
    case kOraNumberScale:
        return "numeric scale specifier is out of range (-84 to 127)";
    case kOraMissingDoubleQuote:
        return "missing double quote in identifier";
    case kOraZeroLengthIdentifier:
        return "illegal zero-length identifier";
    case kOraCommentNotTerminated:
        return "comment not terminated properly";
    case kOraBadBindName:
        return "invalid host/bind variable name";
    case kOraStringNotTerminated:
        return "quoted string not properly terminated";
    case kOraForUpdateNotAllowed:
        return "FOR UPDATE of this query expression is not allowed";
    case kOraMissingUserName:
        return "missing user or role name";
    case kOraIdentifiedByRequired:
        return "IDENTIFIED BY must be specified for CREATE USER";
    case kOraUnimplemented:
        return "unimplemented feature";
    case kOraDatetimePrecision:
        return "datetime/interval precision is out of range";
    case kOraTooManyValues:
        return "too many values";
    case kOraMissingSelect:
        return "missing SELECT keyword";
    case kOraNotEnoughValues:
        return "not enough values";
    case kOraMissingOn:
        return "missing ON keyword";
    case kOraInvalidPassword:
        return "missing or invalid password(s)";
    case kOraOnePrimaryKey:
        return "table can have only one primary key";
    default:
        return std::string();
    }
}

bool Fail(SqlError& error, int code, std::string message) {
    error.oraCode = code;
    error.message = std::move(message);
    return false;
}

bool Fail(SqlError& error, int code) {
    return Fail(error, code, OracleText(code));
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
