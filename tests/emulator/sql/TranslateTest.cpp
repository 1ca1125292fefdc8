// Translate: the SQLite text written for Oracle statements, the errors Oracle would give,
// and what the OCI layer learns about each statement.
#include "Translator.h"

#include "oci.h"

#include "CaseName.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace ociemu::sql {
namespace {

struct TextCase {
    const char* oracle;
    const char* sqlite; // the statement written (the main one for DDL, see DdlText)
};

// Printed by its text, so that test listings show no bytes of the case.
inline void PrintTo(const TextCase& c, std::ostream* os) {
    *os << ociemu::test::NamePiece(c.oracle);
}

std::string Translated(const std::string& oracle) {
    Translation t;
    SqlError e;
    if (!Translate(oracle, t, e))
        return "ORA-" + std::to_string(e.oraCode) + ": " + e.message;
    std::string text;
    for (const std::string& s : t.sqlite)
        text += (text.empty() ? "" : "\n") + s;
    return text;
}

class QueryText : public testing::TestWithParam<TextCase> {};

TEST_P(QueryText, IsWritten) {
    EXPECT_EQ(Translated(GetParam().oracle), GetParam().sqlite) << GetParam().oracle;
}

INSTANTIATE_TEST_SUITE_P(
    Queries, QueryText,
    testing::Values(
        // Names upper-cased, quoted names and literals kept, Oracle's NULL order added.
        TextCase{"select a, b from t where a > 1 order by b",
                 "SELECT A, B FROM T WHERE A > 1 ORDER BY B NULLS LAST"},
        TextCase{"SELECT \"Mixed\", 'it''s', 'Select a from b' FROM T ORDER BY 1 DESC",
                 // A quoted name with lower-case letters is stored with its letters' cases.
                 "SELECT \"Mixed\x1f"
                 "01111\", 'it''s', 'Select a from b' FROM T ORDER BY 1 DESC NULLS FIRST"},
        TextCase{"SELECT A FROM T ORDER BY A NULLS FIRST, B DESC NULLS LAST",
                 "SELECT A FROM T ORDER BY A NULLS FIRST, B DESC NULLS LAST"},
        TextCase{"SELECT A /* ; 'x */ FROM T -- where", "SELECT A FROM T"},
        // Placeholders: numbered by first appearance, one number per name whatever its case.
        TextCase{"SELECT * FROM T WHERE A = :a AND B = :A AND C = :b AND D = ':c'",
                 "SELECT * FROM T WHERE A = ?1 AND B = ?1 AND C = ?2 AND D = ':c'"},
        // '' is NULL; DATE literals become the stored text.
        TextCase{"SELECT NVL(A, '') FROM T WHERE B = ''", "SELECT NVL(A, NULL) FROM T WHERE B = NULL"},
        TextCase{"SELECT DATE '2020-01-31' FROM DUAL",
                 "SELECT '2020-01-31 00:00:00' FROM (SELECT 'X' AS DUMMY) DUAL"},
        TextCase{"SELECT SYSDATE, USER, CURRENT_DATE FROM DUAL",
                 "SELECT SYSDATE(), USER(), SYSDATE() FROM (SELECT 'X' AS DUMMY) DUAL"},
        TextCase{"SELECT D.DUMMY FROM DUAL D", "SELECT D.DUMMY FROM (SELECT 'X' AS DUMMY) D"},
        // || at the precedence of + and -, with Oracle's NULL rule; exact division.
        TextCase{"SELECT a || b || 'c', a + b || c, 'n' || 2 * 3, 1 - 2 - 3 FROM t",
                 "SELECT OCIEMU$CONCAT(A, B, 'c'), OCIEMU$CONCAT((A + B), C), OCIEMU$CONCAT('n', 2 * 3), 1 - "
                 "2 - 3 FROM T"},
        TextCase{"SELECT a || b x, c FROM t", "SELECT OCIEMU$CONCAT(A, B) X, C FROM T"},
        TextCase{"SELECT a / b, a * b / (c + 1), f(a) / -t.b * 2, a / b / c FROM t",
                 "SELECT OCIEMU$DIVIDE(A, B), OCIEMU$DIVIDE(A * B, (C + 1)), OCIEMU$DIVIDE(F(A), -T.B) * 2, "
                 "OCIEMU$DIVIDE(OCIEMU$DIVIDE(A, B), C) FROM T"},
        TextCase{"SELECT TRIM(LEADING 'x' FROM a), TRIM(BOTH FROM a), TRIM(a), EXTRACT(YEAR FROM d) FROM t",
                 "SELECT OCIEMU$TRIM('L', 'x', A), OCIEMU$TRIM('B', ' ', A), TRIM(A), OCIEMU$EXTRACT('YEAR', "
                 "D) FROM T"},
        TextCase{"SELECT CASE K WHEN 1 THEN 'a' WHEN 2 THEN 'b' ELSE NULL END AS X FROM T",
                 "SELECT CASE K WHEN 1 THEN 'a' WHEN 2 THEN 'b' ELSE NULL END AS X FROM T"},
        TextCase{"select a from t where a ^= 1 and b ~= 2 and c != 3",
                 "SELECT A FROM T WHERE A <> 1 AND B <> 2 AND C != 3"},
        // Names SQLite reserves but Oracle does not are quoted.
        TextCase{"SELECT limit, x#, \"Limit\" FROM t", "SELECT \"LIMIT\", \"X#\", \"Limit\x1f"
                                                       "01111\" FROM T"},
        // Set operations: MINUS is EXCEPT; bracketed members become derived tables.
        TextCase{"SELECT A FROM T UNION ALL SELECT B FROM U MINUS SELECT C FROM V ORDER BY 1",
                 "SELECT A FROM T UNION ALL SELECT B FROM U EXCEPT SELECT C FROM V ORDER BY 1 NULLS LAST"},
        TextCase{"(SELECT 1 FROM DUAL) UNION (SELECT 2 FROM DUAL)",
                 "SELECT * FROM (SELECT 1 FROM (SELECT 'X' AS DUMMY) DUAL) UNION SELECT * FROM (SELECT 2 "
                 "FROM (SELECT "
                 "'X' AS DUMMY) DUAL)"},
        TextCase{"WITH x AS (SELECT 1 AS a FROM dual) SELECT a FROM x INTERSECT SELECT 2 FROM dual",
                 "WITH X AS (SELECT 1 AS A FROM (SELECT 'X' AS DUMMY) DUAL) SELECT A FROM X INTERSECT SELECT "
                 "2 FROM "
                 "(SELECT 'X' AS DUMMY) DUAL"},
        // ROWNUM: a plain limit where no grouping or sorting follows ...
        TextCase{"SELECT A FROM T WHERE (B = 1) AND ROWNUM <= 10 ", "SELECT A FROM T WHERE (B = 1) LIMIT 10"},
        // A limit beyond any row count limits nothing.
        TextCase{"SELECT A FROM T WHERE ROWNUM <= 1E30", "SELECT A FROM T LIMIT 9223372036854775807"},
        TextCase{"SELECT * FROM T WHERE ROWNUM <= :n", "SELECT * FROM T LIMIT MAX(CAST(?1 AS INTEGER), 0)"},
        TextCase{"SELECT a FROM t WHERE a BETWEEN 1 AND 5 AND ROWNUM < 3",
                 "SELECT A FROM T WHERE A BETWEEN 1 AND 5 LIMIT 2"},
        TextCase{"SELECT a FROM t WHERE 5 >= ROWNUM", "SELECT A FROM T LIMIT 5"},
        TextCase{"SELECT a FROM t WHERE ROWNUM = 2", "SELECT A FROM T LIMIT 0"},
        TextCase{"SELECT a FROM t WHERE ROWNUM > 0 AND b = 1", "SELECT A FROM T WHERE B = 1"},
        TextCase{"SELECT * FROM (SELECT a FROM t ORDER BY a) WHERE ROWNUM <= 3",
                 "SELECT * FROM (SELECT A FROM T ORDER BY A NULLS LAST) LIMIT 3"},
        TextCase{"SELECT a FROM t WHERE a IN (SELECT b FROM u WHERE ROWNUM <= 2)",
                 "SELECT A FROM T WHERE A IN (SELECT B FROM U LIMIT 2)"},
        TextCase{"SELECT 1 FROM DUAL WHERE ROWNUM <= 1 UNION SELECT 2 FROM DUAL",
                 "SELECT * FROM (SELECT 1 FROM (SELECT 'X' AS DUMMY) DUAL LIMIT 1) UNION SELECT 2 FROM "
                 "(SELECT 'X' AS "
                 "DUMMY) DUAL"},
        // ... and before grouping, DISTINCT and sorting otherwise.
        TextCase{"SELECT A FROM T WHERE (B = 1) AND ROWNUM <= 10  ORDER BY A",
                 "SELECT A FROM (SELECT * FROM T WHERE (B = 1) LIMIT 10 OFFSET 0) T ORDER BY A NULLS LAST"},
        TextCase{"SELECT COUNT(*) FROM T X WHERE ROWNUM <= 5",
                 "SELECT COUNT(*) FROM (SELECT * FROM T X LIMIT 5 OFFSET 0) X"},
        TextCase{"SELECT DISTINCT A FROM T1, T2 WHERE (T1.ID = T2.ID) AND ROWNUM <= 10",
                 "SELECT DISTINCT A FROM T1, T2 WHERE (T1.rowid, T2.rowid) IN (SELECT T1.rowid, T2.rowid "
                 "FROM T1, T2 "
                 "WHERE (T1.ID = T2.ID) LIMIT 10)"},
        TextCase{"SELECT ROWNUM, a FROM t", "SELECT row_number() OVER (), A FROM T"},
        TextCase{"SELECT a, COUNT(*) FROM t GROUP BY 1, a ORDER BY 1",
                 "SELECT A, COUNT(*) FROM T GROUP BY '1', A ORDER BY 1 NULLS LAST"},
        // FOR UPDATE: the single table's rowid comes last, hidden.
        TextCase{"SELECT A FROM T WHERE (B = 1) AND ROWNUM <= 10  ORDER BY A FOR UPDATE",
                 "SELECT A, T.rowid FROM T WHERE T.rowid IN (SELECT T.rowid FROM T WHERE (B = 1) LIMIT 10) "
                 "ORDER BY A "
                 "NULLS LAST"},
        TextCase{"SELECT * FROM scott.t x WHERE x.a = 1 FOR UPDATE OF x.a NOWAIT",
                 "SELECT *, X.rowid FROM T X WHERE X.A = 1"},
        TextCase{"SELECT a FROM t FETCH FIRST 5 ROWS ONLY", "SELECT A FROM T LIMIT 5"},
        TextCase{"SELECT a FROM t ORDER BY a OFFSET 2 ROWS FETCH NEXT 3 ROWS ONLY",
                 "SELECT A FROM T ORDER BY A NULLS LAST LIMIT 3 OFFSET 2"},
        TextCase{
            "SELECT a.x FROM a INNER JOIN b ON a.id = b.id LEFT OUTER JOIN c USING (id) WHERE a.z = :z",
            "SELECT A.X FROM A INNER JOIN B ON A.ID = B.ID LEFT OUTER JOIN C USING (ID) WHERE A.Z = ?1"}),
    ociemu::test::NameBy<&TextCase::oracle>());

INSTANTIATE_TEST_SUITE_P(
    Changes, QueryText,
    testing::Values(
        TextCase{"INSERT INTO T (A, B) VALUES(:1, EMPTY_BLOB()) RETURNING B INTO :2",
                 "INSERT INTO T (A, B) VALUES (?1, EMPTY_BLOB()) RETURNING rowid"},
        TextCase{"UPDATE T SET A = :1, C = EMPTY_CLOB() WHERE K = :3 RETURNING C INTO :2",
                 "UPDATE T SET A = ?1, C = EMPTY_CLOB() WHERE K = ?2 RETURNING rowid"},
        TextCase{"INSERT INTO T(A, B, C) VALUES (5, 'it''s',  NULL)",
                 "INSERT INTO T (A, B, C) VALUES (5, 'it''s', NULL)"},
        TextCase{"INSERT INTO scott.t SELECT * FROM u", "INSERT INTO T SELECT * FROM U"},
        TextCase{"DELETE FROM T WHERE K1 = :1 AND K2 = :2", "DELETE FROM T WHERE K1 = ?1 AND K2 = ?2"},
        TextCase{"DELETE t x WHERE ROWNUM <= 1",
                 "DELETE FROM T AS X WHERE X.rowid IN (SELECT X.rowid FROM T X LIMIT 1)"},
        TextCase{"UPDATE t SET a = 1 WHERE b = 2 AND ROWNUM <= 1",
                 "UPDATE T SET A = 1 WHERE rowid IN (SELECT rowid FROM T WHERE B = 2 LIMIT 1)"},
        TextCase{"LOCK TABLE T IN EXCLUSIVE MODE", "SELECT 1 FROM T LIMIT 0"},
        TextCase{"LOCK TABLE a, b IN ROW SHARE MODE NOWAIT",
                 "SELECT 1 FROM A LIMIT 0\nSELECT 1 FROM B LIMIT 0"},
        TextCase{"TRUNCATE TABLE t", "DELETE FROM \"T\""},
        TextCase{"ALTER TABLE T DROP COLUMN N",
                 "DROP TRIGGER IF EXISTS \"OCIEMU$ROUND$T$N$I\"\n"
                 "DELETE FROM main.\"OCIEMU$TEMPORARY_TABLES\" WHERE \"NAME\" = 'OCIEMU$ROUND$T$N$I'\n"
                 "DROP TRIGGER IF EXISTS \"OCIEMU$ROUND$T$N$U\"\n"
                 "DELETE FROM main.\"OCIEMU$TEMPORARY_TABLES\" WHERE \"NAME\" = 'OCIEMU$ROUND$T$N$U'\n"
                 "ALTER TABLE \"T\" DROP COLUMN \"N\"\n"
                 "UPDATE main.\"OCIEMU$TEMPORARY_TABLES\" SET \"DDL\" = (SELECT sql FROM "
                 "temp.sqlite_master WHERE type = 'table' AND name = 'T') WHERE \"NAME\" = "
                 "'T' AND \"TABLE_NAME\" = \"NAME\"\n"
                 "INSERT INTO main.\"OCIEMU$TEMPORARY_TABLES\" (\"NAME\", \"TABLE_NAME\", "
                 "\"DDL\") SELECT name, tbl_name, sql FROM temp.sqlite_master WHERE tbl_name "
                 "= 'T' AND sql IS NOT NULL AND name NOT IN (SELECT \"NAME\" FROM "
                 "main.\"OCIEMU$TEMPORARY_TABLES\")"},
        TextCase{
            "DROP TABLE T CASCADE CONSTRAINTS PURGE",
            "DROP TABLE \"T\"\nDELETE FROM main.\"OCIEMU$TEMPORARY_TABLES\" WHERE \"TABLE_NAME\" = 'T'"}),
    ociemu::test::NameBy<&TextCase::oracle>());

// The column definitions CREATE TABLE writes: Oracle's type as the declared type, and its checks.
class DdlText : public testing::TestWithParam<TextCase> {};

TEST_P(DdlText, CreatesTable) {
    Translation t;
    SqlError e;
    ASSERT_TRUE(Translate(GetParam().oracle, t, e)) << GetParam().oracle << ": " << e.message;
    auto create = std::find_if(t.sqlite.begin(), t.sqlite.end(),
                               [](const std::string& s) { return s.rfind("CREATE", 0) == 0; });
    ASSERT_NE(create, t.sqlite.end()) << GetParam().oracle;
    EXPECT_EQ(*create, GetParam().sqlite) << GetParam().oracle;
}

INSTANTIATE_TEST_SUITE_P(
    Tables, DdlText,
    testing::Values(
        TextCase{
            "CREATE TABLE T(ID NUMBER(38) NOT NULL, N VARCHAR2(32 BYTE))",
            "CREATE TABLE \"T\" (\"ID\" \"NUMBER(38)\" NOT NULL CHECK (OCIEMU$CHECK_NUMBER(\"ID\", 38, 0, "
            "'T', "
            "'ID')), \"N\" \"VARCHAR2(32 BYTE)\" CHECK (OCIEMU$CHECK_VARCHAR2(\"N\", 32, 0, 'T', 'N')))"},
        TextCase{"CREATE TABLE T(ID NUMBER(38), D BLOB) LOB (D) STORE AS (ENABLE STORAGE IN ROW CACHE)",
                 "CREATE TABLE \"T\" (\"ID\" \"NUMBER(38)\" CHECK (OCIEMU$CHECK_NUMBER(\"ID\", 38, 0, 'T', "
                 "'ID')), \"D\" "
                 "\"BLOB\")"},
        TextCase{
            "create table t (a integer, b float, c float(63), d number(10,2), e timestamp, f clob, "
            "g varchar2(5 char), h number, i date, j varchar2(7))",
            "CREATE TABLE \"T\" (\"A\" \"NUMBER(*,0)\" CHECK (OCIEMU$CHECK_NUMBER(\"A\", 38, 0, 'T', 'A')), "
            "\"B\" "
            "\"FLOAT\" CHECK (OCIEMU$CHECK_NUMBER(\"B\", 0, 0, 'T', 'B')), \"C\" \"FLOAT(63)\" CHECK "
            "(OCIEMU$CHECK_NUMBER(\"C\", 0, 0, 'T', 'C')), \"D\" \"NUMBER(10,2)\" CHECK "
            "(OCIEMU$CHECK_NUMBER(\"D\", "
            "10, 2, 'T', 'D')), \"E\" \"TIMESTAMP(6)\", \"F\" \"CLOB\", \"G\" \"VARCHAR2(5 CHAR)\" CHECK "
            "(OCIEMU$CHECK_VARCHAR2(\"G\", 5, 1, 'T', 'G')), \"H\" \"NUMBER\" CHECK "
            "(OCIEMU$CHECK_NUMBER(\"H\", 0, "
            "0, 'T', 'H')), \"I\" \"DATE\" CHECK (OCIEMU$CHECK_DATE(\"I\", 'T', 'I')), \"J\" \"VARCHAR2(7 "
            "BYTE)\" "
            "CHECK (OCIEMU$CHECK_VARCHAR2(\"J\", 7, 0, 'T', 'J')))"},
        TextCase{"CREATE TABLE t (a NUMBER PRIMARY KEY, b DATE DEFAULT SYSDATE NOT NULL, CHECK (a > 0))",
                 "CREATE TABLE \"T\" (\"A\" \"NUMBER\" NOT NULL PRIMARY KEY CHECK "
                 "(OCIEMU$CHECK_NUMBER(\"A\", 0, 0, 'T', "
                 "'A')), \"B\" \"DATE\" DEFAULT (SYSDATE()) NOT NULL CHECK (OCIEMU$CHECK_DATE(\"B\", 'T', "
                 "'B')), CHECK "
                 "(A > 0))"},
        TextCase{"CREATE TABLE \"It's\" (\"Col\" VARCHAR2(3))", "CREATE TABLE \"It's\x1f"
                                                                "011\" (\"Col\x1f"
                                                                "011\" \"VARCHAR2(3 BYTE)\" CHECK "
                                                                "(OCIEMU$CHECK_VARCHAR2(\"Col\x1f"
                                                                "011\", 3, 0, 'It''s\x1f"
                                                                "011', 'Col\x1f"
                                                                "011')))"},
        TextCase{
            "CREATE GLOBAL TEMPORARY TABLE TT(ID NUMBER(38)) ON COMMIT PRESERVE ROWS",
            "CREATE TEMP TABLE \"TT\" (\"ID\" \"NUMBER(38)\" CHECK (OCIEMU$CHECK_NUMBER(\"ID\", 38, 0, 'TT', "
            "'ID')))"},
        TextCase{"CREATE TABLE t (a NUMBER, b NUMBER, CONSTRAINT pk_t PRIMARY KEY (a, b))",
                 "CREATE TABLE \"T\" (\"A\" \"NUMBER\" NOT NULL CHECK (OCIEMU$CHECK_NUMBER(\"A\", 0, 0, 'T', "
                 "'A')), \"B\" "
                 "\"NUMBER\" NOT NULL CHECK (OCIEMU$CHECK_NUMBER(\"B\", 0, 0, 'T', 'B')))"},
        TextCase{"CREATE UNIQUE INDEX I ON T(A, b)", "CREATE UNIQUE INDEX \"I\" ON \"T\" (\"A\", \"B\")"},
        TextCase{"CREATE OR REPLACE VIEW v AS SELECT a FROM t WITH READ ONLY",
                 "CREATE VIEW \"V\" AS SELECT A FROM T"}),
    ociemu::test::NameBy<&TextCase::oracle>());

struct ErrorCase {
    const char* oracle;
    int oraCode;
    const char* message; // nullptr: not checked
};

// Printed by its text, so that test listings show no bytes of the case.
inline void PrintTo(const ErrorCase& c, std::ostream* os) {
    *os << ociemu::test::NamePiece(c.oracle);
}

class TranslateError : public testing::TestWithParam<ErrorCase> {};

TEST_P(TranslateError, FailsAsOracle) {
    Translation t;
    SqlError e;
    ASSERT_FALSE(Translate(GetParam().oracle, t, e)) << GetParam().oracle;
    EXPECT_EQ(e.oraCode, GetParam().oraCode) << GetParam().oracle << ": " << e.message;
    if (GetParam().message) {
        EXPECT_EQ(e.message, GetParam().message) << GetParam().oracle;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Errors, TranslateError,
    testing::Values(
        ErrorCase{"", 900, "invalid SQL statement"},
        ErrorCase{"SELEC 1 FROM DUAL", 900, "invalid SQL statement"},
        ErrorCase{"SELECT 1 FROM DUAL;", 911, "invalid character"},
        ErrorCase{"SELECT 1", 923, "FROM keyword not found where expected"},
        ErrorCase{"SELECT FROM T", 936, "missing expression"},
        ErrorCase{"SELECT A FROM T WHERE () AND ROWNUM <= 10 ", 936, "missing expression"},
        ErrorCase{"DELETE FROM T WHERE ", 936, "missing expression"},
        ErrorCase{"UPDATE T SET A = :1 WHERE ", 936, nullptr},
        ErrorCase{"SELECT * FROM T AS X", 933, "SQL command not properly ended"},
        ErrorCase{"SELECT * FROM T WHERE A = 1 ORDER BY A ORDER BY B", 933, nullptr},
        ErrorCase{"SELECT (1 FROM DUAL", 907, "missing right parenthesis"},
        ErrorCase{"SELECT 1) FROM DUAL", 933, nullptr},
        ErrorCase{"SELECT * FROM OCIEMU$TEMPORARY_TABLES", 942, "table or view does not exist"},
        ErrorCase{"SELECT * FROM sqlite_master", 942, nullptr},
        ErrorCase{"INSERT T VALUES (1)", 925, "missing INTO keyword"},
        ErrorCase{"INSERT INTO T (A) (1)", 926, "missing VALUES keyword"},
        ErrorCase{"UPDATE T A = 1", 971, "missing SET keyword"},
        ErrorCase{"CREATE TABLE T (SIZE NUMBER)", 904, ": invalid identifier"},
        ErrorCase{"CREATE TABLE SELECT (A NUMBER)", 903, "invalid table name"},
        ErrorCase{"CREATE TABLE T (A VARCHAR2(4001))", 910, "specified length too long for its datatype"},
        ErrorCase{"CREATE TABLE T (A VARCHAR2(0))", 1723, nullptr},
        ErrorCase{"CREATE TABLE T (A VARCHAR2)", 906, "missing left parenthesis"},
        ErrorCase{"CREATE TABLE T (A NUMBER(39))", 1727,
                  "numeric precision specifier is out of range (1 to 38)"},
        ErrorCase{"CREATE TABLE T (A NUMBER(5, 128))", 1728, nullptr},
        ErrorCase{"CREATE TABLE T (A FLOAT(127))", 1724, nullptr},
        ErrorCase{"CREATE TABLE T (A BOOLEAN)", 902, "invalid datatype"},
        ErrorCase{"CREATE TABLE T (A NUMBER, a DATE)", 957, "duplicate column name"},
        ErrorCase{"CREATE TABLE T (A NUMBER PRIMARY KEY, B NUMBER, PRIMARY KEY (B))", 2260, nullptr},
        ErrorCase{"CREATE TABLE T (A NUMBER, UNIQUE (B))", 904, "\"B\": invalid identifier"},
        ErrorCase{"CREATE TABLE T (A NUMBER) LOB (A) STORE AS (CACHE)", 904, "\"A\": invalid identifier"},
        ErrorCase{"CREATE TABLE T (A NUMBER) NONSENSE", 922, "missing or invalid option"},
        ErrorCase{"CREATE GLOBAL TEMPORARY TABLE TT (A NUMBER)", 3001, "unimplemented feature"},
        ErrorCase{"CREATE SEQUENCE S", 3001, nullptr}, ErrorCase{"CREATE BANANA X", 901, nullptr},
        ErrorCase{"DROP BANANA X", 950, nullptr}, ErrorCase{"ALTER BANANA X", 940, nullptr},
        ErrorCase{"CREATE USER BOB", 1938, nullptr}, ErrorCase{"DROP USER", 1935, nullptr},
        ErrorCase{"SELECT a FROM t WHERE ROWNUM <= 5 OR b = 1", 3001, nullptr},
        ErrorCase{"SELECT a FROM t WHERE b(+) = c", 3001, nullptr},
        ErrorCase{"SELECT a FROM t GROUP BY a FOR UPDATE", 1786, nullptr},
        ErrorCase{"SELECT a FROM t UNION SELECT b FROM u FOR UPDATE", 1786, nullptr},
        ErrorCase{"SELECT DATE '2020-13-01' FROM DUAL", 1843, nullptr},
        ErrorCase{"MERGE INTO t USING u ON (1 = 1) WHEN MATCHED THEN UPDATE SET a = 1", 3001, nullptr},
        ErrorCase{"INSERT INTO T (A) VALUES (:1) RETURNING A, B INTO :2", 947, "not enough values"}),
    ociemu::test::NameBy<&ErrorCase::oracle>());

TEST(Translate, ReportsTheStatementTypeAlsoWhenTheSqlIsBad) {
    const struct {
        const char* sql;
        unsigned short type;
    } cases[] = {{"SELECT 1 FROM DUAL;", OCI_STMT_SELECT},
                 {"DELETE FROM T WHERE ", OCI_STMT_DELETE},
                 {"CREATE TABLE T (SIZE NUMBER)", OCI_STMT_CREATE},
                 {"BEGIN NULL; END;", OCI_STMT_BEGIN},
                 {"SELEC 1", OCI_STMT_UNKNOWN}};
    for (const auto& c : cases) {
        Translation t;
        SqlError e;
        EXPECT_FALSE(Translate(c.sql, t, e)) << c.sql;
        EXPECT_EQ(t.statementType, c.type) << c.sql;
    }
}

TEST(Translate, DescribesTheStatementForTheOciLayer) {
    Translation t;
    SqlError e;
    ASSERT_TRUE(Translate("UPDATE T SET A = :1, C = EMPTY_CLOB() WHERE K = :3 RETURNING C INTO :2", t, e));
    EXPECT_EQ(t.statementType, OCI_STMT_UPDATE);
    EXPECT_FALSE(t.isQuery);
    EXPECT_FALSE(t.isDdl);
    EXPECT_EQ(t.targetTable, "T");
    EXPECT_EQ(t.parameters, (std::vector<std::string>{"1", "3", "2"}));
    EXPECT_EQ(t.returningColumns, std::vector<std::string>{"C"});
    EXPECT_EQ(t.returningInto, std::vector<std::string>{"2"});

    ASSERT_TRUE(Translate("select a from \"Low\" x where x.b = 1 for update", t, e));
    EXPECT_EQ(t.statementType, OCI_STMT_SELECT);
    EXPECT_TRUE(t.isQuery);
    EXPECT_TRUE(t.forUpdate);
    EXPECT_EQ(t.hiddenTrailingColumns, 1);
    EXPECT_EQ(t.targetTable, "Low\x1f"
                             "011"); // its stored name

    ASSERT_TRUE(Translate("SELECT A.X, B.Y FROM A, B WHERE A.ID = B.ID FOR UPDATE", t, e));
    EXPECT_TRUE(t.forUpdate);
    EXPECT_EQ(t.hiddenTrailingColumns, 0);

    ASSERT_TRUE(Translate("LOCK TABLE scott.t IN SHARE ROW EXCLUSIVE MODE", t, e));
    EXPECT_TRUE(t.lockTable);
    EXPECT_EQ(t.targetTable, "T");
    EXPECT_FALSE(t.isDdl);

    ASSERT_TRUE(Translate("ALTER TABLE T ADD N VARCHAR2(40 CHAR)", t, e));
    EXPECT_EQ(t.statementType, OCI_STMT_ALTER);
    EXPECT_TRUE(t.isDdl);

    ASSERT_TRUE(Translate(
        "SELECT 'abc', -1, SYSDATE, TO_DATE('x'), COUNT(*) n, CAST(a AS VARCHAR2(5)), a FROM t", t, e));
    EXPECT_EQ(t.selectListTypes, (std::vector<std::string>{"CHAR(3 BYTE)", "NUMBER", "DATE", "DATE", "NUMBER",
                                                           "VARCHAR2(5 BYTE)", ""}));
    ASSERT_TRUE(Translate("SELECT *, 'x' FROM t", t, e));
    EXPECT_TRUE(t.selectListTypes.empty());
}

TEST(Translate, AccountsAndTransactionEnds) {
    Translation t;
    SqlError e;
    ASSERT_TRUE(Translate("create user bob identified by Secret default tablespace users", t, e));
    EXPECT_EQ(t.account, Translation::Account::Create);
    EXPECT_EQ(t.accountUser, "BOB");
    EXPECT_EQ(t.accountPassword, "Secret");
    EXPECT_EQ(t.statementType, OCI_STMT_CREATE);
    EXPECT_TRUE(t.isDdl);
    EXPECT_TRUE(t.sqlite.empty());

    ASSERT_TRUE(Translate("ALTER USER \"bob\" IDENTIFIED BY \"new pw\"", t, e));
    EXPECT_EQ(t.account, Translation::Account::Alter);
    EXPECT_EQ(t.accountUser, "bob");
    EXPECT_EQ(t.accountPassword, "new pw");

    ASSERT_TRUE(Translate("DROP USER bob CASCADE", t, e));
    EXPECT_EQ(t.account, Translation::Account::Drop);
    EXPECT_EQ(t.accountUser, "BOB");

    ASSERT_TRUE(Translate("COMMIT WORK", t, e));
    EXPECT_TRUE(t.transactionControl);
    EXPECT_EQ(t.statementType, OCI_STMT_COMMIT);
    ASSERT_TRUE(Translate("rollback", t, e));
    EXPECT_TRUE(t.transactionControl);
    EXPECT_EQ(t.statementType, OCI_STMT_ROLLBACK);
    EXPECT_FALSE(Translate("ROLLBACK TO SAVEPOINT A", t, e));
    EXPECT_EQ(e.oraCode, 3001);
}

} // namespace
} // namespace ociemu::sql
