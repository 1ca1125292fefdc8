#include "SqlTokens.h"

#include "Text.h"

#include <cctype>

namespace dbsh {

bool IsSqlWordPart(unsigned char c) {
    return std::isalnum(c) || c >= 0x80 || c == '_' || c == '$' || c == '#';
}

char ClosingQuoteOf(char open) {
    switch (open) {
    case '[':
        return ']';
    case '{':
        return '}';
    case '(':
        return ')';
    case '<':
        return '>';
    default:
        return open;
    }
}

bool SqlToken::isWord(std::string_view upperCaseWord) const {
    return kind == Word && EqualsNoCase(text, upperCaseWord);
}

namespace {

bool isWordStart(unsigned char c) {
    return std::isalpha(c) || c >= 0x80 || c == '_';
}

// Length of the string literal that starts at i ('...', q'X...X', N'...', nq'X...X'), or 0.
std::size_t stringLiteralLength(std::string_view s, std::size_t i) {
    std::size_t j = i;
    if (j < s.size() && (s[j] == 'n' || s[j] == 'N') && j + 1 < s.size() &&
        (s[j + 1] == '\'' || s[j + 1] == 'q' || s[j + 1] == 'Q'))
        ++j;
    if (j < s.size() && (s[j] == 'q' || s[j] == 'Q') && j + 2 < s.size() && s[j + 1] == '\'') {
        char close = ClosingQuoteOf(s[j + 2]);
        std::size_t k = j + 3;
        while (k < s.size() && !(s[k] == close && k + 1 < s.size() && s[k + 1] == '\''))
            ++k;
        return (k < s.size() ? k + 2 : s.size()) - i;
    }
    if (j < s.size() && s[j] == '\'') {
        std::size_t k = j + 1;
        while (k < s.size()) {
            if (s[k] == '\'') {
                if (k + 1 < s.size() && s[k + 1] == '\'') {
                    k += 2;
                    continue;
                }
                return k + 1 - i;
            }
            ++k;
        }
        return s.size() - i;
    }
    return 0;
}

} // namespace

std::vector<SqlToken> TokenizeSql(std::string_view s) {
    std::vector<SqlToken> tokens;
    std::size_t i = 0;
    while (i < s.size()) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        if (std::isspace(c)) {
            ++i;
        } else if (c == '-' && i + 1 < s.size() && s[i + 1] == '-') {
            while (i < s.size() && s[i] != '\n')
                ++i;
        } else if (c == '/' && i + 1 < s.size() && s[i + 1] == '*') {
            std::size_t end = s.find("*/", i + 2);
            i = end == std::string_view::npos ? s.size() : end + 2;
        } else if (std::size_t n = stringLiteralLength(s, i)) {
            tokens.push_back({SqlToken::String, std::string(s.substr(i, n)), i});
            i += n;
        } else if (c == '"') {
            std::size_t end = s.find('"', i + 1);
            std::size_t stop = end == std::string_view::npos ? s.size() : end;
            tokens.push_back({SqlToken::QuotedIdentifier, std::string(s.substr(i + 1, stop - i - 1)), i});
            i = end == std::string_view::npos ? s.size() : end + 1;
        } else if (isWordStart(c)) {
            std::size_t start = i;
            while (i < s.size() && IsSqlWordPart(static_cast<unsigned char>(s[i])))
                ++i;
            tokens.push_back({SqlToken::Word, std::string(s.substr(start, i - start)), start});
        } else if (std::isdigit(c) ||
                   (c == '.' && i + 1 < s.size() && std::isdigit(static_cast<unsigned char>(s[i + 1])))) {
            std::size_t start = i;
            while (i < s.size() && (std::isalnum(static_cast<unsigned char>(s[i])) || s[i] == '.'))
                ++i;
            tokens.push_back({SqlToken::Number, std::string(s.substr(start, i - start)), start});
        } else {
            tokens.push_back({SqlToken::Symbol, std::string(1, static_cast<char>(c)), i});
            ++i;
        }
    }
    return tokens;
}

std::vector<std::string> LeadingWords(std::string_view sql, std::size_t n) {
    std::vector<std::string> words;
    for (const SqlToken& token : TokenizeSql(sql)) {
        if (words.size() == n || token.kind != SqlToken::Word)
            break;
        words.push_back(Upper(token.text));
    }
    return words;
}

bool IsQueryText(std::string_view sql) {
    for (const SqlToken& token : TokenizeSql(sql)) {
        if (token.isSymbol('('))
            continue;
        return token.isWord("SELECT") || token.isWord("WITH");
    }
    return false;
}

bool IsDataModification(std::string_view sql) {
    std::vector<std::string> words = LeadingWords(sql, 1);
    if (words.empty())
        return false;
    return words[0] == "INSERT" || words[0] == "UPDATE" || words[0] == "DELETE" || words[0] == "MERGE";
}

bool IsPlSqlBlock(std::string_view sql) {
    std::vector<std::string> w = LeadingWords(sql, 4);
    if (w.empty())
        return false;
    if (w[0] == "BEGIN" || w[0] == "DECLARE")
        return true;
    if (w[0] != "CREATE")
        return false;
    std::size_t kind = 1;
    if (w.size() >= 3 && w[1] == "OR" && w[2] == "REPLACE")
        kind = 3;
    if (kind >= w.size())
        return false;
    const std::string& what = w[kind];
    return what == "PROCEDURE" || what == "FUNCTION" || what == "PACKAGE" || what == "TRIGGER" ||
           what == "TYPE";
}

} // namespace dbsh
