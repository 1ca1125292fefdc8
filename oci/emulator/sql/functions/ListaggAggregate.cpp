#include "ListaggAggregate.h"

#include "../FrontEndError.h"
#include "RaisedError.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace ociemu::sql::functions {
namespace {

constexpr std::size_t kResultBytes = 4000;

// One owned copy of an SQLite value.
struct KeptValue {
    explicit KeptValue(sqlite3_value* v) : value(sqlite3_value_dup(v)) {
        if (value == nullptr && v != nullptr)
            throw std::bad_alloc();
    }
    KeptValue(KeptValue&& other) noexcept : value(other.value) { other.value = nullptr; }
    KeptValue& operator=(KeptValue&& other) noexcept {
        std::swap(value, other.value);
        return *this;
    }
    KeptValue(const KeptValue&) = delete;
    KeptValue& operator=(const KeptValue&) = delete;
    ~KeptValue() { sqlite3_value_free(value); }
    sqlite3_value* value;
};

struct Entry {
    std::string text;
    std::vector<KeptValue> keys;
};

struct Group {
    std::string delimiter;
    std::vector<int> flags; // per key
    std::vector<Entry> entries;
};

bool IsNumeric(int type) {
    return type == SQLITE_INTEGER || type == SQLITE_FLOAT;
}

// SQLite's order of two values that are not NULL: numbers by value before text and blobs by bytes.
int Compare(sqlite3_value* a, sqlite3_value* b) {
    const int ta = sqlite3_value_type(a), tb = sqlite3_value_type(b);
    if (IsNumeric(ta) && IsNumeric(tb)) {
        if (ta == SQLITE_INTEGER && tb == SQLITE_INTEGER) {
            const sqlite3_int64 x = sqlite3_value_int64(a), y = sqlite3_value_int64(b);
            return x < y ? -1 : (x > y ? 1 : 0);
        }
        const double x = sqlite3_value_double(a), y = sqlite3_value_double(b);
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    if (IsNumeric(ta) != IsNumeric(tb))
        return IsNumeric(ta) ? -1 : 1;
    const void* x = ta == SQLITE_BLOB ? sqlite3_value_blob(a) : sqlite3_value_text(a);
    const int xn = sqlite3_value_bytes(a);
    const void* y = tb == SQLITE_BLOB ? sqlite3_value_blob(b) : sqlite3_value_text(b);
    const int yn = sqlite3_value_bytes(b);
    const int common = std::min(xn, yn);
    const int c = common > 0 ? std::memcmp(x, y, static_cast<std::size_t>(common)) : 0;
    return c != 0 ? c : (xn < yn ? -1 : (xn > yn ? 1 : 0));
}

bool Before(const Group& group, const Entry& a, const Entry& b) {
    for (std::size_t k = 0; k < group.flags.size(); ++k) {
        sqlite3_value* x = a.keys[k].value;
        sqlite3_value* y = b.keys[k].value;
        const bool xNull = sqlite3_value_type(x) == SQLITE_NULL, yNull = sqlite3_value_type(y) == SQLITE_NULL;
        const bool nullsFirst = (group.flags[k] & kListaggNullsFirst) != 0;
        if (xNull || yNull) {
            if (xNull == yNull)
                continue;
            return xNull == nullsFirst;
        }
        int c = Compare(x, y);
        if (group.flags[k] & kListaggDescending)
            c = -c;
        if (c != 0)
            return c < 0;
    }
    return false;
}

std::string Text(sqlite3_value* v) {
    const unsigned char* text = sqlite3_value_text(v);
    return text ? std::string(reinterpret_cast<const char*>(text),
                              static_cast<std::size_t>(sqlite3_value_bytes(v)))
                : std::string();
}

Group** Slot(sqlite3_context* ctx, bool create) {
    return static_cast<Group**>(sqlite3_aggregate_context(ctx, create ? sizeof(Group*) : 0));
}

void Step(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    Group** slot = Slot(ctx, true);
    if (slot == nullptr)
        return sqlite3_result_error_nomem(ctx);
    try {
        if (*slot == nullptr) {
            auto group = std::make_unique<Group>();
            group->delimiter = Text(argv[1]);
            for (int k = 3; k < argc; k += 2)
                group->flags.push_back(sqlite3_value_int(argv[k]));
            *slot = group.release();
        }
        if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
            return;
        Entry entry;
        entry.text = Text(argv[0]);
        for (int k = 2; k + 1 < argc; k += 2)
            entry.keys.emplace_back(argv[k]);
        (*slot)->entries.push_back(std::move(entry));
    } catch (const std::bad_alloc&) {
        sqlite3_result_error_nomem(ctx);
    }
}

void Final(sqlite3_context* ctx) {
    Group** slot = Slot(ctx, false);
    std::unique_ptr<Group> group(slot ? *slot : nullptr);
    if (!group || group->entries.empty())
        return sqlite3_result_null(ctx);
    try {
        std::stable_sort(group->entries.begin(), group->entries.end(),
                         [&](const Entry& a, const Entry& b) { return Before(*group, a, b); });
        std::string result;
        for (std::size_t i = 0; i < group->entries.size(); ++i) {
            if (i > 0)
                result += group->delimiter;
            result += group->entries[i].text;
            if (result.size() > kResultBytes)
                return RaiseOra(ctx, kOraConcatenationTooLong);
        }
        sqlite3_result_text(ctx, result.data(), static_cast<int>(result.size()), SQLITE_TRANSIENT);
    } catch (const std::bad_alloc&) {
        sqlite3_result_error_nomem(ctx);
    }
}

} // namespace

void RegisterListagg(sqlite3* db) {
    const std::string name(kListaggFunction);
    sqlite3_create_function_v2(db, name.c_str(), -1, SQLITE_UTF8, nullptr, nullptr, Step, Final, nullptr);
}

} // namespace ociemu::sql::functions
