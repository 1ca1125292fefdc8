// The values tokens stand for, the identifier checks and Oracle's reserved words.
#include <sqllexer/Lexer.h>

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace sqllexer {
namespace {

struct ValueCase {
    std::string_view raw;
    std::string_view value;
};

// "Text Literals": the value without prefix, quotes and q-delimiters; doubled quotes undone
// in ordinary literals only, as q-quoted text stands as written.
TEST(StringValue, RemovesQuotingByTheLiteralsForm) {
    const ValueCase cases[] = {
        {"'abc'", "abc"},
        {"''", ""},
        {"'it''s'", "it's"},
        {"''''", "'"},
        {"N'abc'", "abc"},
        {"n'a''b'", "a'b"},
        {"q'[it's]'", "it's"},
        {"q'{a''b}'", "a''b"},
        {"Q'(x)'", "x"},
        {"q'<x>'", "x"},
        {"q'!a!'", "a"},
        {"q'[]'", ""},
        {"nq'[a]'", "a"},
        {"NQ'#b#'", "b"},
        {"q'\xC3\xA9x\xC3\xA9'", "x"},
        // Unterminated literals hold the text up to the end.
        {"'abc", "abc"},
        {"'it''", "it'"},
        {"q'[abc", "abc"},
        {"'", ""},
    };
    for (const ValueCase& c : cases)
        EXPECT_EQ(StringValue(c.raw), c.value) << c.raw;
}

TEST(StringValue, TellsNationalLiterals) {
    for (std::string_view raw : {"N'a'", "n'a'", "nq'[a]'", "NQ'[a]'"})
        EXPECT_TRUE(IsNationalString(raw)) << raw;
    for (std::string_view raw : {"'a'", "q'[a]'", "Q'{n}'"})
        EXPECT_FALSE(IsNationalString(raw)) << raw;
}

// "Database Object Names and Qualifiers": nonquoted names are stored upper-cased, quoted ones
// exactly as written.
TEST(Names, UnquotedAreUpperCasedQuotedKeptAsWritten) {
    const ValueCase words[] = {
        {"emp", "EMP"},
        {"Emp_1$#", "EMP_1$#"},
        {"gr\xC3\xB6\xC3\x9F"
         "e",
         "GR\xC3\x96\xC3\x9F"
         "E"}, // ß has no capital of its own
        {"\xC3\xA9t\xC3\xA9", "\xC3\x89T\xC3\x89"},
        {"\xC5\x82\xC3\xB3"
         "d\xC5\xBA",
         "\xC5\x81\xC3\x93"
         "D\xC5\xB9"},
        {"\xCE\xB1\xCF\x82", "\xCE\x91\xCE\xA3"},
        {"\xD0\xB8\xD0\xBC\xD1\x8F", "\xD0\x98\xD0\x9C\xD0\xAF"},
        {"a\xFF"
         "b",
         "A\xFF"
         "B"}, // not UTF-8: the byte stays
    };
    for (const ValueCase& c : words)
        EXPECT_EQ(WordName(c.raw), c.value) << c.raw;
    EXPECT_EQ(QuotedName("\"My Table\""), "My Table");
    EXPECT_EQ(QuotedName("\"a--b\""), "a--b");
    EXPECT_EQ(QuotedName("\"open"), "open");
    EXPECT_EQ(PlaceholderName(":name"), "NAME");
    EXPECT_EQ(PlaceholderName(":1"), "1");
}

TEST(Identifiers, UnquotedFollowOraclesRule) {
    for (std::string_view name :
         {"a", "EMP", "t_1", "a$b#c", "GR\xC3\x96SSE", "\xC3\xA9t\xC3\xA9", "MODEL", "OFFSET", "TYPE",
          "VALUE", "NAME", "COLUMN_VALUE", "NESTED_TABLE_ID", "q", "n", "privileges"})
        EXPECT_TRUE(IsUnquotedIdentifier(name)) << name;
    for (std::string_view name :
         {"", "1a", "_a", "$a", "a b", "a.b", "a-b", "a\"", "\"a\"", "select", "Table", "level", "ROWID",
          "a\xC2\xA0"
          "b",
          "q'[x]'", "a--", "a;"})
        EXPECT_FALSE(IsUnquotedIdentifier(name)) << name;
}

TEST(Identifiers, QuotedHoldAnythingButQuotesAndZero) {
    for (std::string_view name : {"\"a\"", "\"My Table\"", "\"select\"", "\"a.b\"", "\"--\"", "\"'\""})
        EXPECT_TRUE(IsQuotedIdentifier(name)) << name;
    using namespace std::literals;
    for (std::string_view name : {"\"\""sv, "\"a"sv, "a\""sv, "\"a\"b\""sv, "\"a\0b\""sv, "a"sv, "\""sv})
        EXPECT_FALSE(IsQuotedIdentifier(name)) << name;
}

// "Oracle SQL Reserved Words", the whole list: each one is found in any case (which also shows
// that the table is sorted for its search).
TEST(ReservedWords, AreOraclesList) {
    const char* const list[] = {
        "ACCESS",    "ADD",     "ALL",        "ALTER",      "AND",        "ANY",       "AS",
        "ASC",       "AUDIT",   "BETWEEN",    "BY",         "CHAR",       "CHECK",     "CLUSTER",
        "COLUMN",    "COMMENT", "COMPRESS",   "CONNECT",    "CREATE",     "CURRENT",   "DATE",
        "DECIMAL",   "DEFAULT", "DELETE",     "DESC",       "DISTINCT",   "DROP",      "ELSE",
        "EXCLUSIVE", "EXISTS",  "FILE",       "FLOAT",      "FOR",        "FROM",      "GRANT",
        "GROUP",     "HAVING",  "IDENTIFIED", "IMMEDIATE",  "IN",         "INCREMENT", "INDEX",
        "INITIAL",   "INSERT",  "INTEGER",    "INTERSECT",  "INTO",       "IS",        "LEVEL",
        "LIKE",      "LOCK",    "LONG",       "MAXEXTENTS", "MINUS",      "MLSLABEL",  "MODE",
        "MODIFY",    "NOAUDIT", "NOCOMPRESS", "NOT",        "NOWAIT",     "NULL",      "NUMBER",
        "OF",        "OFFLINE", "ON",         "ONLINE",     "OPTION",     "OR",        "ORDER",
        "PCTFREE",   "PRIOR",   "PUBLIC",     "RAW",        "RENAME",     "RESOURCE",  "REVOKE",
        "ROW",       "ROWID",   "ROWNUM",     "ROWS",       "SELECT",     "SESSION",   "SET",
        "SHARE",     "SIZE",    "SMALLINT",   "START",      "SUCCESSFUL", "SYNONYM",   "SYSDATE",
        "TABLE",     "THEN",    "TO",         "TRIGGER",    "UID",        "UNION",     "UNIQUE",
        "UPDATE",    "USER",    "VALIDATE",   "VALUES",     "VARCHAR",    "VARCHAR2",  "VIEW",
        "WHENEVER",  "WHERE",   "WITH"};
    for (const char* word : list) {
        EXPECT_TRUE(IsReservedWord(word)) << word;
        std::string lower(word);
        for (char& c : lower)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        EXPECT_TRUE(IsReservedWord(lower)) << lower;
    }
}

TEST(ReservedWords, KeywordsAreNotReserved) {
    for (std::string_view word :
         {"MODEL",        "OFFSET",     "TYPE",  "VALUE",   "NAME",     "BEGIN",   "END",
          "CASE",         "JOIN",       "FETCH", "LIMIT",   "PASSWORD", "REPLACE", "KEY",
          "COLUMN_VALUE", "PRIVILEGES", "",      "SELECTX", "SELEC",    "ROWIDS",  "\"SELECT\""})
        EXPECT_FALSE(IsReservedWord(word)) << word;
}

} // namespace
} // namespace sqllexer
