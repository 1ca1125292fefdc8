#include "SqlTokens.h"

#include "Text.h"

#include "sqllexer/Lexer.h"

namespace dbsh {

bool SqlToken::isWord(std::string_view upperCaseWord) const {
    return kind == Word && EqualsNoCase(text, upperCaseWord);
}

namespace {

SqlToken::Kind kindOf(sqllexer::TokenKind kind) {
    switch (kind) {
    case sqllexer::TokenKind::Word:
        return SqlToken::Word;
    case sqllexer::TokenKind::QuotedIdentifier:
        return SqlToken::QuotedIdentifier;
    case sqllexer::TokenKind::String:
        return SqlToken::String;
    case sqllexer::TokenKind::Number:
        return SqlToken::Number;
    case sqllexer::TokenKind::Placeholder:
        return SqlToken::Placeholder;
    default:
        return SqlToken::Symbol;
    }
}

} // namespace

std::vector<SqlToken> TokenizeSql(std::string_view sql) {
    std::vector<SqlToken> tokens;
    for (const sqllexer::Token& token : sqllexer::Tokenize(sql)) {
        SqlToken shell;
        shell.kind = kindOf(token.kind);
        std::string_view raw = token.Raw(sql);
        if (shell.kind == SqlToken::QuotedIdentifier)
            shell.text = token.problem == sqllexer::Problem::None ? sqllexer::QuotedName(raw)
                                                                  : std::string(raw.substr(1));
        else
            shell.text = std::string(raw);
        shell.offset = token.offset;
        tokens.push_back(std::move(shell));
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
