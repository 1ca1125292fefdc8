// The accounts of one database file, kept in the table OCIEMU$USERS with a salted hash of each
// password (libcrypt). The first user to log on to a file that has no accounts becomes its
// first account.
#pragma once

#include "OraErrors.h"

#include <string>

struct sqlite3;

namespace ociemu {

// Oracle's reading of a user name: unquoted names are upper-cased, "quoted" ones kept as written.
std::string NormalizeUserName(const std::string& name);

// Checks user/password on db, making the first account when the file has none. false with
// ORA-01017 (or the failure of the database) in error.
bool AuthenticateOrCreateFirst(sqlite3* db, const std::string& user, const std::string& password,
                               OraError& error);

// CREATE USER / ALTER USER ... IDENTIFIED BY / DROP USER; user already normalised. Run inside the
// caller's write transaction.
bool CreateAccount(sqlite3* db, const std::string& user, const std::string& password, OraError& error);
bool AlterAccount(sqlite3* db, const std::string& user, const std::string& password, OraError& error);
bool DropAccount(sqlite3* db, const std::string& user, OraError& error);

} // namespace ociemu
