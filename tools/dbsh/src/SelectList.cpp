#include "SelectList.h"

#include "SqlTokens.h"
#include "Text.h"

namespace dbsh {

namespace {

bool isNameToken(const SqlToken& token) {
    return token.kind == SqlToken::Word || token.kind == SqlToken::QuotedIdentifier;
}

// Words that end an expression and so can never be an alias after it.
bool isExpressionKeyword(const SqlToken& token) {
    return token.isWord("END") || token.isWord("NULL") || token.isWord("AND") || token.isWord("OR") ||
           token.isWord("NOT") || token.isWord("IS") || token.isWord("IN") || token.isWord("LIKE");
}

// A token after which an alias may follow: the end of an operand, not an operator.
bool endsOperand(const SqlToken& token) {
    if (token.kind == SqlToken::Symbol)
        return token.isSymbol(')');
    if (token.kind == SqlToken::Word)
        return !token.isWord("AS") && !token.isWord("SELECT") && !token.isWord("DISTINCT") &&
               !token.isWord("CASE") && !token.isWord("WHEN") && !token.isWord("THEN") &&
               !token.isWord("ELSE") && !token.isWord("AND") && !token.isWord("OR") && !token.isWord("NOT");
    return true; // quoted identifier, string literal, number
}

std::string nameOf(const SqlToken& token) {
    return token.kind == SqlToken::QuotedIdentifier ? token.text : Upper(token.text);
}

bool isDottedReference(const std::vector<SqlToken>& item) {
    for (std::size_t i = 0; i < item.size(); ++i) {
        bool wantName = i % 2 == 0;
        if (wantName ? !isNameToken(item[i]) : !item[i].isSymbol('.'))
            return false;
    }
    return item.size() % 2 == 1;
}

std::string itemName(const std::vector<SqlToken>& item) {
    if (item.empty())
        return {};
    const SqlToken& last = item.back();
    if (!isNameToken(last) || (last.kind == SqlToken::Word && isExpressionKeyword(last)))
        return {};
    if (isDottedReference(item))
        return nameOf(last);
    const SqlToken& before = item[item.size() - 2];
    if (before.isWord("AS") || endsOperand(before))
        return nameOf(last);
    return {};
}

} // namespace

std::vector<std::string> SelectListNames(std::string_view sql) {
    std::vector<SqlToken> tokens = TokenizeSql(sql);
    std::size_t i = 0;
    while (i < tokens.size() && tokens[i].isSymbol('('))
        ++i;
    if (i >= tokens.size() || !tokens[i].isWord("SELECT"))
        return {};
    ++i;
    if (i < tokens.size() &&
        (tokens[i].isWord("DISTINCT") || tokens[i].isWord("ALL") || tokens[i].isWord("UNIQUE")))
        ++i;

    std::vector<std::string> names;
    std::vector<SqlToken> item;
    int depth = 0;
    bool sawFrom = false;
    for (; i < tokens.size(); ++i) {
        const SqlToken& token = tokens[i];
        if (token.isSymbol('('))
            ++depth;
        else if (token.isSymbol(')'))
            --depth;
        if (depth == 0 && (token.isSymbol(',') || token.isWord("FROM"))) {
            if (item.empty())
                return {};
            if (item.back().isSymbol('*'))
                return {}; // "*" or "T.*": the count of columns is not in the text
            names.push_back(itemName(item));
            item.clear();
            if (token.isWord("FROM")) {
                sawFrom = true;
                break;
            }
            continue;
        }
        item.push_back(token);
    }
    if (!sawFrom)
        return {};
    // In a set operation (UNION ...) the first select list names the columns, as in Oracle.
    return names;
}

std::vector<std::string> ColumnHeaders(std::string_view sql, std::size_t columnCount) {
    std::vector<std::string> names = SelectListNames(sql);
    if (names.size() != columnCount)
        names.assign(columnCount, std::string());
    for (std::size_t c = 0; c < columnCount; ++c)
        if (names[c].empty())
            names[c] = std::to_string(c + 1);
    return names;
}

} // namespace dbsh
