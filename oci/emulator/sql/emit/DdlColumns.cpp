// Column definitions: Oracle's type as the SQLite declared type, and the constraints and
// triggers that make SQLite keep values as Oracle does.
#include "DdlParts.h"

#include "../SqlNames.h"

namespace ociemu::sql::emit {
namespace {

using Kind = OracleColumnType::Kind;

// The constraint that enforces the column's Oracle type: length, number and date checks.
std::string TypeCheck(const ColumnSql& c, const std::string& table) {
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

// Oracle rounds a value to its NUMBER column's scale on the way in; SQLite keeps what it is
// given, so a trigger after each insert and each update of the column rounds the stored value
// (its type check has already checked the precision of the rounded value). Only rows whose
// value is not already rounded are written again.
const char* const kRoundingEvents[] = {"I", "U"};

std::string RoundingTriggerName(const std::string& table, const std::string& column, const char* event) {
    return std::string(kBookkeepingPrefix) + "ROUND$" + table + "$" + column + "$" + event;
}

} // namespace

std::string SqliteNameOf(const tree::Name& name) {
    return SqliteName(name.stored);
}

std::string QuotedNames(const std::vector<std::string>& sqliteNames) {
    std::string text;
    for (const std::string& name : sqliteNames)
        text += (text.empty() ? "" : ", ") + QuoteIdentifier(name);
    return text;
}

std::string ColumnDefinitionSql(const ColumnSql& c, const std::string& table) {
    std::string sql = QuoteIdentifier(c.name) + " " + QuoteIdentifier(DeclaredTypeText(c.type));
    if (!c.defaultSql.empty())
        sql += " DEFAULT (" + c.defaultSql + ")";
    if (c.notNull)
        sql += " NOT NULL";
    if (c.primaryKey)
        sql += " PRIMARY KEY";
    if (c.unique)
        sql += " UNIQUE";
    for (const std::string& check : c.checks)
        sql += " " + check;
    const std::string typeCheck = TypeCheck(c, table);
    if (!typeCheck.empty())
        sql += " " + typeCheck;
    return sql;
}

std::vector<std::string> RoundingTriggers(const ColumnSql& c, const std::string& table) {
    if (c.type.kind != Kind::Number || (!c.type.precision && !c.type.scale))
        return {};
    const std::string column = QuoteIdentifier(c.name);
    const std::string rounded =
        "OCIEMU$ROUND_TO_SCALE(NEW." + column + ", " + std::to_string(c.type.scale.value_or(0)) + ")";
    std::vector<std::string> triggers;
    for (const char* event : kRoundingEvents)
        triggers.push_back("CREATE TRIGGER " + QuoteIdentifier(RoundingTriggerName(table, c.name, event)) +
                           (event[0] == 'I' ? " AFTER INSERT ON " : " AFTER UPDATE OF " + column + " ON ") +
                           QuoteIdentifier(table) + " WHEN NEW." + column + " IS NOT " + rounded +
                           " BEGIN UPDATE " + QuoteIdentifier(table) + " SET " + column + " = " + rounded +
                           " WHERE rowid = NEW.rowid; END");
    return triggers;
}

std::vector<std::string> DropRoundingTriggers(const std::string& table, const std::string& column) {
    std::vector<std::string> statements;
    for (const char* event : kRoundingEvents) {
        const std::string name = RoundingTriggerName(table, column, event);
        statements.push_back("DROP TRIGGER IF EXISTS " + QuoteIdentifier(name));
        statements.push_back(ForgetTemporaryIndex(name));
    }
    return statements;
}

std::string UniqueIndexSql(const std::string& index, const std::string& table,
                           const std::vector<std::string>& columns) {
    return "CREATE UNIQUE INDEX " + QuoteIdentifier(index) + " ON " + QuoteIdentifier(table) + " (" +
           QuotedNames(columns) + ")";
}

} // namespace ociemu::sql::emit
