// How names and literals are written in the SQLite text the front end emits, and which names
// belong to the emulator itself.
#pragma once

#include "Translator.h"

#include <string>
#include <string_view>

namespace ociemu::sql {

// Names of the emulator's own objects, which statements may not name.
constexpr std::string_view kBookkeepingPrefix = "OCIEMU$";
constexpr std::string_view kTemporaryTablesTable = "OCIEMU$TEMPORARY_TABLES";
bool IsReservedObjectName(std::string_view storedName);

std::string QuoteIdentifier(std::string_view name);
std::string QuoteLiteral(std::string_view text);
// The SQLite name of a name as Oracle stores it (see ShownName in Translator.h).
std::string SqliteName(std::string_view stored);

} // namespace ociemu::sql
