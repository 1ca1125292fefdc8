/*
 * Forwards statement calls to the wrapped statement and traces the life of a text: a prepare line
 * before the call, an execute line after it succeeds, and a fetch_end line when the rows run out.
 * m_kind remembers what sort of SQL is in place, so that emitExecute knows whether a row count
 * makes sense. The fetch counters belong to one execution and are cleared by startFetchLoop
 * whenever a text is prepared or run. The calls for columns and parameters are only forwarded.
 */
#include "StatementProxy.h"

#include "TraceEvent.h"

namespace {

// Marks a call outside a batch. It is negative because 0 is a real value: the first index of a
// batch, or the size of an empty one.
constexpr std::int64_t NoBatch = -1;

} // namespace

// Takes a fresh statement id, which together with the connection's id ties the trace lines of this
// statement to each other.
StatementProxy::StatementProxy(CStatement* inner, TraceSink* sink, std::int64_t connection) noexcept
    : m_inner(inner), m_sink(sink), m_connection(connection), m_id(NextStatementId()) {}

StatementProxy::~StatementProxy() {
    m_inner->release();
}

// Called before the text is forwarded, so a text that the database refuses is already in the trace
// when its error line follows. The SQL passes through RedactSecrets first; the raw text must not
// be written here.
void StatementProxy::emitPrepare(const char* operation, const SWCharString& sql, std::int64_t batchIndex) {
    Emit(m_sink, [&] {
        JsonLine line = StartEvent("prepare");
        line.number("connection", m_connection).number("statement", m_id).text("operation", operation);
        if (batchIndex != NoBatch)
            line.number("index", batchIndex);
        line.text("sql", RedactSecrets(sql));
        return line;
    });
}

void StatementProxy::emitExecute(const char* operation, std::int64_t elapsedMicroseconds,
                                 std::int64_t batchSize) {
    // Leaves early so that GetRowCount is not called when tracing is off.
    if (!m_sink)
        return;
    // The row count is an extra call into the client library. After DML it only reads what the
    // execution left behind; for queries it would say nothing yet (their rows are counted while
    // they are fetched), and for other statements it is not defined, so it is asked only here.
    std::int64_t rows = -1;
    if (m_kind == SqlKind::Dml && batchSize == NoBatch) {
        try {
            // Calls the wrapped statement directly and not through forward, so a failure here puts
            // no error line in the trace for a call the host never made.
            rows = m_inner->GetRowCount();
        } catch (...) {
            // The execution succeeded; a count the client cannot give is simply left out.
        }
    }
    Emit(m_sink, [&] {
        JsonLine line = StartEvent("execute");
        line.number("connection", m_connection).number("statement", m_id).text("operation", operation);
        if (batchSize != NoBatch)
            line.number("count", batchSize);
        line.number("elapsed_us", elapsedMicroseconds);
        // Zero is a real answer and is written; only the starting value -1 leaves the field out.
        if (rows >= 0)
            line.number("rows", rows);
        return line;
    });
}

void StatementProxy::startFetchLoop() {
    m_rowsFetched = 0;
    m_fetchMicroseconds = 0;
    m_fetchEndWritten = false;
}

void StatementProxy::Prepare(const SWCharString& sql) {
    SqlKind kind = m_sink ? ClassifySql(sql) : SqlKind::Other;
    // If the wrapped Prepare throws, the kind stays Other, and a later Execute will not ask for a
    // row count on the strength of a text that never took hold.
    m_kind = SqlKind::Other; // until the new text is in place
    startFetchLoop();
    emitPrepare("Prepare", sql, NoBatch);
    forward("Prepare", [&] { m_inner->Prepare(sql); });
    m_kind = kind;
}

void StatementProxy::Execute() {
    // A prepared statement can run many times, so each run starts its own row count and fetch
    // time.
    startFetchLoop();
    Stopwatch watch(m_sink != nullptr);
    forward("Execute", [&] { m_inner->Execute(); });
    emitExecute("Execute", watch.elapsedMicroseconds(), NoBatch);
}

void StatementProxy::ExecuteDirect(const SWCharString& sql) {
    SqlKind kind = m_sink ? ClassifySql(sql) : SqlKind::Other;
    m_kind = SqlKind::Other;
    startFetchLoop();
    emitPrepare("ExecuteDirect", sql, NoBatch);
    Stopwatch watch(m_sink != nullptr);
    forward("ExecuteDirect", [&] { m_inner->ExecuteDirect(sql); });
    // The time is read before emitExecute runs, so the extra row count call is not charged to the
    // statement.
    std::int64_t elapsed = watch.elapsedMicroseconds();
    m_kind = kind;
    emitExecute("ExecuteDirect", elapsed, NoBatch);
}

void StatementProxy::ExecuteDirectAll(const SIArray<SWCharString>& sqls) {
    std::size_t count = sqls.GetSize();
    // The last text decides the kind that remains. With an empty batch, or with tracing off, the
    // old kind is kept and put back after the call.
    SqlKind lastKind = m_sink && count > 0 ? ClassifySql(sqls[count - 1]) : m_kind;
    m_kind = SqlKind::Other;
    startFetchLoop();
    // The texts are handed over together; when one fails, the error line follows them all.
    for (std::size_t i = 0; m_sink && i < count; ++i)
        emitPrepare("ExecuteDirectAll", sqls[i], static_cast<std::int64_t>(i));
    Stopwatch watch(m_sink != nullptr);
    forward("ExecuteDirectAll", [&] { m_inner->ExecuteDirectAll(sqls); });
    m_kind = lastKind;
    // The batch size is always passed, even 0, so emitExecute writes a count field and does not
    // ask for a row count, whatever the last text was.
    emitExecute("ExecuteDirectAll", watch.elapsedMicroseconds(), static_cast<std::int64_t>(count));
}

std::uint32_t StatementProxy::DefineColumns() {
    return forward("DefineColumns", [&] { return m_inner->DefineColumns(); });
}

// Counts rows and adds up time without a line for each row. After three rows the fourth call
// answers false and writes one fetch_end with rows 3; further calls that answer false write
// nothing until startFetchLoop clears the flag.
bool StatementProxy::FetchNext() {
    Stopwatch watch(m_sink != nullptr);
    bool fetched = forward("FetchNext", [&] { return m_inner->FetchNext(); });
    if (!m_sink)
        return fetched;
    // Covers the time spent inside FetchNext alone, including the final call that finds no row,
    // and not the host's work between fetches. A fetch that throws does not get this far and adds
    // nothing.
    m_fetchMicroseconds += watch.elapsedMicroseconds();
    if (fetched) {
        ++m_rowsFetched;
    } else if (!m_fetchEndWritten) {
        // Set before the line is written, so the end is attempted only once per execution.
        m_fetchEndWritten = true;
        Emit(m_sink, [&] {
            JsonLine line = StartEvent("fetch_end");
            line.number("connection", m_connection).number("statement", m_id).number("rows", m_rowsFetched);
            line.number("elapsed_us", m_fetchMicroseconds);
            return line;
        });
    }
    return fetched;
}

// The value goes straight into the caller's object and is not written to the trace; the same holds
// for the other column readers below.
bool StatementProxy::GetString(std::uint16_t column, SWCharString& out) {
    return forward("GetString", [&] { return m_inner->GetString(column, out); });
}

bool StatementProxy::GetString(std::uint16_t column, SAsciiString& out) {
    return forward("GetString", [&] { return m_inner->GetString(column, out); });
}

bool StatementProxy::GetNumber(std::uint16_t column, std::int32_t& out) {
    return forward("GetNumber", [&] { return m_inner->GetNumber(column, out); });
}

bool StatementProxy::GetNumber(std::uint16_t column, double& out) {
    return forward("GetNumber", [&] { return m_inner->GetNumber(column, out); });
}

bool StatementProxy::GetDateTime(std::uint16_t column, SDateTime& out) {
    return forward("GetDateTime", [&] { return m_inner->GetDateTime(column, out); });
}

bool StatementProxy::GetBlob(std::uint16_t column, SSimpleBuffer& out) {
    return forward("GetBlob", [&] { return m_inner->GetBlob(column, out); });
}

bool StatementProxy::GetClob(std::uint16_t column, SWCharString& out) {
    return forward("GetClob", [&] { return m_inner->GetClob(column, out); });
}

// The host's own request, so unlike the one in emitExecute it goes through forward and its
// exception reaches the host.
std::uint32_t StatementProxy::GetRowCount() {
    return forward("GetRowCount", [&] { return m_inner->GetRowCount(); });
}

void StatementProxy::PredefineRow(std::uint16_t numCols) {
    forward("PredefineRow", [&] { m_inner->PredefineRow(numCols); });
}

void StatementProxy::BindParameter(std::uint16_t position, ColumnType type, std::uint32_t size) {
    forward("BindParameter", [&] { m_inner->BindParameter(position, type, size); });
}

// Parameter values are passed on without being traced, so the trace shows the prepared text but
// not what was bound to it.
void StatementProxy::SetString(std::uint16_t position, const SWCharString& value, bool isNull) {
    forward("SetString", [&] { m_inner->SetString(position, value, isNull); });
}

void StatementProxy::SetString(std::uint16_t position, const SSimpleBuffer& value, bool isNull) {
    forward("SetString", [&] { m_inner->SetString(position, value, isNull); });
}

void StatementProxy::SetNumber(std::uint16_t position, std::int32_t value, bool isNull) {
    forward("SetNumber", [&] { m_inner->SetNumber(position, value, isNull); });
}

void StatementProxy::SetNumber(std::uint16_t position, double value, bool isNull) {
    forward("SetNumber", [&] { m_inner->SetNumber(position, value, isNull); });
}

void StatementProxy::SetDateTime(std::uint16_t position, const SDateTime& value, bool isNull) {
    forward("SetDateTime", [&] { m_inner->SetDateTime(position, value, isNull); });
}

// Has no null flag, unlike the string, number and date setters.
void StatementProxy::SetBlob(std::uint16_t position, const SSimpleBuffer& data) {
    forward("SetBlob", [&] { m_inner->SetBlob(position, data); });
}

void StatementProxy::SetClob(std::uint16_t position, const SWCharString& text) {
    forward("SetClob", [&] { m_inner->SetClob(position, text); });
}

bool StatementProxy::QueryFlag() {
    return forward("QueryFlag", [&] { return m_inner->QueryFlag(); });
}

// Forwarded separately from QueryFlag; neither answer is kept or used by the proxy.
bool StatementProxy::QueryDefaultFlag() {
    return forward("QueryDefaultFlag", [&] { return m_inner->QueryDefaultFlag(); });
}
