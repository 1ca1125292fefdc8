#include "StorageErrors.h"

#include <sqlite3.h>

namespace ociemu {
namespace {

std::string FileOf(sqlite3* db) {
    const char* name = db != nullptr ? sqlite3_db_filename(db, "main") : nullptr;
    return name != nullptr && *name ? name : "main";
}

} // namespace

bool StorageError(sqlite3* db, int rc, const std::string& schema, const std::string& table, OraError& out) {
    switch (rc & 0xff) {
    case SQLITE_NOMEM:
        out = Ora(4030, {"an unknown number of", "emulator heap", "sqlite3_malloc"});
        return true;
    case SQLITE_FULL:
        if (table.empty())
            out = Ora(1114, {FileOf(db), "0"});
        else
            out = Ora(1653, {schema, table, "8", "USERS"});
        return true;
    case SQLITE_IOERR:
        out = rc == SQLITE_IOERR_READ || rc == SQLITE_IOERR_SHORT_READ ? Ora(1115, {FileOf(db), "0"})
                                                                       : Ora(1114, {FileOf(db), "0"});
        return true;
    default:
        return false;
    }
}

void AddTransactionRolledBack(OraError& error) {
    error.text += Ora(2091).text;
}

} // namespace ociemu
