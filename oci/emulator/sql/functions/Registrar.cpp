#include "Registrar.h"

#include "FunctionCatalog.h"

namespace ociemu::sql::functions {
namespace {

void ReleaseSession(void* p) {
    delete static_cast<std::shared_ptr<const SessionFacts>*>(p);
}

} // namespace

Registrar::Registrar(sqlite3* db, std::shared_ptr<const SessionFacts> session)
    : db_(db), session_(std::move(session)) {}

void Registrar::Add(const char* name, int minArguments, int maxArguments, SqliteFunction fn) {
    if (maxArguments == kAnyCount)
        return Install(name, -1, fn, true);
    for (int argc = minArguments; argc <= maxArguments; ++argc)
        Install(name, argc, fn, true);
}

void Registrar::AddVolatile(const char* name, int minArguments, int maxArguments, SqliteFunction fn) {
    for (int argc = minArguments; argc <= maxArguments; ++argc)
        Install(name, argc, fn, false);
}

void Registrar::Install(const char* name, int argc, SqliteFunction fn, bool deterministic) {
    const int flags = SQLITE_UTF8 | SQLITE_INNOCUOUS | (deterministic ? SQLITE_DETERMINISTIC : 0);
    auto* data = new std::shared_ptr<const SessionFacts>(session_);
    // SQLite releases data itself, also when the registration fails.
    ok_ = sqlite3_create_function_v2(db_, name, argc, flags, data, fn, nullptr, nullptr, ReleaseSession) ==
              SQLITE_OK &&
          ok_;
}

const SessionFacts& Session(sqlite3_context* ctx) {
    return **static_cast<std::shared_ptr<const SessionFacts>*>(sqlite3_user_data(ctx));
}

} // namespace ociemu::sql::functions
