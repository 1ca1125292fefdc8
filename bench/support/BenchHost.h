// The benchmarks' host: loads the emulator and the module the way an application does, and makes
// a benchmark database file with its account.
#pragma once

#include "dbwrapper/Exports.h"

#include <string>

struct BenchHost {
    CreateDatabaseFn CreateDatabase = nullptr;
    CreateSQLGeneratorFn CreateSQLGenerator = nullptr;
    std::string databaseFile; // connect identifier of the benchmark database
    SWCharString user = u"BENCH";
    SWCharString password;

    static BenchHost& instance();
};

// A connected database of the benchmark host; released by the caller.
CDatabase* ConnectBenchDatabase();
