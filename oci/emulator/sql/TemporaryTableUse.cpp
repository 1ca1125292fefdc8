#include "TemporaryTableUse.h"

#include "SqlNames.h"
#include "functions/RaisedError.h"

#include <sqlite3.h>

namespace ociemu::sql {
namespace {

constexpr int kOraTemporaryTableInUse = 14452;

// The first column of the first row of `sql` with one text parameter, or empty.
bool FirstRow(sqlite3* db, const std::string& sql, const std::string& parameter, std::string* text) {
    sqlite3_stmt* stmt = nullptr;
    bool found = false;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK) {
        if (!parameter.empty())
            sqlite3_bind_text(stmt, 1, parameter.c_str(), static_cast<int>(parameter.size()),
                              SQLITE_TRANSIENT);
        found = sqlite3_step(stmt) == SQLITE_ROW;
        if (found && text && sqlite3_column_text(stmt, 0))
            *text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    }
    sqlite3_finalize(stmt);
    return found;
}

bool InUse(sqlite3* db, const std::string& name) {
    std::string table;
    if (!FirstRow(db, "SELECT tbl_name FROM temp.sqlite_master WHERE name = ? AND type IN ('table', 'index')",
                  name, &table) ||
        IsReservedObjectName(table))
        return false;
    return FirstRow(db, "SELECT 1 FROM temp." + QuoteIdentifier(table) + " LIMIT 1", "", nullptr);
}

void RaiseIfInUse(sqlite3_context* ctx, int, sqlite3_value** argv) {
    const unsigned char* name = sqlite3_value_text(argv[0]);
    if (name && InUse(sqlite3_context_db_handle(ctx), reinterpret_cast<const char*>(name)))
        return functions::RaiseOra(ctx, kOraTemporaryTableInUse);
    sqlite3_result_null(ctx);
}

} // namespace

bool InstallTemporaryTableUse(sqlite3* db) {
    return sqlite3_create_function_v2(db, "OCIEMU$RAISE_IF_IN_USE", 1, SQLITE_UTF8, nullptr, RaiseIfInUse,
                                      nullptr, nullptr, nullptr) == SQLITE_OK;
}

std::string RaiseIfTemporaryTableInUse(const std::string& sqliteName) {
    return "SELECT OCIEMU$RAISE_IF_IN_USE(" + QuoteLiteral(sqliteName) + ")";
}

} // namespace ociemu::sql
