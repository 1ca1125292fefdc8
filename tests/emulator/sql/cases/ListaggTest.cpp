// LISTAGG .. WITHIN GROUP as an aggregate: the values of each group in the order asked for
// (NULL keys last ascending, first descending), NULL values left out, the VARCHAR2(4000) describe,
// and its errors.
#include "HrSchema.h"
#include "OracleCases.h"

#include <gtest/gtest.h>

namespace oraclecases {
namespace {

const char* const kListagg = "sqlrf/LISTAGG.html";

TEST(OracleCases, Listagg) {
    RunTable(
        "listagg", HrSchema(),
        {
            {kListagg,
             "SELECT LISTAGG(LAST_NAME, '; ') WITHIN GROUP (ORDER BY HIRE_DATE, LAST_NAME) \"Emp_list\", "
             "MIN(HIRE_DATE) \"Earliest\" FROM EMPLOYEES WHERE DEPARTMENT_ID = 90",
             Gives({{"King; Kochhar; De Haan", "17-JUN-87"}})
                 .Describing({Varchar2Column(4000), DateColumn()})
                 .Naming({"Emp_list", "Earliest"})},
            {kListagg,
             "SELECT DEPARTMENT_ID, LISTAGG(LAST_NAME, ',') WITHIN GROUP (ORDER BY LAST_NAME) FROM EMPLOYEES "
             "WHERE DEPARTMENT_ID IN (60, 90) GROUP BY DEPARTMENT_ID ORDER BY 1",
             Gives({{"60", "Ernst,Hunold"}, {"90", "De Haan,King,Kochhar"}})},
            {kListagg,
             "SELECT LISTAGG(JOB_ID) WITHIN GROUP (ORDER BY EMPLOYEE_ID) FROM EMPLOYEES WHERE DEPARTMENT_ID "
             "= 60",
             Gives({{"IT_PROGIT_PROG"}})},
            {kListagg,
             "SELECT LISTAGG(SALARY, '-') WITHIN GROUP (ORDER BY SALARY DESC) FROM EMPLOYEES WHERE "
             "DEPARTMENT_ID = 90",
             Gives({{"24000-17000-17000"}})},
            {kListagg,
             "SELECT LISTAGG(HIRE_DATE, ' ') WITHIN GROUP (ORDER BY HIRE_DATE DESC) FROM EMPLOYEES WHERE "
             "DEPARTMENT_ID = 60",
             Gives({{"21-MAY-91 03-JAN-90"}})},
            // NULL values are left out.
            {kListagg,
             "SELECT LISTAGG(COMMISSION_PCT, ',') WITHIN GROUP (ORDER BY EMPLOYEE_ID) FROM EMPLOYEES",
             Gives({{".4,.15"}})},
            {kListagg,
             "SELECT LISTAGG(LAST_NAME, ',') WITHIN GROUP (ORDER BY DEPARTMENT_ID) FROM EMPLOYEES WHERE "
             "EMPLOYEE_ID IN (178, 200, 201)",
             Gives({{"Whalen,Hartstein,Grant"}})},
            {kListagg,
             "SELECT LISTAGG(LAST_NAME, ',') WITHIN GROUP (ORDER BY DEPARTMENT_ID DESC) FROM EMPLOYEES WHERE "
             "EMPLOYEE_ID IN (178, 200, 201)",
             Gives({{"Grant,Hartstein,Whalen"}})},
            {kListagg,
             "SELECT LISTAGG(LAST_NAME, ',') WITHIN GROUP (ORDER BY DEPARTMENT_ID NULLS FIRST, LAST_NAME "
             "DESC) "
             "FROM EMPLOYEES WHERE EMPLOYEE_ID IN (103, 104, 178)",
             Gives({{"Grant,Hunold,Ernst"}})},
            {kListagg,
             "SELECT LISTAGG(LAST_NAME, ',') WITHIN GROUP (ORDER BY LAST_NAME) FROM EMPLOYEES WHERE 1 = 0",
             Gives({{nullptr}})},
            {"errmg ORA-01489",
             "SELECT LISTAGG(RPAD('x', 1000, 'x'), ',') WITHIN GROUP (ORDER BY EMPLOYEE_ID) FROM EMPLOYEES",
             Fails(1489, "result of string concatenation is too long")},
            {kListagg, "SELECT LISTAGG(LAST_NAME, ',') FROM EMPLOYEES",
             Fails(2000, "missing WITHIN keyword")},
            {kListagg,
             "SELECT LAST_NAME FROM EMPLOYEES WHERE LISTAGG(LAST_NAME) WITHIN GROUP (ORDER BY LAST_NAME) = "
             "'x'",
             Fails(934)},
            {kListagg,
             "SELECT LAST_NAME, LISTAGG(LAST_NAME) WITHIN GROUP (ORDER BY LAST_NAME) FROM EMPLOYEES",
             Fails(937)},
        });
}

} // namespace
} // namespace oraclecases
