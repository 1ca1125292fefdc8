#include "SequenceState.h"

#include "sql/Sequences.h"
#include "sql/SqlNames.h"
#include "sql/Translator.h"
#include "sql/functions/RaisedError.h"

#include <sqlite3.h>

#include <limits>

namespace ociemu {
namespace {

constexpr int kOraSequenceMissing = 2289;
constexpr int kOraCurrvalUndefined = 8002;
constexpr int kOraSequenceExhausted = 8004;

std::string ArgumentText(sqlite3_value* value) {
    const unsigned char* text = sqlite3_value_text(value);
    return text ? reinterpret_cast<const char*>(text) : "";
}

int WriteNext(sqlite3* db, const std::string& name, const std::optional<std::int64_t>& next) {
    const std::string sql =
        "UPDATE " + sql::SequencesTableSql() + " SET \"NEXT_NUMBER\" = ?1 WHERE \"NAME\" = ?2";
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr);
    if (rc == SQLITE_OK) {
        if (next)
            sqlite3_bind_int64(stmt, 1, *next);
        else
            sqlite3_bind_null(stmt, 1);
        sqlite3_bind_text(stmt, 2, name.data(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
        rc = sqlite3_step(stmt);
        rc = rc == SQLITE_DONE ? SQLITE_OK : rc;
    }
    sqlite3_finalize(stmt);
    return rc;
}

std::optional<std::int64_t> Following(std::int64_t value, std::int64_t increment) {
    std::int64_t next = 0;
    if (__builtin_add_overflow(value, increment, &next))
        return std::nullopt;
    return next;
}

} // namespace

bool SequenceState::Install(sqlite3* db) {
    const std::string nextval(sql::kNextvalFunction), currval(sql::kCurrvalFunction);
    return sqlite3_create_function_v2(db, nextval.c_str(), 1, SQLITE_UTF8, this, Nextval, nullptr, nullptr,
                                      nullptr) == SQLITE_OK &&
           sqlite3_create_function_v2(db, currval.c_str(), 1, SQLITE_UTF8, this, Currval, nullptr, nullptr,
                                      nullptr) == SQLITE_OK;
}

void SequenceState::Nextval(sqlite3_context* ctx, int, sqlite3_value** argv) {
    static_cast<SequenceState*>(sqlite3_user_data(ctx))->Draw(ctx, ArgumentText(argv[0]));
}

void SequenceState::Currval(sqlite3_context* ctx, int, sqlite3_value** argv) {
    auto* self = static_cast<SequenceState*>(sqlite3_user_data(ctx));
    const std::string name = ArgumentText(argv[0]);
    auto it = self->currval_.find(name);
    if (it == self->currval_.end())
        return sql::functions::RaiseOra(ctx, kOraCurrvalUndefined, {sql::ShownName(name)});
    sqlite3_result_int64(ctx, it->second);
}

void SequenceState::Draw(sqlite3_context* ctx, const std::string& name) {
    sqlite3* db = sqlite3_context_db_handle(ctx);
    sql::SequenceDefinition d;
    if (!sql::ReadSequence(db, name, d))
        return sql::functions::RaiseOra(ctx, kOraSequenceMissing);
    const bool ascending = d.increment > 0;
    const bool beyond = !d.next || (ascending ? *d.next > d.maxValue : *d.next < d.minValue);
    std::int64_t value = d.next.value_or(0);
    if (beyond) {
        if (!d.cycle)
            return sql::functions::RaiseOra(
                ctx, kOraSequenceExhausted,
                {sql::ShownName(name), ascending ? "exceeds" : "goes below", ascending ? "MAX" : "MIN"});
        value = ascending ? d.minValue : d.maxValue;
    }
    const std::optional<std::int64_t> next = Following(value, d.increment);
    const int rc = WriteNext(db, name, next);
    if (rc != SQLITE_OK)
        return sqlite3_result_error_code(ctx, rc);
    drawn_[name] = next;
    currval_[name] = value;
    sqlite3_result_int64(ctx, value);
}

bool SequenceState::Restore(sqlite3* db) {
    bool ok = true;
    for (const auto& [name, next] : drawn_)
        ok = WriteNext(db, name, next) == SQLITE_OK && ok;
    return ok;
}

} // namespace ociemu
