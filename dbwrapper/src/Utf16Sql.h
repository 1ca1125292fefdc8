// The one SQL lexer on the 16-bit texts of the interfaces: a statement or a name in UTF-8 for the
// lexer, with the place of every byte in the 16-bit text, so that the lexer's tokens map back to
// the text the caller holds. A lone surrogate stands as U+FFFD in the UTF-8 form (one character,
// as in the 16-bit text) and makes the text invalid Unicode.
#pragma once

#include <sqllexer/Lexer.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

class Utf16Sql {
public:
    explicit Utf16Sql(const std::u16string& text);

    const std::string& utf8() const { return m_utf8; }
    bool isValidUnicode() const { return m_valid; }
    std::vector<sqllexer::Token> tokens(sqllexer::Options options = {}) const {
        return sqllexer::Tokenize(m_utf8, options);
    }
    std::string_view raw(const sqllexer::Token& token) const { return token.Raw(m_utf8); }
    // The 16-bit index of the character that the byte at this offset belongs to (the text's
    // length for the offset at its end).
    std::size_t unitAt(std::size_t byteOffset) const { return m_unitOfByte[byteOffset]; }

private:
    std::string m_utf8;
    std::vector<std::size_t> m_unitOfByte;
    bool m_valid = true;
};
