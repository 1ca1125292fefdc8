// Lexical analysis of one Oracle SQL statement. Every later step of the translation works
// on these tokens, so string literals, quoted identifiers, comments and placeholders are
// recognised exactly once and can never be rewritten by accident.
#pragma once

#include "Translator.h"

#include <string>
#include <string_view>
#include <vector>

namespace ociemu::sql {

enum class TokenKind {
    Word,             // unquoted identifier or keyword; text is upper-cased
    QuotedIdentifier, // "Name": text is the name between the quotes
    String,           // '...', N'...', q'[...]': text is the value (quotes undoubled)
    Number,           // numeric literal as written
    Placeholder,      // :name or :1; text is the upper-cased name without the colon
    Operator,         // punctuation and operators: ( ) , . + - * / || = <> != ^= ~= < > <= >= @
};

struct Token {
    TokenKind kind = TokenKind::Operator;
    std::string text;         // see TokenKind
    std::string raw;          // the characters as written in the statement
    bool spaceBefore = false; // white space or a comment stood before it
    size_t offset = 0;        // byte offset of the token in the statement
};

inline bool IsWord(const Token& t, std::string_view upperWord) {
    return t.kind == TokenKind::Word && t.text == upperWord;
}
inline bool IsOperator(const Token& t, std::string_view op) {
    return t.kind == TokenKind::Operator && t.text == op;
}

// Splits the statement into tokens. Fails with Oracle's error for an unterminated literal,
// quoted identifier or comment, a character Oracle does not accept (';' included), an empty
// quoted identifier, a bad placeholder or an identifier longer than Oracle allows.
bool Tokenize(std::string_view sql, std::vector<Token>& out, SqlError& error);

} // namespace ociemu::sql
