// The schema catalogue of a connection: queries over the data dictionary views of the current
// user (USER_TABLES, USER_TAB_COLUMNS, USER_INDEXES, USER_IND_COLUMNS) and the table probe, each
// run through one statement of the connection itself.
#include "OracleDatabase.h"

#include "Utf16Sql.h"

#include "Quillon400/Assert.h"

#include <string_view>
#include <vector>

namespace {

using sqllexer::Token;
using sqllexer::TokenKind;

// Reads the tokens of a probe's names, comments and blanks included, so that nothing but names,
// dots, commas, blanks and a lone '*' can pass into the SQL text.
class NameReader {
public:
    explicit NameReader(const SWCharString& text)
        : m_text(text.str()), m_tokens(m_text.tokens(sqllexer::Options{true, true})) {}

    bool isValidUnicode() const { return m_text.isValidUnicode(); }
    bool atEnd() const { return m_next == m_tokens.size(); }

    // A name as Oracle takes it: unquoted (a letter, then letters, digits, '_', '$', '#', not a
    // reserved word) or quoted (not empty, no '"' and no zero character inside).
    bool name() {
        if (atEnd())
            return false;
        const Token& token = m_tokens[m_next];
        const std::string_view raw = m_text.raw(token);
        const bool isName = (token.kind == TokenKind::Word && sqllexer::IsUnquotedIdentifier(raw)) ||
                            (token.kind == TokenKind::QuotedIdentifier && sqllexer::IsQuotedIdentifier(raw));
        m_next += isName;
        return isName;
    }

    // name, name.name, ... up to maxParts names, with nothing between the names and the dots.
    bool qualifiedName(int maxParts) {
        if (!name())
            return false;
        for (int parts = 1; parts < maxParts && take(TokenKind::Operator, ".");) {
            if (!name())
                return false;
            ++parts;
        }
        return true;
    }

    bool take(TokenKind kind, std::string_view raw) {
        if (atEnd() || m_tokens[m_next].kind != kind || m_text.raw(m_tokens[m_next]) != raw)
            return false;
        ++m_next;
        return true;
    }

    void skipBlanks() {
        while (!atEnd() && m_tokens[m_next].kind == TokenKind::Space)
            ++m_next;
    }

private:
    Utf16Sql m_text;
    std::vector<Token> m_tokens;
    std::size_t m_next = 0;
};

// A table name, optionally qualified by a schema name: name or name.name, nothing around it.
bool IsTableName(const SWCharString& tableName) {
    NameReader reader(tableName);
    return reader.isValidUnicode() && reader.qualifiedName(2) && reader.atEnd();
}

// Empty, '*', or column names (optionally qualified by table and schema) separated by commas,
// with blanks of any kind allowed around each one.
bool IsColumnList(const SWCharString& columns) {
    if (columns.isEmpty())
        return true;
    NameReader reader(columns);
    if (!reader.isValidUnicode())
        return false;
    reader.skipBlanks();
    if (reader.take(TokenKind::Operator, "*")) {
        reader.skipBlanks();
        return reader.atEnd();
    }
    for (;;) {
        if (!reader.qualifiedName(3))
            return false;
        reader.skipBlanks();
        if (reader.atEnd())
            return true;
        if (!reader.take(TokenKind::Operator, ","))
            return false;
        reader.skipBlanks();
    }
}

// The statement of one catalogue operation; it is released when the operation ends.
CStatementRef CatalogueStatement(CDatabase& database) {
    CStatementRef pStmt = database.CreateStatement();
    if (!pStmt)
        throw CDatabase::Error(u"Out of memory error!", 0);
    return pStmt;
}

} // namespace

void COracleDatabase::GetTables(const SWCharString& pattern, SIArray<SWCharString>& tables) {
    SWCharString sql(u"SELECT TABLE_NAME FROM USER_TABLES WHERE TABLE_NAME LIKE '");
    sql << EscapeQuotes(pattern, 0) << u"'";

    CStatementRef pStmt = CatalogueStatement(*this);
    pStmt->ExecuteDirect(sql);
    pStmt->DefineColumns();
    while (pStmt->FetchNext()) {
        SWCharString tableName;
        pStmt->GetString(1, tableName);
        tables.Append(tableName);
    }
}

bool COracleDatabase::TableExists(const SWCharString& tableName, const SWCharString& columns) {
    // The names go into the SQL text as they are, so only texts that are names are probed.
    if (!IsTableName(tableName) || !IsColumnList(columns))
        return false;

    SWCharString sql(u"SELECT");
    if (columns.isEmpty())
        sql << u" *";
    else
        sql << u" " << columns;
    sql << u" FROM " << tableName << u" WHERE 0 = 1";

    try {
        CStatementRef pStmt = CatalogueStatement(*this);
        pStmt->ExecuteDirect(sql);
        pStmt->DefineColumns();
        Q_ASSERT(!pStmt->FetchNext());
        return true;
    } catch (const CDatabase::Error&) {
        return false;
    }
}

void COracleDatabase::GetColumns(const SWCharString& tableName, const SWCharString& columnName,
                                 ColumnMap& columns) {
    SWCharString table(tableName);
    table.toUpper();
    SWCharString column(columnName);
    column.toUpper();

    SWCharString sql(u"SELECT COLUMN_NAME, DATA_TYPE, DATA_LENGTH, CHAR_LENGTH FROM USER_TAB_COLUMNS "
                     u"WHERE TABLE_NAME = '");
    sql << EscapeQuotes(table, 0) << u"'";
    if (!column.isEmpty())
        sql << u" AND COLUMN_NAME = '" << EscapeQuotes(column, 0) << u"'";

    CStatementRef pStmt = CatalogueStatement(*this);
    pStmt->ExecuteDirect(sql);
    pStmt->DefineColumns();
    while (pStmt->FetchNext()) {
        SWCharString columnNameWorking;
        Q_ASSERT(pStmt->GetString(1, columnNameWorking));
        columnNameWorking.toUpper();
        SWCharString columnType;
        Q_ASSERT(pStmt->GetString(2, columnType));
        std::int32_t columnSizeBytes = 0;
        Q_ASSERT(pStmt->GetNumber(3, columnSizeBytes));

        ColumnInfo info;
        info.m_type = CT_Invalid;
        info.m_size = 0;
        if (columnType.compareNoCase(u"NUMBER") == 0) {
            if (columnSizeBytes >= 12) {
                info.m_type = CT_Integer;
                info.m_size = columnSizeBytes;
            } else {
                Q_ASSERT(0);
            }
        } else if (columnType.compareNoCase(u"FLOAT") == 0) {
            info.m_type = CT_Double;
            info.m_size = columnSizeBytes;
        } else if (columnType.compareNoCase(u"VARCHAR2") == 0) {
            std::int32_t columnSizeChars = 0;
            Q_ASSERT(pStmt->GetNumber(4, columnSizeChars));
            if (columnSizeBytes == columnSizeChars) {
                info.m_type = columnSizeBytes == 32 ? CT_String32 : CT_NarrowString;
                info.m_size = columnSizeBytes;
            } else {
                info.m_type = CT_WideString;
                info.m_size = columnSizeChars;
            }
        } else if (columnType.compareNoCase(u"DATE") == 0) {
            info.m_type = CT_DateTime;
            info.m_size = columnSizeBytes;
        } else if (columnType.compareNoCase(u"BLOB") == 0) {
            info.m_type = CT_Blob;
            info.m_size = columnSizeBytes;
        } else if (columnType.compareNoCase(u"CLOB") == 0) {
            info.m_type = CT_Clob;
            info.m_size = columnSizeBytes;
        } else {
            SWCharString text(u"Unexpected database column type for ");
            text << columnNameWorking << u" type is " << columnType;
            Q_ASSERT_MSG(0, text);
        }

        // The stored key takes this row's spelling, whatever the entry it replaces had.
        columns.erase(columnNameWorking);
        columns.emplace(columnNameWorking, info);
    }
}

void COracleDatabase::GetIndexes(const SWCharString& tableName, const SWCharString& indexName,
                                 IndexMap& indexes) {
    SWCharString table(tableName);
    table.toUpper();
    SWCharString index(indexName);
    index.toUpper();

    SWCharString sql(
        u"SELECT USER_INDEXES.INDEX_NAME, USER_INDEXES.UNIQUENESS, COLUMN_NAME FROM USER_IND_COLUMNS "
        u"INNER JOIN USER_INDEXES ON USER_IND_COLUMNS.TABLE_NAME = USER_INDEXES.TABLE_NAME AND "
        u"USER_IND_COLUMNS.INDEX_NAME = USER_INDEXES.INDEX_NAME WHERE USER_INDEXES.TABLE_NAME='");
    sql << EscapeQuotes(table, 0) << u"'";
    if (!index.isEmpty())
        sql << u" AND USER_INDEXES.INDEX_NAME = '" << EscapeQuotes(index, 0) << u"'";
    sql << u" ORDER BY USER_INDEXES.INDEX_NAME ASC, COLUMN_POSITION ASC";

    CStatementRef pStmt = CatalogueStatement(*this);
    pStmt->ExecuteDirect(sql);
    pStmt->DefineColumns();
    while (pStmt->FetchNext()) {
        SWCharString indexNameWorking;
        Q_ASSERT(pStmt->GetString(1, indexNameWorking));
        indexNameWorking.toUpper();
        SWCharString unique;
        Q_ASSERT(pStmt->GetString(2, unique));
        SWCharString columnNameWorking;
        Q_ASSERT(pStmt->GetString(3, columnNameWorking));
        columnNameWorking.toUpper();

        // The ORDER BY brings the rows of one index together, in key order.
        auto entry = indexes.find(indexNameWorking);
        if (entry == indexes.end())
            entry = indexes.emplace(indexNameWorking, IndexInfo()).first;
        entry->second.m_unique = unique.compareNoCase(u"UNIQUE") == 0;
        entry->second.m_columns.push_back(columnNameWorking);
    }
}
