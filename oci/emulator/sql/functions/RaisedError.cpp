#include "RaisedError.h"

#include "../SqlErrors.h"

#include <sqlite3.h>

#include <mutex>
#include <unordered_map>

namespace ociemu::sql::functions {
namespace {

// One slot per connection. A connection runs one statement at a time, but several connections
// raise on several threads at once.
class RaisedErrors {
public:
    static RaisedErrors& Instance() {
        static RaisedErrors instance;
        return instance;
    }
    void Put(sqlite3* db, SqlError error) {
        std::lock_guard<std::mutex> lock(mutex_);
        slots_[db] = std::move(error);
    }
    bool Take(sqlite3* db, SqlError& out) {
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = slots_.find(db);
        if (it == slots_.end())
            return false;
        out = std::move(it->second);
        slots_.erase(it);
        return true;
    }
    void Clear(sqlite3* db) {
        std::lock_guard<std::mutex> lock(mutex_);
        slots_.erase(db);
    }

private:
    std::mutex mutex_;
    std::unordered_map<sqlite3*, SqlError> slots_;
};

} // namespace

void RaiseOra(sqlite3_context* ctx, SqlError error) {
    RaisedErrors::Instance().Put(sqlite3_context_db_handle(ctx), std::move(error));
    // SQLite's own text is never shown: the statement's error comes from the slot.
    sqlite3_result_error(ctx, "raised by an SQL function", -1);
}

void RaiseOra(sqlite3_context* ctx, int code, std::initializer_list<std::string> args) {
    RaiseOra(ctx, OracleError(code, args));
}

bool TakeRaisedError(sqlite3* db, SqlError& out) {
    return db != nullptr && RaisedErrors::Instance().Take(db, out);
}

void ClearRaisedError(sqlite3* db) {
    RaisedErrors::Instance().Clear(db);
}

} // namespace ociemu::sql::functions
