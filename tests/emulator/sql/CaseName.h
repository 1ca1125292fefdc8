// Names of parameterized test cases: the case's position and a readable piece of its text.
// Without a name generator GoogleTest names a case after the bytes of its parameter, which
// hold pointers and change from one run of the program to the next, so the names that ctest
// discovered would not be found when it runs them.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace ociemu::test {

// Letters and digits of the text, other runs as one '_', at most 40 characters.
inline std::string NamePiece(const char* text) {
    std::string piece;
    for (const char* p = text; p != nullptr && *p != '\0' && piece.size() < 40; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        if (std::isalnum(c))
            piece += static_cast<char>(c);
        else if (!piece.empty() && piece.back() != '_')
            piece += '_';
    }
    while (!piece.empty() && piece.back() == '_')
        piece.pop_back();
    return piece;
}

// Generator for INSTANTIATE_TEST_SUITE_P naming each case "<index>_<text of Field>".
template <auto Field> struct NameBy {
    template <class Case> std::string operator()(const testing::TestParamInfo<Case>& info) const {
        const std::string piece = NamePiece(info.param.*Field);
        return std::to_string(info.index) + (piece.empty() ? "" : "_" + piece);
    }
};

} // namespace ociemu::test
