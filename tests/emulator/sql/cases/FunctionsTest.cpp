// SQL functions with the examples and rules of their pages: lazy DECODE, CASE and COALESCE, the
// NULL functions, character, numeric, date and conversion functions, and the errors of a call.
#include "HrSchema.h"
#include "OracleCases.h"

#include <gtest/gtest.h>

namespace oraclecases {
namespace {

const char* const kDecode = "sqlrf/DECODE.html";
const char* const kCase = "sqlrf/CASE-Expressions.html";
const char* const kCoalesce = "sqlrf/COALESCE.html";
const char* const kNvl = "sqlrf/NVL.html";
const char* const kNvl2 = "sqlrf/NVL2.html";
const char* const kNullif = "sqlrf/NULLIF.html";
const char* const kToCharDate = "sqlrf/TO_CHAR-datetime.html";
const char* const kToCharNumber = "sqlrf/TO_CHAR-number.html";
const char* const kToDate = "sqlrf/TO_DATE.html";
const char* const kToNumber = "sqlrf/TO_NUMBER.html";
const char* const kCharacter =
    "sqlrf/Single-Row-Functions.html (Character Functions Returning Character Values)";
const char* const kNumeric = "sqlrf/Single-Row-Functions.html (Numeric Functions)";
const char* const kDatetime = "sqlrf/Single-Row-Functions.html (Datetime Functions)";
const char* const kCalls = "sqlrf/About-SQL-Functions.html";

TEST(OracleCases, Functions) {
    RunTable(
        "functions", HrSchema(),
        {
            // DECODE compares one search after another and evaluates no search or result past the
            // first match; two nulls are equal to it.
            {kDecode, "SELECT DECODE(1, 1, 'one', 1/0, 'boom') FROM DUAL", Gives({{"one"}})},
            {kDecode, "SELECT DECODE(2, 1, 'one', 2, 'two', 1/0) FROM DUAL", Gives({{"two"}})},
            {kDecode, "SELECT DECODE(3, 1, 'one', 2, 'two') FROM DUAL", Gives({{nullptr}})},
            {kDecode, "SELECT DECODE(3, 1, 'one', 'other') FROM DUAL", Gives({{"other"}})},
            {kDecode, "SELECT DECODE(NULL, NULL, 'null', 'not null') FROM DUAL", Gives({{"null"}})},
            {kDecode, "SELECT DECODE(2, 1, 'one', 1/0, 'boom') FROM DUAL", Fails(1476)},
            {kDecode,
             "SELECT DEPARTMENT_ID, DECODE(DEPARTMENT_ID, 90, 'Executive', 60, 'IT', 'Other') FROM "
             "DEPARTMENTS "
             "WHERE DEPARTMENT_ID IN (10, 60, 90) ORDER BY 1",
             Gives({{"10", "Other"}, {"60", "IT"}, {"90", "Executive"}})},
            {kDecode,
             "SELECT DECODE(COMMISSION_PCT, NULL, 'none', 'some') FROM EMPLOYEES WHERE EMPLOYEE_ID = 100",
             Gives({{"none"}})},
            {kDecode, "SELECT DECODE('a', 'a', 1, 2) + 1 FROM DUAL", Gives({{"2"}})},
            // The result takes the type of the first result.
            {kDecode, "SELECT DECODE(2, 1, 1, 'x') FROM DUAL", Fails(1722)},
            {kDecode, "SELECT DECODE(2, 1, 'a', 2) FROM DUAL", Gives({{"2"}})},
            // CASE: the first WHEN that is true gives the result, no later one is evaluated.
            {kCase, "SELECT CASE WHEN 1 = 1 THEN 'one' ELSE TO_CHAR(1/0) END FROM DUAL", Gives({{"one"}})},
            {kCase, "SELECT CASE 2 WHEN 1 THEN 'one' WHEN 2 THEN 'two' ELSE 'many' END FROM DUAL",
             Gives({{"two"}})},
            {kCase, "SELECT CASE WHEN 1 = 0 THEN 'one' END FROM DUAL", Gives({{nullptr}})},
            {kCase, "SELECT CASE NULL WHEN NULL THEN 'null' ELSE 'not equal' END FROM DUAL",
             Gives({{"not equal"}})},
            {kCase,
             "SELECT LAST_NAME, CASE WHEN SALARY < 7000 THEN 'Low' WHEN SALARY < 15000 THEN 'Medium' ELSE "
             "'High' END FROM EMPLOYEES WHERE EMPLOYEE_ID IN (100, 103, 104) ORDER BY EMPLOYEE_ID",
             Gives({{"King", "High"}, {"Hunold", "Medium"}, {"Ernst", "Low"}})},
            {kCase,
             "SELECT AVG(CASE WHEN SALARY > 10000 THEN SALARY ELSE 10000 END) FROM EMPLOYEES WHERE "
             "DEPARTMENT_ID = 60",
             Gives({{"10000"}})},
            {kCase, "SELECT CASE 1 WHEN 1 THEN 'a' ELSE 2 END FROM DUAL", Fails(932)},
            // COALESCE evaluates its arguments only up to the first that is not null.
            {kCoalesce, "SELECT COALESCE(NULL, NULL, 3) FROM DUAL", Gives({{"3"}})},
            {kCoalesce, "SELECT COALESCE(1, 1/0) FROM DUAL", Gives({{"1"}})},
            {kCoalesce,
             "SELECT COALESCE(COMMISSION_PCT, SALARY / 100000) FROM EMPLOYEES WHERE EMPLOYEE_ID IN "
             "(145, 104) ORDER BY EMPLOYEE_ID",
             Gives({{".06"}, {".4"}})},
            {kNvl,
             "SELECT LAST_NAME, NVL(TO_CHAR(COMMISSION_PCT), 'Not Applicable') FROM EMPLOYEES WHERE "
             "EMPLOYEE_ID IN (145, 200) ORDER BY EMPLOYEE_ID",
             Gives({{"Russell", ".4"}, {"Whalen", "Not Applicable"}})},
            {kNvl, "SELECT NVL(COMMISSION_PCT, 0) FROM EMPLOYEES WHERE EMPLOYEE_ID = 100", Gives({{"0"}})},
            // NVL converts its second argument to the type of the first.
            {kNvl, "SELECT NVL(COMMISSION_PCT, 'none') FROM EMPLOYEES WHERE EMPLOYEE_ID = 100", Fails(1722)},
            {kNvl, "SELECT NVL(LAST_NAME, 0) FROM EMPLOYEES WHERE EMPLOYEE_ID = 100", Gives({{"King"}})},
            {kNvl2,
             "SELECT LAST_NAME, SALARY, NVL2(COMMISSION_PCT, SALARY + (SALARY * COMMISSION_PCT), SALARY) "
             "FROM "
             "EMPLOYEES WHERE EMPLOYEE_ID IN (145, 200) ORDER BY EMPLOYEE_ID",
             Gives({{"Russell", "14000", "19600"}, {"Whalen", "4400", "4400"}})},
            {kNullif, "SELECT NULLIF(1, 1), NULLIF(1, 2) FROM DUAL", Gives({{nullptr, "1"}})},
            // TO_CHAR of a date: without a format the session's default, DD-MON-RR.
            {kToCharDate, "SELECT TO_CHAR(TO_DATE('1987-11-30', 'YYYY-MM-DD')) FROM DUAL",
             Gives({{"30-NOV-87"}})},
            {kToCharDate, "SELECT TO_CHAR(HIRE_DATE) FROM EMPLOYEES WHERE EMPLOYEE_ID = 104",
             Gives({{"21-MAY-91"}})},
            {kToCharDate, "SELECT TO_CHAR(HIRE_DATE, 'DD-MON-YYYY') FROM EMPLOYEES WHERE EMPLOYEE_ID = 104",
             Gives({{"21-MAY-1991"}})},
            {kToCharDate, "SELECT TO_CHAR(DATE '1987-11-30', 'Month DD, YYYY') FROM DUAL",
             Gives({{"November  30, 1987"}})},
            {kToCharDate, "SELECT TO_CHAR(DATE '1987-11-30', 'FMMonth DD, YYYY') FROM DUAL",
             Gives({{"November 30, 1987"}})},
            {kToCharDate, "SELECT TO_CHAR(DATE '1987-11-30', 'DY DAY') FROM DUAL",
             Gives({{"MON MONDAY   "}})},
            {kToCharDate,
             "SELECT TO_CHAR(TO_DATE('2001-02-03 14:05:06', 'YYYY-MM-DD HH24:MI:SS'), 'HH:MI:SS AM') FROM "
             "DUAL",
             Gives({{"02:05:06 PM"}})},
            // TO_CHAR of a number.
            {kToCharNumber, "SELECT TO_CHAR(0.5) FROM DUAL", Gives({{".5"}})},
            {kToCharNumber, "SELECT TO_CHAR(1234.5, '9,999.99') FROM DUAL", Gives({{" 1,234.50"}})},
            {kToCharNumber, "SELECT TO_CHAR(-1234.5, '9999.9') FROM DUAL", Gives({{"-1234.5"}})},
            {kToCharNumber, "SELECT TO_CHAR(12, '0999') FROM DUAL", Gives({{" 0012"}})},
            {kToCharNumber, "SELECT TO_CHAR(12345, '999') FROM DUAL", Gives({{"####"}})},
            {kToCharNumber, "SELECT TO_CHAR(12, 'FM9999') FROM DUAL", Gives({{"12"}})},
            // TO_DATE and TO_NUMBER.
            {kToDate,
             "SELECT TO_CHAR(TO_DATE('January 15, 1989, 11:00 A.M.', 'Month dd, YYYY, HH:MI A.M.'), "
             "'YYYY-MM-DD HH24:MI') FROM DUAL",
             Gives({{"1989-01-15 11:00"}})},
            {kToDate, "SELECT TO_DATE('2001-02-30', 'YYYY-MM-DD') FROM DUAL", Fails(1839)},
            {kToDate, "SELECT TO_DATE('2001-13-01', 'YYYY-MM-DD') FROM DUAL", Fails(1843)},
            {kToDate, "SELECT TO_DATE('2001-01-01 25:00', 'YYYY-MM-DD HH24:MI') FROM DUAL", Fails(1850)},
            {kToNumber, "SELECT TO_NUMBER('1,234.50', '9,999.99') FROM DUAL", Gives({{"1234.5"}})},
            // Character functions: the examples of their pages.
            {kCharacter, "SELECT INITCAP('the soap') FROM DUAL", Gives({{"The Soap"}})},
            {kCharacter, "SELECT UPPER(LAST_NAME), LOWER(LAST_NAME) FROM EMPLOYEES WHERE EMPLOYEE_ID = 102",
             Gives({{"DE HAAN", "de haan"}})},
            {kCharacter, "SELECT SUBSTR('ABCDEFG', 3, 4) FROM DUAL", Gives({{"CDEF"}})},
            {kCharacter, "SELECT SUBSTR('ABCDEFG', -5, 4) FROM DUAL", Gives({{"CDEF"}})},
            {kCharacter, "SELECT SUBSTR('ABCDEFG', 0, 2) FROM DUAL", Gives({{"AB"}})},
            {kCharacter, "SELECT SUBSTR('ABCDEFG', 10) FROM DUAL", Gives({{nullptr}})},
            {kCharacter, "SELECT INSTR('CORPORATE FLOOR', 'OR', 3, 2) FROM DUAL", Gives({{"14"}})},
            {kCharacter, "SELECT INSTR('CORPORATE FLOOR', 'OR', -3, 2) FROM DUAL", Gives({{"2"}})},
            {kCharacter, "SELECT INSTR('CORPORATE FLOOR', 'XY') FROM DUAL", Gives({{"0"}})},
            {kCharacter, "SELECT LENGTH('CANDIDE') FROM DUAL", Gives({{"7"}})},
            {kCharacter, "SELECT LPAD('Page 1', 15, '*.') FROM DUAL", Gives({{"*.*.*.*.*Page 1"}})},
            {kCharacter, "SELECT LPAD('abcdef', 3) FROM DUAL", Gives({{"abc"}})},
            {kCharacter, "SELECT RPAD('ab', 5, 'x') || '|' FROM DUAL", Gives({{"abxxx|"}})},
            {kCharacter, "SELECT LTRIM('<=====>BROWNING<=====>', '<>=') FROM DUAL",
             Gives({{"BROWNING<=====>"}})},
            {kCharacter, "SELECT RTRIM('<=====>BROWNING<=====>', '<>=') FROM DUAL",
             Gives({{"<=====>BROWNING"}})},
            {kCharacter, "SELECT TRIM(LEADING '0' FROM '0009872348900') FROM DUAL", Gives({{"9872348900"}})},
            {kCharacter, "SELECT TRIM(BOTH '0' FROM '0009872348900') FROM DUAL", Gives({{"98723489"}})},
            {kCharacter, "SELECT '[' || TRIM('  a b  ') || ']' FROM DUAL", Gives({{"[a b]"}})},
            {kCharacter, "SELECT TRIM('  ') FROM DUAL", Gives({{nullptr}})},
            {kCharacter, "SELECT REPLACE('JACK and JUE', 'J', 'BL') FROM DUAL", Gives({{"BLACK and BLUE"}})},
            {kCharacter, "SELECT REPLACE('abcabc', 'b') FROM DUAL", Gives({{"acac"}})},
            {kCharacter, "SELECT TRANSLATE('SQL*Plus User''s Guide', ' */''', '___') FROM DUAL",
             Gives({{"SQL_Plus_Users_Guide"}})},
            {kCharacter, "SELECT CHR(67) || CHR(65) || CHR(84) FROM DUAL", Gives({{"CAT"}})},
            {kCharacter, "SELECT ASCII('Q') FROM DUAL", Gives({{"81"}})},
            {kCharacter, "SELECT CONCAT('a', NULL) FROM DUAL", Gives({{"a"}})},
            {kCharacter, "SELECT UPPER(NULL) FROM DUAL", Gives({{nullptr}})},
            {kCharacter, "SELECT GREATEST('HARRY', 'HARRIOT', 'HAROLD') FROM DUAL", Gives({{"HARRY"}})},
            {kCharacter, "SELECT LEAST('HARRY', 'HARRIOT', 'HAROLD') FROM DUAL", Gives({{"HAROLD"}})},
            {kCharacter, "SELECT LEAST(1, '3.925', '2.4') FROM DUAL", Gives({{"1"}})},
            {kCharacter, "SELECT GREATEST(1, NULL, 3) FROM DUAL", Gives({{nullptr}})},
            {kCharacter, "SELECT SUBSTR('ABCDEFG', 3), SUBSTR('ABC', 2, 0), SUBSTR('ABC', 2, -1) FROM DUAL",
             Gives({{"CDEFG", nullptr, nullptr}})},
            {kCharacter,
             "SELECT REPLACE('abc', NULL, 'x'), REPLACE(NULL, 'a', 'b'), INSTR('ABC', '') FROM DUAL",
             Gives({{"abc", nullptr, nullptr}})},
            {kCharacter, "SELECT LPAD('abc', 0), RPAD('abc', 5) || '|', LTRIM('   x') FROM DUAL",
             Gives({{nullptr, "abc  |", "x"}})},
            {kCharacter, "SELECT GREATEST('a', 'B'), NVL2(NULL, 'a', 'b'), COALESCE('', 'x') FROM DUAL",
             Gives({{"a", "b", "x"}})},
            // Numeric functions.
            {kNumeric, "SELECT ABS(-15), SIGN(-15), SIGN(0) FROM DUAL", Gives({{"15", "-1", "0"}})},
            {kNumeric, "SELECT CEIL(15.7), FLOOR(15.7), CEIL(-15.7), FLOOR(-15.7) FROM DUAL",
             Gives({{"16", "15", "-15", "-16"}})},
            {kNumeric, "SELECT MOD(11, 4), MOD(11, 0), MOD(-11, 4) FROM DUAL", Gives({{"3", "11", "-3"}})},
            {kNumeric, "SELECT REMAINDER(11, 4) FROM DUAL", Gives({{"-1"}})},
            {kNumeric,
             "SELECT ROUND(15.193, 1), ROUND(15.193, -1), ROUND(1.5), ROUND(-1.5), ROUND(2.5) FROM DUAL",
             Gives({{"15.2", "20", "2", "-2", "3"}})},
            {kNumeric, "SELECT TRUNC(15.79, 1), TRUNC(15.79, -1), TRUNC(-15.79) FROM DUAL",
             Gives({{"15.7", "10", "-15"}})},
            {kNumeric, "SELECT POWER(3, 2), SQRT(25), EXP(0), LN(1) FROM DUAL",
             Gives({{"9", "5", "1", "0"}})},
            {kNumeric, "SELECT SQRT(-1) FROM DUAL", Fails(1428)},
            {kNumeric, "SELECT LOG(10, 100) FROM DUAL", Gives({{"2"}})},
            {kNumeric, "SELECT BITAND(6, 3) FROM DUAL", Gives({{"2"}})},
            {kNumeric,
             "SELECT ROUND(-0.5), ROUND(0.5), TRUNC(5.99), ROUND(1234.5678, 2), ROUND(1234.5678, -2) FROM "
             "DUAL",
             Gives({{"-1", "1", "5", "1234.57", "1200"}})},
            {kNumeric, "SELECT MOD(-11, -4), MOD(11, -4), MOD(5.5, 2), POWER(2, -1), ABS(NULL) FROM DUAL",
             Gives({{"-3", "3", "1.5", ".5", nullptr}})},
            {kToCharNumber, "SELECT TO_CHAR(1234), TO_CHAR(-0.001), TO_CHAR(1e10) FROM DUAL",
             Gives({{"1234", "-.001", "10000000000"}})},
            {kToNumber, "SELECT TO_NUMBER('  42  '), TO_NUMBER('') FROM DUAL", Gives({{"42", nullptr}})},
            {kToCharDate,
             "SELECT TO_CHAR(DATE '2001-03-04', 'DD/MM/YYYY'), TO_CHAR(DATE '2001-03-04', 'YYYYMMDD') FROM "
             "DUAL",
             Gives({{"04/03/2001", "20010304"}})},
            {kToCharDate,
             "SELECT TO_CHAR(DATE '2001-03-04', 'Day'), TO_CHAR(DATE '2001-03-04', 'fmDay'), TO_CHAR(DATE "
             "'2001-03-04', 'Mon'), TO_CHAR(DATE '2001-03-04', 'MONTH') FROM DUAL",
             Gives({{"Sunday   ", "Sunday", "Mar", "MARCH    "}})},
            {kToCharDate,
             "SELECT TO_CHAR(DATE '2001-03-04', 'DDD'), TO_CHAR(DATE '2001-03-04', 'Q') FROM DUAL",
             Gives({{"063", "1"}})},
            {kToDate, "SELECT TO_CHAR(TO_DATE('04/03/2001', 'DD/MM/YYYY'), 'YYYY-MM-DD') FROM DUAL",
             Gives({{"2001-03-04"}})},
            // Fields a format leaves out: the current year and month, the first day, midnight.
            {kToDate,
             "SELECT CASE WHEN TO_CHAR(TO_DATE('2001', 'YYYY'), 'MM-DD HH24:MI:SS') = TO_CHAR(SYSDATE, 'MM') "
             "|| "
             "'-01 00:00:00' THEN 'yes' END FROM DUAL",
             Gives({{"yes"}})},
            {kToDate,
             "SELECT CASE WHEN TO_CHAR(TO_DATE('10:30', 'HH24:MI'), 'YYYY-MM-DD HH24:MI') = TO_CHAR(SYSDATE, "
             "'YYYY-MM') || '-01 10:30' THEN 'yes' END FROM DUAL",
             Gives({{"yes"}})},
            // Datetime functions.
            {kDatetime, "SELECT ADD_MONTHS(HIRE_DATE, 1) FROM EMPLOYEES WHERE EMPLOYEE_ID = 104",
             Gives({{"21-JUN-91"}})},
            {kDatetime, "SELECT ADD_MONTHS(DATE '2001-01-31', 1) FROM DUAL", Gives({{"28-FEB-01"}})},
            {kDatetime, "SELECT ADD_MONTHS(DATE '2001-02-28', 1) FROM DUAL", Gives({{"31-MAR-01"}})},
            {kDatetime, "SELECT LAST_DAY(DATE '2000-02-10') FROM DUAL", Gives({{"29-FEB-00"}})},
            {kDatetime, "SELECT NEXT_DAY(DATE '2009-10-15', 'TUESDAY') FROM DUAL", Gives({{"20-OCT-09"}})},
            {kDatetime, "SELECT MONTHS_BETWEEN(DATE '1995-03-01', DATE '1995-01-01') FROM DUAL",
             Gives({{"2"}})},
            {kDatetime, "SELECT EXTRACT(YEAR FROM DATE '1998-03-07') FROM DUAL", Gives({{"1998"}})},
            {kDatetime, "SELECT EXTRACT(MONTH FROM HIRE_DATE) FROM EMPLOYEES WHERE EMPLOYEE_ID = 201",
             Gives({{"2"}})},
            {kDatetime, "SELECT TRUNC(DATE '1998-07-15', 'YEAR'), TRUNC(DATE '1998-07-15', 'MM') FROM DUAL",
             Gives({{"01-JAN-98", "01-JUL-98"}})},
            {kDatetime, "SELECT ROUND(DATE '1998-07-15', 'YEAR') FROM DUAL", Gives({{"01-JAN-99"}})},
            {kDatetime,
             "SELECT TO_CHAR(TRUNC(TO_DATE('2001-02-03 14:05', 'YYYY-MM-DD HH24:MI')), 'YYYY-MM-DD HH24:MI') "
             "FROM DUAL",
             Gives({{"2001-02-03 00:00"}})},
            {kDatetime, "SELECT COUNT(*) FROM DUAL WHERE SYSDATE > DATE '2000-01-01'", Gives({{"1"}})},
            {kDatetime, "SELECT EXTRACT(DAY FROM DATE '2001-03-04'), LAST_DAY(DATE '2001-02-10') FROM DUAL",
             Gives({{"4", "28-FEB-01"}})},
            {kDatetime,
             "SELECT ADD_MONTHS(DATE '2001-03-31', -1), MONTHS_BETWEEN(DATE '2001-03-31', DATE '2001-02-28') "
             "FROM DUAL",
             Gives({{"28-FEB-01", "1"}})},
            {kDatetime,
             "SELECT TRUNC(DATE '2001-03-04', 'MONTH'), TRUNC(DATE '2001-03-04', 'Q'), ROUND(DATE "
             "'2001-03-16', "
             "'MONTH'), ROUND(DATE '2001-03-15', 'MONTH') FROM DUAL",
             Gives({{"01-MAR-01", "01-JAN-01", "01-APR-01", "01-MAR-01"}})},
            {kDatetime, "SELECT NEXT_DAY(DATE '2001-03-04', 'SUNDAY'), SYSDATE - SYSDATE FROM DUAL",
             Gives({{"11-MAR-01", "0"}})},
            {kDatetime, "SELECT LEAST(DATE '2001-01-01', DATE '2000-01-01') FROM DUAL",
             Gives({{"01-JAN-00"}})},

            // Calls: the number of arguments, unknown functions.
            {kCalls, "SELECT NVL(1) FROM DUAL", Fails(909, "invalid number of arguments")},
            {kCalls, "SELECT SUBSTR('a') FROM DUAL", Fails(938, "not enough arguments for function")},
            {kCalls, "SELECT UPPER('a', 'b') FROM DUAL", Fails(939, "too many arguments for function")},
            {kCalls, "SELECT NO_SUCH_FUNCTION(1) FROM DUAL", Fails(904, "invalid identifier")},
            {kCalls, "SELECT COUNT(*) FROM EMPLOYEES WHERE UPPER(LAST_NAME) = 'KING'", Gives({{"1"}})},
        });
}

} // namespace
} // namespace oraclecases
