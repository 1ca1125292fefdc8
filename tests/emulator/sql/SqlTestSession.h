// A session connection for the SQL front-end's tests: an SQLite database with the Oracle
// dialect installed, which runs Oracle statements the way the OCI layer does (translate,
// refresh the session, run the SQLite statements in order, binding placeholders by name).
#pragma once

#include "Translator.h"

#include <sqlite3.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace ociemu::sql::test {

using Value = std::optional<std::string>; // nullopt is NULL
using Row = std::vector<Value>;
using Rows = std::vector<Row>;
using Binds = std::map<std::string, Value>; // by placeholder name, upper-cased, no colon

struct Outcome {
    bool ok = false;
    int oraCode = 0;     // Translate's error, or the one an SQL function raised (-1: SQLite's own)
    std::string message; // the error text
    Rows rows;           // rows of a query
    std::vector<long long> changedRowids; // rows reported by RETURNING rowid
};

class SqlTestSession {
public:
    // An in-memory database, or the file at `path` (each session its own connection).
    explicit SqlTestSession(const std::string& path = ":memory:", const std::string& schema = "SCOTT");
    ~SqlTestSession();
    SqlTestSession(const SqlTestSession&) = delete;
    SqlTestSession& operator=(const SqlTestSession&) = delete;

    sqlite3* db() const { return db_; }
    Outcome Run(const std::string& oracleSql, const Binds& binds = {});
    // Runs and fails the test (with the error) if the statement does not succeed.
    Rows Query(const std::string& oracleSql, const Binds& binds = {});
    void Exec(const std::string& oracleSql, const Binds& binds = {});
    // Runs SQLite SQL directly (no translation), for setting up and reading state.
    Rows Raw(const std::string& sqliteSql);

private:
    sqlite3* db_ = nullptr;
};

std::string Show(const Rows& rows);
Rows MakeRows(std::initializer_list<std::initializer_list<const char*>> rows); // nullptr is NULL

} // namespace ociemu::sql::test
