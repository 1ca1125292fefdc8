// A global temporary table is in use while the session holds rows in it: Oracle then refuses
// definitions on it (DROP TABLE, ALTER TABLE, CREATE and DROP INDEX) with ORA-14452.
#pragma once

#include <string>

struct sqlite3;

namespace ociemu::sql {

// OCIEMU$RAISE_IF_IN_USE(name): ORA-14452 when `name` (a table, or an index of one) is a
// temporary table of this session, or its index, and the table has rows.
bool InstallTemporaryTableUse(sqlite3* db);

// The statement that runs that check for a table or an index (its SQLite name).
std::string RaiseIfTemporaryTableInUse(const std::string& sqliteName);

} // namespace ociemu::sql
