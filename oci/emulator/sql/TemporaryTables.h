// Global temporary tables. Their definitions (the table and its indexes) are rows of
// main.OCIEMU$TEMPORARY_TABLES, permanent and seen by every session; each session holds
// its rows in TEMP copies of those definitions, which end with the session. The DDL that
// Translate writes keeps the definitions and the creating session's copies in step;
// SyncTemporaryTables brings another session's copies up to date. Every TEMP table of a
// session other than OCIEMU$... ones is such a copy.
#pragma once

#include <string_view>

struct sqlite3;

namespace ociemu::sql {

bool EnsureTemporaryTableBookkeeping(sqlite3* db);

// The definition of an ON COMMIT DELETE ROWS table carries this comment after its name.
constexpr std::string_view kDeleteRowsMark = "/* ON COMMIT DELETE ROWS */";

// After each commit: empties this session's copies of the ON COMMIT DELETE ROWS tables.
bool DeleteRowsAtCommit(sqlite3* db);

// Creates the missing copies, recreates changed ones and drops those whose definition is
// gone. `created` tells whether any copy was made. False when a step failed.
bool SyncTemporaryTables(sqlite3* db, bool& created);

} // namespace ociemu::sql
