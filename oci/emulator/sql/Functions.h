// The SQL functions of the Oracle dialect, registered on each session connection: Oracle's
// own functions under their names (NVL, DECODE, SUBSTR ... replacing SQLite's functions of
// the same name where the meaning differs), and the OCIEMU$ helpers that translated
// statements and column constraints call.
#pragma once

#include <memory>
#include <string>

struct sqlite3;

namespace ociemu::sql {

struct SessionContext {
    std::string schema; // the upper-cased user, the schema named in Oracle's messages
};

void RegisterFunctions(sqlite3* db, const std::shared_ptr<SessionContext>& session);

} // namespace ociemu::sql
