// Session: one logged-on shell. It runs what the input splits into, SQL statements and
// backslash commands, on its connection, prints results and messages, reports every failure
// (and goes on, unless told to stop), and keeps what the commands change: the settings, the
// variables, where the output goes, and what to do on an SQL error.
#pragma once

#include "BindVariables.h"
#include "ErrorReport.h"
#include "ResultPrinter.h"
#include "Startup.h"
#include "StatementSplitter.h"

#include "dbwrapper/CDatabase.h"
#include "dbwrapper/CSQLGenerator.h"

#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace dbsh {

class InputRunner;
class RowCounter;
class ValueReader;

struct SessionSettings {
    OutputFormat format = OutputFormat::Table;
    PrintOptions print;
    bool timing = false;
    bool trace = false;
    bool autoCommit = true; // the user's choice; a commit or rollback keeps it
    bool liveRowCounter = false;
    bool onErrorStop = false;   // a script stops at its first failure
    std::size_t longLimit = 80; // characters of CLOB text shown (SQL*Plus's SET LONG)
};

// WHENEVER SQLERROR: what an SQL error (not a command's) does.
struct ErrorAction {
    enum End { None, Commit, Rollback };
    bool exit = false;
    int status = 0;
    End end = None;
};

class Session {
public:
    Session(Connection& connection, const SessionSettings& settings, std::FILE* out, std::FILE* err);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Runs one unit; false when it failed. where locates it in error messages ("" for none).
    bool run(const InputUnit& unit, const std::string& where);
    bool executeSql(const std::string& sql);

    // \quit, EXIT, or WHENEVER SQLERROR EXIT: the shell is to end (with that status, if given).
    bool quitRequested() const { return m_quit; }
    void requestQuit(std::optional<int> status = std::nullopt);
    std::optional<int> exitStatus() const { return m_exitStatus; }
    // The end of the session: an open transaction is committed, as SQL*Plus does, and says so.
    // False when that commit failed.
    bool closeTransaction();

    CDatabase& database() { return *m_connection.database; }
    CSQLGenerator& generator() { return *m_connection.generator; }
    Connection& connection() { return m_connection; }
    SessionSettings& settings() { return m_settings; }
    Variables& variables() { return m_variables; }
    ErrorAction& errorAction() { return m_errorAction; }
    void setTrace(bool on);
    // Changes made with auto-commit off and not yet committed or rolled back.
    bool transactionOpen() const { return m_transactionOpen; }
    void setTransactionOpen(bool open) { m_transactionOpen = open; }

    InputRunner* runner() { return m_runner; }
    void setRunner(InputRunner* runner) { m_runner = runner; }

    // Results go to out (the terminal, or the file of \o / SPOOL); short messages there too,
    // except with CSV and JSON, where they go to err so that out holds nothing but data.
    std::FILE* out();
    void message(const std::string& text);
    void printResult(const std::vector<std::string>& headers, const std::vector<std::vector<Cell>>& rows);
    // \o FILE, SPOOL FILE (copy: also on the terminal); an empty path ends the redirection.
    // Throws CommandError when the file cannot be written.
    void redirectOutput(const std::string& path, bool copyToTerminal);
    std::string outputFile() const { return m_outputPath; }

    // Report a failure of the unit being run (on err); the unit then counts as failed.
    void fail(const std::string& text);
    void fail(const ErrorReport& report);
    // The input ended inside a statement, which was not run.
    void failIncomplete(const std::string& input, int line);
    // Runs a module operation; a thrown error is reported. Answers true when it succeeded.
    bool attempt(const std::function<void()>& operation);

    // The last SQL statement run ("/" runs it again).
    const std::string& lastStatement() const { return m_lastSql; }

private:
    void runQuery(CStatement& statement, const std::string& sql);
    void fetchRows(CStatement& statement, ValueReader& reader, std::uint32_t columnCount,
                   ResultPrinter& result, RowCounter& counter, std::size_t& fetched, bool& cancelled);
    void showElapsed(double milliseconds);
    void noteTransaction(const std::string& sql);
    void onSqlError();
    std::unique_ptr<ResultPrinter> printer();
    void closeOutput();

    Connection& m_connection;
    SessionSettings m_settings;
    std::FILE* m_terminal;
    std::FILE* m_err;
    std::FILE* m_output = nullptr; // the file of \o or SPOOL, owned
    std::FILE* m_copy = nullptr;   // SPOOL's stream that writes to both, owned
    std::string m_outputPath;
    std::string m_where;
    std::string m_lastSql;
    Variables m_variables;
    ErrorAction m_errorAction;
    InputRunner* m_runner = nullptr;
    bool m_failed = false;
    bool m_quit = false;
    bool m_transactionOpen = false;
    std::optional<int> m_exitStatus;
};

} // namespace dbsh
