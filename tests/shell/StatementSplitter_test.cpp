// How input lines become statements and commands: terminators, literals, comments, blocks.
#include "StatementSplitter.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

using dbsh::InputUnit;
using dbsh::StatementSplitter;

// "S:<text>" for a statement, "C:<text>" for a command, "R:" for a rerun, "M:" for a command
// inside a statement, "D:" for a dropped statement, in order, after the whole input.
std::vector<std::string> split(const std::string& input) {
    StatementSplitter splitter;
    std::vector<InputUnit> units;
    std::istringstream lines(input);
    std::string line;
    while (std::getline(lines, line))
        splitter.addLine(line, units);
    splitter.finish(units);
    std::vector<std::string> result;
    for (const InputUnit& unit : units)
        result.push_back(std::string(1, "SCRMD"[unit.kind]) + ":" + unit.text);
    return result;
}

struct SplitCase {
    const char* name;
    const char* input;
    std::vector<std::string> units;
};

// Printed by its text, so that test listings show no bytes of the case.
inline void PrintTo(const SplitCase& c, std::ostream* os) {
    *os << c.name;
}

class SplitterCases : public testing::TestWithParam<SplitCase> {};

TEST_P(SplitterCases, SplitsAsExpected) {
    const SplitCase& c = GetParam();
    EXPECT_EQ(split(c.input), c.units) << "input:\n" << c.input;
}

const SplitCase kCases[] = {
    {"semicolon", "SELECT 1 FROM DUAL;\n", {"S:SELECT 1 FROM DUAL"}},
    {"two on a line",
     "SELECT 1 FROM DUAL; SELECT 2 FROM DUAL;\n",
     {"S:SELECT 1 FROM DUAL", "S:SELECT 2 FROM DUAL"}},
    {"over lines", "SELECT A,\n  B\nFROM T;\n", {"S:SELECT A,\n  B\nFROM T"}},
    {"slash alone", "SELECT 1 FROM DUAL\n/\n", {"S:SELECT 1 FROM DUAL"}},
    {"slash with blanks", "SELECT 1 FROM DUAL\n   /  \n", {"S:SELECT 1 FROM DUAL"}},
    {"slash in text is division", "SELECT 4\n/ 2 FROM DUAL;\n", {"S:SELECT 4\n/ 2 FROM DUAL"}},
    {"semicolon in literal", "INSERT INTO T VALUES ('a;b');\n", {"S:INSERT INTO T VALUES ('a;b')"}},
    {"doubled quote in literal", "SELECT 'it''s; ok' FROM DUAL;\n", {"S:SELECT 'it''s; ok' FROM DUAL"}},
    {"literal over lines", "SELECT 'a;\n/\n;b' FROM DUAL;\n", {"S:SELECT 'a;\n/\n;b' FROM DUAL"}},
    {"alternative quoting", "SELECT q'[it's; here]' FROM DUAL;\n", {"S:SELECT q'[it's; here]' FROM DUAL"}},
    {"quoted identifier", "SELECT 1 AS \"a;b\" FROM DUAL;\n", {"S:SELECT 1 AS \"a;b\" FROM DUAL"}},
    {"line comment", "SELECT 1 -- not the end;\nFROM DUAL;\n", {"S:SELECT 1 -- not the end;\nFROM DUAL"}},
    {"block comment", "SELECT /* ; \n / \n */ 1 FROM DUAL;\n", {"S:SELECT /* ; \n / \n */ 1 FROM DUAL"}},
    {"comment only is dropped", "-- nothing here;\n/* nor; here */\n", {}},
    {"blank lines between", "\n\nSELECT 1 FROM DUAL;\n\n\n", {"S:SELECT 1 FROM DUAL"}},
    {"empty statements dropped", ";;\n;\n", {}},
    {"unterminated at end runs", "SELECT 1 FROM DUAL", {"S:SELECT 1 FROM DUAL"}},
    {"command", "\\tables\n", {"C:\\tables"}},
    {"command inside a statement is refused, the statement stays",
     "SELECT 1\n\\timing on\nFROM DUAL;\n",
     {"M:\\timing on", "S:SELECT 1\nFROM DUAL"}},
    {"backslash g runs the statement", "SELECT 1\nFROM DUAL\n\\g\n", {"S:SELECT 1\nFROM DUAL"}},
    {"backslash r drops it", "SELECT 1\n\\r\nSELECT 2 FROM DUAL;\n", {"D:\\r", "S:SELECT 2 FROM DUAL"}},
    {"quit inside a statement", "SELECT 1\n\\q\n", {"C:\\q", "S:SELECT 1"}},
    {"slash alone runs the last again",
     "/\nSELECT 1 FROM DUAL;\n/\n",
     {"R:/", "S:SELECT 1 FROM DUAL", "R:/"}},
    {"exit and quit", "exit\nQUIT;\nexit 3\n", {"C:\\quit", "C:\\quit", "C:\\quit 3"}},
    {"exit inside a statement is text", "SELECT 1 AS\nexit FROM DUAL;\n", {"S:SELECT 1 AS\nexit FROM DUAL"}},
    {"at file", "@setup.sql\n@@ more.sql;\n", {"C:\\i setup.sql", "C:\\ir more.sql"}},
    {"describe spool whenever",
     "DESC T\ndescribe s.t;\nSPOOL out.txt\nspool off\nWHENEVER SQLERROR EXIT 2 ROLLBACK\n",
     {"C:\\d T", "C:\\d s.t", "C:\\spool out.txt", "C:\\spool off", "C:\\whenever SQLERROR EXIT 2 ROLLBACK"}},
    {"quoted names keep their blanks",
     "SPOOL \"my  file.txt\"\nDESC \"My Table\";\n",
     {"C:\\spool \"my  file.txt\"", "C:\\d \"My Table\""}},
    {"backslash inside literal is text",
     "SELECT 'x\n\\tables\n' FROM DUAL;\n",
     {"S:SELECT 'x\n\\tables\n' FROM DUAL"}},
    {"plsql block ends at slash only",
     "BEGIN\n  NULL;\n  NULL;\nEND;\n/\n",
     {"S:BEGIN\n  NULL;\n  NULL;\nEND;"}},
    {"create or replace procedure",
     "CREATE OR REPLACE PROCEDURE P AS BEGIN NULL; END;\n/\n",
     {"S:CREATE OR REPLACE PROCEDURE P AS BEGIN NULL; END;"}},
    {"create table is not a block", "CREATE TABLE T (A NUMBER);\n", {"S:CREATE TABLE T (A NUMBER)"}},
};

INSTANTIATE_TEST_SUITE_P(Input, SplitterCases, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<SplitCase>& info) {
                             std::string name = info.param.name;
                             for (char& c : name)
                                 if (!isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });

TEST(StatementSplitter, TellsWhetherAStatementGoesOn) {
    StatementSplitter splitter;
    std::vector<InputUnit> units;
    EXPECT_FALSE(splitter.inStatement());
    splitter.addLine("SELECT 1", units);
    EXPECT_TRUE(splitter.inStatement());
    splitter.addLine("FROM DUAL; -- done", units);
    EXPECT_FALSE(splitter.inStatement()) << "a trailing comment does not start a statement";
    splitter.addLine("SELECT 'open", units);
    splitter.addLine("", units);
    EXPECT_TRUE(splitter.inStatement()) << "inside a literal";
    EXPECT_EQ(units.size(), 1u);
}

TEST(StatementSplitter, NumbersLinesFromOne) {
    StatementSplitter splitter;
    std::vector<InputUnit> units;
    for (const char* line : {"", "SELECT 1", "FROM DUAL;", "\\user", "SELECT 2 FROM DUAL;"})
        splitter.addLine(line, units);
    ASSERT_EQ(units.size(), 3u);
    EXPECT_EQ(units[0].line, 2);
    EXPECT_EQ(units[1].line, 4);
    EXPECT_EQ(units[2].line, 5);
}

TEST(StatementSplitter, AStatementStartsAtItsFirstTokenNotAtTheCommentsBeforeIt) {
    StatementSplitter splitter;
    std::vector<InputUnit> units;
    for (const char* line : {"SELECT 1 FROM DUAL; -- trailing", "-- a comment", "/* and", "more */", "",
                             "  SELECT 2", "FROM DUAL;"})
        splitter.addLine(line, units);
    ASSERT_EQ(units.size(), 2u);
    EXPECT_EQ(units[1].line, 6);
    splitter.addLine("-- lead", units);
    splitter.addLine("DELETE FROM T", units);
    EXPECT_TRUE(splitter.inStatement());
    EXPECT_EQ(splitter.pendingLine(), 9);
    splitter.discard();
    EXPECT_FALSE(splitter.inStatement());
    splitter.finish(units);
    EXPECT_EQ(units.size(), 2u) << "a dropped statement is not handed out";
}

} // namespace
