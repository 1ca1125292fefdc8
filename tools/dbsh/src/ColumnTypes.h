// ColumnTypes: the words the shell uses for the database-neutral column types, in \columns
// listings and in the table descriptions of \gen (STRING, WIDESTRING, NARROWSTRING, INTEGER,
// STRING32, DATETIME, DOUBLE, BLOB, CLOB; any letter case).
#pragma once

#include "dbwrapper/ColumnType.h"

#include <optional>
#include <string>
#include <string_view>

namespace dbsh {

std::optional<ColumnType> ParseColumnType(std::string_view word);
// "WideString", ...; "Invalid" for CT_Invalid and values outside the enumeration.
std::string ColumnTypeName(ColumnType type);
// The words ParseColumnType accepts, for help texts.
std::string ColumnTypeWords();

} // namespace dbsh
