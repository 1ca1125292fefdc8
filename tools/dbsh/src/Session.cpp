#include "Session.h"

#include "AssertionGate.h"
#include "Commands.h"
#include "Dictionary.h"
#include "Interrupt.h"
#include "RowCounter.h"
#include "SelectList.h"
#include "SqlTokens.h"
#include "Text.h"
#include "ValueReader.h"

#include "Quillon400/Trace.h"

#include <chrono>
#include <cstring>

namespace dbsh {

namespace {

// SPOOL's stream: what is written goes to the file and to the terminal.
struct CopyTarget {
    std::FILE* file;
    std::FILE* terminal;
};

ssize_t writeBoth(void* cookie, const char* data, std::size_t size) {
    auto* target = static_cast<CopyTarget*>(cookie);
    std::fwrite(data, 1, size, target->terminal);
    std::fflush(target->terminal);
    return static_cast<ssize_t>(std::fwrite(data, 1, size, target->file));
}

int closeBoth(void* cookie) {
    delete static_cast<CopyTarget*>(cookie);
    return 0;
}

// The statements after which changes wait for a commit, and those that end a transaction.
enum class TransactionEffect { None, Opens, Ends };

TransactionEffect transactionEffect(const std::string& sql) {
    std::vector<std::string> words = LeadingWords(sql, 1);
    if (words.empty())
        return TransactionEffect::None;
    const std::string& verb = words[0];
    if (IsDataModification(sql) || verb == "LOCK" || verb == "BEGIN" || verb == "DECLARE" || verb == "CALL")
        return TransactionEffect::Opens;
    if (verb == "COMMIT" || verb == "ROLLBACK" || verb == "CREATE" || verb == "ALTER" || verb == "DROP" ||
        verb == "TRUNCATE" || verb == "GRANT" || verb == "REVOKE" || verb == "RENAME" || verb == "COMMENT")
        return TransactionEffect::Ends; // DDL commits what was open before it
    if (IsQueryText(sql)) {
        std::vector<SqlToken> tokens = TokenizeSql(sql);
        for (std::size_t i = 0; i + 1 < tokens.size(); ++i)
            if (tokens[i].isWord("FOR") && tokens[i + 1].isWord("UPDATE"))
                return TransactionEffect::Opens;
    }
    return TransactionEffect::None;
}

// CLOB text beyond the LONG setting is not shown.
std::string cutLong(const std::string& text, std::size_t limit) {
    if (limit == 0)
        return text;
    std::u32string points = CodePoints(text);
    if (points.size() <= limit)
        return text;
    std::string cut;
    for (std::size_t i = 0; i < limit; ++i)
        cut += Utf8Of(points[i]);
    return cut;
}

} // namespace

Session::Session(Connection& connection, const SessionSettings& settings, std::FILE* out, std::FILE* err)
    : m_connection(connection), m_settings(settings), m_terminal(out), m_err(err) {
    setTrace(m_settings.trace);
}

Session::~Session() {
    closeOutput();
}

void Session::setTrace(bool on) {
    m_settings.trace = on;
    SetTraceEnabled(on);
    AssertionGate::instance().setShowProbes(on);
}

std::FILE* Session::out() {
    return m_copy ? m_copy : m_output ? m_output : m_terminal;
}

void Session::closeOutput() {
    if (m_copy)
        std::fclose(m_copy);
    if (m_output)
        std::fclose(m_output);
    m_copy = m_output = nullptr;
    m_outputPath.clear();
}

void Session::redirectOutput(const std::string& path, bool copyToTerminal) {
    std::fflush(out());
    if (path.empty()) {
        closeOutput();
        return;
    }
    std::FILE* file = std::fopen(path.c_str(), "w");
    if (!file)
        throw CommandError("cannot write the file " + path + ": " + std::strerror(errno));
    closeOutput();
    m_output = file;
    m_outputPath = path;
    if (copyToTerminal) {
        cookie_io_functions_t both{nullptr, writeBoth, nullptr, closeBoth};
        m_copy = fopencookie(new CopyTarget{file, m_terminal}, "w", both);
    }
}

void Session::message(const std::string& text) {
    bool dataOnly = m_settings.format == OutputFormat::Csv || m_settings.format == OutputFormat::Json;
    std::FILE* stream = dataOnly ? m_err : out();
    std::fflush(out());
    std::fprintf(stream, "%s\n", text.c_str());
    std::fflush(stream);
}

void Session::fail(const std::string& text) {
    m_failed = true;
    std::fflush(out());
    if (m_where.empty())
        std::fprintf(m_err, "ERROR: %s\n", text.c_str());
    else
        std::fprintf(m_err, "ERROR at %s: %s\n", m_where.c_str(), text.c_str());
    std::fflush(m_err);
}

void Session::fail(const ErrorReport& report) {
    fail(report.describe());
}

void Session::failIncomplete(const std::string& input, int line) {
    m_where = input;
    fail("incomplete statement at line " + std::to_string(line) + " (not run: end it with ; or /)");
}

bool Session::attempt(const std::function<void()>& operation) {
    if (std::optional<ErrorReport> report = RunReportingErrors(operation)) {
        fail(*report);
        return false;
    }
    return true;
}

std::unique_ptr<ResultPrinter> Session::printer() {
    std::fflush(m_err);
    return ResultPrinter::make(m_settings.format, out(), m_settings.print);
}

void Session::printResult(const std::vector<std::string>& headers,
                          const std::vector<std::vector<Cell>>& rows) {
    auto result = printer();
    result->begin(headers);
    for (const auto& row : rows)
        result->row(row);
    result->end();
}

void Session::requestQuit(std::optional<int> status) {
    m_quit = true;
    if (status)
        m_exitStatus = status;
}

bool Session::closeTransaction() {
    if (!m_transactionOpen)
        return true;
    m_where.clear();
    if (!attempt([&] { database().Commit(); }))
        return false;
    m_transactionOpen = false;
    message("Committed the open transaction (auto-commit was off).");
    return true;
}

bool Session::run(const InputUnit& unit, const std::string& where) {
    m_where = where;
    m_failed = false;
    switch (unit.kind) {
    case InputUnit::Sql:
        m_lastSql = unit.text;
        if (!executeSql(unit.text))
            onSqlError();
        break;
    case InputUnit::Rerun:
        if (m_lastSql.empty())
            fail("nothing to run again: no statement yet");
        else if (!executeSql(m_lastSql))
            onSqlError();
        break;
    case InputUnit::Command:
        RunCommand(*this, unit.text);
        break;
    case InputUnit::Misplaced:
        fail(SplitWords(unit.text)[0] +
             " cannot stand inside an unfinished statement: end the statement with ; or / (or \\g), or "
             "drop it with \\r");
        break;
    case InputUnit::Discarded:
        message("The unfinished statement was dropped.");
        break;
    }
    return !m_failed;
}

void Session::onSqlError() {
    const ErrorAction action = m_errorAction;
    if (action.end == ErrorAction::Commit && attempt([&] { database().Commit(); }))
        m_transactionOpen = false;
    if (action.end == ErrorAction::Rollback && attempt([&] { database().Rollback(); }))
        m_transactionOpen = false;
    if (action.exit)
        requestQuit(action.status);
}

void Session::showElapsed(double milliseconds) {
    char text[64];
    std::snprintf(text, sizeof text, "Time: %.3f ms", milliseconds);
    message(text);
}

void Session::runQuery(CStatement& statement, const std::string& sql) {
    std::uint32_t columnCount = statement.DefineColumns();
    std::vector<std::string> headers = ColumnHeaders(sql, columnCount, [&](const TableReference& table) {
        std::vector<std::string> names;
        RunReportingErrors([&] { // a dictionary the server does not show leaves the numbers
            for (const DictionaryColumn& column : DescribeColumns(database(), table.schema, table.name))
                names.push_back(column.name);
        });
        return names;
    });
    ValueReader reader(statement, columnCount);
    auto result = printer();
    result->begin(headers);
    RowCounter counter(m_settings.liveRowCounter);
    std::size_t fetched = 0;
    bool cancelled = false;
    try {
        fetchRows(statement, reader, columnCount, *result, counter, fetched, cancelled);
    } catch (...) {
        counter.finish();
        result->abandon();
        throw;
    }
    counter.finish();
    result->end(cancelled);
}

void Session::fetchRows(CStatement& statement, ValueReader& reader, std::uint32_t columnCount,
                        ResultPrinter& result, RowCounter& counter, std::size_t& fetched, bool& cancelled) {
    while (statement.FetchNext()) {
        std::vector<Cell> cells;
        cells.reserve(columnCount);
        for (std::uint32_t c = 1; c <= columnCount; ++c) {
            Value value = reader.read(static_cast<std::uint16_t>(c));
            Cell cell;
            cell.isNull = value.isNull;
            if (!value.isNull)
                cell.text = value.kind == ColumnKind::Clob ? cutLong(FormatValue(value), m_settings.longLimit)
                                                           : FormatValue(value);
            cell.alignRight = IsNumericKind(value.kind);
            cells.push_back(std::move(cell));
        }
        result.row(cells);
        counter.tick(++fetched);
        if (InterruptPending()) { // taken by the input: a script run from the terminal stops too
            cancelled = true;
            return;
        }
    }
}

bool Session::executeSql(const std::string& sql) {
    auto started = std::chrono::steady_clock::now();
    std::size_t reportsBefore = AssertionGate::instance().reportCount();
    bool ok = false;
    try {
        ok = attempt([&] {
            NumberedStatement numbered = NumberPlaceholders(sql);
            CStatementRef statement = database().CreateStatement();
            if (!statement)
                throw CDatabase::Error(u"Out of memory error!", 0);
            statement->Prepare(Wide(numbered.sql));
            BindVariables(*statement, numbered, m_variables);
            statement->Execute();
            TransactionEffect effect = transactionEffect(sql);
            if (effect == TransactionEffect::Ends)
                m_transactionOpen = false;
            else if (effect == TransactionEffect::Opens && !m_settings.autoCommit)
                m_transactionOpen = true;
            if (IsQueryText(sql)) {
                runQuery(*statement, sql);
                return;
            }
            if (IsDataModification(sql)) {
                std::uint32_t rows = statement->GetRowCount();
                std::string verb = LeadingWords(sql, 1).at(0);
                const char* done = verb == "INSERT"   ? "inserted"
                                   : verb == "UPDATE" ? "updated"
                                   : verb == "DELETE" ? "deleted"
                                                      : "merged";
                message(std::to_string(rows) + (rows == 1 ? " row " : " rows ") + done + ".");
                return;
            }
            message("OK.");
        });
    } catch (const CommandError& e) { // a variable without a value: nothing ran
        fail(e.what());
        return false;
    }
    if (!ok && AssertionGate::instance().unsupportedTypeSince(reportsBefore) && !m_settings.trace)
        std::fprintf(m_err, "(A column of this result is of a type the module cannot read; CAST it to "
                            "VARCHAR2 or NUMBER. \\trace on shows the module's report.)\n");
    if (ok && m_settings.timing) {
        std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - started;
        showElapsed(elapsed.count());
    }
    return ok;
}

} // namespace dbsh
