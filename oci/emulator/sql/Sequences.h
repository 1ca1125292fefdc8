// Sequences as the emulator keeps them: one row per sequence in a table of its own in the
// database file, so that every session on the file draws from the same state. Analysis reads a
// definition (existence, ALTER's checks); the session advances the state (OCI side).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct sqlite3;

namespace ociemu::sql {

constexpr std::string_view kSequencesTable = "OCIEMU$SEQUENCES";
// OCIEMU$NEXTVAL('name') draws the next value; OCIEMU$CURRVAL('name') answers the session's last.
constexpr std::string_view kNextvalFunction = "OCIEMU$NEXTVAL";
constexpr std::string_view kCurrvalFunction = "OCIEMU$CURRVAL";

// NOMAXVALUE / NOMINVALUE of an ascending / descending sequence are kept as the widest
// 64-bit values; the dictionary shows Oracle's 28-digit bounds for them.
constexpr std::int64_t kNoMaxValue = INT64_MAX;
constexpr std::int64_t kNoMinValue = INT64_MIN;

struct SequenceDefinition {
    std::string name; // stored (SQLite) name
    std::int64_t minValue = 1;
    std::int64_t maxValue = kNoMaxValue;
    std::int64_t increment = 1;
    bool cycle = false;
    bool order = false;
    std::int64_t cache = 20; // 0: NOCACHE
    // The value the next NEXTVAL hands out; empty when it lies beyond 64 bits (the sequence
    // is exhausted unless it cycles).
    std::optional<std::int64_t> next = 1;
    // The sequence of an identity column: the column (stored name) and whether it is
    // GENERATED ALWAYS or BY DEFAULT ON NULL. Empty for a sequence of its own.
    std::string identityColumn;
    bool identityAlways = false;
    bool identityOnNull = false;
};

// The name of the sequence behind a table's identity column (a table has at most one).
std::string IdentitySequenceName(const std::string& storedTable);

// The table as the emitted SQL names it: main."OCIEMU$SEQUENCES".
const std::string& SequencesTableSql();
// Creates the table (when missing) and the USER_SEQUENCES view of a session connection.
bool InstallSequences(sqlite3* db);
// The sequence of that stored name; false when there is none.
bool ReadSequence(sqlite3* db, const std::string& storedName, SequenceDefinition& out);

} // namespace ociemu::sql
