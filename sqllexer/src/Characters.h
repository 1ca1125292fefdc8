// Character classes of Oracle's lexical rules, shared by the scanner and the value functions.
// Text is bytes; every byte of a multi-byte character (UTF-8 or any other database character set)
// counts as a letter, so names in national letters are one word.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

namespace sqllexer::detail {

inline bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
inline bool IsAsciiLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
inline bool IsNonAscii(char c) {
    return static_cast<unsigned char>(c) >= 0x80;
}
inline char UpperAscii(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// The no-break space U+00A0 in UTF-8: Oracle takes it as a blank between tokens.
inline bool IsNoBreakSpaceAt(std::string_view text, std::size_t i) {
    return i + 1 < text.size() && static_cast<unsigned char>(text[i]) == 0xC2 &&
           static_cast<unsigned char>(text[i + 1]) == 0xA0;
}

// Bytes of the blank at i (0 when none stands there).
std::size_t BlankLengthAt(std::string_view text, std::size_t i);

inline bool IsWordStartAt(std::string_view text, std::size_t i) {
    return IsAsciiLetter(text[i]) || (IsNonAscii(text[i]) && !IsNoBreakSpaceAt(text, i));
}
inline bool IsWordPartAt(std::string_view text, std::size_t i) {
    const char c = text[i];
    return IsWordStartAt(text, i) || IsDigit(c) || c == '_' || c == '$' || c == '#';
}

// The closing delimiter of q'X...X': brackets close with their partner, any other character
// with itself.
inline char ClosingQDelimiter(char open) {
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

// Bytes of the UTF-8 character that starts with this byte (1 for anything that is not a lead byte).
inline std::size_t Utf8Length(char lead) {
    const auto b = static_cast<unsigned char>(lead);
    if (b >= 0xF0 && b <= 0xF4)
        return 4;
    if (b >= 0xE0 && b <= 0xEF)
        return 3;
    if (b >= 0xC2 && b < 0xE0)
        return 2;
    return 1;
}

// The closing delimiter and quote of the q-quoted literal whose text after q' is given.
inline std::string QClosing(std::string_view afterQuote) {
    std::string closing(afterQuote.substr(0, std::min(Utf8Length(afterQuote[0]), afterQuote.size())));
    if (closing.size() == 1)
        closing[0] = ClosingQDelimiter(closing[0]);
    return closing + '\'';
}

} // namespace sqllexer::detail
