// The catalogue of functions as the analysis sees it: the Oracle type of a call from the types
// of its arguments (what describe reports for it), Oracle's errors for an unknown function, a
// wrong argument count or an argument of a kind the function refuses, and the helpers of the
// implicit conversions.
#include "functions/FunctionCatalog.h"

#include "CaseName.h"
#include "ColumnTypes.h"

#include <gtest/gtest.h>

namespace ociemu::sql::test {
namespace {

using functions::ArgumentType;
using Kind = OracleColumnType::Kind;

ArgumentType Varchar2(int length) {
    ArgumentType a;
    a.type.kind = Kind::Varchar2;
    a.type.length = length;
    return a;
}
ArgumentType CharLiteral(const char* text) {
    ArgumentType a;
    a.type.kind = Kind::Char;
    a.type.length = static_cast<int>(std::string(text).size());
    a.literal = text;
    return a;
}
ArgumentType NumberLiteral(const char* text) {
    ArgumentType a;
    a.literal = text;
    return a;
}
ArgumentType Of(Kind kind) {
    ArgumentType a;
    a.type.kind = kind;
    return a;
}
ArgumentType NullLiteral() {
    ArgumentType a;
    a.isNull = true;
    return a;
}

struct CallCase {
    const char* page; // the Reference's page stating the function's return type
    const char* call; // what the case stands for
    const char* name;
    std::vector<ArgumentType> arguments;
    const char* declaredType; // DeclaredTypeText of the result
};

inline void PrintTo(const CallCase& c, std::ostream* os) {
    *os << c.page << ": " << c.call;
}

class CallType : public testing::TestWithParam<CallCase> {};

TEST_P(CallType, IsOraclesReturnType) {
    const CallCase& c = GetParam();
    OracleColumnType result;
    const functions::FunctionEntry* entry = nullptr;
    SqlError error;
    ASSERT_TRUE(functions::TypeCall(c.name, c.arguments, result, entry, error))
        << c.call << ": ORA-" << error.oraCode << " " << error.message;
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(DeclaredTypeText(result), c.declaredType) << c.page << ": " << c.call;
}

INSTANTIATE_TEST_SUITE_P(
    Families, CallType,
    testing::Values(
        CallCase{"SUBSTR",
                 "SUBSTR(varchar2(10), 2)",
                 "SUBSTR",
                 {Varchar2(10), NumberLiteral("2")},
                 "VARCHAR2(10 BYTE)"},
        CallCase{"SUBSTR",
                 "SUBSTR('abcdef', 2)",
                 "SUBSTR",
                 {CharLiteral("abcdef"), NumberLiteral("2")},
                 "VARCHAR2(6 BYTE)"},
        CallCase{"SUBSTR",
                 "SUBSTR(varchar2(10), 1, 3)",
                 "SUBSTR",
                 {Varchar2(10), NumberLiteral("1"), NumberLiteral("3")},
                 "VARCHAR2(3 BYTE)"},
        CallCase{"SUBSTR",
                 "SUBSTR(clob, 1, 5)",
                 "SUBSTR",
                 {Of(Kind::Clob), NumberLiteral("1"), NumberLiteral("5")},
                 "CLOB"},
        CallCase{"UPPER", "UPPER('abc')", "UPPER", {CharLiteral("abc")}, "CHAR(3 BYTE)"},
        CallCase{"LTRIM", "LTRIM('abc')", "LTRIM", {CharLiteral("abc")}, "VARCHAR2(3 BYTE)"},
        CallCase{"LENGTH", "LENGTH(varchar2(10))", "LENGTH", {Varchar2(10)}, "NUMBER"},
        CallCase{"CONCAT",
                 "CONCAT(varchar2(3), varchar2(4))",
                 "CONCAT",
                 {Varchar2(3), Varchar2(4)},
                 "VARCHAR2(7 BYTE)"},
        CallCase{"Concatenation Operator",
                 "'ab' || 'c'",
                 "CONCAT",
                 {CharLiteral("ab"), CharLiteral("c")},
                 "CHAR(3 BYTE)"},
        CallCase{"Concatenation Operator",
                 "'ab' || varchar2(4)",
                 "CONCAT",
                 {CharLiteral("ab"), Varchar2(4)},
                 "VARCHAR2(6 BYTE)"},
        CallCase{"CONCAT", "CONCAT(varchar2(3), clob)", "CONCAT", {Varchar2(3), Of(Kind::Clob)}, "CLOB"},
        CallCase{"LPAD",
                 "LPAD('Page 1', 15, '*.')",
                 "LPAD",
                 {CharLiteral("Page 1"), NumberLiteral("15"), CharLiteral("*.")},
                 "VARCHAR2(15 BYTE)"},
        CallCase{"MOD", "MOD(11, 4)", "MOD", {NumberLiteral("11"), NumberLiteral("4")}, "NUMBER"},
        CallCase{
            "ROUND (date)", "ROUND(date, 'YEAR')", "ROUND", {Of(Kind::Date), CharLiteral("YEAR")}, "DATE"},
        CallCase{"ROUND (number)",
                 "ROUND(15.193, 1)",
                 "ROUND",
                 {NumberLiteral("15.193"), NumberLiteral("1")},
                 "NUMBER"},
        CallCase{
            "ADD_MONTHS", "ADD_MONTHS(date, 1)", "ADD_MONTHS", {Of(Kind::Date), NumberLiteral("1")}, "DATE"},
        CallCase{"ADD_MONTHS",
                 "ADD_MONTHS('30-NOV-87', 1)",
                 "ADD_MONTHS",
                 {CharLiteral("30-NOV-87"), NumberLiteral("1")},
                 "DATE"},
        CallCase{"MONTHS_BETWEEN",
                 "MONTHS_BETWEEN(date, date)",
                 "MONTHS_BETWEEN",
                 {Of(Kind::Date), Of(Kind::Date)},
                 "NUMBER"},
        CallCase{"TO_CHAR (datetime)", "TO_CHAR(date)", "TO_CHAR", {Of(Kind::Date)}, "VARCHAR2(9 BYTE)"},
        CallCase{"TO_CHAR (datetime)",
                 "TO_CHAR(date, 'YYYY-MM-DD')",
                 "TO_CHAR",
                 {Of(Kind::Date), CharLiteral("YYYY-MM-DD")},
                 "VARCHAR2(10 BYTE)"},
        CallCase{"TO_CHAR (datetime)",
                 "TO_CHAR(date, 'Month')",
                 "TO_CHAR",
                 {Of(Kind::Date), CharLiteral("Month")},
                 "VARCHAR2(9 BYTE)"},
        CallCase{"TO_CHAR (number)", "TO_CHAR(number)", "TO_CHAR", {Of(Kind::Number)}, "VARCHAR2(40 BYTE)"},
        CallCase{"TO_DATE",
                 "TO_DATE('2001', 'YYYY')",
                 "TO_DATE",
                 {CharLiteral("2001"), CharLiteral("YYYY")},
                 "DATE"},
        CallCase{"TO_NUMBER", "TO_NUMBER('12')", "TO_NUMBER", {CharLiteral("12")}, "NUMBER"},
        CallCase{"NVL", "NVL(number, 'x')", "NVL", {Of(Kind::Number), CharLiteral("x")}, "NUMBER"},
        CallCase{"NVL", "NVL(NULL, date)", "NVL", {NullLiteral(), Of(Kind::Date)}, "DATE"},
        CallCase{
            "NVL", "NVL(varchar2(3), varchar2(8))", "NVL", {Varchar2(3), Varchar2(8)}, "VARCHAR2(8 BYTE)"},
        CallCase{
            "NVL2", "NVL2(x, 1, 2)", "NVL2", {Varchar2(3), NumberLiteral("1"), NumberLiteral("2")}, "NUMBER"},
        CallCase{"DECODE",
                 "DECODE(n, 1, 'one', 'other')",
                 "DECODE",
                 {Of(Kind::Number), NumberLiteral("1"), CharLiteral("one"), CharLiteral("other")},
                 "VARCHAR2(5 BYTE)"},
        CallCase{"DECODE",
                 "DECODE(n, 1, NULL, 'other')",
                 "DECODE",
                 {Of(Kind::Number), NumberLiteral("1"), NullLiteral(), CharLiteral("other")},
                 "VARCHAR2(5 BYTE)"},
        CallCase{"COALESCE", "COALESCE(NULL, date)", "COALESCE", {NullLiteral(), Of(Kind::Date)}, "DATE"},
        CallCase{"GREATEST",
                 "GREATEST('HARRY', 'HARRIOT')",
                 "GREATEST",
                 {CharLiteral("HARRY"), CharLiteral("HARRIOT")},
                 "VARCHAR2(7 BYTE)"},
        CallCase{"EMPTY_BLOB, EMPTY_CLOB", "EMPTY_CLOB()", "EMPTY_CLOB", {}, "CLOB"},
        CallCase{"COUNT", "COUNT(*)", "COUNT", {ArgumentType{}}, "NUMBER"},
        CallCase{"MAX", "MAX(date)", "MAX", {Of(Kind::Date)}, "DATE"},
        CallCase{"SUM", "SUM('1')", "SUM", {CharLiteral("1")}, "NUMBER"},
        CallCase{"SYSDATE", "SYSDATE", "SYSDATE", {}, "DATE"}),
    ociemu::test::NameBy<&CallCase::call>());

struct CallError {
    const char* page;
    const char* call;
    const char* name;
    std::vector<ArgumentType> arguments;
    int oraCode;
    const char* message;
};

inline void PrintTo(const CallError& c, std::ostream* os) {
    *os << c.page << ": " << c.call;
}

class CallRefused : public testing::TestWithParam<CallError> {};

TEST_P(CallRefused, WithOraclesError) {
    const CallError& c = GetParam();
    OracleColumnType result;
    const functions::FunctionEntry* entry = nullptr;
    SqlError error;
    EXPECT_FALSE(functions::TypeCall(c.name, c.arguments, result, entry, error)) << c.call;
    EXPECT_EQ(error.oraCode, c.oraCode) << c.page << ": " << c.call;
    EXPECT_EQ(error.message, c.message) << c.page << ": " << c.call;
}

INSTANTIATE_TEST_SUITE_P(
    Errors, CallRefused,
    testing::Values(
        CallError{"ORA-00909", "NVL(1)", "NVL", {NumberLiteral("1")}, 909, "invalid number of arguments"},
        CallError{"ORA-00904", "FOO(1)", "FOO", {NumberLiteral("1")}, 904, "\"FOO\": invalid identifier"},
        CallError{"ORA-00938",
                  "SUBSTR('a')",
                  "SUBSTR",
                  {CharLiteral("a")},
                  938,
                  "not enough arguments for function"},
        CallError{"ORA-00939",
                  "MOD(1, 2, 3)",
                  "MOD",
                  {NumberLiteral("1"), NumberLiteral("2"), NumberLiteral("3")},
                  939,
                  "too many arguments for function"},
        CallError{"ORA-00938",
                  "DECODE(1, 2)",
                  "DECODE",
                  {NumberLiteral("1"), NumberLiteral("2")},
                  938,
                  "not enough arguments for function"},
        CallError{"ORA-00932",
                  "ADD_MONTHS(1, 1)",
                  "ADD_MONTHS",
                  {NumberLiteral("1"), NumberLiteral("1")},
                  932,
                  "inconsistent datatypes: expected DATE got NUMBER"},
        CallError{"ORA-00932",
                  "MOD(date, 1)",
                  "MOD",
                  {Of(Kind::Date), NumberLiteral("1")},
                  932,
                  "inconsistent datatypes: expected NUMBER got DATE"},
        CallError{"ORA-00932",
                  "ABS(blob)",
                  "ABS",
                  {Of(Kind::Blob)},
                  932,
                  "inconsistent datatypes: expected NUMBER got BLOB"},
        CallError{"ORA-00932",
                  "SUM(date)",
                  "SUM",
                  {Of(Kind::Date)},
                  932,
                  "inconsistent datatypes: expected NUMBER got DATE"},
        CallError{"ORA-00932",
                  "MAX(clob)",
                  "MAX",
                  {Of(Kind::Clob)},
                  932,
                  "inconsistent datatypes: expected - got CLOB"},
        CallError{"COALESCE",
                  "COALESCE(1, 'a')",
                  "COALESCE",
                  {NumberLiteral("1"), CharLiteral("a")},
                  932,
                  "inconsistent datatypes: expected NUMBER got CHAR"},
        CallError{"NVL",
                  "NVL(number, date)",
                  "NVL",
                  {Of(Kind::Number), Of(Kind::Date)},
                  932,
                  "inconsistent datatypes: expected NUMBER got DATE"},
        CallError{"EXTRACT (datetime)",
                  "EXTRACT(HOUR FROM date)",
                  "OCIEMU$EXTRACT",
                  {CharLiteral("HOUR"), Of(Kind::Date)},
                  30076,
                  "invalid extract field for extract source"}),
    ociemu::test::NameBy<&CallError::call>());

TEST(FunctionCatalog, TellsAggregatesCallsWithoutParenthesesAndLazyOnes) {
    EXPECT_TRUE(functions::FindFunction("COUNT")->aggregate);
    EXPECT_FALSE(functions::FindFunction("NVL")->aggregate);
    EXPECT_TRUE(functions::FindFunction("SYSDATE")->withoutParentheses);
    EXPECT_TRUE(functions::FindFunction("USER")->withoutParentheses);
    EXPECT_FALSE(functions::FindFunction("SUBSTR")->withoutParentheses);
    EXPECT_TRUE(functions::FindFunction("DECODE")->lazy);
    EXPECT_TRUE(functions::FindFunction("NVL2")->lazy);
    EXPECT_TRUE(functions::FindFunction("COALESCE")->lazy);
    EXPECT_FALSE(functions::FindFunction("NVL")->lazy);
    EXPECT_EQ(functions::FindFunction("substr"), nullptr); // names come upper-cased
}

// "Implicit Data Conversion": the table of what converts to what, and the helper that does it.
TEST(FunctionCatalog, ImplicitConversionsFollowOraclesTable) {
    using functions::Parameter;
    struct {
        ArgumentType from;
        Parameter to;
        std::string_view helper; // empty: no conversion needed
        int oraCode;             // 0: allowed
    } cases[] = {
        {Varchar2(5), Parameter::Number, functions::helpers::kTextToNumber, 0},
        {Varchar2(9), Parameter::Date, functions::helpers::kTextToDate, 0},
        {Of(Kind::Number), Parameter::Text, functions::helpers::kNumberToText, 0},
        {Of(Kind::Date), Parameter::Text, functions::helpers::kDateToText, 0},
        {Of(Kind::Clob), Parameter::Number, functions::helpers::kTextToNumber, 0},
        {Of(Kind::Number), Parameter::Number, {}, 0},
        {NullLiteral(), Parameter::Date, {}, 0},
        {Of(Kind::Number), Parameter::Date, {}, 932},
        {Of(Kind::Date), Parameter::Number, {}, 932},
        {Of(Kind::Blob), Parameter::Text, {}, 932},
    };
    for (const auto& c : cases) {
        std::string_view helper;
        SqlError error;
        const bool allowed = functions::ImplicitConversion(c.from, c.to, helper, error);
        EXPECT_EQ(allowed, c.oraCode == 0) << DeclaredTypeText(c.from.type);
        EXPECT_EQ(error.oraCode, c.oraCode) << DeclaredTypeText(c.from.type);
        EXPECT_EQ(helper, c.helper) << DeclaredTypeText(c.from.type);
    }
}

// "Implicit Data Conversion": LENGTH(date) and SUBSTR(date, 4, 3) read the date's text in the
// default format, GREATEST(date, '01-JAN-95') reads the text as a date, NVL(number, '0') as a number.
TEST(FunctionCatalog, TellsTheConversionOfEachArgument) {
    using functions::helpers::kDateToText;
    using functions::helpers::kNumberToText;
    using functions::helpers::kTextToDate;
    using functions::helpers::kTextToNumber;
    struct {
        const char* call;
        const char* name;
        std::vector<ArgumentType> arguments;
        std::vector<std::string_view> helpers;
    } cases[] = {
        {"LENGTH(date)", "LENGTH", {Of(Kind::Date)}, {kDateToText}},
        {"SUBSTR(date, 4, 3)",
         "SUBSTR",
         {Of(Kind::Date), NumberLiteral("4"), NumberLiteral("3")},
         {kDateToText, {}, {}}},
        {"SUBSTR('abc', '2')", "SUBSTR", {CharLiteral("abc"), CharLiteral("2")}, {{}, kTextToNumber}},
        {"GREATEST(date, '01-JAN-95')",
         "GREATEST",
         {Of(Kind::Date), CharLiteral("01-JAN-95")},
         {{}, kTextToDate}},
        {"NVL(number, '0')", "NVL", {Of(Kind::Number), CharLiteral("0")}, {{}, kTextToNumber}},
        {"UPPER(number)", "UPPER", {Of(Kind::Number)}, {kNumberToText}},
        {"ADD_MONTHS('30-NOV-87', '1')",
         "ADD_MONTHS",
         {CharLiteral("30-NOV-87"), CharLiteral("1")},
         {kTextToDate, kTextToNumber}},
    };
    for (const auto& c : cases) {
        OracleColumnType result;
        const functions::FunctionEntry* entry = nullptr;
        SqlError error;
        ASSERT_TRUE(functions::TypeCall(c.name, c.arguments, result, entry, error))
            << c.call << ": " << error.message;
        std::vector<std::string_view> helpers(c.arguments.size());
        for (size_t k = 0; k < c.arguments.size(); ++k)
            ASSERT_TRUE(functions::ImplicitConversion(
                c.arguments[k], functions::ParameterAt(*entry, k, result), helpers[k], error))
                << c.call << ": " << error.message;
        EXPECT_EQ(helpers, c.helpers) << c.call;
    }
}

TEST(FunctionCatalog, ResultParametersTakeTheKindOfTheResult) {
    const functions::FunctionEntry* nvl = functions::FindFunction("NVL");
    ASSERT_NE(nvl, nullptr);
    OracleColumnType number;
    EXPECT_EQ(functions::ParameterAt(*nvl, 1, number), functions::Parameter::Number);
    const functions::FunctionEntry* substr = functions::FindFunction("SUBSTR");
    EXPECT_EQ(functions::ParameterAt(*substr, 0, number), functions::Parameter::Text);
    EXPECT_EQ(functions::ParameterAt(*substr, 2, number), functions::Parameter::Number);
}

} // namespace
} // namespace ociemu::sql::test
