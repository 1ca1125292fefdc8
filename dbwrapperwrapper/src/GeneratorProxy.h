// GeneratorProxy: the stand-in for one SQL generator. It holds the one reference of the
// generator it wraps and forwards every operation of CSQLGenerator to it, so the wrapped dialect
// builds every text itself (its builders keep calling their own dialect's operations). A
// generator has no events of its own; an error, should one ever leave it, is traced.
#pragma once

#include "ErrorReporting.h"
#include "TraceSink.h"

#include "dbwrapper/CSQLGenerator.h"

// The constructor cannot throw, so ownership moves in one step: if CreateSQLGenerator catches an
// exception, the proxy has not yet adopted the reference and releasing the generator there does
// not release it twice. The class is final and adds no public operation, so the host can use it
// wherever it holds a CSQLGenerator pointer.
class GeneratorProxy final : public CSQLGenerator {
public:
    // Adopts the caller's reference on inner; sink may be null (tracing off).
    GeneratorProxy(CSQLGenerator* inner, TraceSink* sink) noexcept : m_inner(inner), m_sink(sink) {}
    // Releases m_inner, so the wrapped generator must not be used through this reference once the
    // proxy is gone.
    ~GeneratorProxy() override;
    // A copy would hold the same pointer without a reference of its own, and the two destructors
    // would release it twice.
    GeneratorProxy(const GeneratorProxy&) = delete;
    GeneratorProxy& operator=(const GeneratorProxy&) = delete;

    // Every operation is marked override, so a signature that drifts from CSQLGenerator fails to
    // compile instead of quietly adding a new method that the host does not reach.
    SWCharString GetSelect(const SWCharString& commaSeparatedSelectColumns, const SWCharString& fromClause,
                           const SWCharString& whereClause, std::int32_t lockMode,
                           const SWCharString& orderByClause, const SWCharString& groupByClause,
                           const SWCharString& havingClause, bool distinct, std::uint32_t maxRows) override;
    SWCharString GetCase(const SWCharString& alias, const SWCharString& caseOperand, const Texts& whenExprs,
                         const Texts& thenExprs, const SWCharString& elseExpr) override;
    SWCharString GetDelete(const SWCharString& table, const SWCharString& whereClause) override;
    SWCharString GetInsert(const SWCharString& commaSeparatedInsertColumns, const SWCharString& table,
                           const Values& values) override;
    SWCharString GetUpdate(const Texts& columnNames, const SWCharString& table, const Values& values,
                           const SWCharString& whereClause) override;
    SWCharString GetParameterizedInsert(const Columns& insertColumns, const SWCharString& table) override;
    // The two overloads differ only in the last parameter: a list of key columns here, a single
    // column below.
    SWCharString GetParameterizedUpdate(const Columns& updateColumns, const SWCharString& table,
                                        const Columns& whereColumns) override;
    SWCharString GetParameterizedUpdate(const Columns& updateColumns, const SWCharString& table,
                                        const SQLColumnInfo& whereColumn) override;
    SWCharString GetParameterizedDelete(const SWCharString& table, const Columns& keyColumns) override;
    // Both outputs are passed by reference straight to the wrapped generator.
    void GetJoin(std::int32_t joinType, const SWCharString& leftTable, const SWCharString& rightTable,
                 const SWCharString& leftColumn, const SWCharString& rightColumn, SWCharString& fromList,
                 SWCharString& joinCondition) override;
    SWCharString GetAddColumn(const SWCharString& tableName, const SQLColumnInfo& column) override;
    SWCharString GetDropColumn(const SWCharString& tableName, const SWCharString& columnName) override;
    SWCharString GetCreateTable(const SWCharString& tableName, const Columns& columns) override;
    SWCharString GetCreateTemporaryTable(const SWCharString& tableName, const Columns& columns) override;
    SWCharString GetDropTable(const SWCharString& tableName) override;
    SWCharString GetLockTableForUpdate(const SWCharString& tableName) override;
    // This form names one column; the next takes several and has no reserved number.
    SWCharString GetCreateIndex(const SWCharString& tableName, const SWCharString& columnName,
                                const SWCharString& indexName, bool unique, std::int32_t reserved) override;
    SWCharString GetCreateIndex(const SWCharString& tableName, const Texts& columnNames,
                                const SWCharString& indexName, bool unique) override;
    SWCharString GetDropIndex(const SWCharString& tableName, const SWCharString& indexName) override;
    SWCharString GetUnion(bool distinct) override;
    bool GetDialectFlag() override;
    SWCharString AdaptExpression(const SWCharString& expression) override;
    SWCharString AdaptExpression(const SWCharString& expression, std::int32_t first,
                                 std::int32_t second) override;
    SWCharString GetColumnTypeName(ColumnType columnType, std::uint32_t size) override;
    SWCharString GetParameterPlaceholder(const SWCharString& parameterName, ColumnType columnType) override;

private:
    // Runs operation once and returns its result by value. The context holds only the name, so
    // both ids stay 0 and an error line from a generator has no connection or statement field. The
    // name is kept as a pointer, so it must outlive the call; string literals do.
    template <class Operation> auto forward(const char* name, Operation&& operation) {
        return ForwardReportingErrors(m_sink, ErrorContext{name}, operation);
    }

    // Holds one reference from construction to destruction and is not reassigned in between; every
    // operation dereferences it without a test.
    CSQLGenerator* m_inner;
    // Not owned: the destructor leaves it alone, so the sink must outlive the proxy.
    TraceSink* m_sink;
};
