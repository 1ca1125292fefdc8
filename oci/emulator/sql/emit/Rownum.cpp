#include "Rownum.h"

#include "../FrontEndError.h"

#include <cmath>
#include <limits>

namespace ociemu::sql::emit {

using namespace tree;

namespace {

// A row count as SQLite's LIMIT takes it; counts beyond 64 bits (ROWNUM <= 1E30) mean no limit.
std::string FormatCount(double value) {
    if (!(value > 0))
        return "0";
    if (value >= 9.0e18)
        return std::to_string(std::numeric_limits<long long>::max());
    return std::to_string(static_cast<long long>(value));
}

bool IsRownum(const Expression& e) {
    return e.kind == ExpressionKind::Pseudo && As<Pseudo>(e).pseudoKind == Pseudo::Kind::Rownum;
}

void Conjuncts(const Expression& e, std::vector<const Expression*>& out) {
    if (e.kind == ExpressionKind::Binary && As<Binary>(e).op == BinaryOperator::And) {
        Conjuncts(*As<Binary>(e).left, out);
        Conjuncts(*As<Binary>(e).right, out);
        return;
    }
    out.push_back(&e);
}

// ROWNUM <= n, < n, = n, >= n, > n (or mirrored) with a number or a placeholder.
bool RownumLimit(const Expression& e, std::vector<std::string>& limits, bool& alwaysTrue) {
    alwaysTrue = false;
    if (e.kind != ExpressionKind::Binary)
        return false;
    const auto& b = As<Binary>(e);
    if (b.quantifier != Binary::Quantifier::None)
        return false;
    const Expression* value = nullptr;
    BinaryOperator op = b.op;
    if (IsRownum(*b.left)) {
        value = b.right.get();
    } else if (IsRownum(*b.right)) {
        value = b.left.get();
        op = op == BinaryOperator::Less           ? BinaryOperator::Greater
             : op == BinaryOperator::Greater      ? BinaryOperator::Less
             : op == BinaryOperator::LessEqual    ? BinaryOperator::GreaterEqual
             : op == BinaryOperator::GreaterEqual ? BinaryOperator::LessEqual
                                                  : op;
    } else {
        return false;
    }
    const bool number =
        value->kind == ExpressionKind::Literal && As<Literal>(*value).literalKind == Literal::Kind::Number;
    if (!number && value->kind != ExpressionKind::Bind)
        return false;
    if (op != BinaryOperator::LessEqual && op != BinaryOperator::Less && op != BinaryOperator::Equal &&
        op != BinaryOperator::GreaterEqual && op != BinaryOperator::Greater)
        return false;
    if (!number) {
        const std::string bound = "?" + std::to_string(As<Bind>(*value).number);
        if (op == BinaryOperator::LessEqual)
            limits.push_back("MAX(CAST(" + bound + " AS INTEGER), 0)");
        else if (op == BinaryOperator::Less)
            limits.push_back("MAX(CAST(" + bound + " AS INTEGER) - 1, 0)");
        else if (op == BinaryOperator::Equal)
            limits.push_back("(CASE WHEN " + bound + " = 1 THEN 1 ELSE 0 END)");
        else
            Raise(kOraUnimplemented);
        return true;
    }
    const double n = std::strtod(As<Literal>(*value).text.c_str(), nullptr);
    if (op == BinaryOperator::LessEqual)
        limits.push_back(FormatCount(std::floor(n)));
    else if (op == BinaryOperator::Less)
        limits.push_back(FormatCount(std::ceil(n) - 1));
    else if (op == BinaryOperator::Equal)
        limits.push_back(n == 1 ? "1" : "0");
    else if ((op == BinaryOperator::GreaterEqual && n <= 1) || (op == BinaryOperator::Greater && n < 1))
        alwaysTrue = true;
    else
        limits.push_back("0");
    return true;
}

} // namespace

// The WHERE condition's top-level AND terms, with the ROWNUM limits taken out.
RownumSplit SplitWhere(const Expression* where) {
    RownumSplit split;
    if (!where)
        return split;
    std::vector<const Expression*> terms;
    Conjuncts(*where, terms);
    for (const Expression* term : terms) {
        bool alwaysTrue = false;
        if (!RownumLimit(*term, split.limits, alwaysTrue))
            split.rest.push_back(term);
    }
    return split;
}

std::string CombinedLimit(const std::vector<std::string>& limits) {
    if (limits.size() == 1)
        return limits[0];
    std::string text = "MIN(";
    for (std::size_t k = 0; k < limits.size(); ++k)
        text += (k ? ", " : "") + limits[k];
    return text + ")";
}

} // namespace ociemu::sql::emit
