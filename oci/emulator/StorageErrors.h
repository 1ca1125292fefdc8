// Failures of the database file itself — it cannot grow, cannot be written or read, or memory ran
// out — reported as Oracle reports the same conditions: ORA-01653 for a table that cannot be
// extended, ORA-01114/ORA-01115 for a write or read error of a data file, ORA-04030 for memory.
#pragma once

#include "OraErrors.h"

#include <string>

struct sqlite3;

namespace ociemu {

// true, with Oracle's error in out, when rc (an SQLite result) is such a failure. table: the
// table the statement was changing ("" when none is known: a full file is then a write error).
bool StorageError(sqlite3* db, int rc, const std::string& schema, const std::string& table, OraError& out);

// The second line of an error after which the whole transaction is gone.
void AddTransactionRolledBack(OraError& error);

} // namespace ociemu
