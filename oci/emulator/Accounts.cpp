#include "Accounts.h"

#include "SqliteErrors.h"

#include <crypt.h>
#include <sqlite3.h>

#include <cctype>
#include <cstring>
#include <memory>

namespace ociemu {
namespace {

const char* const kCreateTable =
    "CREATE TABLE IF NOT EXISTS \"OCIEMU$USERS\"(NAME TEXT PRIMARY KEY, PASSWORD_HASH TEXT NOT NULL)";

// crypt_rn rather than crypt_r: sanitizer runtimes intercept crypt_r and, when libcrypt is first
// loaded by dlopen (as a host loads this library), call through a null pointer.
bool HashPassword(const std::string& password, std::string& hash) {
    char salt[CRYPT_GENSALT_OUTPUT_SIZE];
    if (crypt_gensalt_rn(nullptr, 0, nullptr, 0, salt, sizeof salt) == nullptr)
        return false;
    auto data = std::make_unique<crypt_data>();
    std::memset(data.get(), 0, sizeof(crypt_data));
    const char* result = crypt_rn(password.c_str(), salt, data.get(), sizeof(crypt_data));
    if (result == nullptr || result[0] == '*')
        return false;
    hash = result;
    return true;
}

bool PasswordMatches(const std::string& password, const std::string& hash) {
    auto data = std::make_unique<crypt_data>();
    std::memset(data.get(), 0, sizeof(crypt_data));
    const char* result = crypt_rn(password.c_str(), hash.c_str(), data.get(), sizeof(crypt_data));
    return result != nullptr && result[0] != '*' && hash == result;
}

// One row of OCIEMU$USERS: 1 found, 0 not found, -1 failure (error set).
int FindHash(sqlite3* db, const std::string& user, std::string& hash, OraError& error) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, "SELECT PASSWORD_HASH FROM \"OCIEMU$USERS\" WHERE NAME = ?1", -1, &stmt,
                                nullptr);
    if (rc != SQLITE_OK) {
        error = OraFromSqlite(db, rc, user, 0);
        sqlite3_finalize(stmt);
        return -1;
    }
    rc = sqlite3_bind_text(stmt, 1, user.c_str(), static_cast<int>(user.size()), SQLITE_TRANSIENT);
    if (rc == SQLITE_OK)
        rc = sqlite3_step(stmt);
    int found = 0;
    if (rc == SQLITE_ROW) {
        hash = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        found = 1;
    } else if (rc != SQLITE_DONE) {
        error = OraFromSqlite(db, rc, user, 0);
        found = -1;
    }
    sqlite3_finalize(stmt);
    return found;
}

bool Exec(sqlite3* db, const char* sql, const std::string& user, OraError& error) {
    int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        error = OraFromSqlite(db, rc, user, 0);
        return false;
    }
    return true;
}

// Whether a query answers at least one row.
bool QueryHasRow(sqlite3* db, const char* sql, bool& hasRow, OraError& error) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_step(stmt);
    hasRow = rc == SQLITE_ROW;
    sqlite3_finalize(stmt);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
        error = OraFromSqlite(db, rc, "", 0);
        return false;
    }
    return true;
}

bool TableExists(sqlite3* db, bool& exists, OraError& error) {
    return QueryHasRow(db, "SELECT 1 FROM sqlite_schema WHERE name = 'OCIEMU$USERS'", exists, error);
}

bool WriteAccount(sqlite3* db, const char* sql, const std::string& user, const std::string& password,
                  OraError& error) {
    std::string hash;
    if (!HashPassword(password, hash)) {
        error = Ora(600, {"crypt", "password hash failed"});
        return false;
    }
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    if (rc == SQLITE_OK) {
        // A value that could not be bound (memory) must not be stored as NULL.
        rc = sqlite3_bind_text(stmt, 1, user.c_str(), static_cast<int>(user.size()), SQLITE_TRANSIENT);
        if (rc == SQLITE_OK)
            rc = sqlite3_bind_text(stmt, 2, hash.c_str(), static_cast<int>(hash.size()), SQLITE_TRANSIENT);
        if (rc == SQLITE_OK)
            rc = sqlite3_step(stmt);
    }
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE) {
        error = OraFromSqlite(db, rc, user, 0);
        return false;
    }
    return true;
}

bool HasAnyAccount(sqlite3* db, bool& any, OraError& error) {
    return QueryHasRow(db, "SELECT 1 FROM \"OCIEMU$USERS\" LIMIT 1", any, error);
}

} // namespace

std::string NormalizeUserName(const std::string& name) {
    if (name.size() >= 2 && name.front() == '"' && name.back() == '"')
        return name.substr(1, name.size() - 2);
    std::string upper = name;
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return upper;
}

bool AuthenticateOrCreateFirst(sqlite3* db, const std::string& user, const std::string& password,
                               OraError& error) {
    if (user.empty()) {
        error = Ora(1017);
        return false;
    }
    if (password.empty()) {
        error = Ora(1005);
        return false;
    }
    bool exists = false;
    if (!TableExists(db, exists, error))
        return false;
    if (exists) {
        std::string hash;
        int found = FindHash(db, user, hash, error);
        if (found < 0)
            return false;
        if (found == 1) {
            if (PasswordMatches(password, hash))
                return true;
            error = Ora(1017);
            return false;
        }
    }
    // No such account: the first user of a file without accounts becomes its first account.
    if (!Exec(db, "BEGIN IMMEDIATE", user, error))
        return false;
    bool any = false;
    bool ok = Exec(db, kCreateTable, user, error) && HasAnyAccount(db, any, error);
    if (ok && any) {
        error = Ora(1017);
        ok = false;
    }
    if (ok)
        ok = WriteAccount(db, "INSERT INTO \"OCIEMU$USERS\"(NAME, PASSWORD_HASH) VALUES (?1, ?2)", user,
                          password, error);
    if (ok)
        ok = Exec(db, "COMMIT", user, error);
    if (!ok)
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    return ok;
}

bool CreateAccount(sqlite3* db, const std::string& user, const std::string& password, OraError& error) {
    if (!Exec(db, kCreateTable, user, error))
        return false;
    std::string hash;
    int found = FindHash(db, user, hash, error);
    if (found < 0)
        return false;
    if (found == 1) {
        error = Ora(1920, {user});
        return false;
    }
    return WriteAccount(db, "INSERT INTO \"OCIEMU$USERS\"(NAME, PASSWORD_HASH) VALUES (?1, ?2)", user,
                        password, error);
}

bool AlterAccount(sqlite3* db, const std::string& user, const std::string& password, OraError& error) {
    std::string hash;
    int found = FindHash(db, user, hash, error);
    if (found < 0)
        return false;
    if (found == 0) {
        error = Ora(1918, {user});
        return false;
    }
    return WriteAccount(db, "UPDATE \"OCIEMU$USERS\" SET PASSWORD_HASH = ?2 WHERE NAME = ?1", user, password,
                        error);
}

bool DropAccount(sqlite3* db, const std::string& user, OraError& error) {
    std::string hash;
    int found = FindHash(db, user, hash, error);
    if (found < 0)
        return false;
    if (found == 0) {
        error = Ora(1918, {user});
        return false;
    }
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, "DELETE FROM \"OCIEMU$USERS\" WHERE NAME = ?1", -1, &stmt, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_bind_text(stmt, 1, user.c_str(), static_cast<int>(user.size()), SQLITE_TRANSIENT);
        if (rc == SQLITE_OK)
            rc = sqlite3_step(stmt);
    }
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE) {
        error = OraFromSqlite(db, rc, user, 0);
        return false;
    }
    return true;
}

} // namespace ociemu
