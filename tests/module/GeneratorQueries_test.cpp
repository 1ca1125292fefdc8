// Query texts of the module's generator: SELECT with its optional pieces, the ROWNUM limit and the
// row lock, CASE, UNION, the join fragments and the expression hooks. Whole texts are compared,
// blanks included, together with the assertion reports made while building them.
#include "GeneratorCases.h"

#include <gtest/gtest.h>

namespace {

using namespace generator_cases;

const SWCharString None;

// GetSelect with every argument named; the defaults ask for nothing optional.
struct Select {
    // Columns and table start non-empty because GetSelect reports when either is missing; a case
    // can set just the piece it tests and still expect no report.
    const char* columns = "A";
    const char* from = "T";
    const char* where = "";
    std::int32_t lockMode = 0;
    const char* orderBy = "";
    const char* groupBy = "";
    const char* having = "";
    bool distinct = false;
    // Zero asks for no limit: cases that leave it alone expect no ROWNUM in the text.
    std::uint32_t maxRows = 0;

    std::function<SWCharString(CSQLGenerator&)> build() const {
        // The closure runs after the Select it came from has gone out of scope, so it holds a copy
        // instead of this. The copied members are still pointers, which works because the cases
        // fill them with string literals.
        const Select s = *this;
        return [s](CSQLGenerator& g) {
            return g.GetSelect(Wide(s.columns), Wide(s.from), Wide(s.where), s.lockMode, Wide(s.orderBy),
                               Wide(s.groupBy), Wide(s.having), s.distinct, s.maxRows);
        };
    }
};

Select SelectFrom(const char* columns, const char* from) {
    Select s;
    s.columns = columns;
    s.from = from;
    return s;
}

const char* const SelectPrecondition = "!commaSeparatedSelectColumns.isEmpty() && !fromClause.isEmpty()";

std::vector<TextCase> SelectCases() {
    std::vector<TextCase> cases;
    // Stores the closure from s.build(), which has its own copy, so each block below can declare a
    // fresh s. Leaving out reports means that building the text must raise no assertion.
    auto add = [&](const char* name, const Select& s, const char* expected,
                   std::vector<std::string> reports = {}) {
        cases.push_back({name, s.build(), expected, reports});
    };

    add("ColumnsAndTableOnly", SelectFrom("A, B", "T"), "SELECT A, B FROM T");
    {
        Select s = SelectFrom("A, B", "T");
        s.where = "A > 1";
        s.orderBy = "B";
        add("ConditionAndSortOrder", s, "SELECT A, B FROM T WHERE A > 1 ORDER BY B");
    }
    {
        Select s = SelectFrom("K, COUNT(*)", "T");
        s.where = "A > 1";
        s.orderBy = "K DESC";
        s.groupBy = "K";
        s.having = "COUNT(*) > 2";
        add("PiecesInClauseOrder", s,
            "SELECT K, COUNT(*) FROM T WHERE A > 1 GROUP BY K HAVING COUNT(*) > 2 ORDER BY K DESC");
    }
    {
        Select s;
        s.groupBy = "A";
        s.having = "COUNT(*) > 1";
        add("GroupingWithoutCondition", s, "SELECT A FROM T GROUP BY A HAVING COUNT(*) > 1");
    }
    {
        Select s;
        s.having = "COUNT(*) > 1";
        add("GroupConditionWithoutGrouping", s, "SELECT A FROM T HAVING COUNT(*) > 1");
    }
    {
        Select s;
        s.distinct = true;
        add("DistinctHasTwoBlanksAfterSelect", s, "SELECT  DISTINCT A FROM T");
    }
    {
        Select s = SelectFrom(" A ", " T ");
        s.where = " B = 1 ";
        // "SELECT ", " A " and " FROM " are joined as they are, so two blanks stand on each side
        // of A, and the condition's last blank ends the text.
        add("PiecesAreNeverTrimmed", s, "SELECT  A  FROM  T  WHERE  B = 1 ");
    }
    // A failed precondition is reported but does not stop the build: with no columns, "SELECT "
    // and " FROM T" still meet, which leaves two blanks.
    add("EmptyColumns", SelectFrom("", "T"), "SELECT  FROM T", {SelectPrecondition});
    add("EmptyTable", SelectFrom("A", ""), "SELECT A FROM ", {SelectPrecondition});

    // The row limit joins the condition; the base never sees a limit, so it reports nothing.
    {
        Select s;
        s.where = "B = 1";
        s.orderBy = "A";
        s.lockMode = 2;
        s.maxRows = 10;
        // The limit is joined as "(B = 1) AND ROWNUM <= 10 " with a closing blank, and " ORDER BY
        // A" brings its own, hence the two blanks. The row lock comes last.
        add("RowLimitSortOrderAndRowLock", s,
            "SELECT A FROM T WHERE (B = 1) AND ROWNUM <= 10  ORDER BY A FOR UPDATE");
    }
    {
        Select s;
        s.where = "B = 1";
        s.maxRows = 5;
        add("RowLimitEndsWithABlank", s, "SELECT A FROM T WHERE (B = 1) AND ROWNUM <= 5 ");
    }
    {
        Select s;
        s.where = "B = 1 OR C = 2";
        s.groupBy = "A";
        s.maxRows = 1;
        // AND binds tighter than OR, so without the parentheses the limit would apply only to C =
        // 2 and rows with B = 1 would pass unlimited. Being part of WHERE, the limit counts rows
        // before they are grouped.
        add("RowLimitBeforeGrouping", s,
            "SELECT A FROM T WHERE (B = 1 OR C = 2) AND ROWNUM <= 1  GROUP BY A");
    }
    {
        Select s;
        s.orderBy = "A";
        s.maxRows = 3;
        // With no condition to protect there are no parentheses and no closing blank, so a single
        // blank precedes ORDER BY.
        add("RowLimitWithoutConditionStandsAlone", s, "SELECT A FROM T WHERE ROWNUM <= 3 ORDER BY A");
    }
    {
        Select s;
        s.maxRows = 4294967295u;
        s.distinct = true;
        // This is the largest 32-bit value; formatted as a signed number it would come out as -1.
        add("LargestRowLimitIsUnsigned", s, "SELECT  DISTINCT A FROM T WHERE ROWNUM <= 4294967295");
    }

    // Lock modes: 0 and 1 add nothing, 2 locks the rows, anything else is reported.
    {
        Select s;
        s.where = "B = 1";
        s.lockMode = 1;
        add("LockModeOneAddsNothing", s, "SELECT A FROM T WHERE B = 1");
    }
    {
        Select s;
        s.lockMode = 2;
        add("LockModeTwoLocksTheRows", s, "SELECT A FROM T FOR UPDATE");
    }
    {
        Select s;
        s.orderBy = "A";
        s.lockMode = 2;
        add("RowLockAfterSortOrder", s, "SELECT A FROM T ORDER BY A FOR UPDATE");
    }
    const std::pair<const char*, std::int32_t> unknownModes[] = {
        {"LockModeThree", 3}, {"LockModeMinusOne", -1}, {"LockModeHundred", 100}};
    for (const auto& [name, mode] : unknownModes) {
        Select s;
        s.lockMode = mode;
        // An unknown mode raises one report and otherwise acts like mode 0: the statement is still
        // built, without a row lock.
        add(name, s, "SELECT A FROM T", {Report("false")});
    }
    return cases;
}

class GeneratorSelect : public testing::TestWithParam<TextCase> {};
TEST_P(GeneratorSelect, GivesTheWholeText) {
    CheckTextCase(GetParam());
}
// The prefix Cases can be used for every suite because the fixture class tells them apart. Within
// one list the names must differ, since googletest rejects duplicate parameter names.
INSTANTIATE_TEST_SUITE_P(Cases, GeneratorSelect, testing::ValuesIn(SelectCases()), CaseName);

const char* const CasePrecondition = "whenExprs.GetSize() == thenExprs.GetSize()";

TextCase Case(const char* name, const char* alias, const char* operand,
              std::initializer_list<const char*> whens, std::initializer_list<const char*> thens,
              const char* elseExpr, const char* expected, std::vector<std::string> reports = {}) {
    // The arrays behind the initializer lists live only until the calling expression ends, while
    // the closure runs later. It therefore captures these converted lists, not whens and thens
    // themselves.
    const Texts whenList = TextList(whens);
    const Texts thenList = TextList(thens);
    return {name,
            [=](CSQLGenerator& g) {
                return g.GetCase(Wide(alias), Wide(operand), whenList, thenList, Wide(elseExpr));
            },
            expected, reports};
}

// The shorter list sets the number of pairs: three WHENs with one THEN give one pair and one
// report. ELSE is written even when its text is empty, as "ELSE " followed by " END". An empty
// operand likewise leaves "CASE " followed by " WHEN", hence the two blanks of the searched form.
std::vector<TextCase> CaseCases() {
    return {
        Case("SimpleFormWithAlias", "X", "K", {"1", "2"}, {"'a'", "'b'"}, "NULL",
             "CASE K WHEN 1 THEN 'a' WHEN 2 THEN 'b' ELSE NULL END AS X"),
        Case("SearchedFormHasTwoBlanks", "", "", {"A > 1"}, {"'x'"}, "'y'",
             "CASE  WHEN A > 1 THEN 'x' ELSE 'y' END"),
        Case("NoPairs", "", "K", {}, {}, "0", "CASE K ELSE 0 END"),
        Case("EmptyElseIsStillWritten", "", "K", {"1"}, {"2"}, "", "CASE K WHEN 1 THEN 2 ELSE  END"),
        Case("NoAliasEndsWithEnd", "", "K", {"1"}, {"2"}, "3", "CASE K WHEN 1 THEN 2 ELSE 3 END"),
        Case("FewerThensStopAtTheLastPair", "X", "K", {"1", "2", "3"}, {"'a'"}, "NULL",
             "CASE K WHEN 1 THEN 'a' ELSE NULL END AS X", {CasePrecondition}),
        Case("MoreThensStopAtTheLastPair", "", "K", {"1"}, {"'a'", "'b'"}, "NULL",
             "CASE K WHEN 1 THEN 'a' ELSE NULL END", {CasePrecondition}),
        Case("ThensWithoutWhens", "", "K", {}, {"'a'"}, "NULL", "CASE K ELSE NULL END", {CasePrecondition}),
    };
}

class GeneratorCase : public testing::TestWithParam<TextCase> {};
TEST_P(GeneratorCase, GivesTheWholeText) {
    CheckTextCase(GetParam());
}
INSTANTIATE_TEST_SUITE_P(Cases, GeneratorCase, testing::ValuesIn(CaseCases()), CaseName);

// A join appends to the caller's texts; the case shows both as "<from list> | <condition>".
TextCase Join(const char* name, std::vector<std::int32_t> joinTypes, const char* fromList,
              const char* condition, const char* expected, std::vector<std::string> reports = {}) {
    return {name,
            [=](CSQLGenerator& g) {
                // GetJoin changes these two texts in place, so they are made inside the closure
                // and each run starts from the caller's originals.
                SWCharString from = Wide(fromList);
                SWCharString on = Wide(condition);
                int n = 0;
                for (std::int32_t joinType : joinTypes) {
                    // Numbers the operands from 1 for each call, so {1, 1} joins L1 to R1 and then
                    // L2 to R2, and the text shows which call wrote which part.
                    const std::string suffix = std::to_string(++n);
                    g.GetJoin(joinType, Wide("L" + suffix), Wide("R" + suffix), Wide("L" + suffix + ".X"),
                              Wide("R" + suffix + ".Y"), from, on);
                }
                return from + u" | " + on;
            },
            expected, reports};
}

std::vector<TextCase> JoinCases() {
    // Expected once for each unsupported call: the types 0, 2 and -1 give three equal reports and
    // leave both texts as they were.
    const std::string notImplemented = Report("0", "Not implemented.");
    return {
        Join("InnerJoinIntoEmptyTexts", {1}, "", "", "L1, R1 | L1.X = R1.Y"),
        Join("NothingPutInFront", {1}, "T", "A = 1", "TL1, R1 | A = 1L1.X = R1.Y"),
        Join("TwoCallsHaveNoSeparator", {1, 1}, "", "", "L1, R1L2, R2 | L1.X = R1.YL2.X = R2.Y"),
        Join("OtherTypesAreNotBuilt", {0, 2, -1}, "T", "A = 1", "T | A = 1",
             {notImplemented, notImplemented, notImplemented}),
    };
}

class GeneratorJoin : public testing::TestWithParam<TextCase> {};
TEST_P(GeneratorJoin, AppendsToBothTexts) {
    CheckTextCase(GetParam());
}
INSTANTIATE_TEST_SUITE_P(Cases, GeneratorJoin, testing::ValuesIn(JoinCases()), CaseName);

// The flag of GetUnion asks for distinct rows: true gives plain UNION, which removes duplicates,
// and false gives UNION ALL, which keeps them. AdaptExpression returns its text unchanged, blanks
// and doubled quotes included.
std::vector<TextCase> UnionAndExpressionCases() {
    return {
        {"UnionDistinct", [](CSQLGenerator& g) { return g.GetUnion(true); }, "UNION", {}},
        {"UnionAll", [](CSQLGenerator& g) { return g.GetUnion(false); }, "UNION ALL", {}},
        {"AdaptExpressionKeepsTheText",
         [](CSQLGenerator& g) { return g.AdaptExpression(Wide(" NVL(A, 'it''s') ")); },
         " NVL(A, 'it''s') ",
         {}},
        {"AdaptExpressionIgnoresItsValues",
         [](CSQLGenerator& g) { return g.AdaptExpression(Wide("A + 1"), -7, 123456); },
         "A + 1",
         {}},
        {"AdaptEmptyExpression", [](CSQLGenerator& g) { return g.AdaptExpression(None); }, "", {}},
    };
}

class GeneratorFragment : public testing::TestWithParam<TextCase> {};
TEST_P(GeneratorFragment, GivesTheWholeText) {
    CheckTextCase(GetParam());
}
INSTANTIATE_TEST_SUITE_P(Cases, GeneratorFragment, testing::ValuesIn(UnionAndExpressionCases()), CaseName);

TEST(GeneratorDialectFlag, IsSet) {
    GeneratorPtr generator = NewGenerator();
    // Ends the test here if there is no generator, before the pointer is used below.
    ASSERT_TRUE(generator);
    AssertCapture capture;
    EXPECT_TRUE(generator->GetDialectFlag());
    EXPECT_TRUE(capture.reports().empty()) << capture.describe();
}

} // namespace
