// Names as a statement writes them. Oracle keeps an unquoted name upper-cased and a quoted
// one exactly as written; both compare by the stored form.
#pragma once

#include <cstddef>
#include <string>

namespace ociemu::sql::tree {

struct Name {
    std::string stored;     // as Oracle stores it: unquoted names upper-cased, quoted ones as written
    bool quoted = false;    // written between double quotes
    std::size_t offset = 0; // byte offset in the statement, for error positions

    bool empty() const { return stored.empty(); }
    bool operator==(const Name& other) const { return stored == other.stored; }
    bool operator!=(const Name& other) const { return stored != other.stored; }
};

// [schema.]object: the schema is read and left aside (one schema per database).
struct ObjectName {
    Name schema; // empty when not written
    Name object;
};

} // namespace ociemu::sql::tree
