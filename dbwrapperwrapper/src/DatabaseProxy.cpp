#include "DatabaseProxy.h"

#include "StatementProxy.h"
#include "TraceEvent.h"

#include <new>

DatabaseProxy::DatabaseProxy(CDatabase* inner, TraceSink* sink) noexcept
    : m_inner(inner), m_sink(sink), m_id(NextConnectionId()) {}

DatabaseProxy::~DatabaseProxy() {
    m_inner->release();
}

void DatabaseProxy::emitTimed(const char* event, std::int64_t elapsedMicroseconds) {
    Emit(m_sink, [&] {
        JsonLine line = StartEvent(event);
        line.number("connection", m_id).number("elapsed_us", elapsedMicroseconds);
        return line;
    });
}

void DatabaseProxy::Connect(std::int32_t reserved, const SWCharString& database, const SWCharString& user,
                            const SWCharString& password, std::int32_t options) {
    Stopwatch watch(m_sink != nullptr);
    ErrorContext where{"Connect", m_id, 0, &database, &user};
    ForwardReportingErrors(m_sink, where,
                           [&] { m_inner->Connect(reserved, database, user, password, options); });
    Emit(m_sink, [&] {
        JsonLine line = StartEvent("connect");
        line.number("connection", m_id).text("database", database).text("user", user);
        line.number("elapsed_us", watch.elapsedMicroseconds());
        return line;
    });
}

void DatabaseProxy::Disconnect() {
    Stopwatch watch(m_sink != nullptr);
    forward("Disconnect", [&] { m_inner->Disconnect(); });
    emitTimed("disconnect", watch.elapsedMicroseconds());
}

CStatementRef DatabaseProxy::CreateStatement() {
    CStatementRef inner = forward("CreateStatement", [&] { return m_inner->CreateStatement(); });
    if (!inner)
        return inner;
    try {
        CStatement* proxy = new StatementProxy(inner.get(), m_sink, m_id);
        inner.detach(); // the proxy holds that reference now
        return CStatementRef(proxy);
    } catch (const std::bad_alloc&) {
        return CStatementRef(); // like the connection itself when memory runs out; inner is released
    }
}

void DatabaseProxy::SetAutoCommit(bool on) {
    forward("SetAutoCommit", [&] { m_inner->SetAutoCommit(on); });
    Emit(m_sink, [&] {
        JsonLine line = StartEvent("autocommit");
        line.number("connection", m_id).boolean("on", on);
        return line;
    });
}

bool DatabaseProxy::GetAutoCommit() {
    return forward("GetAutoCommit", [&] { return m_inner->GetAutoCommit(); });
}

void DatabaseProxy::Commit() {
    Stopwatch watch(m_sink != nullptr);
    forward("Commit", [&] { m_inner->Commit(); });
    emitTimed("commit", watch.elapsedMicroseconds());
}

void DatabaseProxy::Rollback() {
    Stopwatch watch(m_sink != nullptr);
    forward("Rollback", [&] { m_inner->Rollback(); });
    emitTimed("rollback", watch.elapsedMicroseconds());
}

SWCharString DatabaseProxy::GetSchemaName(std::int32_t reserved) {
    return forward("GetSchemaName", [&] { return m_inner->GetSchemaName(reserved); });
}

void DatabaseProxy::GetTables(const SWCharString& pattern, SIArray<SWCharString>& tables) {
    forward("GetTables", [&] { m_inner->GetTables(pattern, tables); });
}

bool DatabaseProxy::TableExists(const SWCharString& tableName, const SWCharString& columns) {
    return forward("TableExists", [&] { return m_inner->TableExists(tableName, columns); });
}

std::int32_t DatabaseProxy::GetLimitA() {
    return forward("GetLimitA", [&] { return m_inner->GetLimitA(); });
}

std::int32_t DatabaseProxy::GetLimitB() {
    return forward("GetLimitB", [&] { return m_inner->GetLimitB(); });
}

std::int32_t DatabaseProxy::GetLimitC() {
    return forward("GetLimitC", [&] { return m_inner->GetLimitC(); });
}

void DatabaseProxy::GetColumns(const SWCharString& tableName, const SWCharString& columnName,
                               ColumnMap& columns) {
    forward("GetColumns", [&] { m_inner->GetColumns(tableName, columnName, columns); });
}

SWCharString DatabaseProxy::GetUserName() {
    return forward("GetUserName", [&] { return m_inner->GetUserName(); });
}

SWCharString DatabaseProxy::GetServerVersion() {
    return forward("GetServerVersion", [&] { return m_inner->GetServerVersion(); });
}

SWCharString DatabaseProxy::EscapeQuotes(const SWCharString& text, std::int32_t reserved) {
    return forward("EscapeQuotes", [&] { return m_inner->EscapeQuotes(text, reserved); });
}

void DatabaseProxy::GetIndexes(const SWCharString& tableName, const SWCharString& indexName,
                               IndexMap& indexes) {
    forward("GetIndexes", [&] { m_inner->GetIndexes(tableName, indexName, indexes); });
}
