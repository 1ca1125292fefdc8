// User savepoints: SQLite savepoints inside the session's transaction, under names of their own
// (the statement-level savepoint nests inside the latest one).
#include "Session.h"

#include "SqliteErrors.h"
#include "sql/SqlNames.h"
#include "sql/Translator.h"

#include <sqlite3.h>

#include <algorithm>

namespace ociemu {
namespace {

constexpr int kOraSavepointUnknown = 1086;

std::string SqliteSavepoint(const std::string& name) {
    return sql::QuoteIdentifier("OCIEMU$SAVEPOINT$" + name);
}

bool Run(sqlite3* db, const std::string& sql, const std::string& schema, OraError& error) {
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        error = OraFromSqlite(db, rc, schema, 0);
        return false;
    }
    return true;
}

} // namespace

bool Session::SetSavepoint(const std::string& name, OraError& error) {
    if (!BeginWrite(error) || !Run(db_, "SAVEPOINT " + SqliteSavepoint(name), user_, error))
        return false;
    savepoints_.erase(std::remove(savepoints_.begin(), savepoints_.end(), name), savepoints_.end());
    savepoints_.push_back(name);
    return true;
}

bool Session::RollbackToSavepoint(const std::string& name, OraError& error) {
    auto it = std::find(savepoints_.begin(), savepoints_.end(), name);
    if (!inTransaction_ || it == savepoints_.end()) {
        error = Ora(kOraSavepointUnknown, {sql::ShownName(name)});
        return false;
    }
    if (!Run(db_, "ROLLBACK TO " + SqliteSavepoint(name), user_, error))
        return false;
    savepoints_.erase(it + 1, savepoints_.end());
    sequences_.Restore(db_); // sequences are never rolled back
    return true;
}

} // namespace ociemu
