// The data dictionary views, queried with the catalogue's own query texts, verbatim.
#include "SqlTestSession.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>

namespace ociemu::sql::test {
namespace {

// The catalogue's texts: the caller's values are embedded with their quotes doubled.
std::string Escaped(const std::string& value) {
    std::string out;
    for (char c : value)
        out += c == '\'' ? std::string("''") : std::string(1, c);
    return out;
}
std::string TablesQuery(const std::string& pattern) {
    return "SELECT TABLE_NAME FROM USER_TABLES WHERE TABLE_NAME LIKE '" + Escaped(pattern) + "'";
}
std::string ProbeQuery(const std::string& table, const std::string& columns) {
    return std::string("SELECT") + (columns.empty() ? " *" : " " + columns) + " FROM " + table +
           " WHERE 0 = 1";
}
std::string ColumnsQuery(const std::string& table, const std::string& column = "") {
    std::string sql =
        "SELECT COLUMN_NAME, DATA_TYPE, DATA_LENGTH, CHAR_LENGTH FROM USER_TAB_COLUMNS WHERE TABLE_NAME = '" +
        Escaped(table) + "'";
    if (!column.empty())
        sql += " AND COLUMN_NAME = '" + Escaped(column) + "'";
    return sql;
}
std::string IndexesQuery(const std::string& table, const std::string& index = "") {
    std::string sql = "SELECT USER_INDEXES.INDEX_NAME, USER_INDEXES.UNIQUENESS, COLUMN_NAME FROM "
                      "USER_IND_COLUMNS INNER JOIN "
                      "USER_INDEXES ON USER_IND_COLUMNS.TABLE_NAME = USER_INDEXES.TABLE_NAME AND "
                      "USER_IND_COLUMNS.INDEX_NAME = "
                      "USER_INDEXES.INDEX_NAME WHERE USER_INDEXES.TABLE_NAME='" +
                      Escaped(table) + "'";
    if (!index.empty())
        sql += " AND USER_INDEXES.INDEX_NAME = '" + Escaped(index) + "'";
    return sql + " ORDER BY USER_INDEXES.INDEX_NAME ASC, COLUMN_POSITION ASC";
}

Rows Sorted(Rows rows) {
    std::sort(rows.begin(), rows.end());
    return rows;
}

class Dictionary : public testing::Test {
protected:
    void SetUp() override {
        session.Exec(
            "CREATE TABLE EVERY_TYPE (ID NUMBER(38) NOT NULL, N32 VARCHAR2(32 BYTE), NB VARCHAR2(40 BYTE), "
            "W VARCHAR2(10 CHAR), WIDE VARCHAR2(1001 CHAR), PLAIN VARCHAR2(7), NUM NUMBER, NUM9 NUMBER(9), "
            "NUM92 NUMBER(9,2), INTG INTEGER, F FLOAT, D DATE, B BLOB, C CLOB, TS TIMESTAMP(6), "
            "CONSTRAINT EVERY_TYPE_PK PRIMARY KEY (ID)) LOB (B, C) STORE AS (ENABLE STORAGE IN ROW CACHE)");
        session.Exec("CREATE INDEX EVERY_TYPE_D ON EVERY_TYPE (D, ID, NUM)");
        session.Exec("CREATE TABLE KEYS (A NUMBER PRIMARY KEY, B VARCHAR2(5) UNIQUE, C NUMBER)");
        session.Exec("CREATE TABLE \"IT'S\" (\"A'B\" VARCHAR2(3))");
        session.Exec("CREATE GLOBAL TEMPORARY TABLE SCRATCH (K NUMBER(10), V VARCHAR2(20 CHAR)) ON COMMIT "
                     "PRESERVE ROWS");
        session.Exec("CREATE UNIQUE INDEX SCRATCH_K ON SCRATCH (K)");
        // The emulator's and SQLite's own tables.
        session.Raw("CREATE TABLE \"OCIEMU$USERS\" (NAME TEXT)");
        session.Raw("ANALYZE");
    }
    SqlTestSession session;
};

TEST_F(Dictionary, TablesAreListedWithoutBookkeeping) {
    Rows all = Sorted(session.Query(TablesQuery("%")));
    EXPECT_EQ(all, MakeRows({{"EVERY_TYPE"}, {"IT'S"}, {"KEYS"}, {"SCRATCH"}})) << Show(all);
}

TEST_F(Dictionary, TablePatternsAreCaseSensitiveAndTakeQuotes) {
    EXPECT_EQ(session.Query(TablesQuery("EVERY%")), MakeRows({{"EVERY_TYPE"}}));
    EXPECT_EQ(session.Query(TablesQuery("every%")), Rows{});
    EXPECT_EQ(session.Query(TablesQuery("Every_Type")), Rows{});
    EXPECT_EQ(session.Query(TablesQuery("IT'S")), MakeRows({{"IT'S"}}));
    EXPECT_EQ(session.Query(TablesQuery("K_YS")), MakeRows({{"KEYS"}}));
}

TEST_F(Dictionary, ColumnsCarryOraclesValues) {
    Rows rows = Sorted(session.Query(ColumnsQuery("EVERY_TYPE")));
    EXPECT_EQ(rows, Sorted(MakeRows({{"ID", "NUMBER", "22", "0"},
                                     {"N32", "VARCHAR2", "32", "32"},
                                     {"NB", "VARCHAR2", "40", "40"},
                                     {"W", "VARCHAR2", "40", "10"},
                                     {"WIDE", "VARCHAR2", "4000", "1001"},
                                     {"PLAIN", "VARCHAR2", "7", "7"},
                                     {"NUM", "NUMBER", "22", "0"},
                                     {"NUM9", "NUMBER", "22", "0"},
                                     {"NUM92", "NUMBER", "22", "0"},
                                     {"INTG", "NUMBER", "22", "0"},
                                     {"F", "FLOAT", "22", "0"},
                                     {"D", "DATE", "7", "0"},
                                     {"B", "BLOB", "4000", "0"},
                                     {"C", "CLOB", "4000", "0"},
                                     {"TS", "TIMESTAMP(6)", "11", "0"}})))
        << Show(rows);
}

TEST_F(Dictionary, ColumnsOfOneColumnAndOfQuotedNames) {
    EXPECT_EQ(session.Query(ColumnsQuery("EVERY_TYPE", "W")), MakeRows({{"W", "VARCHAR2", "40", "10"}}));
    EXPECT_EQ(session.Query(ColumnsQuery("EVERY_TYPE", "NOPE")), Rows{});
    EXPECT_EQ(session.Query(ColumnsQuery("NO_SUCH_TABLE")), Rows{});
    EXPECT_EQ(session.Query(ColumnsQuery("IT'S")), MakeRows({{"A'B", "VARCHAR2", "3", "3"}}));
    EXPECT_EQ(session.Query(ColumnsQuery("SCRATCH")),
              MakeRows({{"K", "NUMBER", "22", "0"}, {"V", "VARCHAR2", "80", "20"}}));
}

TEST_F(Dictionary, PrecisionScaleNullabilityAndPositions) {
    Rows rows = session.Query(
        "SELECT COLUMN_NAME, DATA_PRECISION, DATA_SCALE, NULLABLE, COLUMN_ID FROM USER_TAB_COLUMNS "
        "WHERE TABLE_NAME = 'EVERY_TYPE' AND COLUMN_NAME IN ('ID', 'N32', 'NUM', 'NUM9', 'NUM92', "
        "'INTG', 'F', 'TS') ORDER BY COLUMN_ID");
    EXPECT_EQ(rows, MakeRows({{"ID", "38", "0", "N", "1"},
                              {"N32", nullptr, nullptr, "Y", "2"},
                              {"NUM", nullptr, nullptr, "Y", "7"},
                              {"NUM9", "9", "0", "Y", "8"},
                              {"NUM92", "9", "2", "Y", "9"},
                              {"INTG", nullptr, "0", "Y", "10"},
                              {"F", "126", nullptr, "Y", "11"},
                              {"TS", nullptr, "6", "Y", "15"}}))
        << Show(rows);
}

TEST_F(Dictionary, NumbersComeOutAsIntegers) {
    Rows rows =
        session.Raw("SELECT DISTINCT typeof(DATA_LENGTH), typeof(CHAR_LENGTH), typeof(COLUMN_ID) FROM "
                    "USER_TAB_COLUMNS WHERE TABLE_NAME = 'EVERY_TYPE'");
    EXPECT_EQ(rows, MakeRows({{"integer", "integer", "integer"}})) << Show(rows);
    rows = session.Raw("SELECT DISTINCT typeof(COLUMN_POSITION) FROM USER_IND_COLUMNS");
    EXPECT_EQ(rows, MakeRows({{"integer"}})) << Show(rows);
}

TEST_F(Dictionary, IndexesInKeyOrder) {
    Rows rows = session.Query(IndexesQuery("EVERY_TYPE"));
    EXPECT_EQ(rows, MakeRows({{"EVERY_TYPE_D", "NONUNIQUE", "D"},
                              {"EVERY_TYPE_D", "NONUNIQUE", "ID"},
                              {"EVERY_TYPE_D", "NONUNIQUE", "NUM"},
                              {"EVERY_TYPE_PK", "UNIQUE", "ID"}}))
        << Show(rows);
    EXPECT_EQ(session.Query(IndexesQuery("EVERY_TYPE", "EVERY_TYPE_PK")),
              MakeRows({{"EVERY_TYPE_PK", "UNIQUE", "ID"}}));
    EXPECT_EQ(session.Query(IndexesQuery("SCRATCH")), MakeRows({{"SCRATCH_K", "UNIQUE", "K"}}));
    EXPECT_EQ(session.Query(IndexesQuery("NO_SUCH_TABLE")), Rows{});
}

// Constraint indexes carry system names: SYS_C and seven digits of the index's root page.
TEST_F(Dictionary, ConstraintIndexesHaveSystemNames) {
    Rows rows = session.Query(IndexesQuery("KEYS"));
    ASSERT_EQ(rows.size(), 2u) << Show(rows);
    Rows expected = session.Raw("SELECT printf('SYS_C%07d', rootpage), 'UNIQUE', name FROM sqlite_master "
                                "WHERE tbl_name = 'KEYS' AND type = 'index' ORDER BY 1");
    ASSERT_EQ(expected.size(), 2u);
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_TRUE(std::regex_match(*rows[i][0], std::regex("SYS_C[0-9]{7}"))) << *rows[i][0];
        EXPECT_EQ(rows[i][0], expected[i][0]);
        EXPECT_EQ(rows[i][1], Value("UNIQUE"));
    }
    EXPECT_EQ(Sorted(Rows{{rows[0][2]}, {rows[1][2]}}), MakeRows({{"A"}, {"B"}}));
}

TEST_F(Dictionary, TableProbes) {
    EXPECT_TRUE(session.Run(ProbeQuery("every_type", "")).ok);
    EXPECT_TRUE(session.Run(ProbeQuery("EVERY_TYPE", "ID, num, D")).ok);
    EXPECT_TRUE(session.Run(ProbeQuery("SCRATCH", "K")).ok);
    Outcome missingTable = session.Run(ProbeQuery("EVERY_TYPO", ""));
    EXPECT_FALSE(missingTable.ok);
    EXPECT_EQ(missingTable.oraCode, 942);
    Outcome missingColumn = session.Run(ProbeQuery("EVERY_TYPE", "ID, NUMM"));
    EXPECT_FALSE(missingColumn.ok);
    EXPECT_EQ(missingColumn.message, "\"NUMM\": invalid identifier");
    EXPECT_FALSE(session.Run(ProbeQuery("OCIEMU$USERS", "")).ok);
}

TEST_F(Dictionary, FollowsSchemaChanges) {
    session.Exec("ALTER TABLE KEYS ADD (N VARCHAR2(40 CHAR))");
    EXPECT_EQ(session.Query(ColumnsQuery("KEYS", "N")), MakeRows({{"N", "VARCHAR2", "160", "40"}}));
    session.Exec("ALTER TABLE KEYS DROP COLUMN C");
    EXPECT_EQ(session.Query(ColumnsQuery("KEYS", "C")), Rows{});
    session.Exec("DROP INDEX EVERY_TYPE_D");
    EXPECT_EQ(session.Query(IndexesQuery("EVERY_TYPE")), MakeRows({{"EVERY_TYPE_PK", "UNIQUE", "ID"}}));
    session.Exec("DROP TABLE \"IT'S\"");
    session.Exec("DROP TABLE SCRATCH");
    EXPECT_EQ(Sorted(session.Query(TablesQuery("%"))), MakeRows({{"EVERY_TYPE"}, {"KEYS"}}));
}

} // namespace
} // namespace ociemu::sql::test
