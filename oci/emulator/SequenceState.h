// The session's side of sequences. NEXTVAL and CURRVAL are SQL functions of the session's
// connection: NEXTVAL advances the sequence's row in the file's sequence table, in the
// session's own write transaction (a statement that draws takes the file's write lock first,
// so no other session can draw at the same time and the values are unique across sessions).
// Oracle never rolls a sequence back, so the session keeps what its open transaction drew and,
// whenever SQLite undoes part or all of that transaction while the lock is still held, writes
// the sequences' state back before anyone else can draw. CURRVAL is the session's last value
// of each sequence, kept here outside every transaction.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

struct sqlite3;
struct sqlite3_context;
struct sqlite3_value;

namespace ociemu {

class SequenceState {
public:
    // Registers OCIEMU$NEXTVAL and OCIEMU$CURRVAL on db, working on this object; false when SQLite
    // could not (memory ran out).
    bool Install(sqlite3* db);

    // The open transaction drew from a sequence.
    bool HasDraws() const { return !drawn_.empty(); }
    // SQLite undid changes of the open transaction: the sequences drawn from get back the
    // state of their last draw. False when SQLite refused the write.
    bool Restore(sqlite3* db);
    // The transaction ended (committed, or rolled back after Restore).
    void EndTransaction() { drawn_.clear(); }

private:
    static void Nextval(sqlite3_context* ctx, int argc, sqlite3_value** argv);
    static void Currval(sqlite3_context* ctx, int argc, sqlite3_value** argv);
    void Draw(sqlite3_context* ctx, const std::string& name);

    std::map<std::string, std::int64_t> currval_;
    // For each sequence drawn from in the open transaction, its NEXT_NUMBER after the last draw
    // (empty: beyond 64 bits).
    std::map<std::string, std::optional<std::int64_t>> drawn_;
};

} // namespace ociemu
