// Turns the failure of an SQLite call on a session connection into the Oracle error a host of a
// real server would see (number and Oracle's text).
#pragma once

#include "OraErrors.h"

#include <string>

struct sqlite3;

namespace ociemu {

// schema: the upper-cased user named in constraint messages; statementType: OCI_STMT_* of the
// statement that failed (an UPDATE reports a NOT NULL violation as ORA-01407).
OraError OraFromSqlite(sqlite3* db, int rc, const std::string& schema, unsigned short statementType);

} // namespace ociemu
