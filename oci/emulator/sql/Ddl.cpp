// CREATE, ALTER, DROP, TRUNCATE and LOCK TABLE. Global temporary tables keep their
// definition in main.OCIEMU$TEMPORARY_TABLES and live as TEMP tables of each session; the
// statements written here keep that table in step with every change of definition.
#include "Commands.h"

#include "ColumnTypes.h"
#include "Expressions.h"
#include "Queries.h"
#include "TypeSyntax.h"

#include "oci.h"

#include <algorithm>
#include <set>

namespace ociemu::sql {
namespace {

const std::string kBookkeeping = "main." + QuoteIdentifier(kTemporaryTablesTable);
const std::string kNameUsed = std::to_string(kOraNameUsed);

std::string RaiseIfTemporaryName(const std::string& name) {
    return "SELECT OCIEMU$RAISE(" + kNameUsed + ") FROM " + kBookkeeping +
           " WHERE \"NAME\" = " + QuoteLiteral(name) + " COLLATE NOCASE";
}

// Copies the definitions of a temporary table's new objects from this session's TEMP schema
// (nothing for an ordinary table, whose objects live in main).
std::string RegisterTemporaryObjects(const std::string& table) {
    return "INSERT INTO " + kBookkeeping +
           " (\"NAME\", \"TABLE_NAME\", \"DDL\") SELECT name, tbl_name, sql FROM temp.sqlite_master WHERE "
           "tbl_name = " +
           QuoteLiteral(table) + " AND sql IS NOT NULL AND name NOT IN (SELECT \"NAME\" FROM " +
           kBookkeeping + ")";
}

std::string RefreshTemporaryDefinition(const std::string& table) {
    return "UPDATE " + kBookkeeping +
           " SET \"DDL\" = (SELECT sql FROM temp.sqlite_master WHERE type = 'table' AND name = " +
           QuoteLiteral(table) + ") WHERE \"NAME\" = " + QuoteLiteral(table) +
           " AND \"TABLE_NAME\" = \"NAME\"";
}

std::string ReadColumnName(const Statement& s, int& i, int end) {
    if (i >= end || !IsIdentifierToken(s.at(i)) ||
        (s.at(i).kind == TokenKind::Word && IsOracleReservedWord(s.at(i).text)))
        ThrowIdentifier("");
    return StoredName(s.at(i++));
}

std::string ReadIndexName(const Statement& s, int& i, int end) {
    if (i < end && s.IsOperatorAt(i + 1, "."))
        i += 2;
    if (i >= end || !IsIdentifierToken(s.at(i)) ||
        (s.at(i).kind == TokenKind::Word && IsOracleReservedWord(s.at(i).text)) ||
        IsReservedObjectName(s.at(i).text))
        Throw(kOraInvalidIndexName);
    return StoredName(s.at(i++));
}

// (a, b, c): stored names of a column list.
std::vector<std::string> ReadColumnList(const Statement& s, int& i, int end) {
    if (i >= end || !s.IsOperatorAt(i, "("))
        Throw(kOraMissingLeftParen);
    const int close = s.Partner(i);
    std::vector<std::string> names;
    int k = i + 1;
    while (k < close) {
        names.push_back(ReadColumnName(s, k, close));
        if (k < close && !s.IsOperatorAt(k, ","))
            Throw(kOraMissingRightParen);
        if (k < close)
            ++k;
    }
    if (names.empty())
        ThrowIdentifier("");
    i = close + 1;
    return names;
}

std::string QuotedList(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& n : names)
        text += (text.empty() ? "" : ", ") + QuoteIdentifier(n);
    return text;
}

struct Key {
    std::string name; // empty for an unnamed constraint
    bool primary = false;
    std::vector<std::string> columns;
};

struct Column {
    std::string name;
    OracleColumnType type;
    std::string defaultValue;
    bool notNull = false;
    bool primaryKey = false; // unnamed column constraints, kept inline
    bool unique = false;
    std::vector<std::string> checks;
};

// The constraint that enforces the column's Oracle type: length, number and date checks.
std::string TypeCheck(const Column& c, const std::string& table) {
    using Kind = OracleColumnType::Kind;
    const std::string column = QuoteIdentifier(c.name);
    const std::string names = QuoteLiteral(table) + ", " + QuoteLiteral(c.name);
    switch (c.type.kind) {
    case Kind::Varchar2:
    case Kind::Char:
        return "CHECK (OCIEMU$CHECK_VARCHAR2(" + column + ", " + std::to_string(c.type.length) + ", " +
               (c.type.charSemantics ? "1" : "0") + ", " + names + "))";
    case Kind::Number:
        return "CHECK (OCIEMU$CHECK_NUMBER(" + column + ", " +
               std::to_string(c.type.precision.value_or(c.type.scale ? 38 : 0)) + ", " +
               std::to_string(c.type.scale.value_or(0)) + ", " + names + "))";
    case Kind::Float:
        return "CHECK (OCIEMU$CHECK_NUMBER(" + column + ", 0, 0, " + names + "))";
    case Kind::Date:
        return "CHECK (OCIEMU$CHECK_DATE(" + column + ", " + names + "))";
    default:
        return std::string();
    }
}

std::string ColumnSql(const Column& c, const std::string& table) {
    std::string sql = QuoteIdentifier(c.name) + " " + QuoteIdentifier(DeclaredTypeText(c.type));
    if (!c.defaultValue.empty())
        sql += " DEFAULT (" + c.defaultValue + ")";
    if (c.notNull)
        sql += " NOT NULL";
    if (c.primaryKey)
        sql += " PRIMARY KEY";
    if (c.unique)
        sql += " UNIQUE";
    for (const std::string& check : c.checks)
        sql += " " + check;
    std::string typeCheck = TypeCheck(c, table);
    if (!typeCheck.empty())
        sql += " " + typeCheck;
    return sql;
}

// Oracle rounds a value to its NUMBER column's scale on the way in; SQLite keeps what it is
// given, so a trigger after each insert and each update of the column rounds the stored value
// (its type check has already checked the precision of the rounded value). Only rows whose
// value is not already rounded are written again.
const char* const kRoundingEvents[] = {"I", "U"};

std::string RoundingTriggerName(const std::string& table, const std::string& column, const char* event) {
    return std::string(kBookkeepingPrefix) + "ROUND$" + table + "$" + column + "$" + event;
}

std::vector<std::string> RoundingTriggers(const Column& c, const std::string& table) {
    if (c.type.kind != OracleColumnType::Kind::Number || (!c.type.precision && !c.type.scale))
        return {};
    const std::string column = QuoteIdentifier(c.name);
    const std::string scale = std::to_string(c.type.scale.value_or(0));
    const std::string rounded = "OCIEMU$ROUND_TO_SCALE(NEW." + column + ", " + scale + ")";
    std::vector<std::string> triggers;
    for (const char* event : kRoundingEvents)
        triggers.push_back("CREATE TRIGGER " + QuoteIdentifier(RoundingTriggerName(table, c.name, event)) +
                           (event[0] == 'I' ? " AFTER INSERT ON " : " AFTER UPDATE OF " + column + " ON ") +
                           QuoteIdentifier(table) + " WHEN NEW." + column + " IS NOT " + rounded +
                           " BEGIN UPDATE " + QuoteIdentifier(table) + " SET " + column + " = " + rounded +
                           " WHERE rowid = NEW.rowid; END");
    return triggers;
}

// Statements that remove a column's rounding triggers (SQLite refuses to drop a column that a
// trigger names) and their copies kept for a temporary table.
std::vector<std::string> DropRoundingTriggers(const std::string& table, const std::string& column) {
    std::vector<std::string> statements;
    for (const char* event : kRoundingEvents) {
        const std::string name = RoundingTriggerName(table, column, event);
        statements.push_back("DROP TRIGGER IF EXISTS " + QuoteIdentifier(name));
        statements.push_back("DELETE FROM " + kBookkeeping + " WHERE \"NAME\" = " + QuoteLiteral(name));
    }
    return statements;
}

bool IsColumnConstraintStart(const Statement& s, int i) {
    return s.IsWordAt(i, "CONSTRAINT") || s.IsWordAt(i, "NOT") || s.IsWordAt(i, "NULL") ||
           s.IsWordAt(i, "PRIMARY") || s.IsWordAt(i, "UNIQUE") || s.IsWordAt(i, "CHECK") ||
           s.IsWordAt(i, "REFERENCES");
}

std::string CheckSql(const Statement& s, int& i, int end, const std::string& constraintName) {
    ++i; // CHECK
    if (i >= end || !s.IsOperatorAt(i, "("))
        Throw(kOraMissingLeftParen);
    const int close = s.Partner(i);
    if (close == i + 1)
        Throw(kOraMissingExpression);
    ExpressionWriter writer(s);
    std::string sql = "CHECK (" + writer.RangeText(i + 1, close) + ")";
    i = close + 1;
    return constraintName.empty() ? sql : "CONSTRAINT " + QuoteIdentifier(constraintName) + " " + sql;
}

Column ReadColumn(const Statement& s, int begin, int end, std::vector<Key>& namedKeys) {
    Column c;
    int i = begin;
    c.name = ReadColumnName(s, i, end);
    c.type = ReadOracleType(s, i, end);
    ExpressionWriter writer(s);
    while (i < end) {
        if (s.IsWordAt(i, "DEFAULT")) {
            int stop = i + 1 < end ? s.NextUnit(i + 1) : end;
            while (stop < end && !IsColumnConstraintStart(s, stop))
                stop = s.NextUnit(stop);
            if (stop == i + 1)
                Throw(kOraMissingExpression);
            c.defaultValue = writer.RangeText(i + 1, stop);
            i = stop;
            continue;
        }
        std::string constraintName;
        if (s.IsWordAt(i, "CONSTRAINT")) {
            ++i;
            constraintName = ReadIndexName(s, i, end);
        }
        if (s.IsWordAt(i, "NOT") && s.IsWordAt(i + 1, "NULL")) {
            c.notNull = true;
            i += 2;
        } else if (s.IsWordAt(i, "NULL")) {
            ++i;
        } else if ((s.IsWordAt(i, "PRIMARY") && s.IsWordAt(i + 1, "KEY")) || s.IsWordAt(i, "UNIQUE")) {
            const bool primary = s.IsWordAt(i, "PRIMARY");
            i += primary ? 2 : 1;
            if (primary)
                c.notNull = true;
            if (!constraintName.empty())
                namedKeys.push_back(Key{constraintName, primary, {c.name}});
            else if (primary)
                c.primaryKey = true;
            else
                c.unique = true;
        } else if (s.IsWordAt(i, "CHECK")) {
            c.checks.push_back(CheckSql(s, i, end, constraintName));
        } else if (s.IsWordAt(i, "REFERENCES")) {
            Throw(kOraUnimplemented);
        } else {
            Throw(kOraMissingRightParen);
        }
    }
    return c;
}

// Options of physical storage that SQLite has no use for; returns false at anything else.
bool SkipStorageOption(const Statement& s, int& i, int end, const std::set<std::string>& lobColumns) {
    const Token& t = s.at(i);
    static const std::set<std::string> singleWords = {
        "LOGGING", "NOLOGGING", "COMPRESS",   "NOCOMPRESS",      "CACHE",
        "NOCACHE", "PARALLEL",  "NOPARALLEL", "MONITORING",      "NOMONITORING",
        "ONLINE",  "REVERSE",   "NOSORT",     "ROWDEPENDENCIES", "NOROWDEPENDENCIES"};
    static const std::set<std::string> withNumber = {"PCTFREE", "PCTUSED", "INITRANS", "MAXTRANS"};
    if (t.kind != TokenKind::Word)
        return false;
    if (singleWords.count(t.text)) {
        ++i;
    } else if (withNumber.count(t.text) && i + 1 < end && s.at(i + 1).kind == TokenKind::Number) {
        i += 2;
    } else if (t.text == "TABLESPACE" && i + 1 < end && IsIdentifierToken(s.at(i + 1))) {
        i += 2;
    } else if (t.text == "STORAGE" && s.IsOperatorAt(i + 1, "(")) {
        i = s.Partner(i + 1) + 1;
    } else if (t.text == "SEGMENT" && s.IsWordAt(i + 1, "CREATION") &&
               (s.IsWordAt(i + 2, "IMMEDIATE") || s.IsWordAt(i + 2, "DEFERRED"))) {
        i += 3;
    } else if (t.text == "COMPUTE" && s.IsWordAt(i + 1, "STATISTICS")) {
        i += 2;
    } else if (t.text == "LOB" && s.IsOperatorAt(i + 1, "(")) {
        // LOB (c, ...) STORE AS [SECUREFILE|BASICFILE] [segment] [(parameters)]
        ++i;
        for (const std::string& name : ReadColumnList(s, i, end))
            if (!lobColumns.count(name))
                ThrowIdentifier(name);
        if (!s.IsWordAt(i, "STORE") || !s.IsWordAt(i + 1, "AS"))
            Throw(kOraMissingKeyword);
        i += 2;
        if (s.IsWordAt(i, "SECUREFILE") || s.IsWordAt(i, "BASICFILE"))
            ++i;
        if (i < end && IsIdentifierToken(s.at(i)))
            ++i;
        if (s.IsOperatorAt(i, "("))
            i = s.Partner(i) + 1;
    } else {
        return false;
    }
    return true;
}

void CreateTable(const Statement& s, int i, bool temporary, Translation& out) {
    const int end = s.size();
    TableName table = ReadTableName(s, i, end);
    if (IsReservedObjectName(table.stored))
        Throw(kOraInvalidTableName);
    if (s.IsWordAt(i, "AS"))
        Throw(kOraUnimplemented);
    if (!s.IsOperatorAt(i, "("))
        Throw(kOraMissingLeftParen);
    const int close = s.Partner(i);
    std::vector<Column> columns;
    std::vector<Key> keys;            // named keys become indexes of their own
    std::vector<std::string> inline_; // unnamed table constraints
    std::vector<std::pair<int, int>> elements;
    int start = i + 1;
    for (int k = i + 1; k < close; k = s.NextUnit(k)) {
        if (s.IsOperatorAt(k, ",")) {
            elements.emplace_back(start, k);
            start = k + 1;
        }
    }
    elements.emplace_back(start, close);
    bool hasPrimaryKey = false;
    for (auto [b, e] : elements) {
        if (b >= e)
            ThrowIdentifier("");
        int k = b;
        std::string constraintName;
        if (s.IsWordAt(k, "CONSTRAINT")) {
            ++k;
            constraintName = ReadIndexName(s, k, e);
        }
        if ((s.IsWordAt(k, "PRIMARY") && s.IsWordAt(k + 1, "KEY")) || s.IsWordAt(k, "UNIQUE")) {
            const bool primary = s.IsWordAt(k, "PRIMARY");
            k += primary ? 2 : 1;
            Key key{constraintName, primary, ReadColumnList(s, k, e)};
            if (k != e)
                Throw(kOraMissingRightParen);
            if (primary && hasPrimaryKey)
                Throw(kOraOnePrimaryKey);
            hasPrimaryKey = hasPrimaryKey || primary;
            keys.push_back(std::move(key));
        } else if (s.IsWordAt(k, "CHECK")) {
            inline_.push_back(CheckSql(s, k, e, constraintName));
            if (k != e)
                Throw(kOraMissingRightParen);
        } else if (s.IsWordAt(k, "FOREIGN")) {
            Throw(kOraUnimplemented);
        } else if (!constraintName.empty()) {
            Throw(kOraInvalidIdentifier, ": invalid identifier");
        } else {
            std::vector<Key> columnKeys;
            Column c = ReadColumn(s, b, e, columnKeys);
            for (const Column& other : columns)
                if (other.name == c.name)
                    Throw(kOraDuplicateColumn);
            if (c.primaryKey ||
                std::any_of(columnKeys.begin(), columnKeys.end(), [](const Key& k) { return k.primary; })) {
                if (hasPrimaryKey)
                    Throw(kOraOnePrimaryKey);
                hasPrimaryKey = true;
            }
            keys.insert(keys.end(), columnKeys.begin(), columnKeys.end());
            columns.push_back(std::move(c));
        }
    }
    if (columns.empty())
        ThrowIdentifier("");
    std::set<std::string> lobColumns;
    for (const Column& c : columns)
        if (c.type.kind == OracleColumnType::Kind::Blob || c.type.kind == OracleColumnType::Kind::Clob)
            lobColumns.insert(c.name);
    for (Key& key : keys) {
        for (const std::string& name : key.columns) {
            auto column =
                std::find_if(columns.begin(), columns.end(), [&](const Column& c) { return c.name == name; });
            if (column == columns.end())
                ThrowIdentifier(name);
            if (key.primary)
                column->notNull = true; // Oracle's primary keys never hold NULL
        }
        if (key.name.empty())
            inline_.push_back(std::string(key.primary ? "PRIMARY KEY (" : "UNIQUE (") +
                              QuotedList(key.columns) + ")");
    }

    bool preserveRows = false;
    i = close + 1;
    while (i < end) {
        if (temporary && s.IsWordAt(i, "ON") && s.IsWordAt(i + 1, "COMMIT") && s.IsWordAt(i + 3, "ROWS")) {
            if (s.IsWordAt(i + 2, "PRESERVE"))
                preserveRows = true;
            else if (s.IsWordAt(i + 2, "DELETE"))
                Throw(kOraUnimplemented);
            else
                Throw(kOraInvalidOption);
            i += 4;
        } else if (!SkipStorageOption(s, i, end, lobColumns)) {
            Throw(kOraInvalidOption);
        }
    }
    if (temporary && !preserveRows)
        Throw(kOraUnimplemented); // ON COMMIT DELETE ROWS, Oracle's default

    std::string sql = std::string(temporary ? "CREATE TEMP TABLE " : "CREATE TABLE ") +
                      QuoteIdentifier(table.stored) + " (";
    for (size_t k = 0; k < columns.size(); ++k)
        sql += (k ? ", " : "") + ColumnSql(columns[k], table.stored);
    for (const std::string& constraint : inline_)
        sql += ", " + constraint;
    sql += ")";

    if (temporary)
        out.sqlite.push_back("SELECT OCIEMU$RAISE(" + kNameUsed + ") FROM main.sqlite_master WHERE name = " +
                             QuoteLiteral(table.stored) + " COLLATE NOCASE");
    else
        out.sqlite.push_back(RaiseIfTemporaryName(table.stored));
    out.sqlite.push_back(std::move(sql));
    for (const Key& key : keys)
        if (!key.name.empty())
            out.sqlite.push_back("CREATE UNIQUE INDEX " + QuoteIdentifier(key.name) + " ON " +
                                 QuoteIdentifier(table.stored) + " (" + QuotedList(key.columns) + ")");
    for (const Column& c : columns)
        for (std::string& trigger : RoundingTriggers(c, table.stored))
            out.sqlite.push_back(std::move(trigger));
    if (temporary)
        out.sqlite.push_back(RegisterTemporaryObjects(table.stored));
}

void CreateIndex(const Statement& s, int i, bool unique, Translation& out) {
    const int end = s.size();
    const std::string index = ReadIndexName(s, i, end);
    if (!s.IsWordAt(i, "ON"))
        Throw(kOraMissingOn);
    ++i;
    TableName table = ReadTableName(s, i, end);
    if (!s.IsOperatorAt(i, "("))
        Throw(kOraMissingLeftParen);
    const int close = s.Partner(i);
    ExpressionWriter writer(s);
    std::string items;
    std::string plainColumns; // "A,B" when every item is a bare column
    bool allPlain = true;
    int start = i + 1;
    for (int k = i + 1; k <= close; k = k < close ? s.NextUnit(k) : close + 1) {
        if (k < close && !s.IsOperatorAt(k, ","))
            continue;
        if (start >= k)
            Throw(kOraMissingExpression);
        const bool plain = k - start == 1 && IsIdentifierToken(s.at(start));
        allPlain = allPlain && plain;
        if (plain)
            plainColumns += (plainColumns.empty() ? "" : ",") + StoredName(s.at(start));
        items += (items.empty() ? "" : ", ") +
                 (plain ? QuoteIdentifier(StoredName(s.at(start))) : writer.RangeText(start, k));
        start = k + 1;
    }
    i = close + 1;
    while (i < end)
        if (!SkipStorageOption(s, i, end, {}))
            Throw(kOraInvalidOption);
    out.sqlite.push_back(RaiseIfTemporaryName(index));
    if (!plainColumns.empty()) {
        std::string names;
        for (size_t from = 0; from <= plainColumns.size();) {
            size_t comma = plainColumns.find(',', from);
            if (comma == std::string::npos)
                comma = plainColumns.size();
            names += (names.empty() ? "" : ", ") + QuoteLiteral(plainColumns.substr(from, comma - from));
            from = comma + 1;
        }
        out.sqlite.push_back(
            "SELECT OCIEMU$RAISE('ORA-02327: cannot create index on expression with datatype LOB') FROM "
            "pragma_table_info(" +
            QuoteLiteral(table.stored) + ") WHERE name COLLATE NOCASE IN (" + names +
            ") AND type IN ('BLOB', 'CLOB')");
    }
    if (allPlain)
        out.sqlite.push_back("SELECT OCIEMU$RAISE(1408) FROM "
                             "pragma_index_list(" +
                             QuoteLiteral(table.stored) +
                             ") AS l WHERE (SELECT group_concat(name, ',') FROM (SELECT name FROM "
                             "pragma_index_info(l.name) ORDER BY seqno)) = " +
                             QuoteLiteral(plainColumns) + " COLLATE NOCASE");
    out.sqlite.push_back(std::string(unique ? "CREATE UNIQUE INDEX " : "CREATE INDEX ") +
                         QuoteIdentifier(index) + " ON " + QuoteIdentifier(table.stored) + " (" + items +
                         ")");
    out.sqlite.push_back(RegisterTemporaryObjects(table.stored));
}

void CreateView(const Statement& s, int i, bool orReplace, Translation& out) {
    int end = s.size();
    TableName view = ReadTableName(s, i, end);
    if (IsReservedObjectName(view.stored))
        Throw(kOraInvalidTableName);
    std::string columns;
    if (s.IsOperatorAt(i, "(")) {
        columns = " (" + QuotedList(ReadColumnList(s, i, end)) + ")";
    }
    if (!s.IsWordAt(i, "AS"))
        Throw(kOraMissingKeyword);
    ++i;
    // WITH READ ONLY / WITH CHECK OPTION at the end restrict changes through the view.
    for (int k = i; k < end; k = s.NextUnit(k)) {
        if (k > i && s.IsWordAt(k, "WITH") && (s.IsWordAt(k + 1, "READ") || s.IsWordAt(k + 1, "CHECK"))) {
            end = k;
            break;
        }
    }
    QueryInfo info;
    std::string query = TranslateTopQuery(s, i, end, info);
    if (info.forUpdate)
        Throw(kOraMissingRightParen);
    out.sqlite.push_back(RaiseIfTemporaryName(view.stored));
    if (orReplace)
        out.sqlite.push_back("DROP VIEW IF EXISTS " + QuoteIdentifier(view.stored));
    out.sqlite.push_back("CREATE VIEW " + QuoteIdentifier(view.stored) + columns + " AS " + query);
}

std::string ReadUserName(const Statement& s, int& i) {
    if (i >= s.size() || !IsIdentifierToken(s.at(i)))
        Throw(kOraMissingUserName);
    return ShownName(StoredName(s.at(i++))); // accounts keep the name as written
}

// IDENTIFIED BY password: the password as written (quotes removed).
bool ReadPassword(const Statement& s, int& i, std::string& password) {
    if (!s.IsWordAt(i, "IDENTIFIED"))
        return false;
    if (!s.IsWordAt(i + 1, "BY"))
        Throw(kOraUnimplemented); // IDENTIFIED EXTERNALLY / GLOBALLY
    i += 2;
    if (i >= s.size() || !IsIdentifierToken(s.at(i)))
        Throw(kOraInvalidPassword);
    const Token& t = s.at(i++);
    password = t.kind == TokenKind::Word ? t.raw : t.text;
    return true;
}

void AlterTableAdd(const Statement& s, int i, const TableName& table, Translation& out) {
    const int end = s.size();
    std::vector<std::pair<int, int>> elements;
    if (s.IsOperatorAt(i, "(")) {
        const int close = s.Partner(i);
        if (close != end - 1)
            Throw(kOraNotProperlyEnded);
        int start = i + 1;
        for (int k = i + 1; k < close; k = s.NextUnit(k)) {
            if (s.IsOperatorAt(k, ",")) {
                elements.emplace_back(start, k);
                start = k + 1;
            }
        }
        elements.emplace_back(start, close);
    } else {
        elements.emplace_back(i, end);
    }
    for (auto [b, e] : elements) {
        if (b >= e)
            ThrowIdentifier("");
        int k = b;
        if (s.IsWordAt(k, "CONSTRAINT")) {
            ++k;
            std::string name = ReadIndexName(s, k, e);
            if (!(s.IsWordAt(k, "PRIMARY") && s.IsWordAt(k + 1, "KEY")) && !s.IsWordAt(k, "UNIQUE"))
                Throw(kOraUnimplemented);
            k += s.IsWordAt(k, "PRIMARY") ? 2 : 1;
            std::vector<std::string> columns = ReadColumnList(s, k, e);
            if (k != e)
                Throw(kOraNotProperlyEnded);
            out.sqlite.push_back(RaiseIfTemporaryName(name));
            out.sqlite.push_back("CREATE UNIQUE INDEX " + QuoteIdentifier(name) + " ON " +
                                 QuoteIdentifier(table.stored) + " (" + QuotedList(columns) + ")");
            continue;
        }
        if (s.IsWordAt(k, "PRIMARY") || s.IsWordAt(k, "UNIQUE") || s.IsWordAt(k, "CHECK") ||
            s.IsWordAt(k, "FOREIGN"))
            Throw(kOraUnimplemented);
        std::vector<Key> namedKeys;
        Column c = ReadColumn(s, b, e, namedKeys);
        if (c.primaryKey || c.unique || !c.checks.empty())
            Throw(kOraUnimplemented);
        out.sqlite.push_back(
            "SELECT OCIEMU$RAISE('ORA-01430: column being added already exists in table') FROM "
            "pragma_table_info(" +
            QuoteLiteral(table.stored) + ") WHERE name = " + QuoteLiteral(c.name) + " COLLATE NOCASE");
        out.sqlite.push_back("ALTER TABLE " + QuoteIdentifier(table.stored) + " ADD COLUMN " +
                             ColumnSql(c, table.stored));
        for (std::string& trigger : RoundingTriggers(c, table.stored))
            out.sqlite.push_back(std::move(trigger));
        for (const Key& key : namedKeys)
            out.sqlite.push_back("CREATE UNIQUE INDEX " + QuoteIdentifier(key.name) + " ON " +
                                 QuoteIdentifier(table.stored) + " (" + QuotedList(key.columns) + ")");
    }
}

void AlterTableDrop(const Statement& s, int i, const TableName& table, Translation& out) {
    const int end = s.size();
    std::vector<std::string> columns;
    if (s.IsWordAt(i, "COLUMN")) {
        ++i;
        columns.push_back(ReadColumnName(s, i, end));
    } else if (s.IsOperatorAt(i, "(")) {
        columns = ReadColumnList(s, i, end);
    } else {
        Throw(kOraUnimplemented); // DROP CONSTRAINT, DROP PRIMARY KEY ...
    }
    if (s.IsWordAt(i, "CASCADE") && s.IsWordAt(i + 1, "CONSTRAINTS"))
        i += 2;
    if (i != end)
        Throw(kOraNotProperlyEnded);
    for (const std::string& column : columns) {
        for (std::string& statement : DropRoundingTriggers(table.stored, column))
            out.sqlite.push_back(std::move(statement));
        out.sqlite.push_back("ALTER TABLE " + QuoteIdentifier(table.stored) + " DROP COLUMN " +
                             QuoteIdentifier(column));
    }
}

} // namespace

void TranslateCreate(const Statement& s, Translation& out) {
    out.statementType = OCI_STMT_CREATE;
    out.isDdl = true;
    int i = 1;
    bool orReplace = false;
    if (s.IsWordAt(i, "OR") && s.IsWordAt(i + 1, "REPLACE")) {
        orReplace = true;
        i += 2;
    }
    if (s.IsWordAt(i, "FORCE") || s.IsWordAt(i, "NOFORCE"))
        ++i;
    else if (s.IsWordAt(i, "NO") && s.IsWordAt(i + 1, "FORCE"))
        i += 2;
    if (s.IsWordAt(i, "VIEW"))
        return CreateView(s, i + 1, orReplace, out);
    if (orReplace)
        Throw(kOraUnimplemented);
    if (s.IsWordAt(i, "TABLE"))
        return CreateTable(s, i + 1, false, out);
    if (s.IsWordAt(i, "GLOBAL") && s.IsWordAt(i + 1, "TEMPORARY") && s.IsWordAt(i + 2, "TABLE"))
        return CreateTable(s, i + 3, true, out);
    if (s.IsWordAt(i, "INDEX"))
        return CreateIndex(s, i + 1, false, out);
    if ((s.IsWordAt(i, "UNIQUE") || s.IsWordAt(i, "BITMAP")) && s.IsWordAt(i + 1, "INDEX"))
        return CreateIndex(s, i + 2, s.IsWordAt(i, "UNIQUE"), out);
    if (s.IsWordAt(i, "USER")) {
        ++i;
        out.account = Translation::Account::Create;
        out.accountUser = ReadUserName(s, i);
        if (!ReadPassword(s, i, out.accountPassword))
            Throw(kOraIdentifiedByRequired);
        return; // tablespace, quota and profile options have no meaning here
    }
    static const std::set<std::string> unsupported = {
        "SEQUENCE", "SYNONYM", "PUBLIC",    "PROCEDURE",    "FUNCTION", "TRIGGER",    "PACKAGE",
        "TYPE",     "ROLE",    "DIRECTORY", "MATERIALIZED", "DATABASE", "TABLESPACE", "PROFILE"};
    if (i < s.size() && unsupported.count(s.at(i).text))
        Throw(kOraUnimplemented);
    Throw(kOraInvalidCreate);
}

void TranslateAlter(const Statement& s, Translation& out) {
    out.statementType = OCI_STMT_ALTER;
    out.isDdl = true;
    const int end = s.size();
    int i = 1;
    if (s.IsWordAt(i, "SESSION")) {
        out.isDdl = false; // session settings: nothing of them changes the emulator's behaviour
        return;
    }
    if (s.IsWordAt(i, "USER")) {
        ++i;
        out.accountUser = ReadUserName(s, i);
        if (ReadPassword(s, i, out.accountPassword))
            out.account = Translation::Account::Alter;
        return;
    }
    if (!s.IsWordAt(i, "TABLE")) {
        if (i < end && (s.IsWordAt(i, "INDEX") || s.IsWordAt(i, "SEQUENCE") || s.IsWordAt(i, "VIEW")))
            Throw(kOraUnimplemented);
        Throw(kOraInvalidAlter);
    }
    ++i;
    TableName table = ReadTableName(s, i, end);
    if (s.IsWordAt(i, "ADD"))
        AlterTableAdd(s, i + 1, table, out);
    else if (s.IsWordAt(i, "DROP"))
        AlterTableDrop(s, i + 1, table, out);
    else if (s.IsWordAt(i, "MODIFY") || s.IsWordAt(i, "RENAME"))
        Throw(kOraUnimplemented);
    else
        Throw(kOraInvalidAlter);
    out.sqlite.push_back(RefreshTemporaryDefinition(table.stored));
    out.sqlite.push_back(RegisterTemporaryObjects(table.stored));
}

void TranslateDrop(const Statement& s, Translation& out) {
    out.statementType = OCI_STMT_DROP;
    out.isDdl = true;
    const int end = s.size();
    int i = 1;
    if (s.IsWordAt(i, "TABLE")) {
        ++i;
        TableName table = ReadTableName(s, i, end);
        if (s.IsWordAt(i, "CASCADE") && s.IsWordAt(i + 1, "CONSTRAINTS"))
            i += 2;
        if (s.IsWordAt(i, "PURGE"))
            ++i;
        if (i != end)
            Throw(kOraNotProperlyEnded);
        out.sqlite.push_back("DROP TABLE " + QuoteIdentifier(table.stored));
        out.sqlite.push_back("DELETE FROM " + kBookkeeping +
                             " WHERE \"TABLE_NAME\" = " + QuoteLiteral(table.stored));
    } else if (s.IsWordAt(i, "INDEX")) {
        ++i;
        const std::string index = ReadIndexName(s, i, end);
        if (s.IsWordAt(i, "FORCE") || s.IsWordAt(i, "ONLINE"))
            ++i;
        if (i != end)
            Throw(kOraNotProperlyEnded);
        out.sqlite.push_back("DROP INDEX " + QuoteIdentifier(index));
        out.sqlite.push_back("DELETE FROM " + kBookkeeping + " WHERE \"NAME\" = " + QuoteLiteral(index) +
                             " AND \"NAME\" <> \"TABLE_NAME\"");
    } else if (s.IsWordAt(i, "VIEW")) {
        ++i;
        TableName view = ReadTableName(s, i, end);
        if (s.IsWordAt(i, "CASCADE") && s.IsWordAt(i + 1, "CONSTRAINTS"))
            i += 2;
        if (i != end)
            Throw(kOraNotProperlyEnded);
        out.sqlite.push_back("DROP VIEW " + QuoteIdentifier(view.stored));
    } else if (s.IsWordAt(i, "USER")) {
        ++i;
        out.account = Translation::Account::Drop;
        out.accountUser = ReadUserName(s, i);
        if (s.IsWordAt(i, "CASCADE"))
            ++i;
        if (i != end)
            Throw(kOraNotProperlyEnded);
    } else if (i < end &&
               (s.IsWordAt(i, "SEQUENCE") || s.IsWordAt(i, "SYNONYM") || s.IsWordAt(i, "PROCEDURE") ||
                s.IsWordAt(i, "FUNCTION") || s.IsWordAt(i, "TRIGGER") || s.IsWordAt(i, "PACKAGE"))) {
        Throw(kOraUnimplemented);
    } else {
        Throw(kOraInvalidDrop);
    }
}

void TranslateTruncate(const Statement& s, Translation& out) {
    out.isDdl = true;
    const int end = s.size();
    int i = 1;
    if (!s.IsWordAt(i, "TABLE"))
        Throw(kOraInvalidStatement);
    ++i;
    TableName table = ReadTableName(s, i, end);
    while (i < end && (s.IsWordAt(i, "DROP") || s.IsWordAt(i, "REUSE") || s.IsWordAt(i, "STORAGE")))
        ++i;
    if (i != end)
        Throw(kOraNotProperlyEnded);
    out.targetTable = table.stored;
    out.sqlite.push_back("DELETE FROM " + QuoteIdentifier(table.stored));
}

void TranslateLock(const Statement& s, Translation& out) {
    const int end = s.size();
    int i = 1;
    if (!s.IsWordAt(i, "TABLE"))
        Throw(kOraInvalidStatement);
    ++i;
    std::vector<TableName> tables;
    while (true) {
        tables.push_back(ReadTableName(s, i, end));
        if (!s.IsOperatorAt(i, ","))
            break;
        ++i;
    }
    if (!s.IsWordAt(i, "IN"))
        Throw(kOraMissingKeyword);
    ++i;
    // ROW SHARE | ROW EXCLUSIVE | SHARE UPDATE | SHARE | SHARE ROW EXCLUSIVE | EXCLUSIVE
    if (s.IsWordAt(i, "ROW") && (s.IsWordAt(i + 1, "SHARE") || s.IsWordAt(i + 1, "EXCLUSIVE")))
        i += 2;
    else if (s.IsWordAt(i, "SHARE") && s.IsWordAt(i + 1, "UPDATE"))
        i += 2;
    else if (s.IsWordAt(i, "SHARE") && s.IsWordAt(i + 1, "ROW") && s.IsWordAt(i + 2, "EXCLUSIVE"))
        i += 3;
    else if (s.IsWordAt(i, "SHARE") || s.IsWordAt(i, "EXCLUSIVE"))
        ++i;
    else
        Throw(kOraMissingKeyword);
    if (!s.IsWordAt(i, "MODE"))
        Throw(kOraMissingKeyword);
    ++i;
    if (s.IsWordAt(i, "NOWAIT")) {
        out.noWait = true;
        ++i;
    } else if (s.IsWordAt(i, "WAIT") && i + 1 < end && s.at(i + 1).kind == TokenKind::Number) {
        i += 2;
    }
    if (i != end)
        Throw(kOraNotProperlyEnded);
    out.lockTable = true;
    out.targetTable = tables.front().stored;
    for (const TableName& table : tables)
        out.sqlite.push_back("SELECT 1 FROM " + table.rendered + " LIMIT 0");
}

} // namespace ociemu::sql
