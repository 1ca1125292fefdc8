// CSQLGenerator: the connection-independent builder of SQL text. Every operation takes the pieces
// of a statement and returns the finished text. The base class holds the dialect-free builders;
// the four dialect operations are abstract, and the builders obtain every dialect-dependent piece
// through the virtual operations of the same object, so a dialect's overrides apply inside them.
//
// The order of the virtual operations is part of the contract between hosts and back-ends.
#pragma once

#include "dbwrapper/ColumnType.h"
#include "dbwrapper/Export.h"

#include "Quillon400/CRefCount.h"
#include "Quillon400/SIArray.h"
#include "Quillon400/SWCharString.h"

#include <cstdint>

class DBWRAPPER_API CSQLGenerator : public CRefCount {
public:
    // One column of a table definition or of a parameterized statement.
    struct SQLColumnInfo {
        SWCharString m_name;
        ColumnType m_type = CT_Invalid;
        std::uint32_t m_size = 0; // declared length of the string types; 0 asks for the dialect's default
        bool m_notNull = false;
    };
    // One literal value of the literal INSERT and UPDATE builders.
    struct SQLValueInfo {
        SWCharString m_value; // SQL text: digits, or what goes between the quotes (quotes already doubled)
        ColumnType m_type = CT_Invalid;
        bool m_isNull = false;
    };
    using Columns = SIArray<SQLColumnInfo>;
    using Values = SIArray<SQLValueInfo>;
    using Texts = SIArray<SWCharString>;

    ~CSQLGenerator() override = default;

    virtual SWCharString GetSelect(const SWCharString& commaSeparatedSelectColumns,
                                   const SWCharString& fromClause, const SWCharString& whereClause,
                                   std::int32_t lockMode, const SWCharString& orderByClause,
                                   const SWCharString& groupByClause, const SWCharString& havingClause,
                                   bool distinct, std::uint32_t maxRows) = 0;
    virtual SWCharString GetCase(const SWCharString& alias, const SWCharString& caseOperand,
                                 const Texts& whenExprs, const Texts& thenExprs,
                                 const SWCharString& elseExpr);
    virtual SWCharString GetDelete(const SWCharString& table, const SWCharString& whereClause);
    virtual SWCharString GetInsert(const SWCharString& commaSeparatedInsertColumns, const SWCharString& table,
                                   const Values& values);
    virtual SWCharString GetUpdate(const Texts& columnNames, const SWCharString& table, const Values& values,
                                   const SWCharString& whereClause);
    virtual SWCharString GetParameterizedInsert(const Columns& insertColumns, const SWCharString& table);
    virtual SWCharString GetParameterizedUpdate(const Columns& updateColumns, const SWCharString& table,
                                                const Columns& whereColumns);
    virtual SWCharString GetParameterizedUpdate(const Columns& updateColumns, const SWCharString& table,
                                                const SQLColumnInfo& whereColumn);
    virtual SWCharString GetParameterizedDelete(const SWCharString& table, const Columns& keyColumns);
    virtual void GetJoin(std::int32_t joinType, const SWCharString& leftTable, const SWCharString& rightTable,
                         const SWCharString& leftColumn, const SWCharString& rightColumn,
                         SWCharString& fromList, SWCharString& joinCondition) = 0;
    virtual SWCharString GetAddColumn(const SWCharString& tableName, const SQLColumnInfo& column);
    virtual SWCharString GetDropColumn(const SWCharString& tableName, const SWCharString& columnName);
    virtual SWCharString GetCreateTable(const SWCharString& tableName, const Columns& columns);
    virtual SWCharString GetCreateTemporaryTable(const SWCharString& tableName, const Columns& columns);
    virtual SWCharString GetDropTable(const SWCharString& tableName);
    virtual SWCharString GetLockTableForUpdate(const SWCharString& tableName);
    virtual SWCharString GetCreateIndex(const SWCharString& tableName, const SWCharString& columnName,
                                        const SWCharString& indexName, bool unique, std::int32_t reserved);
    virtual SWCharString GetCreateIndex(const SWCharString& tableName, const Texts& columnNames,
                                        const SWCharString& indexName, bool unique);
    virtual SWCharString GetDropIndex(const SWCharString& tableName, const SWCharString& indexName);
    virtual SWCharString GetUnion(bool distinct);
    virtual bool GetDialectFlag();
    virtual SWCharString AdaptExpression(const SWCharString& expression);
    virtual SWCharString AdaptExpression(const SWCharString& expression, std::int32_t first,
                                         std::int32_t second);
    virtual SWCharString GetColumnTypeName(ColumnType columnType, std::uint32_t size) = 0;
    virtual SWCharString GetParameterPlaceholder(const SWCharString& parameterName,
                                                 ColumnType columnType) = 0;

protected:
    // The dialect-free SELECT that a dialect's GetSelect builds on.
    SWCharString BuildSelect(const SWCharString& commaSeparatedSelectColumns, const SWCharString& fromClause,
                             const SWCharString& whereClause, std::int32_t lockMode,
                             const SWCharString& orderByClause, const SWCharString& groupByClause,
                             const SWCharString& havingClause, bool distinct, std::uint32_t maxRows);
};
