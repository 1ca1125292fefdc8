/*
 * Passes each call to the wrapped generator inside a lambda that forward runs through
 * ForwardReportingErrors. Arguments go on untouched, and the text or flag that comes back is
 * returned as it is. The only state used is the pair of pointers set by the constructor, so the
 * calls need no particular order among themselves. The name given to forward is what an error line
 * shows as its operation, so it has to stay in step with the method around it.
 */
#include "GeneratorProxy.h"

// Gives back the single reference adopted by the constructor. There is no null test here, so a
// proxy must be built on a real generator; CreateSQLGenerator returns early on null for that
// reason.
GeneratorProxy::~GeneratorProxy() {
    m_inner->release();
}

SWCharString GeneratorProxy::GetSelect(const SWCharString& commaSeparatedSelectColumns,
                                       const SWCharString& fromClause, const SWCharString& whereClause,
                                       std::int32_t lockMode, const SWCharString& orderByClause,
                                       const SWCharString& groupByClause, const SWCharString& havingClause,
                                       bool distinct, std::uint32_t maxRows) {
    // Capturing by reference is enough because forward runs the lambda before it returns, while
    // the caller's arguments are still alive. The lambda must not be stored or run later.
    return forward("GetSelect", [&] {
        return m_inner->GetSelect(commaSeparatedSelectColumns, fromClause, whereClause, lockMode,
                                  orderByClause, groupByClause, havingClause, distinct, maxRows);
    });
}

SWCharString GeneratorProxy::GetCase(const SWCharString& alias, const SWCharString& caseOperand,
                                     const Texts& whenExprs, const Texts& thenExprs,
                                     const SWCharString& elseExpr) {
    // The when and then lists are passed on as they come. Their lengths are not compared here, so
    // a mismatch is for the wrapped generator to handle.
    return forward("GetCase",
                   [&] { return m_inner->GetCase(alias, caseOperand, whenExprs, thenExprs, elseExpr); });
}

SWCharString GeneratorProxy::GetDelete(const SWCharString& table, const SWCharString& whereClause) {
    return forward("GetDelete", [&] { return m_inner->GetDelete(table, whereClause); });
}

SWCharString GeneratorProxy::GetInsert(const SWCharString& commaSeparatedInsertColumns,
                                       const SWCharString& table, const Values& values) {
    // The values go to the wrapped generator only. An error line from this call names the
    // operation and the error, and does not add the table or the values.
    return forward("GetInsert",
                   [&] { return m_inner->GetInsert(commaSeparatedInsertColumns, table, values); });
}

SWCharString GeneratorProxy::GetUpdate(const Texts& columnNames, const SWCharString& table,
                                       const Values& values, const SWCharString& whereClause) {
    return forward("GetUpdate", [&] { return m_inner->GetUpdate(columnNames, table, values, whereClause); });
}

// Takes column descriptions where GetInsert takes values.
SWCharString GeneratorProxy::GetParameterizedInsert(const Columns& insertColumns, const SWCharString& table) {
    return forward("GetParameterizedInsert",
                   [&] { return m_inner->GetParameterizedInsert(insertColumns, table); });
}

// Both overloads report the same operation name, so an error line does not tell which of them was
// called.
SWCharString GeneratorProxy::GetParameterizedUpdate(const Columns& updateColumns, const SWCharString& table,
                                                    const Columns& whereColumns) {
    return forward("GetParameterizedUpdate",
                   [&] { return m_inner->GetParameterizedUpdate(updateColumns, table, whereColumns); });
}

// The single-column form goes to the matching overload of the wrapped generator. It is not turned
// into a one-element list for the other form, so the wrapped dialect's own handling of this case
// is kept.
SWCharString GeneratorProxy::GetParameterizedUpdate(const Columns& updateColumns, const SWCharString& table,
                                                    const SQLColumnInfo& whereColumn) {
    return forward("GetParameterizedUpdate",
                   [&] { return m_inner->GetParameterizedUpdate(updateColumns, table, whereColumn); });
}

SWCharString GeneratorProxy::GetParameterizedDelete(const SWCharString& table, const Columns& keyColumns) {
    return forward("GetParameterizedDelete",
                   [&] { return m_inner->GetParameterizedDelete(table, keyColumns); });
}

// The results come back through fromList and joinCondition, which are the caller's own objects. If
// the wrapped generator throws after changing one of them, the change stays, since nothing is
// buffered or restored here.
void GeneratorProxy::GetJoin(std::int32_t joinType, const SWCharString& leftTable,
                             const SWCharString& rightTable, const SWCharString& leftColumn,
                             const SWCharString& rightColumn, SWCharString& fromList,
                             SWCharString& joinCondition) {
    // The lambda returns nothing, and forward copes with that because its return type follows the
    // lambda's.
    forward("GetJoin", [&] {
        m_inner->GetJoin(joinType, leftTable, rightTable, leftColumn, rightColumn, fromList, joinCondition);
    });
}

SWCharString GeneratorProxy::GetAddColumn(const SWCharString& tableName, const SQLColumnInfo& column) {
    return forward("GetAddColumn", [&] { return m_inner->GetAddColumn(tableName, column); });
}

SWCharString GeneratorProxy::GetDropColumn(const SWCharString& tableName, const SWCharString& columnName) {
    return forward("GetDropColumn", [&] { return m_inner->GetDropColumn(tableName, columnName); });
}

SWCharString GeneratorProxy::GetCreateTable(const SWCharString& tableName, const Columns& columns) {
    return forward("GetCreateTable", [&] { return m_inner->GetCreateTable(tableName, columns); });
}

// Has its own operation name, so a failure can be told apart from one in GetCreateTable.
SWCharString GeneratorProxy::GetCreateTemporaryTable(const SWCharString& tableName, const Columns& columns) {
    return forward("GetCreateTemporaryTable",
                   [&] { return m_inner->GetCreateTemporaryTable(tableName, columns); });
}

SWCharString GeneratorProxy::GetDropTable(const SWCharString& tableName) {
    return forward("GetDropTable", [&] { return m_inner->GetDropTable(tableName); });
}

SWCharString GeneratorProxy::GetLockTableForUpdate(const SWCharString& tableName) {
    return forward("GetLockTableForUpdate", [&] { return m_inner->GetLockTableForUpdate(tableName); });
}

// The reserved number is handed on unread. It also separates this overload from the one taking a
// list of columns, which has no such parameter.
SWCharString GeneratorProxy::GetCreateIndex(const SWCharString& tableName, const SWCharString& columnName,
                                            const SWCharString& indexName, bool unique,
                                            std::int32_t reserved) {
    return forward("GetCreateIndex", [&] {
        return m_inner->GetCreateIndex(tableName, columnName, indexName, unique, reserved);
    });
}

// The order of columnNames is kept, which matters because column order is part of an index's
// definition.
SWCharString GeneratorProxy::GetCreateIndex(const SWCharString& tableName, const Texts& columnNames,
                                            const SWCharString& indexName, bool unique) {
    return forward("GetCreateIndex",
                   [&] { return m_inner->GetCreateIndex(tableName, columnNames, indexName, unique); });
}

SWCharString GeneratorProxy::GetDropIndex(const SWCharString& tableName, const SWCharString& indexName) {
    return forward("GetDropIndex", [&] { return m_inner->GetDropIndex(tableName, indexName); });
}

// Only the distinct choice is passed; the selects to be joined are not known to this call.
SWCharString GeneratorProxy::GetUnion(bool distinct) {
    return forward("GetUnion", [&] { return m_inner->GetUnion(distinct); });
}

// The one operation here that answers a bool. The answer is asked of the wrapped generator each
// time and not cached.
bool GeneratorProxy::GetDialectFlag() {
    return forward("GetDialectFlag", [&] { return m_inner->GetDialectFlag(); });
}

SWCharString GeneratorProxy::AdaptExpression(const SWCharString& expression) {
    return forward("AdaptExpression", [&] { return m_inner->AdaptExpression(expression); });
}

// Calls the three-argument overload of the wrapped generator. Dropping first and second would
// silently pick the other overload, which could build a different text.
SWCharString GeneratorProxy::AdaptExpression(const SWCharString& expression, std::int32_t first,
                                             std::int32_t second) {
    return forward("AdaptExpression", [&] { return m_inner->AdaptExpression(expression, first, second); });
}

SWCharString GeneratorProxy::GetColumnTypeName(ColumnType columnType, std::uint32_t size) {
    return forward("GetColumnTypeName", [&] { return m_inner->GetColumnTypeName(columnType, size); });
}

// The placeholder comes from the wrapped dialect, so it follows the same rules as the
// parameterized statements that generator builds.
SWCharString GeneratorProxy::GetParameterPlaceholder(const SWCharString& parameterName,
                                                     ColumnType columnType) {
    return forward("GetParameterPlaceholder",
                   [&] { return m_inner->GetParameterPlaceholder(parameterName, columnType); });
}
