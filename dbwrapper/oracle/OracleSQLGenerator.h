// COracleSQLGenerator: the Oracle dialect of the SQL generator. It supplies the type names and the
// placeholders, and writes what differs in Oracle SQL: ROWNUM limits and FOR UPDATE on a SELECT,
// RETURNING ... INTO for the locators of LOB columns, the LOB storage clause, global temporary
// tables and the exclusive table lock. Everything else is the generic text of CSQLGenerator.
#pragma once

#include "dbwrapper/CSQLGenerator.h"

class COracleSQLGenerator : public CSQLGenerator {
public:
    COracleSQLGenerator() = default;
    ~COracleSQLGenerator() override = default;

    SWCharString GetSelect(const SWCharString& commaSeparatedSelectColumns, const SWCharString& fromClause,
                           const SWCharString& whereClause, std::int32_t lockMode,
                           const SWCharString& orderByClause, const SWCharString& groupByClause,
                           const SWCharString& havingClause, bool distinct, std::uint32_t maxRows) override;
    SWCharString GetParameterizedInsert(const Columns& insertColumns, const SWCharString& table) override;
    SWCharString GetParameterizedUpdate(const Columns& updateColumns, const SWCharString& table,
                                        const Columns& whereColumns) override;
    SWCharString GetParameterizedUpdate(const Columns& updateColumns, const SWCharString& table,
                                        const SQLColumnInfo& whereColumn) override;
    void GetJoin(std::int32_t joinType, const SWCharString& leftTable, const SWCharString& rightTable,
                 const SWCharString& leftColumn, const SWCharString& rightColumn, SWCharString& fromList,
                 SWCharString& joinCondition) override;
    SWCharString GetCreateTable(const SWCharString& tableName, const Columns& columns) override;
    SWCharString GetCreateTemporaryTable(const SWCharString& tableName, const Columns& columns) override;
    SWCharString GetLockTableForUpdate(const SWCharString& tableName) override;
    SWCharString GetColumnTypeName(ColumnType columnType, std::uint32_t size) override;
    SWCharString GetParameterPlaceholder(const SWCharString& parameterName, ColumnType columnType) override;

private:
    // "RETURNING <LOB names> INTO :<their positions>" for the LOB columns, or empty text when
    // there are none. The statement binds a locator at each position and writes through it.
    SWCharString GetReturningClause(const Columns& columns);
};
