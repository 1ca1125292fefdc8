// StatementProxy: the tracing stand-in for one statement. It holds the one reference of the
// statement it wraps and forwards every operation of CStatement to it. With a sink it writes the
// prepared text, each execution with its time (and, after DML, the rows it touched), the end of
// each fetch loop with the rows fetched, and every error. Bound values are never written.
#pragma once

#include "ErrorReporting.h"
#include "SqlText.h"
#include "TraceSink.h"

#include "dbwrapper/CStatement.h"

#include <cstdint>

class StatementProxy final : public CStatement {
public:
    // Adopts the caller's reference on inner; sink may be null (tracing off).
    StatementProxy(CStatement* inner, TraceSink* sink, std::int64_t connection) noexcept;
    ~StatementProxy() override;
    StatementProxy(const StatementProxy&) = delete;
    StatementProxy& operator=(const StatementProxy&) = delete;

    void Prepare(const SWCharString& sql) override;
    void Execute() override;
    void ExecuteDirect(const SWCharString& sql) override;
    void ExecuteDirectAll(const SIArray<SWCharString>& sqls) override;
    std::uint32_t DefineColumns() override;
    bool FetchNext() override;
    bool GetString(std::uint16_t column, SWCharString& out) override;
    bool GetString(std::uint16_t column, SAsciiString& out) override;
    bool GetNumber(std::uint16_t column, std::int32_t& out) override;
    bool GetNumber(std::uint16_t column, double& out) override;
    bool GetDateTime(std::uint16_t column, SDateTime& out) override;
    bool GetBlob(std::uint16_t column, SSimpleBuffer& out) override;
    bool GetClob(std::uint16_t column, SWCharString& out) override;
    std::uint32_t GetRowCount() override;
    void PredefineRow(std::uint16_t numCols) override;
    void BindParameter(std::uint16_t position, ColumnType type, std::uint32_t size) override;
    void SetString(std::uint16_t position, const SWCharString& value, bool isNull) override;
    void SetString(std::uint16_t position, const SSimpleBuffer& value, bool isNull) override;
    void SetNumber(std::uint16_t position, std::int32_t value, bool isNull) override;
    void SetNumber(std::uint16_t position, double value, bool isNull) override;
    void SetDateTime(std::uint16_t position, const SDateTime& value, bool isNull) override;
    void SetBlob(std::uint16_t position, const SSimpleBuffer& data) override;
    void SetClob(std::uint16_t position, const SWCharString& text) override;
    bool QueryFlag() override;
    bool QueryDefaultFlag() override;

private:
    template <class Operation> auto forward(const char* name, Operation&& operation) {
        return ForwardReportingErrors(m_sink, ErrorContext{name, m_connection, m_id}, operation);
    }
    void emitPrepare(const char* operation, const SWCharString& sql, std::int64_t batchIndex);
    // The "execute" line; after DML it also asks the wrapped statement for its row count.
    void emitExecute(const char* operation, std::int64_t elapsedMicroseconds, std::int64_t batchSize);
    void startFetchLoop();

    CStatement* m_inner;
    TraceSink* m_sink;
    std::int64_t m_connection;
    std::int64_t m_id;
    // What the proxy knows of the text prepared last; only kept while tracing.
    SqlKind m_kind = SqlKind::Other;
    // The fetch loop of the latest execution.
    std::int64_t m_rowsFetched = 0;
    std::int64_t m_fetchMicroseconds = 0;
    bool m_fetchEndWritten = false;
};
