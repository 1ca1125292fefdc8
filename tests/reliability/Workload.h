// A representative host workload for the reliability tests: log on, create a table and an index,
// insert one row of every column type in a transaction (the LOBs written through the locators of
// RETURNING ... INTO), read it back, ask the catalogue about it, commit, read the server version
// and log off. Every failure is caught the way a host would catch it and described in the outcome;
// a transaction that did not commit is rolled back before the connection is released.
#pragma once

#include "dbwrapper/CDatabase.h"

#include <functional>
#include <string>

namespace reliability {

// The workload's steps, in the order they run.
enum class Phase {
    Connect,
    Ddl,
    Insert,
    Select,
    Tables,
    TableExists,
    Columns,
    Indexes,
    Commit,
    Version,
    Disconnect
};
const char* PhaseName(Phase phase);

struct Outcome {
    bool threw = false;
    std::string errorType; // "Error", "BadDatabaseConnectionError", ... when threw
    int code = 0;
    std::string message;
    Phase failedIn = Phase::Connect; // when threw
    bool committed = false;          // Commit returned normally
    bool readBackMatched = false;    // every value of the select was what was inserted
    bool tableExistsAnswer = false;
    bool catalogueMatched = false; // tables, columns and index described as created

    std::string describe() const;
};

// Called as each phase starts; the fault sweep records the call count there.
using PhaseMarker = std::function<void(Phase)>;

// Runs the workload against the database named by connect, on a table of the given name (its
// index is named table + "_IX").
Outcome RunWorkload(const SWCharString& connect, const std::string& table, const PhaseMarker& mark = {});

// What a fresh connection finds of the workload's table afterwards.
struct Persisted {
    bool tableExists = false;
    int rows = 0;
    bool rowMatches = false; // the one row holds exactly the values the workload inserts
    std::string problem;     // a failure of the check itself
};
Persisted InspectTable(const SWCharString& connect, const std::string& table);
// Drops the table on a fresh connection when it exists.
void DropWorkloadTable(const SWCharString& connect, const std::string& table);

} // namespace reliability
