// The Oracle error that an SQL function raised while SQLite ran a statement, kept out of band on
// the connection: the function stores it here and fails the call, and whoever turns the failed
// sqlite3_step into an Oracle error takes it back, number and text unchanged.
#pragma once

#include "../Translator.h"

#include <initializer_list>
#include <string>

struct sqlite3;
struct sqlite3_context;

namespace ociemu::sql::functions {

// Stores the error for the connection of ctx and makes the SQLite call fail.
void RaiseOra(sqlite3_context* ctx, SqlError error);
// Oracle's own text for code, its "%s" slots filled from args in order.
void RaiseOra(sqlite3_context* ctx, int code, std::initializer_list<std::string> args = {});

// The error a function raised on db since the last take, removed from the slot; false when none.
bool TakeRaisedError(sqlite3* db, SqlError& out);
// Drops a stale error (before a new statement runs) and, when the connection closes, the slot.
void ClearRaisedError(sqlite3* db);

} // namespace ociemu::sql::functions
