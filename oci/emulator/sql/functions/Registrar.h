// How the families install their SQLite implementations on a session connection: one call per
// name and argument count, with the session's facts (its schema) reachable from every call.
#pragma once

#include "SqlValues.h"

#include <memory>
#include <string>

namespace ociemu::sql::functions {

struct SessionFacts {
    std::string schema; // the upper-cased user: USER, and the schema constraint messages name
};

class Registrar {
public:
    Registrar(sqlite3* db, std::shared_ptr<const SessionFacts> session);

    // Every argument count from minArguments to maxArguments (kAnyCount: any number).
    void Add(const char* name, int minArguments, int maxArguments, SqliteFunction fn);
    // Not constant within a statement for equal arguments (TO_DATE reads the clock for the
    // fields its format leaves out, so it is not deterministic either).
    void AddVolatile(const char* name, int minArguments, int maxArguments, SqliteFunction fn);
    // False once a registration failed (SQLite ran out of memory).
    bool ok() const { return ok_; }

private:
    void Install(const char* name, int argc, SqliteFunction fn, bool deterministic);

    sqlite3* db_;
    std::shared_ptr<const SessionFacts> session_;
    bool ok_ = true;
};

// The facts of the session whose connection runs the call.
const SessionFacts& Session(sqlite3_context* ctx);

} // namespace ociemu::sql::functions
