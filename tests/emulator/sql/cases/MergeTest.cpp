// MERGE: the matched rows updated (and deleted by DELETE WHERE), the rows of the source without a
// match inserted, either clause alone, the row count of rows merged, and Oracle's errors for an
// unstable source (ORA-30926) and for a column of the ON condition in SET (ORA-38104).
#include "HrSchema.h"
#include "OracleCases.h"

#include <gtest/gtest.h>

namespace oraclecases {
namespace {

const char* const kMerge = "sqlrf/MERGE.html";
const char* const kUnstable = "errmg ORA-30926";
const char* const kOnColumn = "errmg ORA-38104";

TEST(OracleCases, Merge) {
    std::vector<std::string> setup = HrSchema();
    setup.push_back("CREATE TABLE BONUSES (EMPLOYEE_ID NUMBER, BONUS NUMBER DEFAULT 100)");
    setup.push_back("INSERT INTO BONUSES (EMPLOYEE_ID) VALUES (104)");
    setup.push_back("INSERT INTO BONUSES (EMPLOYEE_ID) VALUES (145)");
    const char* const bonuses = "SELECT EMPLOYEE_ID, BONUS FROM BONUSES ORDER BY 1";
    RunTable(
        "merge", setup,
        {
            // Both clauses, DELETE WHERE on the updated rows, the insert's WHERE: the source holds
            // 103 (9000), 104 (6000), 145 (14000); 104 and 145 are updated, 145 then deleted, 103
            // is not inserted. Rows merged: the two updated.
            {kMerge,
             "MERGE INTO BONUSES D USING (SELECT EMPLOYEE_ID, SALARY, DEPARTMENT_ID FROM EMPLOYEES "
             "WHERE DEPARTMENT_ID IN (60, 80)) S ON (D.EMPLOYEE_ID = S.EMPLOYEE_ID) "
             "WHEN MATCHED THEN UPDATE SET D.BONUS = D.BONUS + S.SALARY * .01 DELETE WHERE (S.SALARY > 8000) "
             "WHEN NOT MATCHED THEN INSERT (D.EMPLOYEE_ID, D.BONUS) VALUES (S.EMPLOYEE_ID, S.SALARY * .01) "
             "WHERE (S.SALARY <= 8000)",
             Changes(2, bonuses, {{"104", "160"}})},
            // The same with 103 earning little enough to be inserted.
            {kMerge,
             "MERGE INTO BONUSES D USING (SELECT EMPLOYEE_ID, SALARY FROM EMPLOYEES WHERE DEPARTMENT_ID IN "
             "(60, 80)) S ON (D.EMPLOYEE_ID = S.EMPLOYEE_ID) "
             "WHEN MATCHED THEN UPDATE SET D.BONUS = D.BONUS + S.SALARY * .01 DELETE WHERE (S.SALARY > 8000) "
             "WHEN NOT MATCHED THEN INSERT (D.EMPLOYEE_ID, D.BONUS) VALUES (S.EMPLOYEE_ID, S.SALARY * .01) "
             "WHERE (S.SALARY <= 9000)",
             Changes(3, bonuses, {{"103", "90"}, {"104", "160"}})},
            // DELETE WHERE sees the updated values: 104's bonus becomes 160, then that row goes.
            {kMerge,
             "MERGE INTO BONUSES D USING EMPLOYEES S ON (D.EMPLOYEE_ID = S.EMPLOYEE_ID) "
             "WHEN MATCHED THEN UPDATE SET BONUS = BONUS + 60 DELETE WHERE BONUS > 150 AND S.SALARY < 10000",
             Changes(2, bonuses, {{"145", "160"}})},
            // DELETE WHERE touches only the rows the update's WHERE let through.
            {kMerge,
             "MERGE INTO BONUSES D USING EMPLOYEES S ON (D.EMPLOYEE_ID = S.EMPLOYEE_ID) "
             "WHEN MATCHED THEN UPDATE SET BONUS = 0 WHERE S.SALARY > 10000 DELETE WHERE 1 = 1",
             Changes(1, bonuses, {{"104", "100"}})},
            // A row updated and then deleted counts once; the insert's row too.
            {kMerge,
             "MERGE INTO T USING S ON (T.ID = S.ID) WHEN MATCHED THEN UPDATE SET T.C1 = S.C1 DELETE WHERE OP "
             "= 'D' "
             "WHEN NOT MATCHED THEN INSERT (T.ID, T.C1) VALUES (S.ID, S.C1)",
             Changes(4, "SELECT ID, C1 FROM T ORDER BY ID",
                     {{"1", "original 1"}, {"2", "changed 2"}, {"4", "new 4"}}),
             {"CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, C1 VARCHAR2(20) NOT NULL)",
              "INSERT INTO T VALUES (1, 'original 1')", "INSERT INTO T VALUES (2, 'original 2')",
              "INSERT INTO T VALUES (3, 'original 3')",
              "CREATE TABLE S (ID INTEGER NOT NULL, OP VARCHAR2(1) NOT NULL, C1 VARCHAR2(20) NOT NULL)",
              "INSERT INTO S VALUES (1, 'U', 'original 1')", "INSERT INTO S VALUES (2, 'U', 'changed 2')",
              "INSERT INTO S VALUES (3, 'D', 'deleted 3')", "INSERT INTO S VALUES (4, 'I', 'new 4')"}},
            // The update alone; a table as the source.
            {kMerge,
             "MERGE INTO BONUSES D USING EMPLOYEES S ON (D.EMPLOYEE_ID = S.EMPLOYEE_ID) "
             "WHEN MATCHED THEN UPDATE SET BONUS = S.SALARY / 100",
             Changes(2, bonuses, {{"104", "60"}, {"145", "140"}})},
            {kMerge,
             "MERGE INTO BONUSES D USING EMPLOYEES S ON (D.EMPLOYEE_ID = S.EMPLOYEE_ID) "
             "WHEN MATCHED THEN UPDATE SET BONUS = 0 WHERE S.SALARY > 10000",
             Changes(1, bonuses, {{"104", "100"}, {"145", "0"}})},
            // The insert alone: a column left out of the list takes its DEFAULT.
            {kMerge,
             "MERGE INTO BONUSES D USING EMPLOYEES S ON (D.EMPLOYEE_ID = S.EMPLOYEE_ID) "
             "WHEN NOT MATCHED THEN INSERT (EMPLOYEE_ID) VALUES (S.EMPLOYEE_ID) WHERE S.DEPARTMENT_ID = 90",
             Changes(3, "SELECT COUNT(*), SUM(BONUS) FROM BONUSES", {{"5", "500"}})},
            {kMerge,
             "MERGE INTO BONUSES D USING EMPLOYEES S ON (D.EMPLOYEE_ID = S.EMPLOYEE_ID) "
             "WHEN NOT MATCHED THEN INSERT VALUES (S.EMPLOYEE_ID, DEFAULT) WHERE S.SALARY > 16000",
             Changes(3, "SELECT COUNT(*), SUM(BONUS) FROM BONUSES", {{"5", "500"}})},
            // WHEN NOT MATCHED may come first; USING DUAL for one row that is there or not.
            {kMerge,
             "MERGE INTO BONUSES USING DUAL ON (EMPLOYEE_ID = 104) WHEN NOT MATCHED THEN INSERT VALUES "
             "(104, 1) WHEN MATCHED THEN UPDATE SET BONUS = 1",
             Changes(1, bonuses, {{"104", "1"}, {"145", "100"}})},
            {kMerge,
             "MERGE INTO BONUSES USING DUAL ON (EMPLOYEE_ID = 999) WHEN MATCHED THEN UPDATE SET BONUS = 1 "
             "WHEN NOT MATCHED THEN INSERT VALUES (999, 1)",
             Changes(1, bonuses, {{"104", "100"}, {"145", "100"}, {"999", "1"}})},
            // Nothing matched, nothing inserted.
            {kMerge,
             "MERGE INTO BONUSES D USING (SELECT * FROM EMPLOYEES WHERE 1 = 0) S "
             "ON (D.EMPLOYEE_ID = S.EMPLOYEE_ID) WHEN MATCHED THEN UPDATE SET BONUS = 0 "
             "WHEN NOT MATCHED THEN INSERT VALUES (S.EMPLOYEE_ID, 0)",
             Changes(0, bonuses, {{"104", "100"}, {"145", "100"}})},
            // A target row that several source rows match: King (100) manages four.
            {kUnstable,
             "MERGE INTO BONUSES D USING EMPLOYEES S ON (D.EMPLOYEE_ID = S.MANAGER_ID) "
             "WHEN MATCHED THEN UPDATE SET BONUS = S.SALARY",
             Fails(30926, "unable to get a stable set of rows in the source tables"),
             {"INSERT INTO BONUSES VALUES (100, 1)"}},
            // Without WHEN MATCHED nothing is updated, so the same source is no error.
            {kMerge,
             "MERGE INTO BONUSES D USING (SELECT MANAGER_ID FROM EMPLOYEES) S ON (D.EMPLOYEE_ID = "
             "S.MANAGER_ID) "
             "WHEN NOT MATCHED THEN INSERT (EMPLOYEE_ID) VALUES (S.MANAGER_ID) WHERE S.MANAGER_ID = 103",
             Changes(1, bonuses, {{"103", "100"}, {"104", "100"}, {"145", "100"}})},
            {kOnColumn,
             "MERGE INTO BONUSES D USING EMPLOYEES S ON (D.EMPLOYEE_ID = S.EMPLOYEE_ID) "
             "WHEN MATCHED THEN UPDATE SET D.EMPLOYEE_ID = S.EMPLOYEE_ID",
             Fails(38104, "Columns referenced in the ON Clause cannot be updated: \"D\".\"EMPLOYEE_ID\"")},
            {kOnColumn,
             "MERGE INTO BONUSES USING DUAL ON (EMPLOYEE_ID = 1) WHEN MATCHED THEN UPDATE SET EMPLOYEE_ID = "
             "2",
             Fails(38104, "\"BONUSES\".\"EMPLOYEE_ID\"")},
            // A step that fails takes back the steps before it: 104 is updated, then inserting
            // 103 without a LAST_NAME fails.
            {kMerge,
             "MERGE INTO EMPLOYEES E USING (SELECT EMPLOYEE_ID FROM BONUSES UNION ALL SELECT 103 FROM DUAL) "
             "S "
             "ON (E.EMPLOYEE_ID = S.EMPLOYEE_ID + 1000) WHEN MATCHED THEN UPDATE SET SALARY = 1 "
             "WHEN NOT MATCHED THEN INSERT (EMPLOYEE_ID) VALUES (S.EMPLOYEE_ID + 1000)",
             Fails(1400, "cannot insert NULL"),
             {"INSERT INTO EMPLOYEES VALUES (1104, NULL, 'X', SYSDATE, 'IT', 5, NULL, NULL, NULL)"}},
            {"errmg ORA-30483",
             "MERGE INTO BONUSES D USING EMPLOYEES S ON (D.EMPLOYEE_ID = S.EMPLOYEE_ID) "
             "WHEN MATCHED THEN UPDATE SET BONUS = ROW_NUMBER() OVER (ORDER BY S.SALARY)",
             Fails(30483)},
            {kMerge,
             "MERGE INTO BONUSES D USING EMPLOYEES S ON (D.EMPLOYEE_ID = S.EMPLOYEE_ID) "
             "WHEN MATCHED THEN UPDATE SET BONUS = SUM(S.SALARY)",
             Fails(934)},
            // A correlated subquery in SET sees the source row.
            {kMerge,
             "MERGE INTO BONUSES D USING EMPLOYEES S ON (D.EMPLOYEE_ID = S.EMPLOYEE_ID) "
             "WHEN MATCHED THEN UPDATE SET BONUS = (SELECT COUNT(*) FROM EMPLOYEES E WHERE E.MANAGER_ID = "
             "S.MANAGER_ID)",
             Changes(2, bonuses, {{"104", "1"}, {"145", "4"}})},
            // Names and syntax.
            {kMerge, "MERGE INTO NO_SUCH D USING EMPLOYEES S ON (1 = 1) WHEN MATCHED THEN UPDATE SET X = 1",
             Fails(942)},
            {kMerge,
             "MERGE INTO BONUSES D USING EMPLOYEES S ON (D.EMPLOYEE_ID = S.EMPLOYEE_ID) "
             "WHEN MATCHED THEN UPDATE SET NO_SUCH = 1",
             Fails(904)},
            {kMerge,
             "MERGE INTO BONUSES D USING EMPLOYEES S ON (D.EMPLOYEE_ID = S.EMPLOYEE_ID) "
             "WHEN NOT MATCHED THEN INSERT VALUES (S.EMPLOYEE_ID)",
             Fails(947)},
            {kMerge,
             "MERGE INTO BONUSES D USING EMPLOYEES S ON D.EMPLOYEE_ID = S.EMPLOYEE_ID "
             "WHEN MATCHED THEN UPDATE SET BONUS = 1",
             Fails(906)},
            {kMerge, "MERGE INTO BONUSES D USING EMPLOYEES S (D.EMPLOYEE_ID = S.EMPLOYEE_ID)", Fails(969)},
            {kMerge, "MERGE INTO BONUSES D USING EMPLOYEES S ON (D.EMPLOYEE_ID = S.EMPLOYEE_ID)", Fails(905)},
            {kMerge,
             "MERGE INTO BONUSES D USING EMPLOYEES S ON (D.EMPLOYEE_ID = EMPLOYEE_ID) "
             "WHEN MATCHED THEN UPDATE SET BONUS = 1",
             Fails(918)},
        });
}

} // namespace
} // namespace oraclecases
