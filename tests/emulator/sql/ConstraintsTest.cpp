// Constraints as Oracle keeps them, through the emulator's OCI calls: the errors that name the
// violated constraint (its own name, or Oracle's system name SYS_C and seven digits), and the
// dictionary views USER_CONSTRAINTS and USER_CONS_COLUMNS. Each case names the page of Oracle's
// documentation its expected answer comes from.
#include "OciTestSupport.h"

#include <regex>
#include <string>
#include <vector>

using namespace ocitest;

namespace {

constexpr const char* kConstraint = "SQL Language Reference: constraint";
constexpr const char* kOra02290 = "Error Messages: ORA-02290";
constexpr const char* kOra02291 = "Error Messages: ORA-02291";
constexpr const char* kOra02292 = "Error Messages: ORA-02292";
constexpr const char* kOra00001 = "Error Messages: ORA-00001";
constexpr const char* kOra01452 = "Error Messages: ORA-01452";
constexpr const char* kUserConstraints = "Database Reference: ALL_CONSTRAINTS";
constexpr const char* kUserConsColumns = "Database Reference: ALL_CONS_COLUMNS";

// Set-up, then a statement that fails with an error whose whole text matches `error` (a regular
// expression), or succeeds (`error` empty) and a query answers `rows` (one column).
struct ConstraintCase {
    const char* page;
    std::vector<const char*> setup;
    const char* statement;
    const char* error;
    const char* query = nullptr;
    std::vector<std::string> rows = {};
};

std::ostream& operator<<(std::ostream& out, const ConstraintCase& c) {
    return out << c.statement << " (" << c.page << ")";
}

class Constraints : public EmulatorTest, public testing::WithParamInterface<ConstraintCase> {};

TEST_P(Constraints, AnswerAsOracle) {
    const ConstraintCase& c = GetParam();
    for (const char* setup : c.setup)
        ASSERT_EQ(OCI_SUCCESS, s_->Exec(setup)) << setup << " -> " << s_->LastError().text;
    const sword rc = s_->Exec(c.statement);
    if (*c.error == '\0') {
        EXPECT_EQ(OCI_SUCCESS, rc) << s_->LastError().text;
    } else {
        ASSERT_NE(OCI_SUCCESS, rc);
        const std::string text = s_->LastError().text;
        EXPECT_TRUE(std::regex_match(text, std::regex(c.error))) << text;
    }
    if (c.query) {
        EXPECT_EQ(c.rows, s_->Column(c.query)) << c.query;
    }
}

// The schema of the test session, as the messages qualify constraint names.
#define SCHEMA "SCOTT"
#define SYSTEM_NAME "SYS_C[0-9]{7}"

const char* const kParent =
    "CREATE TABLE DEPT (DEPTNO NUMBER(2) CONSTRAINT DEPT_PK PRIMARY KEY, DNAME VARCHAR2(14))";
const char* const kDept10 = "INSERT INTO DEPT VALUES (10, 'ACCOUNTING')";

INSTANTIATE_TEST_SUITE_P(
    CheckNames, Constraints,
    testing::Values(
        ConstraintCase{kOra02290,
                       {"CREATE TABLE T (A NUMBER CONSTRAINT A_POSITIVE CHECK (A > 0))"},
                       "INSERT INTO T VALUES (-1)",
                       "ORA-02290: check constraint \\(" SCHEMA "\\.A_POSITIVE\\) violated\n?"},
        ConstraintCase{kOra02290,
                       {"CREATE TABLE T (A NUMBER, B NUMBER, CONSTRAINT \"a<b\" CHECK (A < B))"},
                       "UPDATE T SET A = 1",
                       "",
                       "SELECT COUNT(*) FROM T",
                       {"0"}},
        ConstraintCase{kOra02290,
                       {"CREATE TABLE T (A NUMBER, B NUMBER, CONSTRAINT \"a<b\" CHECK (A < B))"},
                       "INSERT INTO T VALUES (2, 1)",
                       "ORA-02290: check constraint \\(" SCHEMA "\\.a<b\\) violated\n?"},
        ConstraintCase{kOra02290, // unnamed: the system name, the one the dictionary shows
                       {"CREATE TABLE T (A NUMBER CHECK (A > 0), B NUMBER, CHECK (B < 5))"},
                       "INSERT INTO T VALUES (1, 7)",
                       "ORA-02290: check constraint \\(" SCHEMA "\\." SYSTEM_NAME "\\) violated\n?"},
        ConstraintCase{kOra02290,
                       {"CREATE GLOBAL TEMPORARY TABLE G (A NUMBER CONSTRAINT G_CK CHECK (A IN (1, 2)))"},
                       "INSERT INTO G VALUES (3)",
                       "ORA-02290: check constraint \\(" SCHEMA "\\.G_CK\\) violated\n?"}));

INSTANTIATE_TEST_SUITE_P(
    ForeignKeyNames, Constraints,
    testing::Values(
        ConstraintCase{kOra02291,
                       {kParent, "CREATE TABLE EMP (EMPNO NUMBER(4), DEPTNO NUMBER(2) CONSTRAINT EMP_DEPT_FK "
                                 "REFERENCES DEPT (DEPTNO))"},
                       "INSERT INTO EMP VALUES (1, 20)",
                       "ORA-02291: integrity constraint \\(" SCHEMA
                       "\\.EMP_DEPT_FK\\) violated - parent key not found\n?"},
        ConstraintCase{kOra02291, // unnamed, and by an UPDATE of the child
                       {kParent, kDept10,
                        "CREATE TABLE EMP (EMPNO NUMBER(4), DEPTNO NUMBER(2) REFERENCES DEPT (DEPTNO))",
                        "INSERT INTO EMP VALUES (1, 10)"},
                       "UPDATE EMP SET DEPTNO = 30",
                       "ORA-02291: integrity constraint \\(" SCHEMA "\\." SYSTEM_NAME
                       "\\) violated - parent key not found\n?"},
        ConstraintCase{
            kOra02291, // a composite key with a NULL part refers to nothing
            {"CREATE TABLE P (A NUMBER, B NUMBER, PRIMARY KEY (A, B))",
             "CREATE TABLE C (X NUMBER, Y NUMBER, CONSTRAINT C_P FOREIGN KEY (X, Y) REFERENCES P (A, B))"},
            "INSERT INTO C VALUES (1, NULL)",
            "",
            "SELECT COUNT(*) FROM C",
            {"1"}},
        ConstraintCase{
            kOra02291,
            {"CREATE TABLE P (A NUMBER, B NUMBER, PRIMARY KEY (A, B))",
             "CREATE TABLE C (X NUMBER, Y NUMBER, CONSTRAINT C_P FOREIGN KEY (X, Y) REFERENCES P (A, B))",
             "INSERT INTO P VALUES (1, 2)"},
            "INSERT INTO C VALUES (2, 1)",
            "ORA-02291: integrity constraint \\(" SCHEMA "\\.C_P\\) violated - parent key not found\n?"},
        ConstraintCase{kOra02292,
                       {kParent, kDept10,
                        "CREATE TABLE EMP (EMPNO NUMBER(4), DEPTNO NUMBER(2) CONSTRAINT EMP_DEPT_FK "
                        "REFERENCES DEPT (DEPTNO))",
                        "INSERT INTO EMP VALUES (1, 10)"},
                       "DELETE FROM DEPT",
                       "ORA-02292: integrity constraint \\(" SCHEMA
                       "\\.EMP_DEPT_FK\\) violated - child record found\n?",
                       "SELECT COUNT(*) FROM DEPT",
                       {"1"}},
        ConstraintCase{kOra02292, // a parent key that child rows refer to is not changed either
                       {kParent, kDept10,
                        "CREATE TABLE EMP (EMPNO NUMBER(4), DEPTNO NUMBER(2) CONSTRAINT EMP_DEPT_FK "
                        "REFERENCES DEPT (DEPTNO) ON DELETE CASCADE)",
                        "INSERT INTO EMP VALUES (1, 10)"},
                       "UPDATE DEPT SET DEPTNO = 20",
                       "ORA-02292: integrity constraint \\(" SCHEMA
                       "\\.EMP_DEPT_FK\\) violated - child record found\n?"},
        ConstraintCase{kOra02292, // the key that has child rows, of two
                       {kParent, kDept10, "INSERT INTO DEPT VALUES (20, 'RESEARCH')",
                        "CREATE TABLE A (DEPTNO NUMBER(2) CONSTRAINT A_FK REFERENCES DEPT (DEPTNO))",
                        "CREATE TABLE B (DEPTNO NUMBER(2) CONSTRAINT B_FK REFERENCES DEPT (DEPTNO))",
                        "INSERT INTO B VALUES (20)"},
                       "DELETE FROM DEPT",
                       "ORA-02292: integrity constraint \\(" SCHEMA
                       "\\.B_FK\\) violated - child record found\n?"},
        ConstraintCase{
            kOra02291, // quoted names keep their case
            {"CREATE TABLE \"Dept\" (\"Id\" NUMBER PRIMARY KEY)",
             "CREATE TABLE \"Emp\" (\"d\" NUMBER CONSTRAINT \"fk d\" REFERENCES \"Dept\")"},
            "INSERT INTO \"Emp\" VALUES (5)",
            "ORA-02291: integrity constraint \\(" SCHEMA "\\.fk d\\) violated - parent key not found\n?",
            "SELECT CONSTRAINT_NAME || '|' || TABLE_NAME || '|' || COLUMN_NAME FROM USER_CONS_COLUMNS "
            "WHERE TABLE_NAME = 'Emp'",
            {"fk d|Emp|d"}},
        ConstraintCase{
            kOra02292, // a cascade that meets a child row of its own
            {kParent, kDept10,
             "CREATE TABLE EMP (EMPNO NUMBER(4) PRIMARY KEY, DEPTNO NUMBER(2) CONSTRAINT EMP_DEPT_FK "
             "REFERENCES DEPT ON DELETE CASCADE)",
             "CREATE TABLE TASK (EMPNO NUMBER(4) CONSTRAINT TASK_EMP_FK REFERENCES EMP)",
             "INSERT INTO EMP VALUES (7, 10)", "INSERT INTO TASK VALUES (7)"},
            "DELETE FROM DEPT",
            "ORA-02292: integrity constraint \\(" SCHEMA "\\.TASK_EMP_FK\\) violated - child record found\n?",
            "SELECT COUNT(*) FROM EMP",
            {"1"}},
        ConstraintCase{kConstraint, // a whole self-referring table goes at once
                       {"CREATE TABLE E (ID NUMBER PRIMARY KEY, BOSS NUMBER REFERENCES E (ID))",
                        "INSERT INTO E VALUES (1, NULL)", "INSERT INTO E VALUES (2, 1)",
                        "INSERT INTO E VALUES (3, 3)"},
                       "DELETE FROM E",
                       "",
                       "SELECT COUNT(*) FROM E",
                       {"0"}}));

// Two rows collide on a unique key when their non-NULL parts are equal and at least one part
// is not NULL; rows all NULL never collide.
const char* const kUniqueAB =
    "CREATE TABLE T (A NUMBER, B VARCHAR2(5), C NUMBER, CONSTRAINT T_AB UNIQUE (A, B))";
const char* const kOneNull = "INSERT INTO T VALUES (1, NULL, 0)";
#define UNIQUE_T_AB "ORA-00001: unique constraint \\(" SCHEMA "\\.T_AB\\) violated\n?"

INSTANTIATE_TEST_SUITE_P(
    PartlyNullKeys, Constraints,
    testing::Values(
        ConstraintCase{kOra00001,
                       {kUniqueAB, kOneNull},
                       "INSERT INTO T VALUES (1, NULL, 1)",
                       UNIQUE_T_AB,
                       "SELECT COUNT(*) FROM T",
                       {"1"}},
        ConstraintCase{kOra00001,
                       {kUniqueAB, "INSERT INTO T VALUES (NULL, 'x', 0)"},
                       "INSERT INTO T VALUES (NULL, 'x', 1)",
                       UNIQUE_T_AB},
        ConstraintCase{kOra00001,
                       {kUniqueAB, kOneNull, "INSERT INTO T VALUES (2, NULL, 0)"},
                       "UPDATE T SET A = 1 WHERE A = 2",
                       UNIQUE_T_AB},
        ConstraintCase{kOra00001, {kUniqueAB, kOneNull}, "UPDATE T SET C = 5", "", "SELECT C FROM T", {"5"}},
        ConstraintCase{kOra00001, // all parts NULL, or a NULL where the other row has a value
                       {kUniqueAB, "INSERT INTO T VALUES (NULL, NULL, 0)", kOneNull},
                       "INSERT INTO T SELECT NULL, NULL, 1 FROM DUAL UNION ALL SELECT 1, 'x', 2 FROM DUAL "
                       "UNION ALL SELECT NULL, 'x', 3 FROM DUAL",
                       "",
                       "SELECT COUNT(*) FROM T",
                       {"5"}},
        ConstraintCase{kOra00001, // the same of a unique index
                       {"CREATE TABLE T (A NUMBER, B NUMBER)", "CREATE UNIQUE INDEX T_IX ON T (A, B)",
                        "INSERT INTO T VALUES (NULL, 3)"},
                       "INSERT INTO T VALUES (NULL, 3)",
                       "ORA-00001: unique constraint \\(" SCHEMA "\\.T_IX\\) violated\n?"},
        ConstraintCase{
            kOra00001, // an unnamed key: the name the dictionary gives it
            {"CREATE TABLE T (A NUMBER, B NUMBER, UNIQUE (A, B))", "INSERT INTO T VALUES (NULL, 3)"},
            "INSERT INTO T VALUES (NULL, 3)",
            "ORA-00001: unique constraint \\(" SCHEMA "\\." SYSTEM_NAME "\\) violated\n?"},
        ConstraintCase{kOra00001, // a dropped index no longer counts
                       {"CREATE TABLE T (A NUMBER, B NUMBER)", "CREATE UNIQUE INDEX T_IX ON T (A, B)",
                        "INSERT INTO T VALUES (NULL, 3)", "DROP INDEX T_IX"},
                       "INSERT INTO T VALUES (NULL, 3)",
                       "",
                       "SELECT COUNT(*) FROM T",
                       {"2"}},
        ConstraintCase{kOra00001, // a temporary table's key too
                       {"CREATE GLOBAL TEMPORARY TABLE G (A NUMBER, B NUMBER, CONSTRAINT G_AB UNIQUE (A, B)) "
                        "ON COMMIT PRESERVE ROWS",
                        "INSERT INTO G VALUES (1, NULL)"},
                       "INSERT INTO G VALUES (1, NULL)",
                       "ORA-00001: unique constraint \\(" SCHEMA "\\.G_AB\\) violated\n?"},
        ConstraintCase{kOra01452,
                       {"CREATE TABLE T (A NUMBER, B NUMBER)", "INSERT INTO T VALUES (1, NULL)",
                        "INSERT INTO T VALUES (1, NULL)"},
                       "CREATE UNIQUE INDEX T_IX ON T (A, B)",
                       "ORA-01452: cannot CREATE UNIQUE INDEX; duplicate keys found\n?"}));

// ALTER TABLE .. ADD CONSTRAINT of a key checks the table's keys and rows first.
const char* const kEmpKeyed =
    "CREATE TABLE EMP (EMPNO NUMBER CONSTRAINT EMP_PK PRIMARY KEY, SAL NUMBER, COMM NUMBER)";

INSTANTIATE_TEST_SUITE_P(
    AddedKeys, Constraints,
    testing::Values(
        ConstraintCase{"Error Messages: ORA-02260",
                       {kEmpKeyed},
                       "ALTER TABLE EMP ADD CONSTRAINT EMP_SAL_PK PRIMARY KEY (SAL)",
                       "ORA-02260: table can have only one primary key\n?"},
        ConstraintCase{"Error Messages: ORA-02261",
                       {kEmpKeyed},
                       "ALTER TABLE EMP ADD CONSTRAINT EMP_U UNIQUE (EMPNO)",
                       "ORA-02261: such unique or primary key already exists in the table\n?"},
        ConstraintCase{"Error Messages: ORA-02437",
                       {"CREATE TABLE T (A NUMBER)", "INSERT INTO T VALUES (1)", "INSERT INTO T VALUES (1)"},
                       "ALTER TABLE T ADD CONSTRAINT T_PK PRIMARY KEY (A)",
                       "ORA-02437: cannot validate \\(" SCHEMA "\\.T_PK\\) - primary key violated\n?",
                       "SELECT COUNT(*) FROM USER_CONSTRAINTS",
                       {"0"}},
        ConstraintCase{
            "Error Messages: ORA-02299",
            {kEmpKeyed, "INSERT INTO EMP VALUES (1, 5, NULL)", "INSERT INTO EMP VALUES (2, 5, NULL)"},
            "ALTER TABLE EMP ADD CONSTRAINT EMP_SC UNIQUE (SAL, COMM)",
            "ORA-02299: cannot validate \\(" SCHEMA "\\.EMP_SC\\) - duplicate keys found\n?"},
        ConstraintCase{
            kUserConstraints, // rows all NULL never repeat a unique key
            {kEmpKeyed, "INSERT INTO EMP VALUES (1, NULL, NULL)", "INSERT INTO EMP VALUES (2, NULL, NULL)"},
            "ALTER TABLE EMP ADD CONSTRAINT EMP_SC UNIQUE (SAL, COMM)",
            "",
            "SELECT CONSTRAINT_NAME FROM USER_CONSTRAINTS ORDER BY 1",
            {"EMP_PK", "EMP_SC"}}));

// ALTER TABLE .. ADD CONSTRAINT n CHECK (..): the rows are checked, then every change.
const char* const kSalaries = "CREATE TABLE EMP (EMPNO NUMBER, SAL NUMBER, COMM NUMBER)";
const char* const kAddSalCheck = "ALTER TABLE EMP ADD CONSTRAINT SAL_CK CHECK (SAL > COMM)";
#define SAL_CK_VIOLATED "ORA-02290: check constraint \\(" SCHEMA "\\.SAL_CK\\) violated\n?"

INSTANTIATE_TEST_SUITE_P(
    AddedChecks, Constraints,
    testing::Values(
        ConstraintCase{
            kOra02290, {kSalaries, kAddSalCheck}, "INSERT INTO EMP VALUES (1, 5, 10)", SAL_CK_VIOLATED},
        ConstraintCase{kOra02290,
                       {kSalaries, "INSERT INTO EMP VALUES (1, 50, 10)", kAddSalCheck},
                       "UPDATE EMP SET COMM = 60",
                       SAL_CK_VIOLATED,
                       "SELECT COMM FROM EMP",
                       {"10"}},
        ConstraintCase{kOra02290, // a condition that is unknown does not violate
                       {kSalaries, kAddSalCheck},
                       "INSERT INTO EMP VALUES (1, 5, NULL)",
                       "",
                       "SELECT SEARCH_CONDITION FROM USER_CONSTRAINTS WHERE CONSTRAINT_NAME = 'SAL_CK'",
                       {"SAL > COMM"}},
        ConstraintCase{"Error Messages: ORA-02293",
                       {kSalaries, "INSERT INTO EMP VALUES (1, 5, 10)"},
                       kAddSalCheck,
                       "ORA-02293: cannot validate \\(" SCHEMA "\\.SAL_CK\\) - check constraint violated\n?",
                       "SELECT COUNT(*) FROM USER_CONSTRAINTS",
                       {"0"}},
        ConstraintCase{"Error Messages: ORA-02264",
                       {"CREATE TABLE T (A NUMBER CONSTRAINT SAL_CK CHECK (A > 0))", kSalaries},
                       kAddSalCheck,
                       "ORA-02264: name already used by an existing constraint\n?"}));

// Definitions on a global temporary table in which the session holds rows are refused.
const char* const kPreserved = "CREATE GLOBAL TEMPORARY TABLE G (A NUMBER, B NUMBER) ON COMMIT PRESERVE ROWS";
const char* const kRowInG = "INSERT INTO G VALUES (1, 2)";
#define IN_USE "ORA-14452: attempt to create, alter or drop an index on temporary table already in use\n?"

INSTANTIATE_TEST_SUITE_P(
    TemporaryTablesInUse, Constraints,
    testing::Values(
        ConstraintCase{"Error Messages: ORA-14452",
                       {kPreserved, kRowInG},
                       "DROP TABLE G",
                       IN_USE,
                       "SELECT COUNT(*) FROM G",
                       {"1"}},
        ConstraintCase{
            "Error Messages: ORA-14452", {kPreserved, kRowInG}, "CREATE INDEX G_A ON G (A)", IN_USE},
        ConstraintCase{"Error Messages: ORA-14452",
                       {kPreserved, "CREATE INDEX G_A ON G (A)", kRowInG},
                       "DROP INDEX G_A",
                       IN_USE},
        ConstraintCase{
            "Error Messages: ORA-14452", {kPreserved, kRowInG}, "ALTER TABLE G ADD C NUMBER", IN_USE},
        ConstraintCase{
            "Error Messages: ORA-14452", {kPreserved, kRowInG}, "ALTER TABLE G DROP COLUMN B", IN_USE},
        ConstraintCase{"SQL Language Reference: CREATE TABLE", // once emptied, the table may change
                       {kPreserved, kRowInG, "TRUNCATE TABLE G"},
                       "DROP TABLE G",
                       "",
                       "SELECT COUNT(*) FROM USER_TABLES",
                       {"0"}},
        ConstraintCase{"SQL Language Reference: CREATE TABLE", // DELETE ROWS: the definition commits first
                       {"CREATE GLOBAL TEMPORARY TABLE G (A NUMBER)", "INSERT INTO G VALUES (1)"},
                       "CREATE INDEX G_A ON G (A)",
                       "",
                       "SELECT COUNT(*) FROM USER_INDEXES",
                       {"1"}},
        ConstraintCase{"SQL Language Reference: DROP TABLE", // an ordinary table with rows
                       {"CREATE TABLE T (A NUMBER)", "INSERT INTO T VALUES (1)"},
                       "DROP TABLE T",
                       "",
                       "SELECT COUNT(*) FROM USER_TABLES",
                       {"0"}}));

const char* const kConstraintsOf =
    "SELECT CONSTRAINT_TYPE || '|' || CASE GENERATED WHEN 'USER NAME' THEN CONSTRAINT_NAME ELSE 'SYS' END "
    "|| '|' || SEARCH_CONDITION || '|' || R_CONSTRAINT_NAME "
    "|| '|' || DELETE_RULE || '|' || STATUS || '|' || GENERATED || '|' || OWNER FROM USER_CONSTRAINTS WHERE "
    "TABLE_NAME = 'EMP' ORDER BY CONSTRAINT_TYPE, SEARCH_CONDITION";

INSTANTIATE_TEST_SUITE_P(
    Dictionary, Constraints,
    testing::Values(
        ConstraintCase{
            kUserConstraints,
            {kParent},
            "CREATE TABLE EMP (EMPNO NUMBER(4) CONSTRAINT EMP_PK PRIMARY KEY, ENAME VARCHAR2(10) NOT "
            "NULL, JOB VARCHAR2(9) CONSTRAINT JOB_NN NOT NULL, SAL NUMBER(7,2) CONSTRAINT SAL_CK CHECK (sal "
            "> 0), DEPTNO NUMBER(2) CONSTRAINT "
            "EMP_FK REFERENCES DEPT (DEPTNO) ON DELETE SET NULL)",
            "",
            kConstraintsOf,
            {"C|SYS|\"ENAME\" IS NOT NULL|||ENABLED|GENERATED NAME|SCOTT",
             "C|JOB_NN|\"JOB\" IS NOT NULL|||ENABLED|USER NAME|SCOTT",
             "C|SAL_CK|sal > 0|||ENABLED|USER NAME|SCOTT", "P|EMP_PK||||ENABLED|USER NAME|SCOTT",
             "R|EMP_FK||DEPT_PK|SET NULL|ENABLED|USER NAME|SCOTT"}},
        ConstraintCase{
            kUserConstraints, // the system name of a key is its index's
            {"CREATE TABLE EMP (EMPNO NUMBER(4) PRIMARY KEY, MGR NUMBER(4) REFERENCES EMP)"},
            "SELECT 1 FROM DUAL",
            "",
            "SELECT COUNT(*) FROM USER_CONSTRAINTS c, USER_INDEXES i WHERE c.TABLE_NAME = 'EMP' AND "
            "c.CONSTRAINT_TYPE = 'P' AND c.GENERATED = 'GENERATED NAME' AND i.INDEX_NAME = "
            "c.CONSTRAINT_NAME AND c.INDEX_NAME = i.INDEX_NAME",
            {"1"}},
        ConstraintCase{
            kUserConsColumns,
            {"CREATE TABLE P (A NUMBER, B NUMBER, CONSTRAINT P_PK PRIMARY KEY (B, A))"},
            "CREATE TABLE EMP (X NUMBER, Y NUMBER, CONSTRAINT EMP_P FOREIGN KEY (Y, X) REFERENCES P "
            "(B, A), CONSTRAINT EMP_U UNIQUE (X))",
            "",
            "SELECT CONSTRAINT_NAME || '|' || TABLE_NAME || '|' || COLUMN_NAME || '|' || POSITION FROM "
            "USER_CONS_COLUMNS ORDER BY 1",
            {"EMP_P|EMP|X|2", "EMP_P|EMP|Y|1", "EMP_U|EMP|X|1", "P_PK|P|A|2", "P_PK|P|B|1"}},
        ConstraintCase{
            kUserConstraints, // R_CONSTRAINT_NAME of a key referring to a unique key
            {"CREATE TABLE P (A NUMBER CONSTRAINT P_U UNIQUE)"},
            "CREATE TABLE EMP (X NUMBER CONSTRAINT EMP_FK REFERENCES P (A))",
            "",
            "SELECT R_CONSTRAINT_NAME || '|' || R_OWNER || '|' || DELETE_RULE FROM USER_CONSTRAINTS "
            "WHERE TABLE_NAME = 'EMP'",
            {"P_U|SCOTT|NO ACTION"}},
        ConstraintCase{
            kUserConstraints, // a dropped table's constraints go with it
            {kParent, "CREATE TABLE EMP (X NUMBER NOT NULL CHECK (X > 1) REFERENCES DEPT)"},
            "DROP TABLE EMP",
            "",
            "SELECT TABLE_NAME FROM USER_CONSTRAINTS UNION ALL SELECT TABLE_NAME FROM USER_CONS_COLUMNS",
            {"DEPT", "DEPT"}},
        ConstraintCase{kUserConstraints, // ALTER TABLE .. ADD CONSTRAINT is listed too
                       {"CREATE TABLE EMP (X NUMBER)"},
                       "ALTER TABLE EMP ADD CONSTRAINT EMP_U UNIQUE (X)",
                       "",
                       "SELECT CONSTRAINT_NAME || '|' || CONSTRAINT_TYPE || '|' || INDEX_NAME FROM "
                       "USER_CONSTRAINTS",
                       {"EMP_U|U|EMP_U"}}));

// An error's text without its line end.
std::string LastErrorText(Session& s) {
    std::string text = s.LastError().text;
    while (!text.empty() && text.back() == '\n')
        text.pop_back();
    return text;
}

// An unnamed constraint's error gives the system name the dictionary lists for it.
TEST_F(EmulatorTest, ViolationsNameConstraintsAsTheDictionaryDoes) {
    s_->Run("CREATE TABLE P (A NUMBER PRIMARY KEY)");
    s_->Run("CREATE TABLE T (A NUMBER CHECK (A > 0) REFERENCES P, B NUMBER NOT NULL)");
    const std::vector<std::string> names = s_->Column(
        "SELECT CONSTRAINT_NAME FROM USER_CONSTRAINTS WHERE TABLE_NAME = 'T' ORDER BY CONSTRAINT_TYPE, "
        "SEARCH_CONDITION");
    ASSERT_EQ(3u, names.size()); // B's NOT NULL, the CHECK, the foreign key
    for (const std::string& name : names)
        EXPECT_TRUE(std::regex_match(name, std::regex(SYSTEM_NAME))) << name;
    EXPECT_EQ(
        3u,
        s_->Column("SELECT DISTINCT CONSTRAINT_NAME FROM USER_CONSTRAINTS WHERE TABLE_NAME = 'T'").size());

    ASSERT_NE(OCI_SUCCESS, s_->Exec("INSERT INTO T VALUES (-1, 0)"));
    EXPECT_EQ("ORA-02290: check constraint (SCOTT." + names[1] + ") violated", LastErrorText(*s_));
    ASSERT_NE(OCI_SUCCESS, s_->Exec("INSERT INTO T VALUES (1, 0)"));
    EXPECT_EQ("ORA-02291: integrity constraint (SCOTT." + names[2] + ") violated - parent key not found",
              LastErrorText(*s_));
}

} // namespace
