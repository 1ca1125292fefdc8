// Helpers of the statement tests: a fixture with a connection and tables that it drops again,
// and the emulator's call log read as a list of calls with their integer arguments.
#pragma once

#include "AssertCapture.h"
#include "ModuleFixtures.h"

#include "dbwrapper/CDatabase.h"
#include "dbwrapper/CStatement.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <map>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace statement_testing {

// One line of the call log: "Name key=value key=value ... rc=N".
struct LoggedCall {
    std::string name;
    std::map<std::string, std::string> args;
    std::string line;

    bool has(const std::string& key) const { return args.count(key) != 0; }
    // The integer argument named key; fails the test when it is missing.
    long long operator[](const std::string& key) const {
        auto it = args.find(key);
        if (it == args.end()) {
            ADD_FAILURE() << "the call log line has no argument " << key << ": " << line;
            return -999999;
        }
        return std::stoll(it->second);
    }
};

inline std::vector<LoggedCall> ParseCallLog(const std::string& log) {
    std::vector<LoggedCall> calls;
    std::istringstream lines(log);
    std::string line;
    while (std::getline(lines, line)) {
        LoggedCall call;
        call.line = line;
        std::istringstream words(line);
        words >> call.name;
        std::string word;
        std::string lastKey;
        while (words >> word) {
            std::size_t equals = word.find('=');
            if (equals != std::string::npos && equals > 0) {
                lastKey = word.substr(0, equals);
                call.args[lastKey] = word.substr(equals + 1);
            } else if (!lastKey.empty()) {
                call.args[lastKey] += " " + word; // a text argument with blanks in it
            }
        }
        calls.push_back(call);
    }
    return calls;
}

// The calls of one function in the log since it was last cleared.
inline std::vector<LoggedCall> LoggedCallsOf(const std::string& name) {
    std::vector<LoggedCall> selected;
    for (const LoggedCall& call : ParseCallLog(EmulatorControl::get()->log()))
        if (call.name == name)
            selected.push_back(call);
    return selected;
}

inline std::string Describe(const std::vector<LoggedCall>& calls) {
    std::string text;
    for (const LoggedCall& call : calls)
        text += "  " + call.line + "\n";
    return text.empty() ? "  (no calls)\n" : text;
}

// A connection to the test target and the tables a test made, dropped when the test ends.
class StatementTest : public ::testing::Test {
protected:
    void SetUp() override {
        try {
            db = ConnectedDatabase();
        } catch (const CDatabase::Error& e) {
            FAIL() << "cannot connect: " << Utf8(e.m_message) << " (" << e.m_code << ")";
        }
        ASSERT_TRUE(db);
        if (const EmulatorControl* emulator = EmulatorControl::get()) {
            emulator->ClearFailures();
            emulator->SetLobPieceSize(0);
        }
    }

    void TearDown() override {
        if (const EmulatorControl* emulator = EmulatorControl::get()) {
            emulator->ClearFailures();
            emulator->SetLobPieceSize(0);
        }
        if (!db)
            return;
        try {
            db->Rollback(); // ends a transaction a test left open, and turns auto-commit on
        } catch (const CDatabase::Error&) {
        }
        for (const std::string& table : tables) {
            try {
                DropTableIfExists(*db, table);
            } catch (const CDatabase::Error& e) {
                ADD_FAILURE() << "cannot drop " << table << ": " << Utf8(e.m_message);
            }
        }
    }

    // Creates a table of a unique name with the column declarations given; answers the name.
    std::string CreateTable(const std::string& tag, const std::string& columns) {
        std::string name = UniqueTableName(tag);
        try {
            RunSql(*db, "CREATE TABLE " + name + " (" + columns + ")");
        } catch (const CDatabase::Error& e) {
            ADD_FAILURE() << "cannot create " << name << " (" << columns << "): " << Utf8(e.m_message);
            throw;
        }
        tables.push_back(name);
        return name;
    }

    CStatementRef NewStatement() {
        CStatementRef statement = db->CreateStatement();
        EXPECT_TRUE(statement) << "CreateStatement gave no statement";
        return statement;
    }

    // A statement that has run a query and defined its columns; ready for FetchNext.
    CStatementRef Query(const std::string& sql) {
        CStatementRef statement = NewStatement();
        statement->ExecuteDirect(Wide(sql));
        statement->DefineColumns();
        return statement;
    }

    void Run(const std::string& sql) { RunSql(*db, sql); }

    DatabasePtr db;
    std::vector<std::string> tables;
};

} // namespace statement_testing
