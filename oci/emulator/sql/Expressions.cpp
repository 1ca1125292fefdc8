#include "Expressions.h"

#include <algorithm>
#include <cctype>
#include <iterator>

namespace ociemu::sql {
namespace {

// SQLite reserves these words (they cannot name columns there) while Oracle does not.
constexpr std::string_view kSqliteOnlyKeywords[] = {
    "AUTOINCREMENT", "COLLATE",    "COMMIT", "CONSTRAINT", "DEFERRABLE",  "EXCEPT",  "FOREIGN",
    "GLOB",          "INDEXED",    "ISNULL", "LIMIT",      "NOTHING",     "NOTNULL", "OFFSET",
    "PRIMARY",       "REFERENCES", "REGEXP", "RETURNING",  "TRANSACTION", "WINDOW"};

bool IsSqliteOnlyKeyword(std::string_view word) {
    return std::binary_search(std::begin(kSqliteOnlyKeywords), std::end(kSqliteOnlyKeywords), word);
}

bool IsDigits(std::string_view s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// DATE 'YYYY-MM-DD' as the stored date text.
std::string DateLiteralText(const std::string& value) {
    if (value.size() != 10 || value[4] != '-' || value[7] != '-' || !IsDigits(value.substr(0, 4)) ||
        !IsDigits(value.substr(5, 2)) || !IsDigits(value.substr(8, 2)))
        Throw(1861, "literal does not match format string");
    int month = std::stoi(value.substr(5, 2)), day = std::stoi(value.substr(8, 2));
    if (month < 1 || month > 12)
        Throw(1843, "not a valid month");
    if (day < 1 || day > 31)
        Throw(1847, "day of month must be between 1 and last day of month");
    return QuoteLiteral(value + " 00:00:00");
}

bool IsUnaryOperator(const Token& t) {
    return IsOperator(t, "+") || IsOperator(t, "-") || IsWord(t, "PRIOR");
}

} // namespace

std::string RenderName(const Token& t) {
    if (t.kind == TokenKind::QuotedIdentifier)
        return QuoteIdentifier(SqliteName(t.text));
    if (IsSqliteOnlyKeyword(t.text) || t.text.find('#') != std::string::npos)
        return QuoteIdentifier(t.text);
    return t.text;
}

bool IsQueryGroup(const Statement& s, int open) {
    int close = s.Partner(open);
    if (open + 1 >= close)
        return false;
    if (s.IsWordAt(open + 1, "SELECT") || s.IsWordAt(open + 1, "WITH"))
        return true;
    if (!s.IsOperatorAt(open + 1, "("))
        return false;
    for (int i = open + 1; i < close; i = s.NextUnit(i))
        if (s.IsWordAt(i, "UNION") || s.IsWordAt(i, "INTERSECT") || s.IsWordAt(i, "MINUS"))
            return true;
    return IsQueryGroup(s, open + 1) && s.Partner(open + 1) + 1 == close;
}

void ExpressionWriter::Range(int begin, int end, SqlText& out) {
    int i = begin;
    while (i < end) {
        Chain chain;
        int chainEnd = ParseChain(i, end, chain);
        if (chainEnd > i) {
            WriteChain(chain, out);
            i = chainEnd;
        } else {
            i = Unit(i, out);
        }
    }
}

std::string ExpressionWriter::RangeText(int begin, int end) {
    SqlText text;
    Range(begin, end, text);
    return text.Take();
}

// An atom: unary signs, then a name (with qualifiers, a call's arguments and analytic
// clauses), a literal, a placeholder, a bracket group or CASE..END.
int ExpressionWriter::AtomEnd(int i, int end) const {
    int j = i;
    while (j < end && IsUnaryOperator(s_.at(j)))
        ++j;
    if (j >= end)
        return i;
    const Token& t = s_.at(j);
    if (IsOperator(t, "(") || IsWord(t, "CASE"))
        return s_.NextUnit(j);
    if ((IsWord(t, "DATE") || IsWord(t, "TIMESTAMP")) && j + 1 < end &&
        s_.at(j + 1).kind == TokenKind::String)
        return j + 2;
    if (t.kind == TokenKind::String || t.kind == TokenKind::Number || t.kind == TokenKind::Placeholder)
        return j + 1;
    if (!IsIdentifierToken(t) || (t.kind == TokenKind::Word && IsClauseKeyword(t.text)))
        return i;
    ++j;
    while (j < end) {
        if (s_.IsOperatorAt(j, ".") && j + 1 < end &&
            (IsIdentifierToken(s_.at(j + 1)) || s_.IsOperatorAt(j + 1, "*"))) {
            j += 2;
        } else if (s_.IsOperatorAt(j, "(")) {
            j = s_.NextUnit(j);
        } else if ((s_.IsWordAt(j, "OVER") || s_.IsWordAt(j, "KEEP")) && s_.IsOperatorAt(j + 1, "(")) {
            j = s_.NextUnit(j + 1);
        } else if (s_.IsWordAt(j, "WITHIN") && s_.IsWordAt(j + 1, "GROUP") && s_.IsOperatorAt(j + 2, "(")) {
            j = s_.NextUnit(j + 2);
        } else {
            break;
        }
    }
    return j;
}

int ExpressionWriter::TermEnd(int i, int end) const {
    int j = AtomEnd(i, end);
    if (j == i)
        return i;
    while (j < end && (s_.IsOperatorAt(j, "*") || s_.IsOperatorAt(j, "/"))) {
        int next = AtomEnd(j + 1, end);
        if (next == j + 1)
            break;
        j = next;
    }
    return j;
}

int ExpressionWriter::ParseChain(int i, int end, Chain& chain) const {
    int j = TermEnd(i, end);
    if (j == i)
        return i;
    chain.terms.emplace_back(i, j);
    while (j < end && (s_.IsOperatorAt(j, "+") || s_.IsOperatorAt(j, "-") || s_.IsOperatorAt(j, "||"))) {
        int next = TermEnd(j + 1, end);
        if (next == j + 1)
            break;
        chain.operators.push_back(j);
        chain.terms.emplace_back(j + 1, next);
        j = next;
    }
    return j;
}

// Atoms joined by * and /, left to right; a division takes everything before it as dividend.
std::string ExpressionWriter::TermText(int begin, int end) {
    auto atomText = [&](int b, int e) {
        SqlText text;
        for (int k = b; k < e;)
            k = Unit(k, text);
        return text.Take();
    };
    int atomEnd = AtomEnd(begin, end);
    std::string acc = atomText(begin, atomEnd);
    int i = atomEnd;
    while (i < end) {
        const Token& op = s_.at(i);
        const int next = AtomEnd(i + 1, end);
        const std::string operand = atomText(i + 1, next);
        if (op.text == "/")
            acc = "OCIEMU$DIVIDE(" + acc + ", " + operand + ")";
        else
            acc += (op.spaceBefore ? " " : "") + op.text + (s_.at(i + 1).spaceBefore ? " " : "") + operand;
        i = next;
    }
    return acc;
}

void ExpressionWriter::WriteChain(const Chain& chain, SqlText& out) {
    bool hasConcat = std::any_of(chain.operators.begin(), chain.operators.end(),
                                 [&](int op) { return s_.IsOperatorAt(op, "||"); });
    const bool firstSpace = s_.at(chain.terms[0].first).spaceBefore;
    if (!hasConcat) {
        out.Append(TermText(chain.terms[0].first, chain.terms[0].second), firstSpace);
        for (size_t k = 1; k < chain.terms.size(); ++k) {
            const Token& op = s_.at(chain.operators[k - 1]);
            out.Append(op.text, op.spaceBefore);
            out.Append(TermText(chain.terms[k].first, chain.terms[k].second),
                       s_.at(chain.terms[k].first).spaceBefore);
        }
        return;
    }
    // Oracle evaluates + - || from left to right at one precedence level.
    std::string acc = TermText(chain.terms[0].first, chain.terms[0].second);
    bool accIsConcat = false;
    for (size_t k = 1; k < chain.terms.size(); ++k) {
        const Token& op = s_.at(chain.operators[k - 1]);
        std::string term = TermText(chain.terms[k].first, chain.terms[k].second);
        if (op.text == "||") {
            if (accIsConcat)
                acc = acc.substr(0, acc.size() - 1) + ", " + term + ")";
            else
                acc = "OCIEMU$CONCAT(" + acc + ", " + term + ")";
            accIsConcat = true;
        } else {
            acc = "(" + acc + " " + op.text + " " + term + ")";
            accIsConcat = false;
        }
    }
    out.Append(acc, firstSpace);
}

int ExpressionWriter::Unit(int i, SqlText& out) {
    const Token& t = s_.at(i);
    switch (t.kind) {
    case TokenKind::Word:
        return WordUnit(i, out);
    case TokenKind::QuotedIdentifier:
        out.Append(QuoteIdentifier(SqliteName(t.text)), t.spaceBefore);
        return i + 1;
    case TokenKind::String:
        out.Append(t.text.empty() ? std::string("NULL") : QuoteLiteral(t.text), t.spaceBefore);
        return i + 1;
    case TokenKind::Number:
        out.Append(t.raw, t.spaceBefore);
        return i + 1;
    case TokenKind::Placeholder:
        out.Append("?" + std::to_string(s_.PlaceholderNumber(t.text)), t.spaceBefore);
        return i + 1;
    case TokenKind::Operator:
        if (t.text == "(")
            return Group(i, out);
        if (t.text == "@")
            Throw(kOraUnimplemented);
        out.Append(t.text == "^=" || t.text == "~=" ? std::string("<>") : t.text, t.spaceBefore);
        return i + 1;
    }
    return i + 1;
}

int ExpressionWriter::Group(int i, SqlText& out) {
    const int close = s_.Partner(i);
    const Token& open = s_.at(i);
    if (close == i + 1) {
        const bool call = i > 0 && IsIdentifierToken(s_.at(i - 1)) &&
                          !(s_.at(i - 1).kind == TokenKind::Word && IsClauseKeyword(s_.at(i - 1).text));
        if (!call)
            Throw(kOraMissingExpression);
        out.Append("()", open.spaceBefore);
        return close + 1;
    }
    if (close == i + 2 && s_.IsOperatorAt(i + 1, "+"))
        Throw(kOraUnimplemented); // the old outer-join operator (+)
    std::string inner = IsQueryGroup(s_, i) ? TranslateSubquery(s_, i + 1, close) : RangeText(i + 1, close);
    out.Append("(", open.spaceBefore);
    out.Append(inner, s_.at(i + 1).spaceBefore);
    out.Append(")", s_.at(close).spaceBefore);
    return close + 1;
}

int ExpressionWriter::WordUnit(int i, SqlText& out) {
    const Token& t = s_.at(i);
    const bool qualified = s_.IsOperatorAt(i - 1, ".");
    const bool call = s_.IsOperatorAt(i + 1, "(");
    if (t.text == "CASE") {
        int end = s_.Partner(i);
        out.Append("CASE", t.spaceBefore);
        out.Append(RangeText(i + 1, end), s_.at(i + 1).spaceBefore);
        out.Append("END", s_.at(end).spaceBefore);
        return end + 1;
    }
    if (!qualified && (t.text == "DATE" || t.text == "TIMESTAMP") && i + 1 < s_.size() &&
        s_.at(i + 1).kind == TokenKind::String) {
        const std::string& value = s_.at(i + 1).text;
        out.Append(t.text == "DATE" ? DateLiteralText(value) : QuoteLiteral(value), t.spaceBefore);
        return i + 2;
    }
    if (!qualified && call && (t.text == "TRIM" || t.text == "EXTRACT")) {
        int special = SpecialCall(i, out);
        if (special > i)
            return special;
    }
    if (!qualified && !call) {
        if (t.text == "SYSDATE" || t.text == "CURRENT_DATE") {
            out.Append("SYSDATE()", t.spaceBefore);
            return i + 1;
        }
        if (t.text == "SYSTIMESTAMP" || t.text == "CURRENT_TIMESTAMP" || t.text == "LOCALTIMESTAMP") {
            out.Append("SYSTIMESTAMP()", t.spaceBefore);
            return i + 1;
        }
        if (t.text == "USER") {
            out.Append("USER()", t.spaceBefore);
            return i + 1;
        }
        if (t.text == "ROWNUM") {
            if (rownumReplacement.empty())
                Throw(kOraUnimplemented);
            out.Append(rownumReplacement, t.spaceBefore);
            return i + 1;
        }
    }
    out.Append(call ? t.text : RenderName(t), t.spaceBefore);
    return i + 1;
}

// TRIM([LEADING|TRAILING|BOTH] [c] FROM s) and EXTRACT(field FROM d); returns i when the call
// has the plain form, which the registered function of the same name takes.
int ExpressionWriter::SpecialCall(int i, SqlText& out) {
    const int open = i + 1, close = s_.Partner(open);
    const int from = s_.FindWord(open + 1, close, "FROM");
    if (from < 0)
        return i;
    const Token& t = s_.at(i);
    if (t.text == "EXTRACT") {
        if (from != open + 2 || s_.at(open + 1).kind != TokenKind::Word)
            Throw(kOraMissingExpression);
        out.Append("OCIEMU$EXTRACT(" + QuoteLiteral(s_.at(open + 1).text) + ", " +
                       RangeText(from + 1, close) + ")",
                   t.spaceBefore);
        return close + 1;
    }
    int charsBegin = open + 1;
    std::string mode = "B";
    if (s_.IsWordAt(charsBegin, "LEADING")) {
        mode = "L";
        ++charsBegin;
    } else if (s_.IsWordAt(charsBegin, "TRAILING")) {
        mode = "T";
        ++charsBegin;
    } else if (s_.IsWordAt(charsBegin, "BOTH")) {
        ++charsBegin;
    }
    std::string chars = charsBegin < from ? RangeText(charsBegin, from) : std::string("' '");
    if (from + 1 >= close)
        Throw(kOraMissingExpression);
    out.Append("OCIEMU$TRIM(" + QuoteLiteral(mode) + ", " + chars + ", " + RangeText(from + 1, close) + ")",
               t.spaceBefore);
    return close + 1;
}

} // namespace ociemu::sql
