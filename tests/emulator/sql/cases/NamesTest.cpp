// Names: Oracle's reserved words are refused as unquoted names (ORA-00903 for a table, ORA-00904
// for a column) and work quoted; unquoted names are upper-cased, quoted ones kept as written.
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

TEST(OracleCases, ReservedWords) {
    RunTable("reserved words", {}, ReservedWordCases());
}

// Unquoted names are stored upper-case; quoted names exactly as written; names may hold $, # and _.
TEST(OracleCases, NameForms) {
    const char* const kDescribeNames = "sqlrf/SELECT.html (c_alias); lnoci Describing Select-List Items";
    RunTable(
        "name forms", {"CREATE TABLE T (ID NUMBER, LAST_NAME VARCHAR2(10))", "INSERT INTO T VALUES (1, 'x')"},
        {
            {kQuoted,
             "SELECT * FROM \"Mixed\"",
             Gives({{"1"}}),
             {"CREATE TABLE \"Mixed\" (A NUMBER)", "INSERT INTO \"Mixed\" VALUES (1)"}},
            {kQuoted, "SELECT * FROM MIXED", Fails(942), {"CREATE TABLE \"Mixed\" (A NUMBER)"}},
            {kQuoted, "SELECT * FROM \"t\"", Fails(942)},
            {kQuoted, "SELECT * FROM \"T\"", Gives({{"1", "x"}})},
            {kQuoted, "SELECT \"id\" FROM T", Fails(904)},
            {kQuoted, "SELECT \"ID\", id, Id FROM t", Gives({{"1", "1", "1"}})},
            {kQuoted,
             "SELECT \"a b\" FROM \"Odd Table\"",
             Gives({{"2"}}),
             {"CREATE TABLE \"Odd Table\" (\"a b\" NUMBER)", "INSERT INTO \"Odd Table\" VALUES (2)"}},
            {kNaming,
             "SELECT A#, B$, C_1 FROM T$1",
             Gives({{"1", "2", "3"}}),
             {"CREATE TABLE T$1 (A# NUMBER, B$ NUMBER, C_1 NUMBER)", "INSERT INTO T$1 VALUES (1, 2, 3)"}},
            {kNaming, "CREATE TABLE 1T (A NUMBER)", Fails(903)},
            {kNaming, "CREATE TABLE T2 (1A NUMBER)", Fails(904)},
            {kNaming, "CREATE TABLE _T (A NUMBER)", Fails(911)},
            {kDescribeNames, "SELECT ID, LAST_NAME AS \"Name\", LAST_NAME nick, T.ID tid FROM T",
             Gives({{"1", "x", "x", "1"}}).Naming({"ID", "Name", "NICK", "TID"})},
            {kDescribeNames, "SELECT t.last_name FROM t", Gives({{"x"}}).Naming({"LAST_NAME"})},
            {kDescribeNames,
             "SELECT \"Mixed\".A FROM \"Mixed\"",
             Gives({}).Naming({"A"}),
             {"CREATE TABLE \"Mixed\" (A NUMBER)"}},
        });
}

} // namespace
} // namespace oraclecases
