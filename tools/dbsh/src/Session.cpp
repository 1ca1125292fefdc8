#include "Session.h"

#include "AssertionGate.h"
#include "Commands.h"
#include "RowCounter.h"
#include "SelectList.h"
#include "SqlTokens.h"
#include "Text.h"
#include "ValueReader.h"

#include "Quillon400/Trace.h"

#include <chrono>

namespace dbsh {

Session::Session(CDatabase& database, CSQLGenerator& generator, const SessionSettings& settings,
                 std::FILE* out, std::FILE* err)
    : m_database(database), m_generator(generator), m_settings(settings), m_out(out), m_err(err) {
    setTrace(m_settings.trace);
}

void Session::setTrace(bool on) {
    m_settings.trace = on;
    SetTraceEnabled(on);
    AssertionGate::instance().setShowProbes(on);
}

void Session::message(const std::string& text) {
    std::FILE* stream = m_settings.format == OutputFormat::Csv ? m_err : m_out;
    std::fflush(m_out);
    std::fprintf(stream, "%s\n", text.c_str());
    std::fflush(stream);
}

void Session::fail(const std::string& text) {
    m_failed = true;
    std::fflush(m_out);
    if (m_where.empty())
        std::fprintf(m_err, "ERROR: %s\n", text.c_str());
    else
        std::fprintf(m_err, "ERROR at %s: %s\n", m_where.c_str(), text.c_str());
    std::fflush(m_err);
}

void Session::fail(const ErrorReport& report) {
    fail(report.describe());
}

bool Session::attempt(const std::function<void()>& operation) {
    if (std::optional<ErrorReport> report = RunReportingErrors(operation)) {
        fail(*report);
        return false;
    }
    return true;
}

void Session::printResult(const std::vector<std::string>& headers,
                          const std::vector<std::vector<Cell>>& rows) {
    std::fflush(m_err);
    auto printer = ResultPrinter::make(m_settings.format, m_out);
    printer->begin(headers);
    for (const auto& row : rows)
        printer->row(row);
    printer->end();
}

bool Session::run(const InputUnit& unit, const std::string& where) {
    m_where = where;
    m_failed = false;
    if (unit.kind == InputUnit::Command)
        RunCommand(*this, unit.text);
    else
        executeSql(unit.text);
    return !m_failed;
}

void Session::showElapsed(double milliseconds) {
    char text[64];
    std::snprintf(text, sizeof text, "Time: %.3f ms", milliseconds);
    message(text);
}

void Session::runQuery(CStatement& statement, const std::string& sql) {
    std::uint32_t columnCount = statement.DefineColumns();
    std::vector<std::string> headers = ColumnHeaders(sql, columnCount);
    std::vector<std::vector<Cell>> rows;
    ValueReader reader(statement, columnCount);
    auto printer = ResultPrinter::make(m_settings.format, m_out);
    bool streaming = m_settings.format == OutputFormat::Csv;
    if (streaming)
        printer->begin(headers);
    RowCounter counter(m_settings.liveRowCounter);
    std::size_t fetched = 0;
    while (statement.FetchNext()) {
        std::vector<Cell> cells;
        cells.reserve(columnCount);
        for (std::uint32_t c = 1; c <= columnCount; ++c) {
            Value value = reader.read(static_cast<std::uint16_t>(c));
            Cell cell;
            cell.isNull = value.isNull;
            if (!value.isNull)
                cell.text = FormatValue(value);
            cell.alignRight = IsNumericKind(value.kind);
            cells.push_back(std::move(cell));
        }
        if (streaming)
            printer->row(cells);
        else
            rows.push_back(std::move(cells));
        counter.tick(++fetched);
    }
    counter.finish();
    if (!streaming) {
        printer->begin(headers);
        for (const auto& row : rows)
            printer->row(row);
    }
    printer->end();
}

bool Session::executeSql(const std::string& sql) {
    auto started = std::chrono::steady_clock::now();
    bool ok = attempt([&] {
        CStatementRef statement = m_database.CreateStatement();
        if (!statement)
            throw CDatabase::Error(u"Out of memory error!", 0);
        statement->Prepare(Wide(sql));
        statement->Execute();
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
    if (ok && m_settings.timing) {
        std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - started;
        showElapsed(elapsed.count());
    }
    return ok;
}

} // namespace dbsh
