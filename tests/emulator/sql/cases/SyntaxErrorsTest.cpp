// Syntax errors and the numbers Oracle gives them.
#include "HrSchema.h"
#include "OracleCases.h"

#include <gtest/gtest.h>

namespace oraclecases {
namespace {

TEST(OracleCases, SyntaxErrors) {
    RunTable(
        "syntax errors", HrSchema(),
        {
            {"errmg ORA-00900", "FOO BAR", Fails(900, "invalid SQL statement")},
            {"errmg ORA-00900", "SELEC * FROM DUAL", Fails(900)},
            {"errmg ORA-00903", "SELECT * FROM 123", Fails(903, "invalid table name")},
            {"errmg ORA-00903", "DROP TABLE 123", Fails(903)},
            {"errmg ORA-00903", "CREATE TABLE (A NUMBER)", Fails(903)},
            {"errmg ORA-00904", "SELECT NOSUCH FROM DUAL", Fails(904, "invalid identifier")},
            {"errmg ORA-00904", "SELECT E.NOSUCH FROM EMPLOYEES E", Fails(904)},
            {"errmg ORA-00904", "SELECT LAST_NAME FROM EMPLOYEES ORDER BY NOSUCH", Fails(904)},
            {"errmg ORA-00904", "SELECT COUNT(*) FROM EMPLOYEES GROUP BY NOSUCH", Fails(904)},
            {"errmg ORA-00904", "SELECT X.LAST_NAME FROM EMPLOYEES E", Fails(904)},
            {"errmg ORA-00905", "SELECT CASE WHEN 1 = 1 'a' END FROM DUAL", Fails(905, "missing keyword")},
            {"errmg ORA-00905",
             "SELECT * FROM EMPLOYEES E JOIN DEPARTMENTS D WHERE E.DEPARTMENT_ID = D.DEPARTMENT_ID",
             Fails(905)},
            {"errmg ORA-00924", "SELECT * FROM EMPLOYEES ORDER LAST_NAME", Fails(924, "missing BY keyword")},
            {"errmg ORA-00906", "CREATE TABLE T (A VARCHAR2)", Fails(906, "missing left parenthesis")},
            {"errmg ORA-00907", "SELECT (1 + 2 FROM DUAL", Fails(907, "missing right parenthesis")},
            {"errmg ORA-00907", "SELECT SUBSTR('abc', 1 FROM DUAL", Fails(907)},
            {"errmg ORA-00907", "CREATE TABLE T (A NUMBER B NUMBER)", Fails(907)},
            {"errmg ORA-00909", "SELECT NVL(1) FROM DUAL", Fails(909, "invalid number of arguments")},
            {"errmg ORA-00909", "SELECT NVL(1, 2, 3) FROM DUAL", Fails(909)},
            {"errmg ORA-00911", "SELECT 1 FROM DUAL;", Fails(911)},
            {"errmg ORA-00911", "SELECT 1 # 2 FROM DUAL", Fails(911)},
            {"errmg ORA-00917", "INSERT INTO DEPARTMENTS VALUES (1 'x', 2, 3)", Fails(917, "missing comma")},
            {"errmg ORA-00920", "SELECT * FROM DUAL WHERE DUMMY", Fails(920, "invalid relational operator")},
            {"errmg ORA-00936", "SELECT * FROM EMPLOYEES WHERE", Fails(936)},
            {"errmg ORA-00923", "SELECT 1 2 FROM DUAL", Fails(923, "FROM keyword not found where expected")},
            {"errmg ORA-00923", "SELECT * DUAL", Fails(923)},
            {"errmg ORA-00923", "SELECT LAST_NAME FIRST_NAME SALARY FROM EMPLOYEES", Fails(923)},
            {"errmg ORA-00925", "INSERT DEPARTMENTS VALUES (1, 'x', 2, 3)",
             Fails(925, "missing INTO keyword")},
            {"errmg ORA-00927", "UPDATE EMPLOYEES SET SALARY 1", Fails(927, "missing equal sign")},
            {"errmg ORA-00928", "CREATE VIEW V AS FOO", Fails(928, "missing SELECT keyword")},
            {"errmg ORA-00933", "SELECT * FROM EMPLOYEES AS E", Fails(933, "SQL command not properly ended")},
            {"errmg ORA-00933", "SELECT * FROM DUAL WHERE 1 = 1 1", Fails(933)},
            {"errmg ORA-00933", "DELETE FROM EMPLOYEES WHERE SALARY = 1 2", Fails(933)},
            {"errmg ORA-00933", "SELECT * FROM DUAL ORDER BY 1 GROUP BY DUMMY", Fails(933)},
            {"errmg ORA-00936", "SELECT FROM DUAL", Fails(936, "missing expression")},
            {"errmg ORA-00936", "SELECT 1 + FROM DUAL", Fails(936)},
            {"errmg ORA-00936", "SELECT * FROM DUAL WHERE", Fails(936)},
            {"errmg ORA-00936", "SELECT * FROM EMPLOYEES WHERE SALARY > ", Fails(936)},
            {"errmg ORA-00936", "INSERT INTO DEPARTMENTS VALUES (1, , 2, 3)", Fails(936)},
            {"errmg ORA-00936", "SELECT * FROM EMPLOYEES WHERE LAST_NAME = 'King' AND", Fails(936)},
            {"errmg ORA-00936", "SELECT * FROM EMPLOYEES ORDER BY", Fails(936)},
            {"errmg ORA-00936", "SELECT COUNT(*) FROM EMPLOYEES WHERE SALARY IN ()", Fails(936)},
            {"errmg ORA-00936", "SELECT 'a' || FROM DUAL", Fails(936)},
            {"errmg ORA-00936", "SELECT DISTINCT FROM EMPLOYEES", Fails(936)},
            {"errmg ORA-00936",
             "SELECT * FROM EMPLOYEES E, DEPARTMENTS D WHERE E.DEPARTMENT_ID == D.DEPARTMENT_ID", Fails(936)},
            {"errmg ORA-00903", "SELECT * FROM", Fails(903)},
            {"errmg ORA-00903", "DELETE FROM", Fails(903)},
            {"errmg ORA-00905", "SELECT * FROM EMPLOYEES WHERE SALARY BETWEEN 1", Fails(905)},
            {"errmg ORA-00905", "SELECT CASE WHEN 1 = 1 THEN 'a' FROM DUAL", Fails(905)},
            {"errmg ORA-00971", "UPDATE EMPLOYEES SALARY = 1", Fails(971, "missing SET keyword")},
            {"errmg ORA-01756", "SELECT 'abc FROM DUAL",
             Fails(1756, "quoted string not properly terminated")},
            {"errmg ORA-01740", "SELECT \"ABC FROM DUAL", Fails(1740)},
            {"errmg ORA-01741", "SELECT \"\" FROM DUAL", Fails(1741, "illegal zero-length identifier")},
        });
}

} // namespace
} // namespace oraclecases
