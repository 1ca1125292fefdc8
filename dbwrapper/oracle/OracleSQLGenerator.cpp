// The Oracle dialect of the SQL generator, and the module's two generator factories.
#include "OracleSQLGenerator.h"

#include "WrapperLoader.h"

#include "Quillon400/Assert.h"
#include "Quillon400/StringConv.h"

#include <cstddef>
#include <new>

namespace {

bool IsLobColumn(const CSQLGenerator::SQLColumnInfo& column) {
    return column.m_type == CT_Blob || column.m_type == CT_Clob;
}

SWCharString Decimal(std::size_t value) {
    return SWCharStringConv::ToString(static_cast<long long>(value), 10);
}

// The longest type text: "VARCHAR2(4294967295 CHAR)".
constexpr std::size_t MaxColumnTypeNameChars = 25;

// "VARCHAR2(n semantics)", n being the size, or 32 when the size is 0 (the default length).
void AppendVarchar2(SWCharString& text, std::uint32_t size, const char16_t* semantics) {
    text.reserve(MaxColumnTypeNameChars);
    text << u"VARCHAR2" << u"(";
    if (size == 0)
        text << u"32";
    else
        text << Decimal(size);
    text << semantics << u")";
}

// Appends item to a ", "-separated list.
void AppendListItem(SWCharString& list, const SWCharString& item) {
    if (!list.isEmpty())
        list << u", ";
    list << item;
}

// The lock mode of a SELECT that asks for its rows to be locked; 0 and 1 ask for no row lock.
constexpr std::int32_t LockRowsForUpdate = 2;

} // namespace

SWCharString COracleSQLGenerator::GetSelect(const SWCharString& commaSeparatedSelectColumns,
                                            const SWCharString& fromClause, const SWCharString& whereClause,
                                            std::int32_t lockMode, const SWCharString& orderByClause,
                                            const SWCharString& groupByClause,
                                            const SWCharString& havingClause, bool distinct,
                                            std::uint32_t maxRows) {
    // The row limit is part of the condition; without a condition of the caller's, it stands
    // alone so that the text stays valid SQL.
    SWCharString condition;
    if (maxRows == 0)
        condition = whereClause;
    else if (whereClause.isEmpty())
        condition << u"ROWNUM <= " << Decimal(maxRows);
    else
        condition << u"(" << whereClause << u") AND ROWNUM <= " << Decimal(maxRows) << u" ";

    SWCharString text = BuildSelect(commaSeparatedSelectColumns, fromClause, condition, lockMode,
                                    orderByClause, groupByClause, havingClause, distinct, 0);
    switch (lockMode) {
    case 0:
    case 1:
        break;
    case LockRowsForUpdate:
        text << u" FOR UPDATE";
        break;
    default:
        Q_ASSERT(false);
        break;
    }
    return text;
}

SWCharString COracleSQLGenerator::GetParameterizedInsert(const Columns& insertColumns,
                                                         const SWCharString& table) {
    SWCharString text = CSQLGenerator::GetParameterizedInsert(insertColumns, table);
    text << u" " << GetReturningClause(insertColumns);
    return text;
}

SWCharString COracleSQLGenerator::GetParameterizedUpdate(const Columns& updateColumns,
                                                         const SWCharString& table,
                                                         const Columns& whereColumns) {
    SWCharString text = CSQLGenerator::GetParameterizedUpdate(updateColumns, table, whereColumns);
    // Key columns are compared, never written, so only the columns set can return locators.
    text << u" " << GetReturningClause(updateColumns);
    return text;
}

SWCharString COracleSQLGenerator::GetParameterizedUpdate(const Columns& updateColumns,
                                                         const SWCharString& table,
                                                         const SQLColumnInfo& whereColumn) {
    return CSQLGenerator::GetParameterizedUpdate(updateColumns, table, whereColumn);
}

void COracleSQLGenerator::GetJoin(std::int32_t joinType, const SWCharString& leftTable,
                                  const SWCharString& rightTable, const SWCharString& leftColumn,
                                  const SWCharString& rightColumn, SWCharString& fromList,
                                  SWCharString& joinCondition) {
    // Only the inner join, written as a table list and an equality condition.
    if (joinType != 1) {
        Q_ASSERT_MSG(0, u"Not implemented.");
        return;
    }
    fromList << leftTable << u", " << rightTable;
    joinCondition << leftColumn << u" = " << rightColumn;
}

SWCharString COracleSQLGenerator::GetCreateTable(const SWCharString& tableName, const Columns& columns) {
    SWCharString text = CSQLGenerator::GetCreateTable(tableName, columns);
    // The separator counts LOB columns, not the text so far, so that a column without a name
    // still has its place in the list.
    SWCharString lobNames;
    std::size_t lobColumns = 0;
    for (std::size_t i = 0; i < columns.GetSize(); ++i) {
        if (!IsLobColumn(columns[i]))
            continue;
        if (lobColumns++ > 0)
            lobNames << u", ";
        lobNames << columns[i].m_name;
    }
    // Small LOB values live in the row and are cached, so that short objects read like columns.
    if (lobColumns > 0)
        text << u" LOB (" << lobNames << u") STORE AS (ENABLE STORAGE IN ROW CACHE)";
    return text;
}

SWCharString COracleSQLGenerator::GetCreateTemporaryTable(const SWCharString& tableName,
                                                          const Columns& columns) {
    Q_ASSERT(columns.GetSize() > 0 && !tableName.isEmpty());
    SWCharString text;
    text << u"CREATE GLOBAL TEMPORARY TABLE " << tableName << u"(";
    for (std::size_t i = 0; i < columns.GetSize(); ++i) {
        const SQLColumnInfo& column = columns[i];
        text << column.m_name << u" " << GetColumnTypeName(column.m_type, column.m_size);
        if (column.m_notNull)
            text << u" NOT NULL";
        if (i + 1 < columns.GetSize())
            text << u", ";
    }
    // The rows stay until the end of the log-on, not of the transaction.
    text << u") ON COMMIT PRESERVE ROWS";
    return text;
}

SWCharString COracleSQLGenerator::GetLockTableForUpdate(const SWCharString& tableName) {
    SWCharString text;
    text << u"LOCK TABLE " << tableName << u" IN EXCLUSIVE MODE";
    return text;
}

SWCharString COracleSQLGenerator::GetColumnTypeName(ColumnType columnType, std::uint32_t size) {
    SWCharString text;
    switch (columnType) {
    case CT_String:
    case CT_NarrowString:
    case CT_String32:
        AppendVarchar2(text, size, u" BYTE");
        break;
    case CT_WideString:
        AppendVarchar2(text, size, u" CHAR");
        break;
    case CT_Integer:
        text << u"NUMBER" << u"(" << u"38" << u")";
        break;
    case CT_DateTime:
        text << u"DATE";
        break;
    case CT_Double:
        text << u"FLOAT";
        break;
    case CT_Blob:
        text << u"BLOB";
        break;
    case CT_Clob:
        text << u"CLOB";
        break;
    default:
        Q_ASSERT(0);
        break;
    }
    return text;
}

SWCharString COracleSQLGenerator::GetParameterPlaceholder(const SWCharString& parameterName,
                                                          ColumnType columnType) {
    // A LOB column starts empty; its locator comes back through the RETURNING clause.
    if (columnType == CT_Blob)
        return SWCharString(u"EMPTY_BLOB()");
    if (columnType == CT_Clob)
        return SWCharString(u"EMPTY_CLOB()");
    SWCharString text;
    text << u":" << parameterName;
    return text;
}

SWCharString COracleSQLGenerator::GetReturningClause(const Columns& columns) {
    SWCharString names;
    SWCharString binds;
    for (std::size_t i = 0; i < columns.GetSize(); ++i) {
        if (!IsLobColumn(columns[i]))
            continue;
        AppendListItem(names, columns[i].m_name);
        // The position whose placeholder the empty LOB replaced.
        AppendListItem(binds, SWCharString(u":") + Decimal(i + 1));
    }
    SWCharString clause;
    if (!names.isEmpty())
        clause << u"RETURNING " << names << u" INTO " << binds;
    return clause;
}

extern "C" __attribute__((visibility("default"))) CSQLGenerator* CreateSQLGenerator() {
    try {
        return new COracleSQLGenerator();
    } catch (...) {
        // Out of memory (or anything else): the host gets no object.
        return nullptr;
    }
}

extern "C" __attribute__((visibility("default"))) CSQLGenerator* CreateSQLGeneratorWrapper() {
    try {
        CSQLGenerator* generator = CreateSQLGenerator();
        if (!generator)
            return nullptr;
        return WrapSQLGenerator(generator);
    } catch (...) {
        return nullptr;
    }
}
