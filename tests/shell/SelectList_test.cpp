// Column headers from the text of a select list, and the classification of statements.
#include "SelectList.h"
#include "SqlTokens.h"

#include <gtest/gtest.h>

#include <cctype>

namespace {

struct HeaderCase {
    const char* sql;
    std::size_t columns;
    std::vector<std::string> headers;
};

// Printed by its text (letters and digits), so that test listings show no bytes of the case.
inline void PrintTo(const HeaderCase& c, std::ostream* os) {
    for (const char* p = c.sql; *p != '\0'; ++p)
        *os << (std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_');
}

class Headers : public testing::TestWithParam<HeaderCase> {};

TEST_P(Headers, NameWhatTheTextNames) {
    const HeaderCase& c = GetParam();
    EXPECT_EQ(dbsh::ColumnHeaders(c.sql, c.columns), c.headers) << c.sql;
}

const HeaderCase kHeaders[] = {
    {"SELECT ID, NAME FROM T", 2, {"ID", "NAME"}},
    {"select id, name from t", 2, {"ID", "NAME"}},
    {"SELECT T.ID, S.T.NAME FROM T", 2, {"ID", "NAME"}},
    {"SELECT \"Mixed Case\" FROM T", 1, {"Mixed Case"}},
    {"SELECT COUNT(*) AS N, MAX(A) M FROM T", 2, {"N", "M"}},
    {"SELECT COUNT(*), A + B FROM T", 2, {"1", "2"}},
    {"SELECT 1 ONE, 'x' X, (A) PAREN FROM DUAL", 3, {"ONE", "X", "PAREN"}},
    {"SELECT CASE WHEN A = 1 THEN 'a' ELSE 'b' END FROM T", 1, {"1"}},
    {"SELECT CASE WHEN A = 1 THEN 'a' ELSE 'b' END KIND FROM T", 1, {"KIND"}},
    {"SELECT NVL(A, 0) FROM T", 1, {"1"}},
    {"SELECT DISTINCT A, B FROM T", 2, {"A", "B"}},
    {"SELECT /*+ hint */ A FROM T", 1, {"A"}},
    {"SELECT A, SUBSTR(B, 1, 2) FROM T", 2, {"A", "2"}},
    {"SELECT A FROM T UNION SELECT B FROM U", 1, {"A"}},
    {"(SELECT A FROM T)", 1, {"A"}},
    {"SELECT NULL FROM DUAL", 1, {"1"}},
    {"SELECT 'a,b' C FROM DUAL", 1, {"C"}},
    // The text does not show how many columns there are: numbers throughout.
    {"SELECT * FROM T", 3, {"1", "2", "3"}},
    {"SELECT T.*, A FROM T", 4, {"1", "2", "3", "4"}},
    {"WITH W AS (SELECT 1 A FROM DUAL) SELECT A FROM W", 1, {"1"}},
    // A list that does not match the result's count is not trusted.
    {"SELECT A, B FROM T", 3, {"1", "2", "3"}},
};

// Named by position: the default name would print the bytes of the case, which differ
// from run to run, so ctest could not find the cases it discovered.
INSTANTIATE_TEST_SUITE_P(SelectList, Headers, testing::ValuesIn(kHeaders),
                         [](const testing::TestParamInfo<HeaderCase>& info) {
                             return std::to_string(info.index);
                         });

struct KindCase {
    const char* sql;
    bool query, modification, block;
};

TEST(SqlTokens, ClassifiesStatements) {
    const KindCase cases[] = {
        {"SELECT 1 FROM DUAL", true, false, false},
        {"  -- lead\n select 1 from dual", true, false, false},
        {"(SELECT 1 FROM DUAL) UNION (SELECT 2 FROM DUAL)", true, false, false},
        {"WITH A AS (SELECT 1 X FROM DUAL) SELECT X FROM A", true, false, false},
        {"INSERT INTO T VALUES (1)", false, true, false},
        {"/* c */ update T set A = 1", false, true, false},
        {"DELETE FROM T", false, true, false},
        {"MERGE INTO T USING U ON (1 = 1) WHEN MATCHED THEN UPDATE SET A = 1", false, true, false},
        {"CREATE TABLE T (A NUMBER)", false, false, false},
        {"BEGIN NULL; END;", false, false, true},
        {"declare x number; begin null; end;", false, false, true},
        {"CREATE FUNCTION F RETURN NUMBER AS BEGIN RETURN 1; END;", false, false, true},
        {"CREATE OR REPLACE TRIGGER X BEFORE INSERT ON T BEGIN NULL; END;", false, false, true},
        {"'SELECT' ", false, false, false},
    };
    for (const KindCase& c : cases) {
        EXPECT_EQ(dbsh::IsQueryText(c.sql), c.query) << c.sql;
        EXPECT_EQ(dbsh::IsDataModification(c.sql), c.modification) << c.sql;
        EXPECT_EQ(dbsh::IsPlSqlBlock(c.sql), c.block) << c.sql;
    }
}

TEST(SqlTokens, KeepsLiteralsAndIdentifiersWhole) {
    auto tokens = dbsh::TokenizeSql("SELECT 'a -- b' \"c /* d\" FROM q'{x'y}' -- end");
    ASSERT_EQ(tokens.size(), 5u);
    EXPECT_EQ(tokens[1].kind, dbsh::SqlToken::String);
    EXPECT_EQ(tokens[1].text, "'a -- b'");
    EXPECT_EQ(tokens[2].kind, dbsh::SqlToken::QuotedIdentifier);
    EXPECT_EQ(tokens[2].text, "c /* d");
    EXPECT_EQ(tokens[4].kind, dbsh::SqlToken::String);
    EXPECT_EQ(tokens[4].text, "q'{x'y}'");
}

} // namespace
