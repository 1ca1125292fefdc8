#include "SqlText.h"

#include "Utf16Sql.h"

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace {

using sqllexer::Token;
using sqllexer::TokenKind;

bool IsKeyword(const Utf16Sql& sql, const Token& token, std::string_view upperWord) {
    return token.kind == TokenKind::Word && token.length == upperWord.size() &&
           sqllexer::WordName(sql.raw(token)) == upperWord;
}

bool IsOpeningParenthesis(const Utf16Sql& sql, const Token& token) {
    return token.kind == TokenKind::Operator && sql.raw(token) == "(";
}

// A secret is the token that stands at first and every token written right after it, with no
// blank or comment between, up to the end of the statement: a password Oracle would refuse
// (12ab, pass-word) is masked as a whole all the same.
std::size_t LastOfSecret(const std::vector<Token>& tokens, std::size_t first) {
    std::size_t last = first;
    while (last + 1 < tokens.size() && tokens[last + 1].offset == tokens[last].End() &&
           tokens[last + 1].kind != TokenKind::Semicolon)
        ++last;
    return last;
}

// Byte ranges of the secrets: the password after IDENTIFIED BY (the hash of IDENTIFIED BY VALUES),
// and the old password after a REPLACE that follows it. Comments and blanks are not tokens here,
// so whatever stands between the words does not hide the password.
std::vector<std::pair<std::size_t, std::size_t>> SecretRanges(const Utf16Sql& sql) {
    const std::vector<Token> tokens = sql.tokens();
    std::vector<std::pair<std::size_t, std::size_t>> ranges;
    auto mask = [&](std::size_t first) {
        const std::size_t last = LastOfSecret(tokens, first);
        ranges.emplace_back(tokens[first].offset, tokens[last].End());
        return last;
    };
    for (std::size_t i = 0; i + 2 < tokens.size(); ++i) {
        if (!IsKeyword(sql, tokens[i], "IDENTIFIED") || !IsKeyword(sql, tokens[i + 1], "BY"))
            continue;
        // VALUES is reserved, so it is never the password itself: what follows it is the secret.
        std::size_t secret = i + 2;
        if (IsKeyword(sql, tokens[secret], "VALUES") && secret + 1 < tokens.size())
            ++secret;
        i = mask(secret);
        if (i + 2 < tokens.size() && IsKeyword(sql, tokens[i + 1], "REPLACE"))
            i = mask(i + 2);
    }
    return ranges;
}

const char16_t Mask[] = u"***";

} // namespace

SqlKind ClassifySql(const SWCharString& sql) {
    const Utf16Sql text(sql.str());
    sqllexer::Lexer lexer(text.utf8());
    Token token;
    while (lexer.Next(token) && IsOpeningParenthesis(text, token)) {
    }
    for (std::string_view dml : {"INSERT", "UPDATE", "DELETE", "MERGE"})
        if (IsKeyword(text, token, dml))
            return SqlKind::Dml;
    if (IsKeyword(text, token, "SELECT") || IsKeyword(text, token, "WITH"))
        return SqlKind::Query;
    return SqlKind::Other;
}

SWCharString RedactSecrets(const SWCharString& sql) {
    const std::u16string& text = sql.str();
    const Utf16Sql lexed(text);
    const auto ranges = SecretRanges(lexed);
    if (ranges.empty())
        return sql;
    std::u16string out;
    out.reserve(text.size());
    std::size_t kept = 0;
    for (const auto& [first, end] : ranges) {
        const std::size_t from = lexed.unitAt(first);
        out.append(text, kept, from - kept).append(Mask);
        kept = lexed.unitAt(end);
    }
    out.append(text, kept, std::u16string::npos);
    return SWCharString(std::move(out));
}
