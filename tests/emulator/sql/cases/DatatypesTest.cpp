// Data types and implicit conversion: text to number (ORA-01722), text to date in the session's
// default format DD-MON-RR, what Oracle refuses (ORA-00932 "inconsistent datatypes: expected X got
// Y"), date arithmetic, and what a column of each type keeps.
#include "HrSchema.h"
#include "OracleCases.h"

#include <gtest/gtest.h>

namespace oraclecases {
namespace {

const char* const kImplicit = "sqlrf/Data-Type-Comparison-Rules.html (Implicit Data Conversion)";
const char* const kDatetimeArithmetic = "sqlrf/Datetime-and-Interval-Arithmetic.html";
const char* const kRR = "sqlrf/Format-Models.html (The RR Datetime Format Element)";
const char* const kDateType = "sqlrf/Data-Types.html (DATE Data Type)";
const char* const kNumberType = "sqlrf/Data-Types.html (NUMBER Data Type)";
const char* const kCharTypes = "sqlrf/Data-Types.html (Character Data Types)";
const char* const kCast = "sqlrf/CAST.html";
const char* const kOra932 = "errmg ORA-00932";
const char* const kOra975 = "errmg ORA-00975";
const char* const kOra1722 = "errmg ORA-01722";

const std::vector<std::string> kDates = {
    "CREATE TABLE D (ID NUMBER, D DATE)",
};

TEST(OracleCases, DatatypesAndImplicitConversion) {
    std::vector<std::string> setup = HrSchema();
    setup.insert(setup.end(), kDates.begin(), kDates.end());
    RunTable(
        "datatypes", setup,
        {
            // Text becomes a number where a number is expected, and must be one.
            {kImplicit, "SELECT '3' + 4 FROM DUAL", Gives({{"7"}})},
            {kImplicit, "SELECT '1.5' * 2 FROM DUAL", Gives({{"3"}})},
            {kImplicit, "SELECT ' 12 ' + 0 FROM DUAL", Gives({{"12"}})},
            {kOra1722, "SELECT 'abc' + 1 FROM DUAL", Fails(1722, "invalid number")},
            {kOra1722, "SELECT '1,5' + 1 FROM DUAL", Fails(1722)},
            {kOra1722, "SELECT LAST_NAME FROM EMPLOYEES WHERE EMPLOYEE_ID = 'x'", Fails(1722)},
            {kImplicit, "SELECT LAST_NAME FROM EMPLOYEES WHERE EMPLOYEE_ID = '100'", Gives({{"King"}})},
            {kImplicit, "SELECT LAST_NAME FROM EMPLOYEES WHERE SALARY > '20000'", Gives({{"King"}})},
            {kOra1722, "SELECT TO_NUMBER('12x') FROM DUAL", Fails(1722)},
            {kImplicit, "SELECT TO_NUMBER('12.5') + 1 FROM DUAL", Gives({{"13.5"}})},
            {kOra1722,
             "INSERT INTO EMPLOYEES (EMPLOYEE_ID, LAST_NAME, HIRE_DATE, JOB_ID) VALUES ('x', 'A', "
             "SYSDATE, 'J')",
             Fails(1722)},
            {kImplicit, "INSERT INTO D VALUES ('7', NULL)", Changes(1, "SELECT ID + 1 FROM D", {{"8"}})},
            // A number becomes text where text is expected.
            {kImplicit, "SELECT LENGTH(12345) FROM DUAL", Gives({{"5"}})},
            {kImplicit, "SELECT SUBSTR(12345, 2, 3) FROM DUAL", Gives({{"234"}})},
            {kImplicit, "SELECT COUNT(*) FROM EMPLOYEES WHERE LAST_NAME = 5", Fails(1722)},
            // Text becomes a date in the session's default format, DD-MON-RR.
            {kImplicit, "SELECT LAST_NAME FROM EMPLOYEES WHERE HIRE_DATE = '17-JUN-87'", Gives({{"King"}})},
            {kImplicit, "SELECT COUNT(*) FROM EMPLOYEES WHERE HIRE_DATE > '01-JAN-96'", Gives({{"3"}})},
            {kImplicit, "INSERT INTO D VALUES (1, '15-MAR-01')",
             Changes(1, "SELECT TO_CHAR(D, 'YYYY-MM-DD') FROM D", {{"2001-03-15"}})},
            {kImplicit, "SELECT TO_CHAR(TO_DATE('15-MAR-01'), 'YYYY-MM-DD') FROM DUAL",
             Gives({{"2001-03-15"}})},
            {kImplicit, "SELECT TO_CHAR(TO_DATE('15-mar-2001'), 'YYYY-MM-DD') FROM DUAL",
             Gives({{"2001-03-15"}})},
            {kImplicit, "SELECT TO_CHAR(TO_DATE('32-JAN-01'), 'YYYY-MM-DD') FROM DUAL", Fails(1847)},
            {kImplicit, "SELECT TO_CHAR(TO_DATE('15-XYZ-01'), 'YYYY-MM-DD') FROM DUAL", Fails(1843)},
            {kImplicit, "SELECT TO_DATE('abc') FROM DUAL", Fails(1858)},
            {kImplicit, "SELECT TO_DATE('15-JAN-2001 10:00', 'DD-MON-YYYY') FROM DUAL", Fails(1830)},
            {kImplicit, "INSERT INTO D VALUES (1, 'tomorrow')", Fails(1858)},
            // The same conversions wherever a date meets text: functions, lists, ranges, SET.
            {kImplicit,
             "SELECT LENGTH(HIRE_DATE), SUBSTR(HIRE_DATE, 4, 3) FROM EMPLOYEES WHERE EMPLOYEE_ID = 100",
             Gives({{"9", "JUN"}})},
            {kImplicit, "SELECT LAST_NAME FROM EMPLOYEES WHERE HIRE_DATE LIKE '%-87' ORDER BY 1",
             Gives({{"King"}, {"Whalen"}})},
            {kImplicit, "SELECT LAST_NAME FROM EMPLOYEES WHERE TO_CHAR(HIRE_DATE) = '21-MAY-91'",
             Gives({{"Ernst"}})},
            {kImplicit,
             "SELECT LAST_NAME FROM EMPLOYEES WHERE HIRE_DATE BETWEEN '01-JAN-87' AND '31-DEC-87' ORDER BY 1",
             Gives({{"King"}, {"Whalen"}})},
            {kImplicit,
             "SELECT LAST_NAME FROM EMPLOYEES WHERE HIRE_DATE IN ('17-JUN-87', '24-MAY-99') ORDER BY 1",
             Gives({{"Grant"}, {"King"}})},
            {kImplicit, "SELECT ADD_MONTHS('31-JAN-01', 1) FROM DUAL", Gives({{"28-FEB-01"}})},
            {kImplicit, "SELECT LAST_DAY('10-FEB-00') FROM DUAL", Gives({{"29-FEB-00"}})},
            {kImplicit,
             "SELECT GREATEST(HIRE_DATE, '01-JAN-95') FROM EMPLOYEES WHERE EMPLOYEE_ID IN (100, 178) "
             "ORDER BY EMPLOYEE_ID",
             Gives({{"01-JAN-95"}, {"24-MAY-99"}})},
            {kImplicit, "UPDATE EMPLOYEES SET HIRE_DATE = '01-FEB-90' WHERE EMPLOYEE_ID = 100",
             Changes(1, "SELECT TO_CHAR(HIRE_DATE, 'YYYY-MM-DD') FROM EMPLOYEES WHERE EMPLOYEE_ID = 100",
                     {{"1990-02-01"}})},
            {kImplicit, "SELECT '01-JAN-01' + 1 FROM DUAL", Fails(1722)},
            {kImplicit, "SELECT COUNT(*) FROM EMPLOYEES WHERE HIRE_DATE = '1987-06-17'", Fails(1861)},
            // RR: a two-digit year 00-49 is in this century, 50-99 in the last one (the current
            // year's last two digits being 00-49).
            {kRR, "SELECT TO_CHAR(TO_DATE('15-MAR-99'), 'YYYY') FROM DUAL", Gives({{"1999"}})},
            {kRR, "SELECT TO_CHAR(TO_DATE('15-MAR-49'), 'YYYY') FROM DUAL", Gives({{"2049"}})},
            {kRR, "SELECT TO_CHAR(TO_DATE('15-MAR-50'), 'YYYY') FROM DUAL", Gives({{"1950"}})},
            {kRR, "SELECT TO_CHAR(TO_DATE('27-OCT-17', 'DD-MON-RR'), 'YYYY') FROM DUAL", Gives({{"2017"}})},
            // A DATE as text takes the default format.
            {kDateType, "SELECT HIRE_DATE FROM EMPLOYEES WHERE EMPLOYEE_ID = 100",
             Gives({{"17-JUN-87"}}).Describing({DateColumn()})},
            {kDateType, "SELECT 'Hired ' || HIRE_DATE FROM EMPLOYEES WHERE EMPLOYEE_ID = 200",
             Gives({{"Hired 17-SEP-87"}})},
            {kDateType, "SELECT DATE '1998-03-07' FROM DUAL",
             Gives({{"07-MAR-98"}}).Describing({DateColumn()})},
            {kDateType, "SELECT TO_CHAR(DATE '2001-02-28', 'YYYY-MM-DD HH24:MI:SS') FROM DUAL",
             Gives({{"2001-02-28 00:00:00"}})},
            // Date arithmetic: DATE +- NUMBER is a DATE (fractions are parts of a day), DATE - DATE
            // a NUMBER of days, DATE + DATE an error.
            {kDatetimeArithmetic,
             "SELECT TO_DATE('2001-03-01', 'YYYY-MM-DD') - TO_DATE('2001-02-01', 'YYYY-MM-DD') FROM DUAL",
             Gives({{"28"}}).Describing({NumberColumn()})},
            {kDatetimeArithmetic,
             "SELECT TO_DATE('2001-02-01 12:00', 'YYYY-MM-DD HH24:MI') - TO_DATE('2001-02-01', 'YYYY-MM-DD') "
             "FROM DUAL",
             Gives({{".5"}})},
            {kDatetimeArithmetic, "SELECT TO_DATE('2001-02-28', 'YYYY-MM-DD') + 1 FROM DUAL",
             Gives({{"01-MAR-01"}}).Describing({DateColumn()})},
            {kDatetimeArithmetic, "SELECT DATE '2001-01-01' - 1 FROM DUAL", Gives({{"31-DEC-00"}})},
            {kDatetimeArithmetic, "SELECT 1 + DATE '2001-01-01' FROM DUAL", Gives({{"02-JAN-01"}})},
            {kDatetimeArithmetic,
             "SELECT TO_CHAR(DATE '2001-01-01' + 0.5, 'YYYY-MM-DD HH24:MI:SS') FROM DUAL",
             Gives({{"2001-01-01 12:00:00"}})},
            {kDatetimeArithmetic,
             "SELECT TO_CHAR(DATE '2001-01-01' - 1/24, 'YYYY-MM-DD HH24:MI:SS') FROM DUAL",
             Gives({{"2000-12-31 23:00:00"}})},
            {kDatetimeArithmetic,
             "SELECT TO_CHAR(DATE '2001-01-01' + 90/86400, 'YYYY-MM-DD HH24:MI:SS') FROM DUAL",
             Gives({{"2001-01-01 00:01:30"}})},
            {kDatetimeArithmetic, "SELECT HIRE_DATE + 7 FROM EMPLOYEES WHERE EMPLOYEE_ID = 100",
             Gives({{"24-JUN-87"}}).Describing({DateColumn()})},
            {kDatetimeArithmetic,
             "SELECT LAST_NAME FROM EMPLOYEES WHERE HIRE_DATE - TO_DATE('1987-06-17', 'YYYY-MM-DD') BETWEEN "
             "1 "
             "AND 100",
             Gives({{"Whalen"}})},
            {kDatetimeArithmetic,
             "SELECT (SELECT HIRE_DATE FROM EMPLOYEES WHERE EMPLOYEE_ID = 200) - HIRE_DATE FROM EMPLOYEES "
             "WHERE EMPLOYEE_ID = 100",
             Gives({{"92"}})},
            {kOra975, "SELECT HIRE_DATE + HIRE_DATE FROM EMPLOYEES", Fails(975)},
            {kOra975, "SELECT DATE '2001-01-01' + DATE '2001-01-02' FROM DUAL", Fails(975)},
            {kDatetimeArithmetic, "SELECT 1 - DATE '2001-01-01' FROM DUAL", Fails(932)},
            {kDatetimeArithmetic, "SELECT DATE '2001-01-01' * 2 FROM DUAL", Fails(932)},
            // What no implicit conversion reaches.
            {kOra932, "SELECT 1 FROM DUAL WHERE SYSDATE = 1", Fails(932, "expected DATE got NUMBER")},
            {kOra932, "SELECT COUNT(*) FROM EMPLOYEES WHERE HIRE_DATE = SALARY",
             Fails(932, "expected DATE got NUMBER")},
            {kOra932, "SELECT COUNT(*) FROM EMPLOYEES WHERE HIRE_DATE IN (1, 2)", Fails(932)},
            {"sqlrf/The-UNION-ALL-INTERSECT-MINUS-Operators.html",
             "SELECT 1 FROM DUAL UNION SELECT SYSDATE FROM DUAL", Fails(1790)},
            // What a column keeps: NUMBER(p,s) rounds to its scale, refuses more digits than its
            // precision; VARCHAR2 refuses a longer value; CHAR pads with blanks.
            {kNumberType,
             "INSERT INTO T VALUES (123.456)",
             Changes(1, "SELECT N FROM T", {{"123.46"}}),
             {"CREATE TABLE T (N NUMBER(5,2))"}},
            {kNumberType,
             "INSERT INTO T VALUES (7456123.89)",
             Changes(1, "SELECT N FROM T", {{"7456100"}}),
             {"CREATE TABLE T (N NUMBER(7,-2))"}},
            {kNumberType,
             "INSERT INTO T VALUES (7456123.89)",
             Changes(1, "SELECT N FROM T", {{"7456124"}}),
             {"CREATE TABLE T (N NUMBER(7))"}},
            {kNumberType, "INSERT INTO T VALUES (7456123.89)", Fails(1438), {"CREATE TABLE T (N NUMBER(6))"}},
            {kNumberType, "INSERT INTO T VALUES (1000)", Fails(1438), {"CREATE TABLE T (N NUMBER(5,2))"}},
            {kNumberType,
             "SELECT N FROM T",
             Gives({{"1"}}).Describing({NumberColumn(5, 2)}),
             {"CREATE TABLE T (N NUMBER(5,2))", "INSERT INTO T VALUES (1)"}},
            {kNumberType,
             "SELECT N FROM T",
             Gives({{"1"}}).Describing({NumberColumn(38, 0)}),
             {"CREATE TABLE T (N INTEGER)", "INSERT INTO T VALUES (1)"}},
            {kCharTypes,
             "INSERT INTO T VALUES ('abcdef')",
             Fails(12899, "value too large for column"),
             {"CREATE TABLE T (V VARCHAR2(5))"}},
            {kCharTypes,
             "SELECT V FROM T",
             Gives({{"ab   "}}).Describing({CharColumn(5)}),
             {"CREATE TABLE T (V CHAR(5))", "INSERT INTO T VALUES ('ab')"}},
            {kCharTypes,
             "SELECT COUNT(*) FROM T WHERE V = 'ab'",
             Gives({{"1"}}),
             {"CREATE TABLE T (V CHAR(5))", "INSERT INTO T VALUES ('ab')"}},
            {kCharTypes,
             "SELECT V FROM T",
             Gives({{"12"}}).Describing({Varchar2Column(10)}),
             {"CREATE TABLE T (V VARCHAR2(10))", "INSERT INTO T VALUES (12)"}},
            {kCharTypes,
             "SELECT V FROM T",
             Gives({{"abc"}}).Describing({Varchar2Column(40)}),
             {"CREATE TABLE T (V VARCHAR2(10 CHAR))", "INSERT INTO T VALUES ('abc')"}},
            {kCharTypes, "INSERT INTO T VALUES (123)", Fails(12899), {"CREATE TABLE T (V VARCHAR2(2))"}},
            {kCharTypes,
             "INSERT INTO T VALUES (DATE '2001-01-01')",
             Changes(1, "SELECT V FROM T", {{"01-JAN-01"}}),
             {"CREATE TABLE T (V VARCHAR2(20))"}},
            {kNumberType,
             "INSERT INTO T VALUES ('12.55')",
             Changes(1, "SELECT N FROM T", {{"12.6"}}),
             {"CREATE TABLE T (N NUMBER(3,1))"}},
            {kOra932, "INSERT INTO D VALUES (1, 5)", Fails(932, "expected DATE got NUMBER")},
            {kOra932, "INSERT INTO D VALUES (DATE '2001-01-01', NULL)",
             Fails(932, "expected NUMBER got DATE")},
            {kOra1722, "SELECT SUM(LAST_NAME) FROM EMPLOYEES", Fails(1722)},
            {kOra932, "SELECT AVG(HIRE_DATE) FROM EMPLOYEES", Fails(932)},
            {kDatetimeArithmetic, "SELECT MAX(HIRE_DATE) - MIN(HIRE_DATE) FROM EMPLOYEES", Gives({{"4359"}})},
            {kImplicit, "SELECT TO_DATE('01-JAN-01') - DATE '2000-12-31' FROM DUAL", Gives({{"1"}})},
            // CAST converts explicitly and types the result.
            {kCast, "SELECT CAST('123' AS NUMBER) + 1 FROM DUAL", Gives({{"124"}})},
            {kCast, "SELECT CAST(123 AS VARCHAR2(5)) FROM DUAL",
             Gives({{"123"}}).Describing({Varchar2Column(5)})},
            {kCast, "SELECT CAST(' 12 ' AS NUMBER), CAST(12.345 AS NUMBER(5,2)) FROM DUAL",
             Gives({{"12", "12.35"}})},
            {kCast, "SELECT CAST(123456 AS NUMBER(5,2)) FROM DUAL", Fails(1438)},
            {kCast, "SELECT CAST(DATE '2001-01-01' AS VARCHAR2(20)) FROM DUAL", Gives({{"01-JAN-01"}})},
            {kCast, "SELECT CAST('abc' AS NUMBER) FROM DUAL", Fails(1722)},
            {kCast, "SELECT CAST(1.5 AS NUMBER(5)) FROM DUAL", Gives({{"2"}})},
            {kCast, "SELECT TO_CHAR(CAST('01-FEB-01' AS DATE), 'YYYY-MM-DD') FROM DUAL",
             Gives({{"2001-02-01"}})},
        });
}

} // namespace
} // namespace oraclecases
