// Expressions and operators: precedence, arithmetic, concatenation, and the rules of NULL and of
// the empty string.
#include "HrSchema.h"
#include "OracleCases.h"

#include <gtest/gtest.h>

namespace oraclecases {
namespace {

const char* const kPrecedence = "sqlrf/About-SQL-Operators.html (Operator Precedence)";
const char* const kArithmetic = "sqlrf/Arithmetic-Operators.html";
const char* const kConcat = "sqlrf/Concatenation-Operator.html";
const char* const kNulls = "sqlrf/Nulls.html";
const char* const kNumericLiterals = "sqlrf/Literals.html (Numeric Literals)";
const char* const kTextLiterals = "sqlrf/Literals.html (Text Literals)";

TEST(OracleCases, ExpressionsAndOperators) {
    RunTable(
        "expressions", HrSchema(),
        {
            // Multiplication and division bind tighter than addition, subtraction and ||;
            // operators of one level are taken left to right; parentheses override.
            {kPrecedence, "SELECT 1 + 2 * 3 FROM DUAL", Gives({{"7"}})},
            {kPrecedence, "SELECT (1 + 2) * 3 FROM DUAL", Gives({{"9"}})},
            {kPrecedence, "SELECT 10 - 4 - 3 FROM DUAL", Gives({{"3"}})},
            {kPrecedence, "SELECT 24 / 4 / 2 FROM DUAL", Gives({{"3"}})},
            {kPrecedence, "SELECT 2 * 3 - 4 / 2 FROM DUAL", Gives({{"4"}})},
            {kPrecedence, "SELECT -2 * 3 FROM DUAL", Gives({{"-6"}})},
            {kPrecedence, "SELECT -(2 + 3) FROM DUAL", Gives({{"-5"}})},
            {kPrecedence, "SELECT 3 * -2 FROM DUAL", Gives({{"-6"}})},
            {kPrecedence, "SELECT 2 || 3 * 4 FROM DUAL", Gives({{"212"}})},
            {kPrecedence, "SELECT 1 + 2 || 'x' FROM DUAL", Gives({{"3x"}})},
            {kPrecedence, "SELECT 'x' || 1 + 2 FROM DUAL", Fails(1722)},
            {kPrecedence, "SELECT 5 - 2 || 1 FROM DUAL", Gives({{"31"}})},
            {kPrecedence, "SELECT 'a' FROM DUAL WHERE 1 = 1 OR 1 = 0 AND 1 = 0", Gives({{"a"}})},
            {kPrecedence, "SELECT 'a' FROM DUAL WHERE (1 = 1 OR 1 = 0) AND 1 = 0", Gives({})},
            {kPrecedence, "SELECT 'a' FROM DUAL WHERE NOT 1 = 0 AND 1 = 0", Gives({})},
            {kPrecedence, "SELECT 'a' FROM DUAL WHERE NOT (1 = 0 AND 1 = 0)", Gives({{"a"}})},
            // Division is exact: NUMBER is decimal, not integer arithmetic.
            {kArithmetic, "SELECT 7 / 2 FROM DUAL", Gives({{"3.5"}})},
            {kArithmetic, "SELECT -7 / 2 FROM DUAL", Gives({{"-3.5"}})},
            {kArithmetic, "SELECT 1 / 4 FROM DUAL", Gives({{".25"}})},
            {kArithmetic, "SELECT 1 / 0 FROM DUAL", Fails(1476, "divisor is equal to zero")},
            {kArithmetic, "SELECT SALARY / 0 FROM EMPLOYEES WHERE EMPLOYEE_ID = 100", Fails(1476)},
            {kArithmetic, "SELECT 0.1 + 0.2 FROM DUAL", Gives({{".3"}})},
            {kArithmetic, "SELECT SALARY * 12 FROM EMPLOYEES WHERE EMPLOYEE_ID = 104", Gives({{"72000"}})},
            {kArithmetic, "SELECT SALARY * COMMISSION_PCT FROM EMPLOYEES WHERE EMPLOYEE_ID = 145",
             Gives({{"5600"}})},
            {kArithmetic, "SELECT 1 + 2 FROM DUAL", Gives({{"3"}}).Describing({NumberColumn()})},
            {kArithmetic, "SELECT SALARY + 1 FROM EMPLOYEES WHERE EMPLOYEE_ID = 100",
             Gives({{"24001"}}).Describing({NumberColumn()})},
            {kArithmetic, "SELECT 10 / 4, 5 / 2 * 2, 2 * 5 / 2 FROM DUAL", Gives({{"2.5", "5", "5"}})},
            {kArithmetic, "SELECT +5, - -5, 7 - -2 FROM DUAL", Gives({{"5", "5", "9"}})},
            {kArithmetic, "SELECT 0 / 5 FROM DUAL", Gives({{"0"}})},
            {kArithmetic,
             "SELECT SALARY / (COMMISSION_PCT - COMMISSION_PCT) FROM EMPLOYEES WHERE EMPLOYEE_ID = 145",
             Fails(1476)},
            {kArithmetic,
             "SELECT SALARY / (COMMISSION_PCT - COMMISSION_PCT) FROM EMPLOYEES WHERE EMPLOYEE_ID = 100",
             Gives({{nullptr}})},
            {kArithmetic, "SELECT .5 + .5, 1 / 8, -5 / 0.5, 100 * 1.1 FROM DUAL",
             Gives({{"1", ".125", "-10", "110"}})},
            {kNumericLiterals, "SELECT 1e3, 1.5E2, 0.0 FROM DUAL", Gives({{"1000", "150", "0"}})},
            {kConcat, "SELECT 'a' || 1.0, 3 || -1 FROM DUAL", Gives({{"a1", "3-1"}})},
            {kConcat, "SELECT 'x' || (DATE '2001-01-01' + 1) FROM DUAL", Gives({{"x02-JAN-01"}})},
            // Numbers as text: no leading zero before the decimal point, no trailing zeros.
            {kNumericLiterals, "SELECT 1.50 FROM DUAL", Gives({{"1.5"}})},
            {kNumericLiterals, "SELECT -0.5 FROM DUAL", Gives({{"-.5"}})},
            {kNumericLiterals, "SELECT 25e-03 FROM DUAL", Gives({{".025"}})},
            {kNumericLiterals, "SELECT 1000000 FROM DUAL", Gives({{"1000000"}})},
            // Any arithmetic with a null is null; the empty string is null.
            {kNulls, "SELECT 5 + NULL FROM DUAL", Gives({{nullptr}})},
            {kNulls, "SELECT SALARY * COMMISSION_PCT FROM EMPLOYEES WHERE EMPLOYEE_ID = 100",
             Gives({{nullptr}})},
            {kNulls, "SELECT 'yes' FROM DUAL WHERE '' IS NULL", Gives({{"yes"}})},
            {kNulls, "SELECT 'yes' FROM DUAL WHERE '' = ''", Gives({})},
            {kNulls, "SELECT 'yes' FROM DUAL WHERE NULL = NULL", Gives({})},
            {kNulls, "SELECT 'yes' FROM DUAL WHERE NOT (NULL = 1)", Gives({})},
            {kNulls, "SELECT 'yes' FROM DUAL WHERE NULL <> 1", Gives({})},
            {kNulls, "SELECT LENGTH('') FROM DUAL", Gives({{nullptr}})},
            {kNulls, "SELECT NVL('', 'empty') FROM DUAL", Gives({{"empty"}})},
            {kNulls, "SELECT COUNT(*) FROM EMPLOYEES WHERE COMMISSION_PCT IS NULL", Gives({{"7"}})},
            {kNulls, "SELECT COUNT(COMMISSION_PCT) FROM EMPLOYEES", Gives({{"2"}})},
            {kNulls, "SELECT LAST_NAME FROM EMPLOYEES WHERE FIRST_NAME = ''", Gives({})},
            {kNulls,
             "SELECT COUNT(*) FROM T WHERE V IS NULL",
             Gives({{"2"}}),
             {"CREATE TABLE T (V VARCHAR2(10))", "INSERT INTO T VALUES ('')", "INSERT INTO T VALUES (NULL)",
              "INSERT INTO T VALUES ('x')"}},
            {kNulls, "SELECT 'yes' FROM DUAL WHERE 'a' IN ('', 'a')", Gives({{"yes"}})},
            {kNulls, "SELECT 'yes' FROM DUAL WHERE 'a' NOT IN ('', 'b')", Gives({})},
            {kNulls, "SELECT NVL2('', 1, 2), DECODE('', NULL, 'null', 'not null') FROM DUAL",
             Gives({{"2", "null"}})},
            {kNulls, "SELECT LENGTH(' '), UPPER(''), '' || '' FROM DUAL", Gives({{"1", nullptr, nullptr}})},
            {kNulls, "SELECT COUNT(''), COUNT(*) FROM EMPLOYEES", Gives({{"0", "9"}})},
            {kNulls, "SELECT SUM(COMMISSION_PCT), MAX(COMMISSION_PCT) FROM EMPLOYEES WHERE EMPLOYEE_ID < 105",
             Gives({{nullptr, nullptr}})},
            {kNulls, "SELECT -NULL, NULL * 0, NULL - NULL FROM DUAL", Gives({{nullptr, nullptr, nullptr}})},
            // Concatenation: a null operand is taken as the empty string; two CHAR operands
            // give a CHAR, a VARCHAR2 operand a VARCHAR2.
            {kConcat, "SELECT 'Name is ' || 'Smith' FROM DUAL", Gives({{"Name is Smith"}})},
            {kConcat, "SELECT 'a' || NULL || 'b' FROM DUAL", Gives({{"ab"}})},
            {kConcat, "SELECT 'a' || '' FROM DUAL", Gives({{"a"}})},
            {kConcat, "SELECT NULL || NULL FROM DUAL", Gives({{nullptr}})},
            {kConcat, "SELECT 1 || 2 FROM DUAL", Gives({{"12"}})},
            {kConcat, "SELECT 1.50 || '' FROM DUAL", Gives({{"1.5"}})},
            {kConcat, "SELECT FIRST_NAME || ' ' || LAST_NAME FROM EMPLOYEES WHERE EMPLOYEE_ID = 102",
             Gives({{"Lex De Haan"}})},
            {kConcat,
             "SELECT LAST_NAME || COMMISSION_PCT FROM EMPLOYEES WHERE EMPLOYEE_ID IN (100, 145) "
             "ORDER BY EMPLOYEE_ID",
             Gives({{"King"}, {"Russell.4"}})},
            {kConcat,
             "SELECT CONCAT(CONCAT(LAST_NAME, '''s job category is '), JOB_ID) FROM EMPLOYEES "
             "WHERE EMPLOYEE_ID = 103",
             Gives({{"Hunold's job category is IT_PROG"}})},
            {kConcat, "SELECT 'ab' || 'cde' FROM DUAL", Gives({{"abcde"}}).Describing({CharColumn(5)})},
            {kConcat, "SELECT LAST_NAME || 'x' FROM EMPLOYEES WHERE EMPLOYEE_ID = 100",
             Gives({{"Kingx"}}).Describing({Varchar2Column(26)})},
            // A text literal is a CHAR of its length; quotes inside are doubled.
            {kTextLiterals, "SELECT 'abc' FROM DUAL", Gives({{"abc"}}).Describing({CharColumn(3)})},
            {kTextLiterals, "SELECT 'it''s' FROM DUAL", Gives({{"it's"}})},
            {kTextLiterals, "SELECT q'[it's]' FROM DUAL", Gives({{"it's"}})},
            {kTextLiterals, "SELECT q'!a 'quoted' b!' FROM DUAL", Gives({{"a 'quoted' b"}})},
            {kTextLiterals, "SELECT 'abc' FROM DUAL WHERE 'abc' = 'ABC'", Gives({})},
        });
}

} // namespace
} // namespace oraclecases
