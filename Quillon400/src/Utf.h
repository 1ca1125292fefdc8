// The UTF-8 <-> UTF-16 core shared by every conversion of the library. Both directions write
// into caller-provided room and answer the number of units written, or kInvalid when a strict
// conversion meets invalid input.
//
// Replacement: a replacing conversion writes one U+FFFD for each lone surrogate (16-bit side)
// and for each maximal subpart of an ill-formed UTF-8 sequence: the longest prefix of a
// well-formed sequence that the input holds, or a single byte when the byte cannot begin one.
// That is the practice the Unicode Standard recommends (chapter 3, "U+FFFD Substitution of
// Maximal Subparts") and the one ICU follows.
#pragma once

#include <cstddef>
#include <cstdint>

namespace quillon400::utf {

constexpr std::size_t kInvalid = static_cast<std::size_t>(-1);
constexpr char16_t kReplacement = 0xFFFD;

// UTF-16 units needed at most for n bytes of UTF-8.
constexpr std::size_t maxUtf16Units(std::size_t nBytes) {
    return nBytes;
}
// UTF-8 bytes needed at most for n units of UTF-16 (a pair gives 4 bytes, a lone unit 3).
constexpr std::size_t maxUtf8Bytes(std::size_t nUnits) {
    return 3 * nUnits;
}

// out has room for maxUtf16Units(n) units.
std::size_t utf8ToUtf16(const unsigned char* bytes, std::size_t n, char16_t* out, bool strict);
// out has room for maxUtf8Bytes(n) bytes.
std::size_t utf16ToUtf8(const char16_t* text, std::size_t n, unsigned char* out, bool strict);

} // namespace quillon400::utf
