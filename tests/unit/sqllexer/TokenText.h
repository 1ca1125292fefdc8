// Tokens written as one line for test tables: a letter for the kind, the raw text in brackets,
// and the problem after a '!': "W[select] _[ ] N[1]".
#pragma once

#include <sqllexer/Lexer.h>

#include <string>
#include <string_view>

namespace sqllexer::test {

inline const char* KindLetter(TokenKind kind) {
    switch (kind) {
    case TokenKind::Word:
        return "W";
    case TokenKind::QuotedIdentifier:
        return "Q";
    case TokenKind::String:
        return "S";
    case TokenKind::Number:
        return "N";
    case TokenKind::Placeholder:
        return "P";
    case TokenKind::Operator:
        return "O";
    case TokenKind::Semicolon:
        return ";";
    case TokenKind::Comment:
        return "C";
    case TokenKind::Space:
        return "_";
    case TokenKind::Invalid:
        return "X";
    }
    return "?";
}

inline const char* ProblemName(Problem problem) {
    switch (problem) {
    case Problem::None:
        return "";
    case Problem::UnterminatedString:
        return "!string";
    case Problem::UnterminatedQuotedIdentifier:
        return "!quoted";
    case Problem::UnterminatedComment:
        return "!comment";
    case Problem::EmptyQuotedIdentifier:
        return "!empty";
    case Problem::BadPlaceholder:
        return "!placeholder";
    }
    return "!?";
}

inline std::string TokenText(std::string_view text, Options options = {}) {
    std::string out;
    for (const Token& t : Tokenize(text, options)) {
        if (!out.empty())
            out += ' ';
        out += KindLetter(t.kind);
        out += '[';
        out += t.Raw(text);
        out += ']';
        out += ProblemName(t.problem);
    }
    return out;
}

} // namespace sqllexer::test
