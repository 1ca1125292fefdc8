// Oracle's operator precedence, the one table the expression parser climbs. Higher binds
// tighter: unary signs, then * and /, then + - and || (one level, left to right), then the
// comparisons together with IS NULL, LIKE, BETWEEN and IN, then NOT, AND and OR.
#pragma once

#include "../tree/Expression.h"

#include <string_view>

namespace ociemu::sql::parse {

enum Precedence : int {
    kPrecedenceOr = 1,
    kPrecedenceAnd = 2,
    kPrecedenceNot = 3,
    kPrecedenceComparison = 4, // = <> < > <= >=, IS [NOT] NULL, [NOT] LIKE, BETWEEN, IN
    kPrecedenceAdditive = 5,   // + - ||
    kPrecedenceMultiplicative = 6,
    kPrecedenceUnary = 7,
};

struct BinaryOperatorSpelling {
    std::string_view spelling; // an operator, or an upper-case word (AND, OR)
    bool isWord;
    tree::BinaryOperator op;
    int precedence;
};

inline constexpr BinaryOperatorSpelling kBinaryOperators[] = {
    {"OR", true, tree::BinaryOperator::Or, kPrecedenceOr},
    {"AND", true, tree::BinaryOperator::And, kPrecedenceAnd},
    {"=", false, tree::BinaryOperator::Equal, kPrecedenceComparison},
    {"<>", false, tree::BinaryOperator::NotEqual, kPrecedenceComparison},
    {"!=", false, tree::BinaryOperator::NotEqual, kPrecedenceComparison},
    {"^=", false, tree::BinaryOperator::NotEqual, kPrecedenceComparison},
    {"~=", false, tree::BinaryOperator::NotEqual, kPrecedenceComparison},
    {"<", false, tree::BinaryOperator::Less, kPrecedenceComparison},
    {"<=", false, tree::BinaryOperator::LessEqual, kPrecedenceComparison},
    {">", false, tree::BinaryOperator::Greater, kPrecedenceComparison},
    {">=", false, tree::BinaryOperator::GreaterEqual, kPrecedenceComparison},
    {"+", false, tree::BinaryOperator::Add, kPrecedenceAdditive},
    {"-", false, tree::BinaryOperator::Subtract, kPrecedenceAdditive},
    {"||", false, tree::BinaryOperator::Concat, kPrecedenceAdditive},
    {"*", false, tree::BinaryOperator::Multiply, kPrecedenceMultiplicative},
    {"/", false, tree::BinaryOperator::Divide, kPrecedenceMultiplicative},
};

} // namespace ociemu::sql::parse
