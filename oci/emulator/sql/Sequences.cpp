#include "Sequences.h"

#include "SqlNames.h"

#include <sqlite3.h>

namespace ociemu::sql {
namespace {

bool Exec(sqlite3* db, const std::string& sql) {
    return sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

// USER_SEQUENCES with Oracle's columns; LAST_NUMBER is the next value to hand out, as Oracle
// shows it for a sequence without a cache (the emulator keeps none).
std::string UserSequencesView() {
    return R"(CREATE TEMP VIEW IF NOT EXISTS "USER_SEQUENCES" AS
SELECT OCIEMU$SHOWN_NAME("NAME") AS SEQUENCE_NAME,
       CASE WHEN "MIN_VALUE" = -9223372036854775808 THEN '-999999999999999999999999999' ELSE "MIN_VALUE" END AS MIN_VALUE,
       CASE WHEN "MAX_VALUE" = 9223372036854775807 THEN '9999999999999999999999999999' ELSE "MAX_VALUE" END AS MAX_VALUE,
       "INCREMENT_BY" AS INCREMENT_BY,
       CASE "CYCLE_FLAG" WHEN 0 THEN 'N' ELSE 'Y' END AS CYCLE_FLAG,
       CASE "ORDER_FLAG" WHEN 0 THEN 'N' ELSE 'Y' END AS ORDER_FLAG,
       "CACHE_SIZE" AS CACHE_SIZE,
       COALESCE("NEXT_NUMBER", CASE WHEN "INCREMENT_BY" > 0 THEN "MAX_VALUE" ELSE "MIN_VALUE" END) AS LAST_NUMBER,
       'N' AS SCALE_FLAG, 'N' AS EXTEND_FLAG, 'N' AS SHARDED_FLAG, 'N' AS SESSION_FLAG, 'N' AS KEEP_VALUE
  FROM )" + SequencesTableSql();
}

} // namespace

const std::string& SequencesTableSql() {
    static const std::string table = "main." + QuoteIdentifier(kSequencesTable);
    return table;
}

std::string IdentitySequenceName(const std::string& storedTable) {
    return "ISEQ$$_" + storedTable;
}

bool InstallSequences(sqlite3* db) {
    const bool table =
        Exec(db, "CREATE TABLE IF NOT EXISTS " + SequencesTableSql() +
                     " (\"NAME\" TEXT PRIMARY KEY, \"MIN_VALUE\" INTEGER NOT NULL, \"MAX_VALUE\" "
                     "INTEGER NOT NULL, \"INCREMENT_BY\" INTEGER NOT NULL, \"CYCLE_FLAG\" INTEGER "
                     "NOT NULL, \"ORDER_FLAG\" INTEGER NOT NULL, \"CACHE_SIZE\" INTEGER NOT NULL, "
                     "\"NEXT_NUMBER\" INTEGER, \"IDENTITY_COLUMN\" TEXT, \"IDENTITY_ALWAYS\" "
                     "INTEGER NOT NULL DEFAULT 0)");
    // As for the other bookkeeping tables, a locked file only delays the table; memory does not.
    if (!table && sqlite3_errcode(db) == SQLITE_NOMEM)
        return false;
    return Exec(db, UserSequencesView());
}

bool ReadSequence(sqlite3* db, const std::string& storedName, SequenceDefinition& out) {
    const std::string sql =
        "SELECT \"MIN_VALUE\", \"MAX_VALUE\", \"INCREMENT_BY\", \"CYCLE_FLAG\", \"ORDER_FLAG\", "
        "\"CACHE_SIZE\", \"NEXT_NUMBER\", \"IDENTITY_COLUMN\", \"IDENTITY_ALWAYS\" FROM " +
        SequencesTableSql() + " WHERE \"NAME\" = ?1";
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
        sqlite3_finalize(stmt);
        return false;
    }
    sqlite3_bind_text(stmt, 1, storedName.data(), static_cast<int>(storedName.size()), SQLITE_TRANSIENT);
    const bool found = sqlite3_step(stmt) == SQLITE_ROW;
    if (found) {
        out.name = storedName;
        out.minValue = sqlite3_column_int64(stmt, 0);
        out.maxValue = sqlite3_column_int64(stmt, 1);
        out.increment = sqlite3_column_int64(stmt, 2);
        out.cycle = sqlite3_column_int(stmt, 3) != 0;
        out.order = sqlite3_column_int(stmt, 4) != 0;
        out.cache = sqlite3_column_int64(stmt, 5);
        out.next = sqlite3_column_type(stmt, 6) == SQLITE_NULL
                       ? std::nullopt
                       : std::optional<std::int64_t>(sqlite3_column_int64(stmt, 6));
        const unsigned char* column = sqlite3_column_text(stmt, 7);
        out.identityColumn = column ? reinterpret_cast<const char*>(column) : "";
        // IDENTITY_ALWAYS: 1 ALWAYS, 2 BY DEFAULT ON NULL, 0 BY DEFAULT.
        out.identityAlways = sqlite3_column_int(stmt, 8) == 1;
        out.identityOnNull = sqlite3_column_int(stmt, 8) == 2;
    }
    sqlite3_finalize(stmt);
    return found;
}

} // namespace ociemu::sql
