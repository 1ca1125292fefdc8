// The schema catalogue of a connection: queries over the data dictionary views of the current
// user (USER_TABLES, USER_TAB_COLUMNS, USER_INDEXES, USER_IND_COLUMNS) and the table probe, each
// run through one statement of the connection itself.
#include "OracleDatabase.h"

#include "Quillon400/Assert.h"

namespace {

bool IsAsciiLetter(char16_t c) {
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

bool IsUnquotedNameChar(char16_t c) {
    return IsAsciiLetter(c) || (c >= u'0' && c <= u'9') || c == u'_' || c == u'$' || c == u'#';
}

// Reads one name at text[pos]: a letter followed by letters, digits, '_', '$' or '#', or a
// double-quoted name that is not empty and holds neither a double quote nor a zero character.
// Answers whether one was there and moves pos past it.
bool ReadName(const std::u16string& text, std::size_t& pos) {
    const std::size_t start = pos;
    if (pos < text.size() && text[pos] == u'"') {
        const std::size_t close = text.find(u'"', pos + 1);
        if (close == std::u16string::npos || close == pos + 1)
            return false;
        if (text.find(u'\0', pos + 1) < close)
            return false;
        pos = close + 1;
        return true;
    }
    if (pos >= text.size() || !IsAsciiLetter(text[pos]))
        return false;
    while (pos < text.size() && IsUnquotedNameChar(text[pos]))
        ++pos;
    return pos > start;
}

void SkipBlanks(const std::u16string& text, std::size_t& pos) {
    while (pos < text.size() && text[pos] == u' ')
        ++pos;
}

// A table name, optionally qualified by a schema name: name or name.name, nothing around it.
bool IsTableName(const SWCharString& tableName) {
    const std::u16string& text = tableName.str();
    std::size_t pos = 0;
    if (!ReadName(text, pos))
        return false;
    if (pos < text.size() && text[pos] == u'.') {
        ++pos;
        if (!ReadName(text, pos))
            return false;
    }
    return pos == text.size();
}

// Empty, or names separated by commas with blanks allowed around each name.
bool IsColumnList(const SWCharString& columns) {
    const std::u16string& text = columns.str();
    if (text.empty())
        return true;
    std::size_t pos = 0;
    for (;;) {
        SkipBlanks(text, pos);
        if (!ReadName(text, pos))
            return false;
        SkipBlanks(text, pos);
        if (pos == text.size())
            return true;
        if (text[pos] != u',')
            return false;
        ++pos;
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
