// The Oracle errors that the SQL front-end reports itself, with Oracle's numbers and texts,
// built in one place so that the wording stays the same wherever a check is made.
#pragma once

#include "Translator.h"

#include <string>
#include <string_view>

namespace ociemu::sql {

enum OraCode : int {
    kOraUniqueViolated = 1,
    kOraInvalidStatement = 900,
    kOraInvalidCreate = 901,
    kOraInvalidDatatype = 902,
    kOraInvalidTableName = 903,
    kOraInvalidIdentifier = 904,
    kOraMissingKeyword = 905,
    kOraMissingLeftParen = 906,
    kOraMissingRightParen = 907,
    kOraLengthTooLong = 910,
    kOraInvalidCharacter = 911,
    kOraTooManyValues = 913,
    kOraMissingComma = 917,
    kOraInvalidOption = 922,
    kOraFromNotFound = 923,
    kOraMissingInto = 925,
    kOraMissingSelect = 928,
    kOraMissingValues = 926,
    kOraNotProperlyEnded = 933,
    kOraMissingExpression = 936,
    kOraInvalidAlter = 940,
    kOraNotEnoughValues = 947,
    kOraTableNotExist = 942,
    kOraInvalidDrop = 950,
    kOraInvalidIndexName = 953,
    kOraNameUsed = 955,
    kOraDuplicateColumn = 957,
    kOraMissingOn = 969,
    kOraMissingSet = 971,
    kOraIdentifierTooLong = 972,
    kOraInvalidPassword = 988,
    kOraPrecisionTooLarge = 1438,
    kOraInvalidNumber = 1722,
    kOraZeroLength = 1723,
    kOraFloatPrecision = 1724,
    kOraNumberPrecision = 1727,
    kOraNumberScale = 1728,
    kOraMissingDoubleQuote = 1740,
    kOraZeroLengthIdentifier = 1741,
    kOraCommentNotTerminated = 1742,
    kOraBadBindName = 1745,
    kOraStringNotTerminated = 1756,
    kOraForUpdateNotAllowed = 1786,
    kOraMissingUserName = 1935,
    kOraIdentifiedByRequired = 1938,
    kOraOnePrimaryKey = 2260,
    kOraUnimplemented = 3001,
    kOraDatetimePrecision = 30088,
};

// Fills `error` and returns false, so that a check can end with `return Fail(...)`.
bool Fail(SqlError& error, int code, std::string message);
// The same with Oracle's own text for `code` (for the codes above without arguments).
bool Fail(SqlError& error, int code);
// ORA-00904 with its identifier in front: "NAME": invalid identifier (empty name allowed).
bool FailIdentifier(SqlError& error, std::string_view name);
// Oracle's fixed text for a code without arguments, empty when there is none.
std::string OracleText(int code);

} // namespace ociemu::sql
