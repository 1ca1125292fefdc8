// Where tokens begin and end, rule by rule (Oracle SQL Language Reference: "Text Literals",
// "Numeric Literals", "Database Object Names and Qualifiers", "Comments").
#include "TokenText.h"

#include <gtest/gtest.h>

namespace sqllexer::test {
namespace {

using namespace std::literals;

struct Case {
    const char* rule;
    std::string_view text;
    std::string_view tokens;
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.rule;
}

class Cut : public ::testing::TestWithParam<Case> {};

TEST_P(Cut, GivesTheTokensOfTheRule) {
    EXPECT_EQ(TokenText(GetParam().text, Options{true, true}), GetParam().tokens) << GetParam().text;
}

// Every text is cut with comments and blanks kept, so that the table shows where each one ends.
const Case kCases[] = {
    // Text literals: quotes doubled inside, national prefix in either case.
    {"plain literal", "'abc'", "S['abc']"},
    {"doubled quote inside", "'it''s'", "S['it''s']"},
    {"only a doubled quote", "''''", "S['''']"},
    {"empty literal", "''", "S['']"},
    {"national literal", "N'abc' n'x'", "S[N'abc'] _[ ] S[n'x']"},
    {"literal keeps comment markers", "'a--b /* c */'", "S['a--b /* c */']"},
    {"literal next to word", "x'a'y", "W[x] S['a'] W[y]"},
    {"unterminated literal runs to the end", "select 'abc", "W[select] _[ ] S['abc]!string"},
    {"unterminated after a doubled quote", "'it''", "S['it'']!string"},
    // q-quoting: bracket delimiters close with their partner, any other character with itself.
    {"q with square brackets", "q'[it's]'", "S[q'[it's]']"},
    {"q with braces", "Q'{a'b}'", "S[Q'{a'b}']"},
    {"q with parentheses", "q'(x)'", "S[q'(x)']"},
    {"q with angle brackets", "q'<x>'", "S[q'<x>']"},
    {"q with the same character", "q'!a'b!'", "S[q'!a'b!']"},
    {"q with a letter", "q'xabcx'", "S[q'xabcx']"},
    {"q with a multibyte delimiter",
     "q'\xC3\xA9"
     "a'b\xC3\xA9'",
     "S[q'\xC3\xA9"
     "a'b\xC3\xA9']"},
    {"q closes at the first delimiter before a quote", "q'[a]b]' x", "S[q'[a]b]'] _[ ] W[x]"},
    {"q does not nest brackets", "q'[a]'b]'", "S[q'[a]'] W[b] X[]] S[']!string"},
    {"q ends only at delimiter and quote", "q'#a#b'#' z", "S[q'#a#b'#'] _[ ] W[z]"},
    {"nq in every case", "nq'[a]' Nq'[b]' NQ'[c]' nQ'[d]'",
     "S[nq'[a]'] _[ ] S[Nq'[b]'] _[ ] S[NQ'[c]'] _[ ] S[nQ'[d]']"},
    {"unterminated q", "q'[abc]", "S[q'[abc]]!string"},
    {"q without a delimiter", "q' abc' x", "S[q' abc' x]!string"},
    {"q at the end", "q'", "S[q']!string"},
    {"q is a word without the quote", "q x", "W[q] _[ ] W[x]"},
    // Quoted identifiers: any character but the quote, never empty.
    {"quoted identifier", "\"My Table\"", "Q[\"My Table\"]"},
    {"quoted identifier keeps comment markers", "\"a--b\"", "Q[\"a--b\"]"},
    {"adjacent quoted identifiers", "\"a\"\"b\"", "Q[\"a\"] Q[\"b\"]"},
    {"empty quoted identifier", "\"\"", "Q[\"\"]!empty"},
    {"unterminated quoted identifier", "\"abc", "Q[\"abc]!quoted"},
    {"qualified quoted names", "\"S\".\"T\"", "Q[\"S\"] O[.] Q[\"T\"]"},
    // Unquoted names: a letter, then letters, digits, _, $ and #; national letters count.
    {"word with every part", "a_1$#b", "W[a_1$#b]"},
    {"word starts with a letter only", "_a", "X[_] W[a]"},
    {"dollar cannot start a word", "$a", "X[$] W[a]"},
    {"non-ASCII word", "GR\xC3\x96SSE", "W[GR\xC3\x96SSE]"},
    {"non-ASCII first letter", "\xC3\xA9t\xC3\xA9 x", "W[\xC3\xA9t\xC3\xA9] _[ ] W[x]"},
    {"qualified names", "s.t.c", "W[s] O[.] W[t] O[.] W[c]"},
    // Numeric literals.
    {"integer", "12", "N[12]"},
    {"decimal", "1.5", "N[1.5]"},
    {"leading dot", ".5", "N[.5]"},
    {"trailing dot", "1.", "N[1.]"},
    {"trailing dot and exponent", "1.e5", "N[1.e5]"},
    {"exponent with sign", "1.5E-3 2e+10", "N[1.5E-3] _[ ] N[2e+10]"},
    {"exponent without digits is a word", "1e", "N[1] W[e]"},
    {"exponent sign without digits", "1e+x", "N[1] W[e] O[+] W[x]"},
    {"binary float and double suffixes", "2f 2F 3.5d 1e3D", "N[2f] _[ ] N[2F] _[ ] N[3.5d] _[ ] N[1e3D]"},
    {"suffix before a word part is not a suffix", "1from", "N[1] W[from]"},
    {"range of two numbers", "1..2", "N[1] O[..] N[2]"},
    {"two dots", "a..b", "W[a] O[..] W[b]"},
    {"sign is an operator", "-1", "O[-] N[1]"},
    {"number then name", "123abc", "N[123] W[abc]"},
    // Comments.
    {"line comment ends before the line's end", "a--x\nb", "W[a] C[--x] _[\n] W[b]"},
    {"line comment right after an operator", "a--b", "W[a] C[--b]"},
    {"minus then minus-less", "a-b", "W[a] O[-] W[b]"},
    {"block comment", "a/* c */b", "W[a] C[/* c */] W[b]"},
    {"hint is a comment", "select /*+ index(t) */ 1", "W[select] _[ ] C[/*+ index(t) */] _[ ] N[1]"},
    {"empty block comment", "x/**/y", "W[x] C[/**/] W[y]"},
    {"block comment does not nest", "/* /* */ */", "C[/* /* */] _[ ] O[*] O[/]"},
    {"unterminated block comment", "a /* b", "W[a] _[ ] C[/* b]!comment"},
    {"comment start inside a comment", "-- /* x\ny", "C[-- /* x] _[\n] W[y]"},
    {"division is not a comment", "a/b*c", "W[a] O[/] W[b] O[*] W[c]"},
    // Placeholders.
    {"named placeholder", ":name", "P[:name]"},
    {"numbered placeholder", ":1", "P[:1]"},
    {"numbered placeholder then word", ":1abc", "P[:1] W[abc]"},
    {"placeholder with national letters", ":\xC3\xA9t\xC3\xA9", "P[:\xC3\xA9t\xC3\xA9]"},
    {"colon then blank", ": x", "P[:]!placeholder _[ ] W[x]"},
    {"colon at the end", "x:", "W[x] P[:]!placeholder"},
    {"assignment of a block", "x:=1", "W[x] O[:=] N[1]"},
    {"placeholder qualified", ":new.x", "P[:new] O[.] W[x]"},
    // Operators, the statement terminator and characters Oracle does not accept.
    {"comparison operators", "<= >= <> != ^= ~= < > =",
     "O[<=] _[ ] O[>=] _[ ] O[<>] _[ ] O[!=] _[ ] O[^=] _[ ] O[~=] _[ ] O[<] _[ ] O[>] _[ ] O[=]"},
    {"concatenation", "a||b", "W[a] O[||] W[b]"},
    {"association", "p=>1", "W[p] O[=>] N[1]"},
    {"database link and percent", "t@l x%type", "W[t] O[@] W[l] _[ ] W[x] O[%] W[type]"},
    {"semicolon", "a;b", "W[a] ;[;] W[b]"},
    {"characters Oracle refuses", "a & b ? ! |", "W[a] _[ ] X[&] _[ ] W[b] _[ ] X[?] _[ ] X[!] _[ ] X[|]"},
    {"zero character", "a\0b"sv, "W[a] X[\0] W[b]"sv},
    // Blanks: space, tab, line ends, form feed, vertical tab and the no-break space.
    {"blanks run together", "a \t\r\n\f\vb", "W[a] _[ \t\r\n\f\v] W[b]"},
    {"no-break space is a blank", "BY\xC2\xA0secret", "W[BY] _[\xC2\xA0] W[secret]"},
    {"no-break space among blanks", "a \xC2\xA0 b", "W[a] _[ \xC2\xA0 ] W[b]"},
    {"other non-ASCII is a letter",
     "a\xC3\xA0"
     "b",
     "W[a\xC3\xA0"
     "b]"},
};

INSTANTIATE_TEST_SUITE_P(Rules, Cut, ::testing::ValuesIn(kCases));

TEST(Lexer, LeavesOutCommentsAndBlanksUnlessAsked) {
    const std::string_view text = "select /* c */ a -- d\n from t";
    EXPECT_EQ(TokenText(text), "W[select] W[a] W[from] W[t]");
    EXPECT_EQ(TokenText(text, Options{true, false}), "W[select] C[/* c */] W[a] C[-- d] W[from] W[t]");
    EXPECT_EQ(TokenText(text, Options{false, true}),
              "W[select] _[ ] _[ ] W[a] _[ ] _[\n ] W[from] _[ ] W[t]");
}

TEST(Lexer, CutsOneTokenAtATimeAndTellsWhereItStands) {
    const std::string_view text = "a; b";
    Lexer lexer(text);
    Token t;
    ASSERT_TRUE(lexer.Next(t));
    EXPECT_EQ(t.Raw(text), "a");
    ASSERT_TRUE(lexer.Next(t));
    EXPECT_EQ(t.kind, TokenKind::Semicolon);
    EXPECT_EQ(lexer.Position(), 2u);
    ASSERT_TRUE(lexer.Next(t));
    EXPECT_EQ(t.offset, 3u);
    EXPECT_FALSE(lexer.Next(t));
    EXPECT_FALSE(lexer.Next(t));
}

TEST(Lexer, EmptyAndBlankTextHaveNoTokens) {
    EXPECT_TRUE(Tokenize("").empty());
    EXPECT_TRUE(Tokenize(" \n\t-- x\n/* y */").empty());
}

TEST(Lexer, IsBlankKnowsOraclesWhiteSpace) {
    for (char c : std::string_view(" \t\n\r\f\v"))
        EXPECT_TRUE(IsBlank(c)) << int(c);
    for (char c : std::string_view("a_0;\"'\0", 7))
        EXPECT_FALSE(IsBlank(c)) << int(c);
}

} // namespace
} // namespace sqllexer::test
