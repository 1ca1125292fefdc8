// Names: Oracle's reserved words are refused as unquoted names (ORA-00903 for a table, ORA-00904
// for a column) and work quoted; every other keyword is an ordinary identifier in every position
// (table, column, alias, qualified name, select list, WHERE, GROUP BY, ORDER BY, SET, INSERT list).
#include "OracleCases.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace oraclecases {
namespace {

const char* const kReserved = "sqlrf/Oracle-SQL-Reserved-Words.html";
const char* const kNaming = "sqlrf/Database-Object-Names-and-Qualifiers.html";
const char* const kQuoted = "sqlrf/Database-Object-Names-and-Qualifiers.html (quoted identifiers)";

// Words of Oracle's reserved-word list.
const char* const kReservedWords[] = {
    "DATE",    "LEVEL",  "NUMBER",  "SIZE",    "MODE",    "ROWS",     "START",    "SESSION",    "FILE",
    "ACCESS",  "UID",    "USER",    "ROW",     "LONG",    "RAW",      "COMMENT",  "GROUP",      "ORDER",
    "OPTION",  "PRIOR",  "SELECT",  "TABLE",   "INDEX",   "RESOURCE", "SHARE",    "ONLINE",     "NOWAIT",
    "SYSDATE", "ROWNUM", "VALUES",  "CHAR",    "INTEGER", "VIEW",     "WHENEVER", "SUCCESSFUL", "INCREMENT",
    "INITIAL", "PUBLIC", "SYNONYM", "TRIGGER", "VALIDATE"};

// Keywords that are not on the list: ordinary names.
const char* const kKeywords[] = {"MODEL",  "OFFSET", "TYPE",     "VALUE",  "NAME",   "KEY",      "TEXT",
                                 "STATUS", "COUNT",  "POSITION", "RESULT", "DATA",   "YEAR",     "MONTH",
                                 "DAY",    "FIRST",  "LAST",     "NEXT",   "NULLS",  "PERCENT",  "TIES",
                                 "LIMIT",  "LOCKED", "SKIP",     "WAIT",   "ESCAPE", "LEFT",     "RIGHT",
                                 "ZONE",   "RANGE",  "REPLACE",  "MERGE",  "ROLE",   "DEFERRED", "SUBSTR"};

std::vector<Case> ReservedWordCases() {
    std::vector<Case> cases;
    for (const std::string w : kReservedWords) {
        cases.push_back({kReserved, "CREATE TABLE T (" + w + " NUMBER)", Fails(904, "invalid identifier")});
        cases.push_back({kReserved, "CREATE TABLE " + w + " (A NUMBER)", Fails(903, "invalid table name")});
        cases.push_back(
            {kQuoted,
             "SELECT \"" + w + "\" FROM \"" + w + "\" WHERE \"" + w + "\" = 1",
             Gives({{"1"}}),
             {"CREATE TABLE \"" + w + "\" (\"" + w + "\" NUMBER)", "INSERT INTO \"" + w + "\" VALUES (1)"}});
    }
    return cases;
}

// Every position a name can take, for one keyword as a table name and one as a column name.
std::vector<Case> KeywordCases() {
    std::vector<Case> cases;
    for (const std::string w : kKeywords) {
        const std::string table = "CREATE TABLE " + w + " (ID NUMBER, " + w + " VARCHAR2(10))";
        const std::vector<std::string> setup = {table,
                                                "INSERT INTO " + w + " (ID, " + w + ") VALUES (1, 'a')",
                                                "INSERT INTO " + w + " VALUES (2, 'b')"};
        cases.push_back({kNaming, table, Changes(0)});
        cases.push_back(
            {kNaming, "SELECT " + w + " FROM " + w + " ORDER BY " + w, Gives({{"a"}, {"b"}}), setup});
        cases.push_back({kNaming,
                         "SELECT " + w + "." + w + ", " + w + ".ID FROM " + w + " WHERE " + w + " = 'b'",
                         Gives({{"b", "2"}}), setup});
        cases.push_back({kNaming,
                         "SELECT X." + w + " FROM " + w + " X WHERE X." + w + " IN ('a') ORDER BY X." + w,
                         Gives({{"a"}}), setup});
        cases.push_back({kNaming, "SELECT " + w + ", COUNT(*) FROM " + w + " GROUP BY " + w + " ORDER BY 1",
                         Gives({{"a", "1"}, {"b", "1"}}), setup});
        cases.push_back({kNaming, "SELECT ID " + w + " FROM " + w + " ORDER BY " + w + " DESC",
                         Gives({{"2"}, {"1"}}), setup});
        cases.push_back(
            {kNaming, "SELECT ID AS " + w + " FROM " + w + " WHERE ID = 1", Gives({{"1"}}), setup});
        cases.push_back({kNaming, "UPDATE " + w + " SET " + w + " = 'c' WHERE " + w + " = 'a'",
                         Changes(1, ("SELECT " + w + " FROM " + w + " ORDER BY ID").c_str(), {{"c"}, {"b"}}),
                         setup});
        cases.push_back({kNaming, "DELETE FROM " + w + " WHERE " + w + " LIKE 'b%'", Changes(1), setup});
        cases.push_back({kNaming,
                         "SELECT " + w + " FROM " + w + " WHERE ID = 2 ORDER BY ID FETCH FIRST 1 ROWS ONLY",
                         Gives({{"b"}}), setup});
        cases.push_back({kNaming, "SELECT MAX(" + w + ") FROM " + w, Gives({{"b"}}), setup});
    }
    return cases;
}

TEST(OracleCases, ReservedWords) {
    RunTable("reserved words", {}, ReservedWordCases());
}

TEST(OracleCases, KeywordsAsNames) {
    RunTable("keywords as names", {}, KeywordCases());
}

} // namespace
} // namespace oraclecases
