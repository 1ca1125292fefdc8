// The tokenizer: what each kind of token keeps, and Oracle's errors for bad text.
#include "Tokenizer.h"

#include "CaseName.h"

#include <gtest/gtest.h>

namespace ociemu::sql {
namespace {

std::string Describe(const std::vector<Token>& tokens) {
    std::string out;
    for (const Token& t : tokens) {
        const char* kind = "";
        switch (t.kind) {
        case TokenKind::Word:
            kind = "W";
            break;
        case TokenKind::QuotedIdentifier:
            kind = "Q";
            break;
        case TokenKind::String:
            kind = "S";
            break;
        case TokenKind::Number:
            kind = "N";
            break;
        case TokenKind::Placeholder:
            kind = "P";
            break;
        case TokenKind::Operator:
            kind = "O";
            break;
        }
        out += std::string(out.empty() ? "" : " ") + kind + (t.spaceBefore ? "_" : "") + "<" + t.text + ">";
    }
    return out;
}

struct LexCase {
    const char* sql;
    const char* tokens; // kind, '_' when white space came before, <text>
};

// Printed by its text, so that test listings show no bytes of the case.
inline void PrintTo(const LexCase& c, std::ostream* os) {
    *os << ociemu::test::NamePiece(c.sql);
}

class TokenizeCase : public testing::TestWithParam<LexCase> {};

TEST_P(TokenizeCase, YieldsTokens) {
    std::vector<Token> tokens;
    SqlError error;
    ASSERT_TRUE(Tokenize(GetParam().sql, tokens, error)) << GetParam().sql << ": " << error.message;
    EXPECT_EQ(Describe(tokens), GetParam().tokens) << GetParam().sql;
}

INSTANTIATE_TEST_SUITE_P(
    Tokens, TokenizeCase,
    testing::Values(LexCase{"select a_1$#, b from t", "W<SELECT> W_<A_1$#> O<,> W_<B> W_<FROM> W_<T>"},
                    LexCase{"'it''s' 'a -- b' '/* c */'", "S<it's> S_<a -- b> S_</* c */>"},
                    LexCase{"\"Mixed Case\".\"x'y\"", "Q<Mixed Case> O<.> Q<x'y>"},
                    LexCase{"a -- comment ; 'x\nb /* ; */ c", "W<A> W_<B> W_<C>"},
                    LexCase{":1, :name, :Abc_2", "P<1> O<,> P_<NAME> O<,> P_<ABC_2>"},
                    LexCase{"':not_a_bind' \":nor_this\"", "S<:not_a_bind> Q_<:nor_this>"},
                    LexCase{"1 2.5 .5 1e3 1.5E-2 3.", "N<1> N_<2.5> N_<.5> N_<1e3> N_<1.5E-2> N_<3.>"},
                    LexCase{
                        "a<=b>=c<>d!=e^=f~=g||h",
                        "W<A> O<<=> W<B> O<>=> W<C> O<<>> W<D> O<!=> W<E> O<^=> W<F> O<~=> W<G> O<||> W<H>"},
                    LexCase{"N'abc' q'[it's]' Q'!a!'", "S<abc> S_<it's> S_<a>"},
                    LexCase{"nvl(x,'')", "W<NVL> O<(> W<X> O<,> S<> O<)>"}, LexCase{"é.ü", "W<é> O<.> W<ü>"}),
    ociemu::test::NameBy<&LexCase::sql>());

struct LexError {
    const char* sql;
    int oraCode;
};

// Printed by its text, so that test listings show no bytes of the case.
inline void PrintTo(const LexError& c, std::ostream* os) {
    *os << ociemu::test::NamePiece(c.sql);
}

class TokenizeError : public testing::TestWithParam<LexError> {};

TEST_P(TokenizeError, FailsAsOracle) {
    std::vector<Token> tokens;
    SqlError error;
    EXPECT_FALSE(Tokenize(GetParam().sql, tokens, error)) << GetParam().sql;
    EXPECT_EQ(error.oraCode, GetParam().oraCode) << GetParam().sql << ": " << error.message;
}

INSTANTIATE_TEST_SUITE_P(
    Errors, TokenizeError,
    testing::Values(LexError{"select 1 from dual;", 911}, LexError{"select ? from t", 911},
                    LexError{"select a % b from t", 911}, LexError{"select 'abc from t", 1756},
                    LexError{"select \"abc from t", 1740}, LexError{"select \"\" from t", 1741},
                    LexError{"select 1 /* no end", 1742}, LexError{"select : from t", 1745},
                    LexError{"select _a from t", 911}),
    ociemu::test::NameBy<&LexError::sql>());

TEST(Tokenizer, IdentifiersLongerThan128BytesAreTooLong) {
    std::vector<Token> tokens;
    SqlError error;
    EXPECT_TRUE(Tokenize("select " + std::string(128, 'a') + " from t", tokens, error));
    EXPECT_FALSE(Tokenize("select " + std::string(129, 'a') + " from t", tokens, error));
    EXPECT_EQ(error.oraCode, 972);
    EXPECT_FALSE(Tokenize("select \"" + std::string(129, 'b') + "\" from t", tokens, error));
    EXPECT_EQ(error.oraCode, 972);
}

TEST(Tokenizer, ErrorTextsAreOracles) {
    std::vector<Token> tokens;
    SqlError error;
    ASSERT_FALSE(Tokenize("select 1 from dual;", tokens, error));
    EXPECT_EQ(error.message, "invalid character");
    ASSERT_FALSE(Tokenize("select 'x", tokens, error));
    EXPECT_EQ(error.message, "quoted string not properly terminated");
}

} // namespace
} // namespace ociemu::sql
