// Schema definition: CREATE TABLE (types and their limits, constraints, AS SELECT), ALTER TABLE,
// CREATE INDEX, CREATE VIEW, DROP, TRUNCATE, temporary tables, and their errors.
#include "HrSchema.h"
#include "OracleCases.h"

#include <gtest/gtest.h>

namespace oraclecases {
namespace {

const char* const kCreateTable = "sqlrf/CREATE-TABLE.html";
const char* const kDataTypes = "sqlrf/Data-Types.html";
const char* const kAlterTable = "sqlrf/ALTER-TABLE.html";
const char* const kCreateIndex = "sqlrf/CREATE-INDEX.html";
const char* const kCreateView = "sqlrf/CREATE-VIEW.html";
const char* const kDrop = "sqlrf/DROP-TABLE.html";
const char* const kTruncate = "sqlrf/TRUNCATE-TABLE.html";
const char* const kTemporary = "sqlrf/CREATE-TABLE.html (GLOBAL TEMPORARY)";

TEST(OracleCases, SchemaDefinition) {
    RunTable(
        "ddl", HrSchema(),
        {
            {kCreateTable, "CREATE TABLE T (A NUMBER, B VARCHAR2(10) DEFAULT 'x' NOT NULL, C DATE)",
             Changes(0, "SELECT COUNT(*) FROM T", {{"0"}})},
            {kCreateTable, "CREATE TABLE EMPLOYEES (A NUMBER)", Fails(955, "name is already used")},
            {kCreateTable, "CREATE TABLE employees (A NUMBER)", Fails(955)},
            {kCreateTable, "CREATE TABLE T (A NUMBER, A VARCHAR2(5))", Fails(957, "duplicate column name")},
            {kCreateTable, "CREATE TABLE T (A FOO)", Fails(902, "invalid datatype")},
            {kCreateTable,
             "CREATE TABLE T (A NUMBER, CONSTRAINT T_PK PRIMARY KEY (A), CONSTRAINT T_PK2 PRIMARY "
             "KEY (A))",
             Fails(2260)},
            {kCreateTable, "CREATE TABLE T (A NUMBER PRIMARY KEY, B NUMBER UNIQUE, CHECK (B > A))",
             Changes(0, "SELECT COUNT(*) FROM T", {{"0"}})},
            {kCreateTable, "CREATE TABLE T (A NUMBER CONSTRAINT T_POS CHECK (A > 0))", Changes(0)},
            {kCreateTable,
             "CREATE TABLE T AS SELECT EMPLOYEE_ID, LAST_NAME FROM EMPLOYEES WHERE DEPARTMENT_ID = 60",
             Changes(0, "SELECT LAST_NAME FROM T ORDER BY EMPLOYEE_ID", {{"Hunold"}, {"Ernst"}})},
            {kCreateTable,
             "SELECT * FROM T",
             Gives({}).Describing({NumberColumn(6, 0), Varchar2Column(25)}),
             {"CREATE TABLE T AS SELECT EMPLOYEE_ID, LAST_NAME FROM EMPLOYEES WHERE 1 = 0"}},
            {kCreateTable,
             "CREATE TABLE T (DEPARTMENT_ID NUMBER(4) REFERENCES DEPARTMENTS (DEPARTMENT_ID), NOTE "
             "VARCHAR2(5))",
             Changes(0)},
            {kCreateTable,
             "INSERT INTO T VALUES (99)",
             Fails(2291, "parent key not found"),
             {"CREATE TABLE T (DEPARTMENT_ID NUMBER(4) REFERENCES DEPARTMENTS (DEPARTMENT_ID))"}},
            {kCreateTable,
             "DELETE FROM DEPARTMENTS WHERE DEPARTMENT_ID = 60",
             Fails(2292, "child record found"),
             {"CREATE TABLE T (DEPARTMENT_ID NUMBER(4) REFERENCES DEPARTMENTS (DEPARTMENT_ID))",
              "INSERT INTO T VALUES (60)"}},
            // Data type limits.
            {kDataTypes, "CREATE TABLE T (A VARCHAR2)", Fails(906, "missing left parenthesis")},
            {kDataTypes, "CREATE TABLE T (A VARCHAR2(4001))", Fails(910)},
            {kDataTypes, "CREATE TABLE T (A CHAR(2001))", Fails(910)},
            {kDataTypes, "CREATE TABLE T (A NUMBER(39))", Fails(1727)},
            {kDataTypes, "CREATE TABLE T (A NUMBER(0))", Fails(1727)},
            {kDataTypes, "CREATE TABLE T (A NUMBER(5, 128))", Fails(1728)},
            {kDataTypes, "CREATE TABLE T (A NUMBER(5, -85))", Fails(1728)},
            {kDataTypes, "CREATE TABLE T (A FLOAT(127))", Fails(1724)},
            {kDataTypes,
             "SELECT * FROM T",
             Gives({}).Describing({NumberColumn(0, -127), NumberColumn(38, 0), NumberColumn(126, -127),
                                   Varchar2Column(4000), DateColumn()}),
             {"CREATE TABLE T (A NUMBER, B INTEGER, C FLOAT, D VARCHAR2(4000 BYTE), E DATE)"}},
            // ALTER TABLE.
            {kAlterTable, "ALTER TABLE DEPARTMENTS ADD (BUDGET NUMBER(10) DEFAULT 0)",
             Changes(0, "SELECT SUM(BUDGET) FROM DEPARTMENTS", {{"0"}})},
            {kAlterTable, "ALTER TABLE DEPARTMENTS ADD DEPARTMENT_NAME VARCHAR2(5)", Fails(1430)},
            {kAlterTable, "ALTER TABLE DEPARTMENTS DROP COLUMN LOCATION_ID",
             Changes(0, "SELECT * FROM DEPARTMENTS WHERE DEPARTMENT_ID = 10",
                     {{"10", "Administration", "200"}})},
            {kAlterTable, "ALTER TABLE DEPARTMENTS DROP COLUMN NO_SUCH", Fails(904)},
            {kAlterTable, "ALTER TABLE NO_SUCH ADD (X NUMBER)", Fails(942)},
            {kAlterTable, "ALTER TABLE EMPLOYEES ADD CONSTRAINT EMP_EMAIL_UK UNIQUE (LAST_NAME, FIRST_NAME)",
             Changes(0)},
            {kAlterTable, "ALTER TABLE EMPLOYEES MODIFY (LAST_NAME VARCHAR2(30))",
             Changes(0, "SELECT LAST_NAME FROM EMPLOYEES WHERE EMPLOYEE_ID = 100", {{"King"}})},
            {kAlterTable, "ALTER TABLE DEPARTMENTS ADD (X NUMBER NOT NULL)", Fails(1758)},
            {kAlterTable, "ALTER TABLE EMPLOYEES ADD CONSTRAINT EMP_SAL_PK PRIMARY KEY (SALARY)",
             Fails(2260)},
            {kAlterTable,
             "ALTER TABLE T ADD CONSTRAINT T_PK PRIMARY KEY (A)",
             Fails(2437),
             {"CREATE TABLE T (A NUMBER)", "INSERT INTO T VALUES (1)", "INSERT INTO T VALUES (1)"}},
            {kCreateTable,
             "INSERT INTO T VALUES (1, 2)",
             Fails(1),
             {"CREATE TABLE T (A NUMBER, B NUMBER, PRIMARY KEY (A, B))", "INSERT INTO T VALUES (1, 2)"}},
            // CREATE INDEX.
            {kCreateIndex, "CREATE INDEX EMP_NAME_IX ON EMPLOYEES (LAST_NAME, FIRST_NAME)", Changes(0)},
            {kCreateIndex,
             "CREATE INDEX EMP_NAME_IX ON EMPLOYEES (LAST_NAME)",
             Fails(955),
             {"CREATE INDEX EMP_NAME_IX ON EMPLOYEES (FIRST_NAME)"}},
            {kCreateIndex,
             "CREATE INDEX EMP_IX2 ON EMPLOYEES (FIRST_NAME)",
             Fails(1408),
             {"CREATE INDEX EMP_IX1 ON EMPLOYEES (FIRST_NAME)"}},
            {kCreateIndex, "CREATE INDEX EMP_IX ON EMPLOYEES (EMPLOYEE_ID)", Fails(1408)},
            {kCreateIndex, "CREATE INDEX EMP_IX ON EMPLOYEES (NO_SUCH)", Fails(904)},
            {kCreateIndex, "CREATE INDEX EMP_IX ON NO_SUCH (A)", Fails(942)},
            {kCreateIndex, "CREATE UNIQUE INDEX EMP_IX ON EMPLOYEES (SALARY)", Fails(1452)},
            {kCreateIndex, "CREATE UNIQUE INDEX EMP_IX ON EMPLOYEES (LAST_NAME)", Changes(0)},
            {kCreateIndex, "CREATE INDEX EMP_UPPER_IX ON EMPLOYEES (UPPER(LAST_NAME))", Changes(0)},
            {kCreateIndex, "DROP INDEX NO_SUCH_IX", Fails(1418)},
            {kCreateIndex, "CREATE INDEX EMP_IX ON EMPLOYEES (LAST_NAME, LAST_NAME)", Fails(957)},
            // CREATE VIEW.
            {kCreateView,
             "CREATE VIEW EMP_VIEW AS SELECT LAST_NAME, SALARY * 12 ANNUAL_SALARY FROM EMPLOYEES WHERE "
             "DEPARTMENT_ID = 60",
             Changes(0, "SELECT * FROM EMP_VIEW ORDER BY ANNUAL_SALARY",
                     {{"Ernst", "72000"}, {"Hunold", "108000"}})},
            {kCreateView, "CREATE VIEW V AS SELECT * FROM NO_SUCH", Fails(942)},
            {kCreateView, "CREATE VIEW V AS SELECT 1 + 1 FROM DUAL", Fails(998)},
            {kCreateView,
             "CREATE VIEW V AS SELECT E.DEPARTMENT_ID, D.DEPARTMENT_ID FROM EMPLOYEES E, DEPARTMENTS D",
             Fails(957)},
            {kCreateView, "CREATE VIEW V (A, B) AS SELECT EMPLOYEE_ID, LAST_NAME FROM EMPLOYEES",
             Changes(0, "SELECT B FROM V WHERE A = 100", {{"King"}})},
            {kCreateView,
             "CREATE VIEW V AS SELECT 2 X FROM DUAL",
             Fails(955),
             {"CREATE VIEW V AS SELECT 1 X FROM DUAL"}},
            {kCreateView,
             "CREATE OR REPLACE VIEW V AS SELECT 2 X FROM DUAL",
             Changes(0, "SELECT X FROM V", {{"2"}}),
             {"CREATE VIEW V AS SELECT 1 X FROM DUAL"}},
            {kCreateView,
             "SELECT * FROM V",
             Fails(942),
             {"CREATE VIEW V AS SELECT 1 X FROM DUAL", "DROP VIEW V"}},
            {kCreateView,
             "INSERT INTO V (A) VALUES (7)",
             Changes(1, "SELECT A FROM T", {{"7"}}),
             {"CREATE TABLE T (A NUMBER, B NUMBER)", "CREATE VIEW V AS SELECT A FROM T"}},
            {kCreateView, "DROP VIEW NO_SUCH", Fails(942)},
            // DROP and TRUNCATE.
            {kDrop, "DROP TABLE NO_SUCH", Fails(942)},
            {kDrop, "SELECT * FROM T", Fails(942), {"CREATE TABLE T (A NUMBER)", "DROP TABLE T"}},
            {kDrop, "DROP TABLE T PURGE", Changes(0), {"CREATE TABLE T (A NUMBER)"}},
            {kDrop,
             "DROP TABLE DEPARTMENTS",
             Fails(2449),
             {"CREATE TABLE T (DEPARTMENT_ID NUMBER(4) REFERENCES DEPARTMENTS (DEPARTMENT_ID))"}},
            {kDrop,
             "DROP TABLE DEPARTMENTS CASCADE CONSTRAINTS",
             Changes(0),
             {"CREATE TABLE T (DEPARTMENT_ID NUMBER(4) REFERENCES DEPARTMENTS (DEPARTMENT_ID))"}},
            {kTruncate, "TRUNCATE TABLE EMPLOYEES", Changes(0, "SELECT COUNT(*) FROM EMPLOYEES", {{"0"}})},
            {kTruncate, "TRUNCATE TABLE NO_SUCH", Fails(942)},
            // The data dictionary describes what was created.
            {"refrn/USER_TAB_COLUMNS.html",
             "SELECT COLUMN_NAME, DATA_TYPE, DATA_LENGTH, DATA_PRECISION, DATA_SCALE, NULLABLE FROM "
             "USER_TAB_COLUMNS WHERE TABLE_NAME = 'EMPLOYEES' AND COLUMN_NAME IN ('LAST_NAME', 'HIRE_DATE', "
             "'SALARY') ORDER BY COLUMN_ID",
             Gives({{"LAST_NAME", "VARCHAR2", "25", nullptr, nullptr, "N"},
                    {"HIRE_DATE", "DATE", "7", nullptr, nullptr, "N"},
                    {"SALARY", "NUMBER", "22", "8", "2", "Y"}})},
            {"refrn/USER_TABLES.html", "SELECT TABLE_NAME FROM USER_TABLES WHERE TABLE_NAME LIKE 'DEP%'",
             Gives({{"DEPARTMENTS"}})},
            {"refrn/USER_INDEXES.html",
             "SELECT I.UNIQUENESS, C.COLUMN_NAME FROM USER_INDEXES I, USER_IND_COLUMNS C WHERE I.INDEX_NAME "
             "= "
             "C.INDEX_NAME AND I.TABLE_NAME = 'T' ORDER BY C.COLUMN_POSITION",
             Gives({{"NONUNIQUE", "B"}, {"NONUNIQUE", "A"}}),
             {"CREATE TABLE T (A NUMBER, B NUMBER)", "CREATE INDEX T_IX ON T (B, A)"}},
            // Temporary tables: the rows are the session's; ON COMMIT DELETE ROWS (the default)
            // empties the table at commit.
            {kTemporary, "CREATE GLOBAL TEMPORARY TABLE TT (A NUMBER) ON COMMIT PRESERVE ROWS",
             Changes(0, "SELECT COUNT(*) FROM TT", {{"0"}})},
            {kTemporary,
             "SELECT COUNT(*) FROM TT",
             Gives({{"1"}}),
             {"CREATE GLOBAL TEMPORARY TABLE TT (A NUMBER) ON COMMIT PRESERVE ROWS",
              "INSERT INTO TT VALUES (1)", "COMMIT"}},
            {kTemporary,
             "SELECT COUNT(*) FROM TT",
             Gives({{"0"}}),
             {"CREATE GLOBAL TEMPORARY TABLE TT (A NUMBER) ON COMMIT DELETE ROWS",
              "INSERT INTO TT VALUES (1)", "COMMIT"}},
            {kTemporary,
             "SELECT COUNT(*) FROM TT",
             Gives({{"0"}}),
             {"CREATE GLOBAL TEMPORARY TABLE TT (A NUMBER)", "INSERT INTO TT VALUES (1)", "COMMIT"}},
        });
}

} // namespace
} // namespace oraclecases
