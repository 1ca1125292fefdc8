#include "SqliteErrors.h"

#include "StorageErrors.h"

#include "oci.h"
#include "sql/Translator.h"
#include "sql/functions/RaisedError.h"

#include <sqlite3.h>

#include <cctype>
#include <cstdio>
#include <vector>

namespace ociemu {
namespace {

bool StartsWith(const std::string& text, const char* prefix) {
    return text.rfind(prefix, 0) == 0;
}

std::string After(const std::string& text, const char* prefix) {
    std::string rest = text.substr(std::string(prefix).size());
    while (!rest.empty() && std::isspace(static_cast<unsigned char>(rest.back())))
        rest.pop_back();
    return rest;
}

std::vector<std::string> SplitList(const std::string& list) {
    std::vector<std::string> items;
    std::string item;
    for (char c : list) {
        if (c == ',') {
            items.push_back(item);
            item.clear();
        } else if (c != ' ' || !item.empty()) {
            item += c;
        }
    }
    if (!item.empty())
        items.push_back(item);
    return items;
}

// A string literal (the pragma functions take names as text).
std::string QuoteSql(const std::string& name) {
    std::string out = "'";
    for (char c : name) {
        out += c;
        if (c == '\'')
            out += '\'';
    }
    return out + "'";
}

// Oracle names the index behind a key constraint after the constraint; SQLite's own indexes of
// PRIMARY KEY / UNIQUE get a system-style name.
std::string ConstraintName(const std::string& indexName, int rootPage) {
    if (StartsWith(indexName, "sqlite_autoindex_")) {
        char name[32];
        std::snprintf(name, sizeof name, "SYS_C%07d", rootPage);
        return name;
    }
    return sql::ShownName(indexName);
}

// "UNIQUE constraint failed: T.A, T.B" -> the unique index of T over exactly A, B.
std::string UniqueIndexName(sqlite3* db, const std::string& columnList) {
    std::vector<std::string> qualified = SplitList(columnList);
    if (qualified.empty())
        return "UNKNOWN";
    std::string table = qualified[0].substr(0, qualified[0].find('.'));
    std::vector<std::string> columns;
    for (const std::string& q : qualified)
        columns.push_back(q.substr(q.find('.') + 1));

    std::string found = "UNKNOWN";
    sqlite3_stmt* list = nullptr;
    // The root page is the one the data dictionary numbers the name with: main's, or for an
    // index of a temporary table 5000000 past its TEMP root page.
    std::string sql =
        "SELECT il.name, il.\"unique\", COALESCE((SELECT m.rootpage FROM main.sqlite_schema m "
        "WHERE m.type = 'index' AND m.name = il.name), 5000000 + (SELECT m.rootpage FROM "
        "temp.sqlite_schema m WHERE m.type = 'index' AND m.name = il.name)) FROM pragma_index_list(" +
        QuoteSql(table) + ") il";
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &list, nullptr) != SQLITE_OK) {
        sqlite3_finalize(list);
        return found;
    }
    while (sqlite3_step(list) == SQLITE_ROW) {
        std::string index = reinterpret_cast<const char*>(sqlite3_column_text(list, 0));
        if (sqlite3_column_int(list, 1) == 0)
            continue;
        int rootPage = sqlite3_column_int(list, 2);
        std::vector<std::string> indexColumns;
        sqlite3_stmt* info = nullptr;
        std::string infoSql = "SELECT name FROM pragma_index_info(" + QuoteSql(index) + ") ORDER BY seqno";
        if (sqlite3_prepare_v2(db, infoSql.c_str(), -1, &info, nullptr) == SQLITE_OK) {
            while (sqlite3_step(info) == SQLITE_ROW) {
                const unsigned char* name = sqlite3_column_text(info, 0);
                indexColumns.push_back(name ? reinterpret_cast<const char*>(name) : "");
            }
        }
        sqlite3_finalize(info);
        if (indexColumns == columns) {
            found = ConstraintName(index, rootPage);
            break;
        }
    }
    sqlite3_finalize(list);
    return found;
}

// Queries and data changes reach SQLite with every name resolved against the dictionary; the
// definitions (DROP, CREATE of a taken name, ALTER TABLE ADD ... NOT NULL) still leave these
// checks to SQLite, whose message is then the only report of them.
bool DefinitionNameError(const std::string& message, OraError& out) {
    if (StartsWith(message, "no such table: ") || StartsWith(message, "no such view: "))
        out = Ora(942);
    else if (StartsWith(message, "no such index: "))
        out = Ora(1418);
    else if (message.find("already exists") != std::string::npos || StartsWith(message, "there is already "))
        out = Ora(955); // "there is already a table named X" / "... an index named X"
    else if (StartsWith(message, "Cannot add a NOT NULL column with default value NULL"))
        out = Ora(1758);
    else
        return false;
    return true;
}

OraError FromMessage(sqlite3* db, int extended, const std::string& message, const std::string& schema,
                     unsigned short statementType) {
    OraError storage;
    if (StorageError(db, extended, schema, "", storage))
        return storage;

    switch (extended) {
    case SQLITE_CONSTRAINT_UNIQUE:
    case SQLITE_CONSTRAINT_PRIMARYKEY:
        if (statementType == OCI_STMT_CREATE || statementType == OCI_STMT_ALTER)
            return Ora(1452); // CREATE UNIQUE INDEX or ADD CONSTRAINT over rows that repeat a key
        return Ora(1, {schema, UniqueIndexName(db, After(message, "UNIQUE constraint failed: "))});
    case SQLITE_CONSTRAINT_NOTNULL: {
        std::string column = After(message, "NOT NULL constraint failed: ");
        std::string target = QuoteQualified(schema + "." + sql::ShownName(column));
        return Ora(statementType == OCI_STMT_UPDATE ? 1407 : 1400, {target});
    }
    case SQLITE_CONSTRAINT_CHECK:
        return Ora(2290, {schema, After(message, "CHECK constraint failed: ")});
    case SQLITE_CONSTRAINT_FOREIGNKEY:
        return Ora(statementType == OCI_STMT_DELETE ? 2292 : 2291, {schema, "FOREIGN_KEY"});
    case SQLITE_BUSY_SNAPSHOT:
        return Ora(60);
    default:
        break;
    }
    switch (extended & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return Ora(54);
    case SQLITE_INTERRUPT:
        return Ora(1013);
    case SQLITE_READONLY:
        return Ora(16000);
    case SQLITE_MISMATCH:
        return Ora(932, {"NUMBER", "CHAR"});
    default:
        break;
    }

    OraError named;
    if (DefinitionNameError(message, named))
        return named;

    char code[16];
    std::snprintf(code, sizeof code, "sqlite%d", extended);
    return Ora(600, {code, message});
}

} // namespace

OraError OraFromSqlite(sqlite3* db, int rc, const std::string& schema, unsigned short statementType) {
    sql::SqlError raised;
    if ((rc & 0xff) == SQLITE_ERROR && sql::functions::TakeRaisedError(db, raised))
        return OraWithMessage(raised.oraCode, raised.message);
    int extended = db != nullptr ? sqlite3_extended_errcode(db) : rc;
    if ((extended & 0xff) != (rc & 0xff))
        extended = rc;
    std::string message = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    return FromMessage(db, extended, message, schema, statementType);
}

} // namespace ociemu
