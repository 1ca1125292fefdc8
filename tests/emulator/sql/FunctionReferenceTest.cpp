// Oracle's SQL functions by family, each case with the value Oracle's SQL Language Reference
// prints for its example (or states as the function's rule) on the page the case names. Values
// are SQLite's text of the result: dates in the stored form unless TO_CHAR shows them.
#include "SqlTestSession.h"

#include "CaseName.h"
#include "functions/RaisedError.h"

#include <gtest/gtest.h>

namespace ociemu::sql::test {
namespace {

struct ReferenceCase {
    const char* page;       // the Reference's page of the function or rule
    const char* expression; // evaluated as SELECT <expression> FROM DUAL
    const char* result;     // nullptr for NULL
};

inline void PrintTo(const ReferenceCase& c, std::ostream* os) {
    *os << c.page << ": " << ociemu::test::NamePiece(c.expression);
}

class ReferenceExample : public testing::TestWithParam<ReferenceCase> {
protected:
    SqlTestSession session;
};

TEST_P(ReferenceExample, GivesThePrintedValue) {
    const ReferenceCase& c = GetParam();
    const std::string sql = std::string("SELECT ") + c.expression + " FROM DUAL";
    const Outcome outcome = session.Run(sql);
    ASSERT_TRUE(outcome.ok) << c.page << ": " << sql << " failed: " << outcome.oraCode << " "
                            << outcome.message;
    ASSERT_EQ(outcome.rows.size(), 1u) << sql;
    const Value expected = c.result ? Value(c.result) : std::nullopt;
    EXPECT_EQ(outcome.rows[0][0], expected) << c.page << ": " << sql << " gave " << Show(outcome.rows);
}

INSTANTIATE_TEST_SUITE_P(
    Character, ReferenceExample,
    testing::Values(
        ReferenceCase{"INITCAP", "INITCAP('the soap')", "The Soap"},
        ReferenceCase{"INSTR", "INSTR('CORPORATE FLOOR','OR', 3, 2)", "14"},
        ReferenceCase{"INSTR", "INSTR('CORPORATE FLOOR','OR', -3, 2)", "2"},
        ReferenceCase{"LENGTH", "LENGTH('CANDIDE')", "7"}, ReferenceCase{"LENGTH", "LENGTHB('CANDIDE')", "7"},
        ReferenceCase{"LENGTH", "LENGTHB('\xC3\xA4\xC3\xB6')", "4"},
        ReferenceCase{"LOWER", "LOWER('MR. SCOTT MCMILLAN')", "mr. scott mcmillan"},
        ReferenceCase{"LPAD", "LPAD('Page 1',15,'*.')", "*.*.*.*.*Page 1"},
        ReferenceCase{"LTRIM", "LTRIM('<=====>BROWNING<=====>', '<>=')", "BROWNING<=====>"},
        ReferenceCase{"RTRIM", "RTRIM('<=====>BROWNING<=====>', '<>=')", "<=====>BROWNING"},
        ReferenceCase{"REPLACE", "REPLACE('JACK and JUE','J','BL')", "BLACK and BLUE"},
        ReferenceCase{"SUBSTR", "SUBSTR('ABCDEFG',3,4)", "CDEF"},
        ReferenceCase{"SUBSTR", "SUBSTR('ABCDEFG',-5,4)", "CDEF"},
        ReferenceCase{"CONCAT", "CONCAT(CONCAT('Smith', ' is a '), 'clerk')", "Smith is a clerk"},
        ReferenceCase{"TRIM", "TRIM(LEADING '0' FROM '0009872348900')", "9872348900"},
        ReferenceCase{"TRIM", "TRIM(TRAILING '0' FROM '0009872348900')", "00098723489"},
        ReferenceCase{"UPPER", "UPPER('mcmillan')", "MCMILLAN"},
        ReferenceCase{"TRANSLATE", "TRANSLATE('SQL*Plus User''s Guide', ' */''', '___')",
                      "SQL_Plus_Users_Guide"},
        ReferenceCase{"TRANSLATE",
                      "TRANSLATE('2KRW229', '0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ', "
                      "'9999999999XXXXXXXXXXXXXXXXXXXXXXXXXX')",
                      "9XXX999"},
        ReferenceCase{"CHR", "CHR(67) || CHR(65) || CHR(84)", "CAT"},
        ReferenceCase{"CHR", "CHR(50089)", "\xC3\xA9"}, ReferenceCase{"ASCII", "ASCII('Q')", "81"},
        ReferenceCase{"REGEXP_SUBSTR", "REGEXP_SUBSTR('500 Oracle Parkway, Redwood Shores, CA', ',[^,]+,')",
                      ", Redwood Shores,"},
        ReferenceCase{"REGEXP_SUBSTR",
                      "REGEXP_SUBSTR('http://www.example.com/products', "
                      "'http://([[:alnum:]]+\\.?){3,4}/?')",
                      "http://www.example.com/"},
        ReferenceCase{"REGEXP_SUBSTR", "REGEXP_SUBSTR('1234567890', '(123)(4(56)(78))', 1, 1, 'i', 4)", "78"},
        ReferenceCase{"REGEXP_INSTR", "REGEXP_INSTR('500 Oracle Parkway, Redwood Shores, CA', '[^ ]+', 1, 6)",
                      "37"},
        ReferenceCase{"REGEXP_INSTR",
                      "REGEXP_INSTR('500 Oracle Parkway, Redwood Shores, CA', '[s|r|p][[:alpha:]]{6}', 3, 2, "
                      "1, 'i')",
                      "28"},
        ReferenceCase{"REGEXP_REPLACE",
                      "REGEXP_REPLACE('500   Oracle     Parkway,    Redwood  Shores, CA', '( ){2,}', ' ')",
                      "500 Oracle Parkway, Redwood Shores, CA"},
        ReferenceCase{"REGEXP_REPLACE",
                      "REGEXP_REPLACE('515.123.4567', "
                      "'([[:digit:]]{3})\\.([[:digit:]]{3})\\.([[:digit:]]{4})', '(\\1) \\2-\\3')",
                      "(515) 123-4567"},
        ReferenceCase{"REGEXP_REPLACE", "REGEXP_REPLACE('aaa', 'a', 'b', 1, 2)", "aba"},
        ReferenceCase{"REGEXP_COUNT", "REGEXP_COUNT('123123123123123', '(12)3', 1, 'i')", "5"},
        ReferenceCase{"REGEXP_COUNT", "REGEXP_COUNT('ABCabcABC', 'a', 1, 'i')", "3"},
        ReferenceCase{"REGEXP_COUNT", "REGEXP_COUNT('ABCabcABC', 'a', 1, 'c')", "1"},
        ReferenceCase{"REGEXP_COUNT", "REGEXP_COUNT('a' || CHR(10) || 'b', 'a.b')", "0"},
        ReferenceCase{"REGEXP_COUNT", "REGEXP_COUNT('a' || CHR(10) || 'b', 'a.b', 1, 'n')", "1"},
        ReferenceCase{"REGEXP_COUNT", "REGEXP_COUNT('a' || CHR(10) || 'b', '^b')", "0"},
        ReferenceCase{"REGEXP_COUNT", "REGEXP_COUNT('a' || CHR(10) || 'b', '^b', 1, 'm')", "1"}),
    ociemu::test::NameBy<&ReferenceCase::expression>());

INSTANTIATE_TEST_SUITE_P(
    Numeric, ReferenceExample,
    testing::Values(ReferenceCase{"ABS", "ABS(-15)", "15"}, ReferenceCase{"CEIL", "CEIL(15.7)", "16"},
                    ReferenceCase{"FLOOR", "FLOOR(15.7)", "15"}, ReferenceCase{"MOD", "MOD(11,4)", "3"},
                    ReferenceCase{"MOD", "MOD(-11,4)", "-3"}, ReferenceCase{"POWER", "POWER(3,2)", "9"},
                    ReferenceCase{"ROUND (number)", "ROUND(15.193,1)", "15.2"},
                    ReferenceCase{"ROUND (number)", "ROUND(15.193,-1)", "20"},
                    ReferenceCase{"TRUNC (number)", "TRUNC(15.79,1)", "15.7"},
                    ReferenceCase{"TRUNC (number)", "TRUNC(15.79,-1)", "10"},
                    ReferenceCase{"SIGN", "SIGN(-15)", "-1"},
                    ReferenceCase{"SQRT", "TO_CHAR(ROUND(SQRT(26), 8))", "5.09901951"},
                    ReferenceCase{"REMAINDER", "REMAINDER(11, 4)", "-1"},
                    ReferenceCase{"REMAINDER", "REMAINDER(10, 4)", "2"},
                    ReferenceCase{"EXP", "TO_CHAR(ROUND(EXP(4), 8))", "54.59815003"},
                    ReferenceCase{"LN", "TO_CHAR(ROUND(LN(95), 8))", "4.55387689"},
                    ReferenceCase{"LOG", "LOG(10, 100)", "2"}, ReferenceCase{"BITAND", "BITAND(6, 3)", "2"}),
    ociemu::test::NameBy<&ReferenceCase::expression>());

INSTANTIATE_TEST_SUITE_P(
    Datetime, ReferenceExample,
    testing::Values(
        ReferenceCase{"ADD_MONTHS", "TO_CHAR(ADD_MONTHS(DATE '2005-01-31', 1), 'DD-MON-YYYY')",
                      "28-FEB-2005"},
        ReferenceCase{"ADD_MONTHS", "TO_CHAR(ADD_MONTHS(DATE '2005-02-28', 1), 'DD-MON-YYYY')",
                      "31-MAR-2005"},
        ReferenceCase{"ADD_MONTHS", "TO_CHAR(ADD_MONTHS(DATE '2005-03-15', -3), 'DD-MON-YYYY')",
                      "15-DEC-2004"},
        ReferenceCase{"LAST_DAY", "LAST_DAY(DATE '2016-02-10')", "2016-02-29 00:00:00"},
        ReferenceCase{"MONTHS_BETWEEN",
                      "TO_CHAR(ROUND(MONTHS_BETWEEN(TO_DATE('02-02-1995','MM-DD-YYYY'), "
                      "TO_DATE('01-01-1995','MM-DD-YYYY')), 8))",
                      "1.03225806"},
        ReferenceCase{"NEXT_DAY", "TO_CHAR(NEXT_DAY('02-FEB-2001','TUESDAY'), 'DD-MON-YYYY')", "06-FEB-2001"},
        ReferenceCase{"ROUND (date)", "TO_CHAR(ROUND(TO_DATE('27-OCT-00'),'YEAR'), 'DD-MON-YY')",
                      "01-JAN-01"},
        ReferenceCase{"TRUNC (date)", "TO_CHAR(TRUNC(TO_DATE('27-OCT-92','DD-MON-YY'), 'YEAR'), 'DD-MON-YY')",
                      "01-JAN-92"},
        // "ROUND and TRUNC Date Functions": the format models of the units.
        ReferenceCase{"ROUND and TRUNC Date Functions", "TRUNC(DATE '2001-03-04', 'Q')",
                      "2001-01-01 00:00:00"},
        ReferenceCase{"ROUND and TRUNC Date Functions", "ROUND(DATE '2001-02-16', 'Q')",
                      "2001-04-01 00:00:00"},
        ReferenceCase{"ROUND and TRUNC Date Functions", "ROUND(DATE '2001-02-15', 'Q')",
                      "2001-01-01 00:00:00"},
        ReferenceCase{"ROUND and TRUNC Date Functions", "TRUNC(DATE '2000-06-01', 'CC')",
                      "1901-01-01 00:00:00"},
        ReferenceCase{"ROUND and TRUNC Date Functions", "ROUND(DATE '2051-01-01', 'CC')",
                      "2101-01-01 00:00:00"},
        ReferenceCase{"ROUND and TRUNC Date Functions", "TRUNC(DATE '2001-03-07', 'DAY')",
                      "2001-03-04 00:00:00"},
        ReferenceCase{"ROUND and TRUNC Date Functions", "TRUNC(DATE '2001-03-07', 'IW')",
                      "2001-03-05 00:00:00"},
        ReferenceCase{"ROUND and TRUNC Date Functions", "TRUNC(DATE '2001-03-07', 'WW')",
                      "2001-03-05 00:00:00"},
        ReferenceCase{"ROUND and TRUNC Date Functions", "TRUNC(DATE '2001-03-07', 'W')",
                      "2001-03-01 00:00:00"},
        ReferenceCase{"ROUND and TRUNC Date Functions", "ROUND(DATE '2001-03-08', 'DAY')",
                      "2001-03-11 00:00:00"},
        ReferenceCase{"ROUND and TRUNC Date Functions", "ROUND(DATE '2001-03-16', 'MONTH')",
                      "2001-04-01 00:00:00"},
        ReferenceCase{"EXTRACT (datetime)", "EXTRACT(YEAR FROM DATE '1998-03-07')", "1998"},
        ReferenceCase{"EXTRACT (datetime)", "EXTRACT(MONTH FROM DATE '1998-03-07')", "3"},
        // "Datetime Data Types": the Julian calendar before 1582-10-15, the Gregorian after it.
        ReferenceCase{"Datetime Data Types", "TO_CHAR(DATE '1582-10-04', 'fmDAY')", "THURSDAY"},
        ReferenceCase{"Datetime Data Types", "TO_CHAR(DATE '1582-10-15', 'fmDAY')", "FRIDAY"},
        ReferenceCase{"Datetime Data Types", "TO_DATE('1500-02-29', 'YYYY-MM-DD')", "1500-02-29 00:00:00"},
        ReferenceCase{"Datetime Data Types", "TO_CHAR(LAST_DAY(DATE '1900-02-01'), 'DD')", "28"}),
    ociemu::test::NameBy<&ReferenceCase::expression>());

INSTANTIATE_TEST_SUITE_P(
    Conversion, ReferenceExample,
    testing::Values(
        ReferenceCase{"TO_CHAR (datetime)", "TO_CHAR(DATE '1987-11-30')", "30-NOV-87"},
        ReferenceCase{"TO_DATE",
                      "TO_CHAR(TO_DATE('January 15, 1989, 11:00 A.M.', 'Month dd, YYYY, HH:MI A.M.'), "
                      "'YYYY-MM-DD HH24:MI')",
                      "1989-01-15 11:00"},
        ReferenceCase{"TO_NUMBER", "TO_NUMBER('100.00', '9G999D99')", "100"},
        ReferenceCase{"TO_NUMBER", "TO_NUMBER('$1,234.5', '$9,999.99')", "1234.5"},
        ReferenceCase{"Format Models", "TO_CHAR(0, '99.99')", "   .00"},
        ReferenceCase{"Format Models", "TO_CHAR(-0.2, '99.99')", "  -.20"},
        ReferenceCase{"Format Models", "TO_CHAR(0, '90.99')", "  0.00"},
        ReferenceCase{"Format Models", "TO_CHAR(0, '9999')", "    0"},
        ReferenceCase{"Format Models", "TO_CHAR(1, '9999')", "    1"},
        ReferenceCase{"Format Models", "TO_CHAR(-1, '9999')", "   -1"},
        ReferenceCase{"Format Models", "TO_CHAR(123.456, '999.999')", " 123.456"},
        ReferenceCase{"Format Models", "TO_CHAR(-123.456, '999.999')", "-123.456"},
        ReferenceCase{"Format Models", "TO_CHAR(123, '99')", "###"},
        ReferenceCase{"Format Models", "TO_CHAR(-10000, 'L99G999D99MI')", "$10,000.00-"},
        ReferenceCase{"Format Models", "TO_CHAR(1234.5, '$9,999.99')", " $1,234.50"},
        ReferenceCase{"Format Models", "TO_CHAR(-1234.5, '$9,999.99')", "-$1,234.50"},
        ReferenceCase{"Format Models", "TO_CHAR(3040, 'S999999')", "  +3040"},
        ReferenceCase{"Format Models", "TO_CHAR(-3040, '99999S')", " 3040-"},
        ReferenceCase{"Format Models", "TO_CHAR(87, '999PR')", "  87 "},
        ReferenceCase{"Format Models", "TO_CHAR(-87, '999PR')", " <87>"},
        ReferenceCase{"Format Models", "TO_CHAR(-12345, '999999MI')", " 12345-"},
        ReferenceCase{"Format Models", "TO_CHAR(0, 'B9999')", "     "},
        ReferenceCase{"Format Models", "TO_CHAR(123.45, 'FM999.009')", "123.45"},
        ReferenceCase{"Format Models", "TO_CHAR(123, 'FM999.009')", "123.00"},
        ReferenceCase{"Format Models", "TO_CHAR(0.75, '990.99')", "   0.75"},
        ReferenceCase{"Format Models", "TO_CHAR(1, 'FM9.99')", "1."},
        ReferenceCase{"Format Models", "TO_CHAR(123.456, '9.9EEEE')", "  1.2E+02"},
        ReferenceCase{"Format Models", "TO_CHAR(1E+123, '9.9EEEE')", " 1.0E+123"},
        ReferenceCase{"Format Models", "TO_CHAR(123.456, 'FM9.9EEEE')", "1.2E+02"},
        ReferenceCase{"Format Models", "TO_CHAR(TO_DATE('0207','MM/YY'), 'MM/YY')", "02/07"},
        ReferenceCase{"Format Models", "TO_CHAR(TO_DATE('27-OCT-98', 'DD-MON-RR'), 'YYYY')", "1998"},
        ReferenceCase{"Format Models", "TO_CHAR(TO_DATE('27-OCT-17', 'DD-MON-RR'), 'YYYY')", "2017"},
        ReferenceCase{"Format Models",
                      "TO_CHAR(DATE '1998-04-03', 'fmDDTH') || ' of ' || TO_CHAR(DATE "
                      "'1998-04-03', 'fmMonth') || ', ' || TO_CHAR(DATE '1998-04-03', 'YYYY')",
                      "3RD of April, 1998"},
        ReferenceCase{"Format Models", "TO_CHAR(DATE '1998-04-11', 'DDTH')", "11TH"},
        ReferenceCase{"Format Models", "TO_CHAR(DATE '1998-04-22', 'fmDDth')", "22nd"},
        ReferenceCase{"Format Models", "TO_CHAR(DATE '2000-01-01', 'J')", "2451545"},
        ReferenceCase{"Format Models", "TO_CHAR(TO_DATE('2451545', 'J'), 'YYYY-MM-DD')", "2000-01-01"},
        ReferenceCase{"Format Models", "TO_CHAR(DATE '1998-08-15', 'Q')", "3"},
        ReferenceCase{"Format Models", "TO_CHAR(DATE '2000-06-01', 'CC') || TO_CHAR(DATE '2001-06-01', 'CC')",
                      "2021"},
        ReferenceCase{"Format Models", "TO_CHAR(DATE '1998-01-08', 'WW')", "02"},
        ReferenceCase{"Format Models", "TO_CHAR(DATE '1998-04-15', 'W')", "3"},
        // Datetime Format Elements: SYYYY and BC reach the years before 1 AD, down to -4712.
        ReferenceCase{"Format Models", "TO_CHAR(TO_DATE('-4712-01-01', 'SYYYY-MM-DD'), 'SYYYY-MM-DD')",
                      "-4712-01-01"},
        ReferenceCase{"Format Models", "TO_CHAR(TO_DATE('01-01-4712 BC', 'DD-MM-YYYY BC'), 'DD-MON-YYYY BC')",
                      "01-JAN-4712 BC"},
        ReferenceCase{"Format Models", "TO_DATE('-4712-01-01', 'SYYYY-MM-DD')", "-4712-01-01 00:00:00"},
        ReferenceCase{"Format Models",
                      "TO_CHAR(TO_DATE('9999-12-31 23:59:59', 'YYYY-MM-DD HH24:MI:SS'), 'AD')", "AD"},
        ReferenceCase{"Datetime Data Types",
                      "TO_CHAR(ADD_MONTHS(TO_DATE('0001-01-15', 'YYYY-MM-DD'), -1), 'SYYYY-MM-DD')",
                      "-0001-12-15"}),
    ociemu::test::NameBy<&ReferenceCase::expression>());

INSTANTIATE_TEST_SUITE_P(
    General, ReferenceExample,
    testing::Values(ReferenceCase{"GREATEST", "GREATEST('HARRY', 'HARRIOT', 'HAROLD')", "HARRY"},
                    ReferenceCase{"GREATEST", "TO_CHAR(GREATEST(1, '3.925', '2.4'))", "3.925"},
                    ReferenceCase{"LEAST", "LEAST('HARRY', 'HARRIOT', 'HAROLD')", "HAROLD"},
                    ReferenceCase{"LEAST", "TO_CHAR(LEAST(1, '2.1', '.000832'))", ".000832"},
                    ReferenceCase{"NVL", "NVL(NULL, 'Not Applicable')", "Not Applicable"},
                    ReferenceCase{"NVL2", "NVL2(NULL, 'Sal+Comm', 'Sal')", "Sal"},
                    ReferenceCase{"DECODE", "DECODE(2, 1, 'Southlake', 2, 'San Francisco', 'Non domestic')",
                                  "San Francisco"},
                    ReferenceCase{"DECODE", "DECODE(9, 1, 'Southlake', 2, 'San Francisco', 'Non domestic')",
                                  "Non domestic"},
                    ReferenceCase{"NULLIF", "NULLIF('a', 'a')", nullptr},
                    ReferenceCase{"NULLIF", "NULLIF('a', 'b')", "a"},
                    ReferenceCase{"COALESCE", "COALESCE(NULL, NULL, 3)", "3"},
                    ReferenceCase{"EMPTY_BLOB, EMPTY_CLOB", "LENGTH(EMPTY_CLOB())", "0"},
                    ReferenceCase{"TO_CLOB (character)", "LENGTH(TO_CLOB('abc'))", "3"}),
    ociemu::test::NameBy<&ReferenceCase::expression>());

struct ReferenceError {
    const char* page; // the error's page, or the function's page that states the rule
    const char* expression;
    int oraCode;
};

inline void PrintTo(const ReferenceError& c, std::ostream* os) {
    *os << c.page << ": " << ociemu::test::NamePiece(c.expression);
}

class ReferenceFailure : public testing::TestWithParam<ReferenceError> {};

TEST_P(ReferenceFailure, GivesOraclesError) {
    SqlTestSession session;
    const std::string sql = std::string("SELECT ") + GetParam().expression + " FROM DUAL";
    const Outcome outcome = session.Run(sql);
    EXPECT_FALSE(outcome.ok) << sql << " gave " << Show(outcome.rows);
    EXPECT_EQ(outcome.oraCode, GetParam().oraCode)
        << GetParam().page << ": " << sql << ": " << outcome.message;
}

INSTANTIATE_TEST_SUITE_P(
    Errors, ReferenceFailure,
    testing::Values(ReferenceError{"ORA-01722", "TO_NUMBER('1,234', '99')", 1722},
                    ReferenceError{"ORA-01722", "ABS('x')", 1722},
                    ReferenceError{"ORA-01428", "SQRT(-1)", 1428},
                    ReferenceError{"ORA-12725", "REGEXP_SUBSTR('a', '(a')", 12725},
                    ReferenceError{"ORA-01428", "LN(0)", 1428},
                    ReferenceError{"ORA-00932", "ADD_MONTHS(1, 1)", 932},
                    ReferenceError{"ORA-01846", "NEXT_DAY(DATE '2001-02-02', 'FOO')", 1846},
                    ReferenceError{"ORA-30076", "EXTRACT(HOUR FROM DATE '2001-02-02')", 30076},
                    ReferenceError{"ORA-01841", "TO_DATE('0000-01-01', 'YYYY-MM-DD')", 1841},
                    ReferenceError{"ORA-01841", "TO_DATE('-4713-01-01', 'SYYYY-MM-DD')", 1841},
                    ReferenceError{"ORA-01841", "ADD_MONTHS(DATE '9999-12-01', 1)", 1841},
                    ReferenceError{"ORA-01858", "TO_DATE('ab-JAN-21')", 1858},
                    ReferenceError{"ORA-01820", "TO_DATE('3', 'Q')", 1820},
                    ReferenceError{"ORA-01854", "TO_DATE('0', 'J')", 1854},
                    ReferenceError{"ORA-01843", "TO_DATE('01-XYZ-21')", 1843},
                    ReferenceError{"ORA-01861", "TO_DATE('1987-06-17')", 1861},
                    ReferenceError{"ORA-01839", "TO_DATE('30-FEB-21')", 1839},
                    ReferenceError{"ORA-01847", "TO_DATE('32-JAN-21')", 1847},
                    ReferenceError{"ORA-01861", "TO_DATE('01/JAN/21 x', 'DD/MON/RR')", 1830},
                    ReferenceError{"ORA-01855", "TO_DATE('10:00 XM', 'HH:MI AM')", 1855},
                    ReferenceError{"ORA-01856", "TO_DATE('01-01-0001 XY', 'DD-MM-YYYY BC')", 1856}),
    ociemu::test::NameBy<&ReferenceError::expression>());

// The helpers that the emitted SQL calls for Oracle's operators on dates and its implicit
// conversions, called as the emission calls them ("Datetime/Interval Arithmetic",
// "Implicit Data Conversion").
struct HelperCase {
    const char* page;
    const char* sqlite; // SQLite text calling the helpers
    const char* result;
};

inline void PrintTo(const HelperCase& c, std::ostream* os) {
    *os << c.page << ": " << ociemu::test::NamePiece(c.sqlite);
}

class ConversionHelper : public testing::TestWithParam<HelperCase> {
protected:
    SqlTestSession session;
};

TEST_P(ConversionHelper, GivesOraclesValue) {
    Rows rows = session.Raw(std::string("SELECT ") + GetParam().sqlite);
    ASSERT_EQ(rows.size(), 1u);
    const Value expected = GetParam().result ? Value(GetParam().result) : std::nullopt;
    EXPECT_EQ(rows[0][0], expected) << GetParam().page << ": " << GetParam().sqlite;
}

INSTANTIATE_TEST_SUITE_P(
    Helpers, ConversionHelper,
    testing::Values(
        HelperCase{"Datetime/Interval Arithmetic",
                   "OCIEMU$DATE_DIFF(TO_DATE('2001-03-01','YYYY-MM-DD'), TO_DATE('2001-02-01','YYYY-MM-DD'))",
                   "28"},
        HelperCase{"Datetime/Interval Arithmetic", "OCIEMU$DATE_DIFF(NULL, '2001-03-01 00:00:00')", nullptr},
        HelperCase{"Datetime/Interval Arithmetic",
                   "OCIEMU$DATE_DIFF('2001-03-01 12:00:00', '2001-03-01 00:00:00')", "0.5"},
        HelperCase{"Datetime/Interval Arithmetic", "OCIEMU$DATE_ADD('2001-02-28 00:00:00', 1)",
                   "2001-03-01 00:00:00"},
        HelperCase{"Datetime/Interval Arithmetic", "OCIEMU$DATE_ADD('2000-02-28 00:00:00', 1.5)",
                   "2000-02-29 12:00:00"},
        HelperCase{"Datetime/Interval Arithmetic", "OCIEMU$DATE_ADD('2001-01-01 00:00:00', -1/24.0)",
                   "2000-12-31 23:00:00"},
        HelperCase{"Datetime/Interval Arithmetic", "OCIEMU$DATE_ADD('1582-10-15 00:00:00', -1)",
                   "1582-10-04 00:00:00"},
        HelperCase{"Datetime/Interval Arithmetic",
                   "OCIEMU$DATE_DIFF('1583-01-01 00:00:00', '1582-01-01 00:00:00')", "355"},
        HelperCase{"Datetime/Interval Arithmetic", "OCIEMU$DATE_ADD('0001-01-01 00:00:00', -1)",
                   "-0001-12-31 00:00:00"},
        HelperCase{"Datetime/Interval Arithmetic",
                   "OCIEMU$DATE_DIFF('0001-01-01 00:00:00', '-0001-12-31 00:00:00')", "1"},
        HelperCase{"Implicit Data Conversion", "OCIEMU$TO_DATE('30-NOV-87')", "1987-11-30 00:00:00"},
        HelperCase{"Implicit Data Conversion", "OCIEMU$DATE_TEXT('1987-11-30 10:11:12')", "30-NOV-87"},
        HelperCase{"Implicit Data Conversion", "OCIEMU$TO_NUMBER(' 12.5 ')", "12.5"},
        HelperCase{"Implicit Data Conversion", "OCIEMU$NUMBER_TEXT(0.5)", ".5"},
        HelperCase{"Implicit Data Conversion", "OCIEMU$TO_NUMBER(NULL)", nullptr}),
    ociemu::test::NameBy<&HelperCase::sqlite>());

TEST(ConversionHelpers, RefuseWhatOracleRefuses) {
    SqlTestSession session;
    struct {
        const char* sqlite;
        int oraCode;
    } cases[] = {
        {"OCIEMU$TO_NUMBER('abc')", 1722},                                         // 'abc' + 1
        {"OCIEMU$TO_NUMBER('1 2')", 1722}, {"OCIEMU$TO_DATE('2001-03-01')", 1861}, // not in DD-MON-RR
        {"OCIEMU$TO_DATE(5)", 932},        {"OCIEMU$DATE_ADD(1, 1)", 932},
    };
    for (const auto& c : cases) {
        sqlite3_stmt* stmt = nullptr;
        ASSERT_EQ(
            sqlite3_prepare_v2(session.db(), (std::string("SELECT ") + c.sqlite).c_str(), -1, &stmt, nullptr),
            SQLITE_OK);
        EXPECT_EQ(sqlite3_step(stmt), SQLITE_ERROR) << c.sqlite;
        sqlite3_finalize(stmt);
        SqlError raised;
        ASSERT_TRUE(functions::TakeRaisedError(session.db(), raised)) << c.sqlite;
        EXPECT_EQ(raised.oraCode, c.oraCode) << c.sqlite << ": " << raised.message;
    }
}

// An error raised inside a function stays with its connection and its statement: another
// connection's failure and the next statement's are their own.
TEST(RaisedErrors, BelongToTheirConnectionAndStatement) {
    SqlTestSession first, second;
    sqlite3_stmt* stmt = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(first.db(), "SELECT OCIEMU$DIVIDE(1, 0)", -1, &stmt, nullptr), SQLITE_OK);
    EXPECT_EQ(sqlite3_step(stmt), SQLITE_ERROR);
    sqlite3_finalize(stmt);
    SqlError raised;
    EXPECT_FALSE(functions::TakeRaisedError(second.db(), raised));
    ASSERT_TRUE(functions::TakeRaisedError(first.db(), raised));
    EXPECT_EQ(raised.oraCode, 1476);
    EXPECT_EQ(raised.message, "divisor is equal to zero");
    EXPECT_FALSE(functions::TakeRaisedError(first.db(), raised)) << "taken once";

    const Outcome failed = first.Run("SELECT TO_NUMBER('x') FROM DUAL");
    EXPECT_EQ(failed.oraCode, 1722);
    const Outcome next = first.Run("SELECT 1 FROM DUAL");
    EXPECT_TRUE(next.ok) << next.message;
}

} // namespace
} // namespace ociemu::sql::test
