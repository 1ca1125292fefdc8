// A service context: one log-on, with its own SQLite connection to the database file, its
// transaction and the statements executed on it. A session can be ended "by the server"
// (control interface): its connection is closed at once, its transaction rolled back, and the
// calls made on it afterwards answer ORA-03113 once, then ORA-03114.
#pragma once

#include "Environment.h"

#include <cstdint>
#include <mutex>

#include "SequenceState.h"
#include "SpinLock.h"
#include <string>
#include <unordered_set>
#include <vector>

struct sqlite3;

namespace ociemu {

class Statement;

class Session : public Handle {
public:
    static constexpr ub4 kType = OCI_HTYPE_SVCCTX;

    // Opens the connect identifier and logs user on; null with the error on failure.
    static Session* LogOn(Environment* env, const std::string& user, const std::string& password,
                          const std::string& connectIdentifier, OraError& error);
    ~Session() override;

    sqlite3* Db() const { return db_; }
    const std::string& Schema() const { return user_; }
    std::uint64_t Id() const { return id_; }

    // Held by every call that works on the connection, so that ending the session from another
    // thread waits for it.
    SpinLock& Mutex() { return mutex_; }

    // false, with ORA-03113 the first time after the session was ended and ORA-03114 later.
    bool CheckConnected(ErrorSink* err);
    bool Ended() const { return state_ != State::Open; }

    // Transactions: one starts with the first change and ends with commit or rollback.
    bool InTransaction() const { return inTransaction_; }
    // Number of the current (or next) transaction; a locator remembers it.
    std::uint64_t TransactionNumber() const { return transactionNumber_; }
    // Takes the file's write lock unless already in a transaction; with noWait it does not wait
    // for another session's lock (ORA-00054 at once).
    bool BeginWrite(OraError& error, bool noWait = false);
    bool Commit(OraError& error);
    // The commit DDL makes before itself: a transaction that SQLite already rolled back (reported
    // with the statement that failed) is not reported again.
    bool CommitImplicitly(OraError& error);
    bool Rollback(OraError& error);

    // Statement-level rollback: each change runs under a savepoint of its own (inside the
    // transaction), so that a failing statement undoes only itself, as in Oracle.
    bool BeginStatement(OraError& error);
    // The statement succeeded: its changes are written out to the file now, so that a file that
    // cannot grow fails this statement (ORA-01653 on table) and not a later commit. A failure to
    // write undoes the statement (false with the error).
    bool EndStatement(const std::string& table, OraError& error);
    // The statement failed with error and is undone. Where SQLite has already rolled back the
    // whole transaction, the error says so and the next commit answers ORA-02091.
    void UndoStatement(OraError& error);

    // SAVEPOINT name (it starts a transaction when none is open; a name used again moves to
    // here) and ROLLBACK TO name: the changes since are undone and the later savepoints are
    // erased, ORA-01086 for a name not established in the open transaction (Savepoints.cpp).
    bool SetSavepoint(const std::string& name, OraError& error);
    bool RollbackToSavepoint(const std::string& name, OraError& error);

    void ApplyBusyTimeout();

    void Attach(Statement* statement) { statements_.insert(statement); }
    void Detach(Statement* statement) { statements_.erase(statement); }
    // Closes the open cursors of the session's statements other than except.
    void CloseCursors(Statement* except);

    // Closes the connection as a server that went away would (caller holds Mutex()).
    void EndByServer();

private:
    enum class State { Open, EndedUnreported, EndedReported };
    Session(Environment* env, sqlite3* db, std::string user);
    void CloseConnection();
    // After a failure: true when SQLite ended the transaction on its own (recorded here).
    bool LostTransaction();
    // The transaction is over: its savepoints and what it drew from sequences are forgotten.
    void ForgetTransaction();
    // Rolls the transaction back; what it drew from sequences stays drawn (committed alone).
    bool RollbackKeepingSequences(OraError* error = nullptr);

    sqlite3* db_;
    std::string user_;
    std::uint64_t id_;
    SpinLock mutex_;
    State state_ = State::Open;
    bool inTransaction_ = false;
    bool transactionLost_ = false; // rolled back by SQLite; not yet reported by a commit
    std::uint64_t transactionNumber_ = 1;
    int busyTimeoutApplied_ = -1;
    std::unordered_set<Statement*> statements_;
    SequenceState sequences_;
    std::vector<std::string> savepoints_; // of the open transaction, oldest first
};

// Control interface.
void EndAllSessions();
void SetBusyTimeoutMs(int ms);

} // namespace ociemu
