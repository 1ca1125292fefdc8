// DatabaseProxy: the tracing stand-in for one connection. It holds the one reference of the
// connection it wraps and forwards every operation of CDatabase to it; statements it hands out
// are wrapped in a StatementProxy. With a sink it writes the connect, disconnect, auto-commit,
// commit and rollback events and every error; the password never reaches the trace.
#pragma once

#include "ErrorReporting.h"
#include "TraceSink.h"

#include "dbwrapper/CDatabase.h"

#include <cstdint>

class DatabaseProxy final : public CDatabase {
public:
    // Adopts the caller's reference on inner; sink may be null (tracing off).
    DatabaseProxy(CDatabase* inner, TraceSink* sink) noexcept;
    ~DatabaseProxy() override;
    DatabaseProxy(const DatabaseProxy&) = delete;
    DatabaseProxy& operator=(const DatabaseProxy&) = delete;

    void Connect(std::int32_t reserved, const SWCharString& database, const SWCharString& user,
                 const SWCharString& password, std::int32_t options) override;
    void Disconnect() override;
    CStatementRef CreateStatement() override;
    void SetAutoCommit(bool on) override;
    bool GetAutoCommit() override;
    void Commit() override;
    void Rollback() override;
    SWCharString GetSchemaName(std::int32_t reserved) override;
    void GetTables(const SWCharString& pattern, SIArray<SWCharString>& tables) override;
    bool TableExists(const SWCharString& tableName, const SWCharString& columns) override;
    std::int32_t GetLimitA() override;
    std::int32_t GetLimitB() override;
    std::int32_t GetLimitC() override;
    void GetColumns(const SWCharString& tableName, const SWCharString& columnName,
                    ColumnMap& columns) override;
    SWCharString GetUserName() override;
    SWCharString GetServerVersion() override;
    SWCharString EscapeQuotes(const SWCharString& text, std::int32_t reserved) override;
    void GetIndexes(const SWCharString& tableName, const SWCharString& indexName, IndexMap& indexes) override;

private:
    template <class Operation> auto forward(const char* name, Operation&& operation) {
        return ForwardReportingErrors(m_sink, ErrorContext{name, m_id}, operation);
    }
    // A line for a transaction or session event that took elapsedMicroseconds.
    void emitTimed(const char* event, std::int64_t elapsedMicroseconds);

    CDatabase* m_inner;
    TraceSink* m_sink;
    std::int64_t m_id;
};
