// The dialect-free builders of CSQLGenerator. Each builder tests its precondition first, reports a
// failed one as an assertion and still builds the text from what it was given. Every piece that
// depends on the dialect (type names, placeholders, other statements) comes from a virtual
// operation of the same object, so a dialect's overrides take effect inside these builders.
#include "dbwrapper/CSQLGenerator.h"

#include "Quillon400/Assert.h"
#include "Quillon400/StringConv.h"

#include <algorithm>
#include <cstddef>

namespace {

// Literal values of these types stand between single quotes; all others are written bare.
bool IsQuotedType(ColumnType type) {
    switch (type) {
    case CT_String:
    case CT_WideString:
    case CT_NarrowString:
    case CT_String32:
    case CT_DateTime:
        return true;
    default:
        return false;
    }
}

// The value between quotes for a quoted type, bare otherwise; the caller has doubled its quotes.
void AppendLiteral(SWCharString& text, const CSQLGenerator::SQLValueInfo& value) {
    const char16_t* quote = IsQuotedType(value.m_type) ? u"'" : u"";
    text << quote << value.m_value << quote;
}

// Separators stand between elements, never after the last of count.
void AppendSeparator(SWCharString& text, std::size_t i, std::size_t count, const char16_t* separator) {
    if (i + 1 < count)
        text << separator;
}

// Room for a statement over columns, each taking its name and about perColumn more characters,
// so that the text grows once.
constexpr std::size_t ColumnDefinitionChars = 32; // " VARCHAR2(n CHAR) NOT NULL, "
constexpr std::size_t PlaceholderChars = 16;      // ", " and ", :n" or ", EMPTY_BLOB()"
std::size_t EstimatedChars(const SWCharString& table, const CSQLGenerator::Columns& columns,
                           std::size_t perColumn) {
    std::size_t chars = 48 + table.getNChars();
    for (std::size_t i = 0; i < columns.GetSize(); ++i)
        chars += columns[i].m_name.getNChars() + perColumn;
    return chars;
}

SWCharString Position(std::size_t oneBased) {
    return SWCharStringConv::ToString(static_cast<long long>(oneBased), 10);
}

} // namespace

SWCharString CSQLGenerator::BuildSelect(const SWCharString& commaSeparatedSelectColumns,
                                        const SWCharString& fromClause, const SWCharString& whereClause,
                                        std::int32_t /*lockMode: the dialect's GetSelect applies it*/,
                                        const SWCharString& orderByClause, const SWCharString& groupByClause,
                                        const SWCharString& havingClause, bool distinct,
                                        std::uint32_t maxRows) {
    Q_ASSERT(!commaSeparatedSelectColumns.isEmpty() && !fromClause.isEmpty());
    SWCharString text;
    text << u"SELECT ";
    if (distinct)
        text << u" DISTINCT ";
    text << commaSeparatedSelectColumns << u" FROM " << fromClause;
    if (!whereClause.isEmpty())
        text << u" WHERE " << whereClause;
    if (!groupByClause.isEmpty())
        text << u" GROUP BY " << groupByClause;
    if (!havingClause.isEmpty())
        text << u" HAVING " << havingClause;
    if (!orderByClause.isEmpty())
        text << u" ORDER BY " << orderByClause;
    // Plain SQL has no row limit; only a dialect can write one.
    if (maxRows > 0)
        Q_ASSERT(0);
    return text;
}

SWCharString CSQLGenerator::GetCase(const SWCharString& alias, const SWCharString& caseOperand,
                                    const Texts& whenExprs, const Texts& thenExprs,
                                    const SWCharString& elseExpr) {
    Q_ASSERT(whenExprs.GetSize() == thenExprs.GetSize());
    SWCharString text;
    text << u"CASE " << caseOperand;
    // Mismatched arrays: only the complete pairs are written.
    const std::size_t pairs = std::min(whenExprs.GetSize(), thenExprs.GetSize());
    for (std::size_t i = 0; i < pairs; ++i)
        text << u" WHEN " << whenExprs[i] << u" THEN " << thenExprs[i];
    text << u" ELSE " << elseExpr << u" END";
    if (!alias.isEmpty())
        text << u" AS " << alias;
    return text;
}

SWCharString CSQLGenerator::GetDelete(const SWCharString& table, const SWCharString& whereClause) {
    Q_ASSERT(!table.isEmpty());
    SWCharString text;
    text << u"DELETE FROM " << table;
    if (!whereClause.isEmpty())
        text << u" WHERE " << whereClause;
    return text;
}

SWCharString CSQLGenerator::GetInsert(const SWCharString& commaSeparatedInsertColumns,
                                      const SWCharString& table, const Values& values) {
    Q_ASSERT(!commaSeparatedInsertColumns.isEmpty() && !table.isEmpty() && values.GetSize() > 0);
    SWCharString text;
    text << u"INSERT INTO " << table << u"(" << commaSeparatedInsertColumns << u")" << u" VALUES (";
    for (std::size_t i = 0; i < values.GetSize(); ++i) {
        if (values[i].m_isNull)
            text << u" NULL";
        else
            AppendLiteral(text, values[i]);
        AppendSeparator(text, i, values.GetSize(), u", ");
    }
    text << u")";
    return text;
}

SWCharString CSQLGenerator::GetUpdate(const Texts& columnNames, const SWCharString& table,
                                      const Values& values, const SWCharString& whereClause) {
    Q_ASSERT(columnNames.GetSize() == values.GetSize());
    Q_ASSERT(!table.isEmpty() && values.GetSize() > 0);
    SWCharString text;
    text << u"UPDATE " << table << u" SET ";
    // Mismatched arrays: only the names that have a value are written.
    const std::size_t pairs = std::min(columnNames.GetSize(), values.GetSize());
    for (std::size_t i = 0; i < pairs; ++i) {
        text << columnNames[i] << u" = ";
        if (values[i].m_isNull)
            text << u"NULL";
        else
            AppendLiteral(text, values[i]);
        AppendSeparator(text, i, pairs, u", ");
    }
    if (!whereClause.isEmpty())
        text << u" WHERE " << whereClause;
    return text;
}

SWCharString CSQLGenerator::GetParameterizedInsert(const Columns& insertColumns, const SWCharString& table) {
    Q_ASSERT(insertColumns.GetSize() > 0 && !table.isEmpty());
    SWCharString text;
    text.reserve(EstimatedChars(table, insertColumns, PlaceholderChars));
    text << u"INSERT INTO " << table << u" (";
    for (std::size_t i = 0; i < insertColumns.GetSize(); ++i) {
        text << insertColumns[i].m_name;
        AppendSeparator(text, i, insertColumns.GetSize(), u", ");
    }
    text << u") VALUES(";
    for (std::size_t i = 0; i < insertColumns.GetSize(); ++i) {
        text << GetParameterPlaceholder(Position(i + 1), insertColumns[i].m_type);
        AppendSeparator(text, i, insertColumns.GetSize(), u", ");
    }
    text << u")";
    return text;
}

SWCharString CSQLGenerator::GetParameterizedUpdate(const Columns& updateColumns, const SWCharString& table,
                                                   const Columns& whereColumns) {
    Q_ASSERT(updateColumns.GetSize() > 0 && !table.isEmpty());
    SWCharString text;
    text << u"UPDATE " << table << u" SET ";
    const std::size_t n = updateColumns.GetSize();
    for (std::size_t i = 0; i < n; ++i) {
        text << updateColumns[i].m_name << u" = "
             << GetParameterPlaceholder(Position(i + 1), updateColumns[i].m_type);
        AppendSeparator(text, i, n, u", ");
    }
    // Always a condition, so that a missing key never updates the whole table.
    text << u" WHERE ";
    for (std::size_t j = 0; j < whereColumns.GetSize(); ++j) {
        text << whereColumns[j].m_name << u" = "
             << GetParameterPlaceholder(Position(n + j + 1), whereColumns[j].m_type);
        AppendSeparator(text, j, whereColumns.GetSize(), u" AND ");
    }
    return text;
}

SWCharString CSQLGenerator::GetParameterizedUpdate(const Columns& updateColumns, const SWCharString& table,
                                                   const SQLColumnInfo& whereColumn) {
    Columns whereColumns;
    whereColumns.Append(whereColumn);
    // Virtual, so that a dialect's array form applies to the single-key form too.
    return GetParameterizedUpdate(updateColumns, table, whereColumns);
}

SWCharString CSQLGenerator::GetParameterizedDelete(const SWCharString& table, const Columns& keyColumns) {
    Q_ASSERT(!table.isEmpty());
    SWCharString text;
    // Always a condition, so that a missing key never empties the whole table.
    text << u"DELETE FROM " << table << u" WHERE ";
    for (std::size_t i = 0; i < keyColumns.GetSize(); ++i) {
        text << keyColumns[i].m_name << u" = "
             << GetParameterPlaceholder(Position(i + 1), keyColumns[i].m_type);
        AppendSeparator(text, i, keyColumns.GetSize(), u" AND ");
    }
    return text;
}

SWCharString CSQLGenerator::GetAddColumn(const SWCharString& tableName, const SQLColumnInfo& column) {
    Q_ASSERT(!column.m_name.isEmpty() && column.m_type != CT_Invalid && !tableName.isEmpty());
    SWCharString text;
    // An added column is never declared NOT NULL: existing rows would have no value for it.
    text << u"ALTER TABLE " << tableName << u" ADD " << column.m_name << u" "
         << GetColumnTypeName(column.m_type, column.m_size);
    return text;
}

SWCharString CSQLGenerator::GetDropColumn(const SWCharString& tableName, const SWCharString& columnName) {
    Q_ASSERT(!columnName.isEmpty() && !tableName.isEmpty());
    SWCharString text;
    text << u"ALTER TABLE " << tableName << u" DROP COLUMN " << columnName;
    return text;
}

SWCharString CSQLGenerator::GetCreateTable(const SWCharString& tableName, const Columns& columns) {
    Q_ASSERT(columns.GetSize() > 0 && !tableName.isEmpty());
    SWCharString text;
    text.reserve(EstimatedChars(tableName, columns, ColumnDefinitionChars));
    text << u"CREATE TABLE " << tableName << u"(";
    for (std::size_t i = 0; i < columns.GetSize(); ++i) {
        const SQLColumnInfo& column = columns[i];
        text << column.m_name << u" " << GetColumnTypeName(column.m_type, column.m_size);
        if (column.m_notNull)
            text << u" NOT NULL";
        AppendSeparator(text, i, columns.GetSize(), u", ");
    }
    text << u")";
    return text;
}

SWCharString CSQLGenerator::GetCreateTemporaryTable(const SWCharString& tableName, const Columns& columns) {
    // Without a temporary table of its own, a dialect gets an ordinary one (its own form of it).
    return GetCreateTable(tableName, columns);
}

SWCharString CSQLGenerator::GetDropTable(const SWCharString& tableName) {
    Q_ASSERT(!tableName.isEmpty());
    SWCharString text;
    text << u"DROP TABLE " << tableName;
    return text;
}

SWCharString CSQLGenerator::GetLockTableForUpdate(const SWCharString& /*tableName*/) {
    Q_ASSERT_MSG(false, u"GetLockTableForUpdate not implemented for this database type.");
    return SWCharString();
}

SWCharString CSQLGenerator::GetCreateIndex(const SWCharString& tableName, const SWCharString& columnName,
                                           const SWCharString& indexName, bool unique,
                                           std::int32_t /*reserved*/) {
    Q_ASSERT(!tableName.isEmpty() && !columnName.isEmpty() && !indexName.isEmpty());
    SWCharString text;
    text << u"CREATE";
    if (unique)
        text << u" UNIQUE";
    text << u" INDEX " << indexName << u" ON " << tableName << u"(" << columnName << u")";
    return text;
}

SWCharString CSQLGenerator::GetCreateIndex(const SWCharString& tableName, const Texts& columnNames,
                                           const SWCharString& indexName, bool unique) {
    Q_ASSERT(!tableName.isEmpty() && columnNames.GetSize() > 0 && !indexName.isEmpty());
    SWCharString text;
    text << u"CREATE";
    if (unique)
        text << u" UNIQUE";
    text << u" INDEX " << indexName << u" ON " << tableName << u"(";
    for (std::size_t i = 0; i < columnNames.GetSize(); ++i) {
        text << columnNames[i];
        AppendSeparator(text, i, columnNames.GetSize(), u", ");
    }
    text << u")";
    return text;
}

SWCharString CSQLGenerator::GetDropIndex(const SWCharString& /*tableName: index names are schema-wide*/,
                                         const SWCharString& indexName) {
    Q_ASSERT(!indexName.isEmpty());
    SWCharString text;
    text << u"DROP INDEX " << indexName;
    return text;
}

SWCharString CSQLGenerator::GetUnion(bool distinct) {
    return distinct ? SWCharString(u"UNION") : SWCharString(u"UNION ALL");
}

bool CSQLGenerator::GetDialectFlag() {
    return true;
}

SWCharString CSQLGenerator::AdaptExpression(const SWCharString& expression) {
    return expression;
}

SWCharString CSQLGenerator::AdaptExpression(const SWCharString& expression, std::int32_t /*first*/,
                                            std::int32_t /*second*/) {
    return expression;
}
