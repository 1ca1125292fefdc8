// Rewriting of Oracle expressions into SQLite expressions, token by token, with the few
// structural changes that keep Oracle's meaning:
//   - '' is NULL; DATE 'yyyy-mm-dd' becomes the stored date text;
//   - SYSDATE, SYSTIMESTAMP, CURRENT_DATE, USER become function calls;
//   - placeholders become ?N; unquoted names are upper-cased;
//   - a || b keeps Oracle's precedence (that of + and -) and its NULL rule (NULL is an
//     empty string there) through OCIEMU$CONCAT;
//   - x / y divides exactly and fails on zero through OCIEMU$DIVIDE;
//   - TRIM(LEADING c FROM s) and EXTRACT(f FROM d) become plain calls.
// Subqueries met inside an expression are translated as queries.
#pragma once

#include "Statement.h"

#include <string>

namespace ociemu::sql {

class ExpressionWriter {
public:
    explicit ExpressionWriter(const Statement& statement) : s_(statement) {}

    // Writes the expression (or list of expressions) in [begin, end).
    void Range(int begin, int end, SqlText& out);
    std::string RangeText(int begin, int end);
    // Writes the unit at i (one token, or a bracket group, or CASE..END); returns the next index.
    int Unit(int i, SqlText& out);

    // What ROWNUM stands for in this expression; empty when ROWNUM is not supported here.
    std::string rownumReplacement;

private:
    struct Chain {
        std::vector<std::pair<int, int>> terms; // token ranges of the terms
        std::vector<int> operators;             // token index of the operator before term k (k >= 1)
    };
    int AtomEnd(int i, int end) const;
    int TermEnd(int i, int end) const;
    int ParseChain(int i, int end, Chain& chain) const;
    void WriteChain(const Chain& chain, SqlText& out);
    std::string TermText(int begin, int end);
    int Group(int i, SqlText& out);
    int WordUnit(int i, SqlText& out);
    int SpecialCall(int i, SqlText& out);

    const Statement& s_;
};

// How a name token is written for SQLite: words that SQLite reserves but Oracle does not, or
// that hold characters SQLite does not take in names, are quoted.
std::string RenderName(const Token& t);

// True when the bracket group opened at i holds a query (SELECT, WITH, or a set operation).
bool IsQueryGroup(const Statement& s, int open);

// Translates the query in [begin, end) used as a subquery (defined with the queries).
std::string TranslateSubquery(const Statement& s, int begin, int end);

} // namespace ociemu::sql
