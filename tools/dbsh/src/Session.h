// Session: one logged-on shell. It runs what the input splits into, SQL statements and
// backslash commands, on its connection, prints results and messages, reports every failure
// (and goes on), and keeps the settings the commands change.
#pragma once

#include "ErrorReport.h"
#include "ResultPrinter.h"
#include "StatementSplitter.h"

#include "dbwrapper/CDatabase.h"
#include "dbwrapper/CSQLGenerator.h"

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace dbsh {

struct SessionSettings {
    OutputFormat format = OutputFormat::Table;
    bool timing = false;
    bool trace = false;
    bool autoCommit = true; // the user's choice; a commit or rollback keeps it
    bool liveRowCounter = false;
};

class Session {
public:
    Session(CDatabase& database, CSQLGenerator& generator, const SessionSettings& settings, std::FILE* out,
            std::FILE* err);

    // Runs one unit; false when it failed. where locates it in error messages ("" for none).
    bool run(const InputUnit& unit, const std::string& where);
    bool executeSql(const std::string& sql);

    bool quitRequested() const { return m_quit; }
    void requestQuit() { m_quit = true; }

    CDatabase& database() { return m_database; }
    CSQLGenerator& generator() { return m_generator; }
    SessionSettings& settings() { return m_settings; }
    void setTrace(bool on);

    // Results go to out; short messages there too, except with CSV, where they go to err so
    // that out holds nothing but data.
    std::FILE* out() { return m_out; }
    void message(const std::string& text);
    void printResult(const std::vector<std::string>& headers, const std::vector<std::vector<Cell>>& rows);

    // Report a failure of the unit being run (on err); the unit then counts as failed.
    void fail(const std::string& text);
    void fail(const ErrorReport& report);
    // Runs a module operation; a thrown error is reported. Answers true when it succeeded.
    bool attempt(const std::function<void()>& operation);

private:
    void runQuery(CStatement& statement, const std::string& sql);
    void showElapsed(double milliseconds);

    CDatabase& m_database;
    CSQLGenerator& m_generator;
    SessionSettings m_settings;
    std::FILE* m_out;
    std::FILE* m_err;
    std::string m_where;
    bool m_failed = false;
    bool m_quit = false;
};

} // namespace dbsh
