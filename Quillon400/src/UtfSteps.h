// The steps the UTF-8 <-> UTF-16 conversions are made of, shared by the portable loops (Utf.cpp)
// and the vector loops (UtfSsse3.cpp): ASCII runs a block at a time, one sequence or unit decoded
// or encoded without tests for the end of the input, and the careful route that handles the end
// of the input and every ill-formed sequence.
#pragma once

#include "Utf.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quillon400::utf::steps {

// Runs of ASCII are handled a block at a time: one load, one test of the high bits, and a
// widening or narrowing store of the whole block, whatever it holds. When a block holds a
// non-ASCII unit, the ASCII units before it are still taken in the same step: the units stored
// after them are overwritten by what comes next. The stores may reach past the units taken, but
// never past the caller's room, because the output never runs ahead of the input (a byte gives
// at most one unit, a unit at least one byte).
inline constexpr std::uint64_t kHighBitOfEachByte = 0x8080808080808080ull;
inline constexpr std::uint64_t kNonAsciiBitsOfEachUnit = 0xFF80FF80FF80FF80ull;

inline std::uint64_t load64(const void* p) {
    std::uint64_t word;
    std::memcpy(&word, p, sizeof word);
    return word;
}

// Index (in bytes, from the lowest address) of the first set bit of a non-zero word.
inline unsigned firstSetByte(std::uint64_t word) {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    return static_cast<unsigned>(__builtin_clzll(word)) >> 3;
#else
    return static_cast<unsigned>(__builtin_ctzll(word)) >> 3;
#endif
}

// The piece of a loaded word that lay at memory offset i (in pieces of the given bits).
template <unsigned Bits> inline unsigned pieceAt(std::uint64_t word, unsigned i) {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    return static_cast<unsigned>(word >> (64 - Bits - Bits * i)) & ((1u << Bits) - 1);
#else
    return static_cast<unsigned>(word >> (Bits * i)) & ((1u << Bits) - 1);
#endif
}

#if defined(__SSE2__)

// Sixteen bytes per step: the sign bits of the bytes are the non-ASCII ones.
inline std::size_t widenAsciiBlocks(const unsigned char* p, const unsigned char* end, char16_t* o) {
    const unsigned char* start = p;
    const __m128i zero = _mm_setzero_si128();
    while (end - p >= 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(o), _mm_unpacklo_epi8(bytes, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(o + 8), _mm_unpackhi_epi8(bytes, zero));
        const unsigned nonAscii = static_cast<unsigned>(_mm_movemask_epi8(bytes));
        if (nonAscii != 0)
            return static_cast<std::size_t>(p - start) + static_cast<unsigned>(__builtin_ctz(nonAscii));
        p += 16;
        o += 16;
    }
    return static_cast<std::size_t>(p - start);
}

// Eight units per step; packing saturates the non-ASCII units, which are never taken.
inline std::size_t narrowAsciiBlocks(const char16_t* p, const char16_t* end, unsigned char* o) {
    const char16_t* start = p;
    const __m128i nonAsciiBits = _mm_set1_epi16(static_cast<short>(0xFF80));
    const __m128i zero = _mm_setzero_si128();
    while (end - p >= 8) {
        const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(o), _mm_packus_epi16(units, units));
        const __m128i isAscii = _mm_cmpeq_epi16(_mm_and_si128(units, nonAsciiBits), zero);
        const unsigned nonAscii = ~static_cast<unsigned>(_mm_movemask_epi8(isAscii)) & 0xFFFFu;
        if (nonAscii != 0)
            return static_cast<std::size_t>(p - start) + static_cast<unsigned>(__builtin_ctz(nonAscii)) / 2;
        p += 8;
        o += 8;
    }
    return static_cast<std::size_t>(p - start);
}

#else

inline std::size_t widenAsciiBlocks(const unsigned char*, const unsigned char*, char16_t*) {
    return 0;
}
inline std::size_t narrowAsciiBlocks(const char16_t*, const char16_t*, unsigned char*) {
    return 0;
}

#endif

// Widens the ASCII bytes at the front of [p, end) into o; answers how many were taken.
inline std::size_t widenAsciiRun(const unsigned char* p, const unsigned char* end, char16_t* o) {
    const unsigned char* start = p;
    const std::size_t blocks = widenAsciiBlocks(p, end, o);
    p += blocks;
    o += blocks;
    if (p != end && *p >= 0x80)
        return blocks;
    // Eight bytes per step, from a word held in a register.
    while (end - p >= 8) {
        const std::uint64_t word = load64(p);
        for (unsigned i = 0; i < 8; ++i)
            o[i] = static_cast<char16_t>(pieceAt<8>(word, i));
        const std::uint64_t high = word & kHighBitOfEachByte;
        if (high != 0)
            return static_cast<std::size_t>(p - start) + firstSetByte(high);
        p += 8;
        o += 8;
    }
    while (p < end && *p < 0x80)
        *o++ = *p++;
    return static_cast<std::size_t>(p - start);
}

// Narrows the ASCII units at the front of [p, end) into o; answers how many were taken.
inline std::size_t narrowAsciiRun(const char16_t* p, const char16_t* end, unsigned char* o) {
    const char16_t* start = p;
    const std::size_t blocks = narrowAsciiBlocks(p, end, o);
    p += blocks;
    o += blocks;
    if (p != end && *p >= 0x80)
        return blocks;
    // Four units per step, from a word held in a register.
    while (end - p >= 4) {
        const std::uint64_t word = load64(p);
        for (unsigned i = 0; i < 4; ++i)
            o[i] = static_cast<unsigned char>(pieceAt<16>(word, i));
        const std::uint64_t high = word & kNonAsciiBitsOfEachUnit;
        if (high != 0)
            return static_cast<std::size_t>(p - start) + firstSetByte(high) / 2;
        p += 4;
        o += 4;
    }
    while (p < end && *p < 0x80)
        *o++ = static_cast<unsigned char>(*p++);
    return static_cast<std::size_t>(p - start);
}

inline char16_t* putCodePoint(char32_t cp, char16_t* o) {
    if (cp < 0x10000) {
        *o++ = static_cast<char16_t>(cp);
    } else {
        cp -= 0x10000;
        *o++ = static_cast<char16_t>(0xD800 + (cp >> 10));
        *o++ = static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    }
    return o;
}

// Decodes one sequence that starts with a non-ASCII byte at p. Answers the code point, or
// kNoCodePoint after consuming the maximal subpart of an ill-formed sequence.
inline constexpr char32_t kNoCodePoint = 0xFFFFFFFF;

inline char32_t decodeMultiByte(const unsigned char*& p, const unsigned char* end) {
    const unsigned lead = *p++;
    std::size_t length;
    char32_t cp;
    // The allowed range of the second byte excludes overlong forms, surrogates and values
    // beyond U+10FFFF; the later bytes are plain continuation bytes.
    unsigned low = 0x80, high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        cp = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        cp = lead & 0x0F;
        if (lead == 0xE0)
            low = 0xA0;
        else if (lead == 0xED)
            high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        cp = lead & 0x07;
        if (lead == 0xF0)
            low = 0x90;
        else if (lead == 0xF4)
            high = 0x8F;
    } else {
        return kNoCodePoint; // a continuation byte, C0, C1 or F5..FF: one byte alone
    }
    for (std::size_t i = 1; i < length; ++i) {
        if (p == end || *p < low || *p > high)
            return kNoCodePoint; // the offending byte starts the next sequence
        cp = (cp << 6) | (*p++ & 0x3F);
        low = 0x80;
        high = 0xBF;
    }
    return cp;
}

inline bool isHighSurrogate(char16_t u) {
    return u >= 0xD800 && u <= 0xDBFF;
}
inline bool isLowSurrogate(char16_t u) {
    return u >= 0xDC00 && u <= 0xDFFF;
}

inline unsigned char* putUtf8(char32_t cp, unsigned char* o) {
    if (cp < 0x80) {
        *o++ = static_cast<unsigned char>(cp);
    } else if (cp < 0x800) {
        *o++ = static_cast<unsigned char>(0xC0 | (cp >> 6));
        *o++ = static_cast<unsigned char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        *o++ = static_cast<unsigned char>(0xE0 | (cp >> 12));
        *o++ = static_cast<unsigned char>(0x80 | ((cp >> 6) & 0x3F));
        *o++ = static_cast<unsigned char>(0x80 | (cp & 0x3F));
    } else {
        *o++ = static_cast<unsigned char>(0xF0 | (cp >> 18));
        *o++ = static_cast<unsigned char>(0x80 | ((cp >> 12) & 0x3F));
        *o++ = static_cast<unsigned char>(0x80 | ((cp >> 6) & 0x3F));
        *o++ = static_cast<unsigned char>(0x80 | (cp & 0x3F));
    }
    return o;
}

// Sequences whose bytes all lie inside the input are decoded without branching on their kind:
// the lead byte's entry gives the length, the range allowed for the second byte (which rules
// out overlong forms, surrogates and values beyond U+10FFFF) and the bits the lead contributes.
// Anything the entry does not accept goes to decodeMultiByte, which finds the maximal subpart.
// The entry is 64 bits, so that the decoder holds it in a single register:
//   bits 0-7 length (0: the byte cannot begin a sequence), 8-15 and 16-23 the range
//   [low, low + span] of the second byte, 24-31 the bits of the lead that belong to the code
//   point, 32-39 how far the four bytes' payload is shifted right.
constexpr std::uint64_t leadEntry(unsigned length, unsigned low, unsigned span, unsigned mask,
                                  unsigned shift) {
    return length | (low << 8) | (span << 16) | (static_cast<std::uint64_t>(mask) << 24) |
           (static_cast<std::uint64_t>(shift) << 32);
}

struct LeadTable {
    std::uint64_t entries[256];
};

constexpr LeadTable makeLeadTable() {
    LeadTable t{};
    for (unsigned b = 0; b < 256; ++b) {
        std::uint64_t e = 0;
        if (b < 0x80)
            e = leadEntry(1, 0x00, 0xFF, 0x7F, 18);
        else if (b >= 0xC2 && b <= 0xDF)
            e = leadEntry(2, 0x80, 0x3F, 0x1F, 12);
        else if (b >= 0xE0 && b <= 0xEF)
            e = leadEntry(3, b == 0xE0 ? 0xA0 : 0x80, b == 0xE0 || b == 0xED ? 0x1F : 0x3F, 0x0F, 6);
        else if (b >= 0xF0 && b <= 0xF4)
            e = leadEntry(4, b == 0xF0 ? 0x90 : 0x80, b == 0xF0 ? 0x2F : b == 0xF4 ? 0x0F : 0x3F, 0x07, 0);
        t.entries[b] = e;
    }
    return t;
}

inline constexpr LeadTable kLeads = makeLeadTable();

// Decodes the sequence at s, whose four bytes s[0..3] may all be read, into o. Answers its
// length, or 0, touching nothing, when the sequence is ill-formed.
inline std::uint32_t decodeAt(const unsigned char* s, char16_t*& o) {
    const std::uint32_t b0 = s[0], b1 = s[1], b2 = s[2], b3 = s[3];
    const std::uint64_t lead = kLeads.entries[b0];
    const std::uint32_t length = static_cast<std::uint8_t>(lead);
    const std::uint32_t low = static_cast<std::uint8_t>(lead >> 8);
    const std::uint32_t span = static_cast<std::uint8_t>(lead >> 16);
    const std::uint32_t mask = static_cast<std::uint8_t>(lead >> 24);
    const std::uint32_t shift = static_cast<std::uint8_t>(lead >> 32);
    // Bytes 2 and 3 must be continuation bytes when the length reaches them.
    const std::uint32_t notContinuation = ((b2 & 0xC0) ^ 0x80) | (((b3 & 0xC0) ^ 0x80) << 8);
    const std::uint32_t needed = length >= 3 ? (length == 4 ? 0xFFFFu : 0x00FFu) : 0u;
    const bool wellFormed = length != 0 && (b1 - low) <= span && (notContinuation & needed) == 0;
    if (!wellFormed)
        return 0;
    const std::uint32_t cp =
        (((b0 & mask) << 18) | ((b1 & 0x3F) << 12) | ((b2 & 0x3F) << 6) | (b3 & 0x3F)) >> shift;
    const bool pair = length == 4;
    o[0] = static_cast<char16_t>(pair ? 0xD7C0 + (cp >> 10) : cp);
    o[1] = static_cast<char16_t>(0xDC00 | (cp & 0x3FF));
    o += pair ? 2 : 1;
    return length;
}

// Decodes the well-formed 2-, 3- or 4-byte sequence at s, which ends before end, into o with a
// branch on its kind; answers its length, or 0, touching nothing, when it is anything else
// (also when it runs past end).
inline std::uint32_t decodeShort(const unsigned char* s, const unsigned char* end, char16_t*& o) {
    const std::ptrdiff_t room = end - s;
    const std::uint32_t b0 = s[0];
    if (b0 < 0xE0) {
        if (b0 < 0xC2 || room < 2 || (s[1] ^ 0x80u) > 0x3F)
            return 0;
        *o++ = static_cast<char16_t>(((b0 & 0x1F) << 6) | (s[1] & 0x3F));
        return 2;
    }
    const std::uint64_t lead = kLeads.entries[b0];
    const std::uint32_t low = static_cast<std::uint8_t>(lead >> 8),
                        span = static_cast<std::uint8_t>(lead >> 16);
    if (b0 < 0xF0) {
        if (room < 3 || (s[1] - low) > span || (s[2] ^ 0x80u) > 0x3F)
            return 0;
        *o++ = static_cast<char16_t>(((b0 & 0x0F) << 12) | ((s[1] & 0x3F) << 6) | (s[2] & 0x3F));
        return 3;
    }
    if (b0 > 0xF4 || room < 4 || (s[1] - low) > span || (s[2] ^ 0x80u) > 0x3F || (s[3] ^ 0x80u) > 0x3F)
        return 0;
    const std::uint32_t cp =
        ((b0 & 0x07) << 18) | ((s[1] & 0x3F) << 12) | ((s[2] & 0x3F) << 6) | (s[3] & 0x3F);
    o[0] = static_cast<char16_t>(0xD7C0 + (cp >> 10));
    o[1] = static_cast<char16_t>(0xDC00 | (cp & 0x3FF));
    o += 2;
    return 4;
}

// Encodes the unit u, whose neighbours in the text are prev and next, into o, which has room for
// four bytes: a high surrogate with the low one after it gives the pair's four bytes, and that
// low surrogate gives none. Each unit so depends only on its neighbours, never on how far the
// units before it moved. Answers false, touching nothing, for a lone surrogate.
inline bool encodeAt(std::uint32_t prev, std::uint32_t u, std::uint32_t next, unsigned char*& o) {
    const bool high = (u & 0xFC00) == 0xD800;
    const bool low = (u & 0xFC00) == 0xDC00;
    const bool pairsWithNext = high && (next & 0xFC00) == 0xDC00;
    const bool pairsWithPrev = low && (prev & 0xFC00) == 0xD800;
    if (high != pairsWithNext || low != pairsWithPrev)
        return false;
    const std::uint32_t cp = pairsWithNext ? (u << 10) + next - ((0xD800u << 10) + 0xDC00u - 0x10000u) : u;
    const std::uint32_t length = low ? 0u : 1u + (cp >= 0x80) + (cp >= 0x800) + (cp >= 0x10000);
    static constexpr std::uint32_t kMarkers[5] = {0, 0, 0xC080, 0xE08080, 0xF0808080};
    // The sequence in the low bytes of a word, its first byte the most significant.
    const std::uint32_t spread =
        ((cp >> 18) << 24) | (((cp >> 12) & 0x3F) << 16) | (((cp >> 6) & 0x3F) << 8) | (cp & 0x3F);
    const std::uint32_t sequence = length <= 1 ? cp : spread | kMarkers[length];
    const std::uint32_t leading = sequence << (8 * (3 - (length > 0 ? length - 1 : 0)));
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    const std::uint32_t inMemoryOrder = leading;
#else
    const std::uint32_t inMemoryOrder = __builtin_bswap32(leading);
#endif
    std::memcpy(o, &inMemoryOrder, sizeof inMemoryOrder);
    o += length;
    return true;
}

#if defined(__SSE2__)

// Narrows the 8 units at p into o whatever they hold; answers how many lead the block as ASCII.
inline std::size_t narrowAsciiPrefix8(const char16_t* p, unsigned char* o) {
    const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(o), _mm_packus_epi16(units, units));
    const __m128i isAscii = _mm_cmpeq_epi16(_mm_and_si128(units, _mm_set1_epi16(static_cast<short>(0xFF80))),
                                            _mm_setzero_si128());
    const unsigned nonAscii = ~static_cast<unsigned>(_mm_movemask_epi8(isAscii)) & 0xFFFFu;
    return nonAscii == 0 ? 8 : static_cast<unsigned>(__builtin_ctz(nonAscii)) / 2;
}

#else

inline std::size_t narrowAsciiPrefix8(const char16_t*, unsigned char*) {
    return 0;
}

#endif

// One sequence at p by the careful route: ASCII, a well-formed sequence or a maximal subpart.
// Answers false when strict and the sequence is ill-formed.
inline bool decodeCarefully(const unsigned char*& p, const unsigned char* end, char16_t*& o, bool strict) {
    if (*p < 0x80) {
        *o++ = *p++;
        return true;
    }
    const char32_t cp = decodeMultiByte(p, end);
    if (cp != kNoCodePoint)
        o = putCodePoint(cp, o);
    else if (strict)
        return false;
    else
        *o++ = kReplacement;
    return true;
}

inline bool encodeCarefully(const char16_t*& p, const char16_t* end, unsigned char*& o, bool strict) {
    const char16_t unit = *p++;
    if (isHighSurrogate(unit) && p < end && isLowSurrogate(*p)) {
        const char32_t cp = 0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) + (*p++ - 0xDC00);
        o = putUtf8(cp, o);
    } else if (isHighSurrogate(unit) || isLowSurrogate(unit)) {
        if (strict)
            return false;
        o = putUtf8(kReplacement, o);
    } else {
        o = putUtf8(unit, o);
    }
    return true;
}

// Input is taken in blocks: an ASCII block starts a run taken at once (widenAsciiRun,
// narrowAsciiRun), any other block is taken sequence by sequence (unit by unit). A block is
// entered only when its last sequence can be read whole, so that no step inside it tests for the
// end; the rest of the input, and whatever is ill-formed, takes the careful route.
inline constexpr std::ptrdiff_t kBytesPerBlock = 16;
inline constexpr std::ptrdiff_t kUnitsPerBlock = 8;

#if defined(__SSE2__)

// Takes one block of 16 bytes (with 3 more that may be read) that is not all ASCII. The
// sequences of the block are found from where they start (every byte but a continuation byte,
// which is below -64 as a signed byte), so that finding the next one does not wait for the
// decoding of this one. A well-formed sequence of length L at s leaves the next start at s + L;
// anything else ends the walk, and the careful route takes the sequence there. Answers false
// when strict and the input is ill-formed.
inline bool decodeBlock(const unsigned char*& p, const unsigned char* end, char16_t*& o, bool strict) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i continuation = _mm_cmplt_epi8(block, _mm_set1_epi8(-64));
    unsigned starts = ~static_cast<unsigned>(_mm_movemask_epi8(continuation)) & 0xFFFFu;
    unsigned expected = 0;
    while (starts != 0) {
        const unsigned at = static_cast<unsigned>(__builtin_ctz(starts));
        if (at != expected)
            break;
        starts &= starts - 1;
        const std::uint32_t length = decodeAt(p + at, o);
        if (length == 0)
            break;
        expected = at + length;
    }
    p += expected;
    return expected >= static_cast<unsigned>(kBytesPerBlock) || decodeCarefully(p, end, o, strict);
}

#endif

// Takes one block of 8 units (with the one after it, which may be read) that is not all ASCII,
// unit by unit; text is where the input starts, so that the unit before p is known.
inline bool encodeBlock(const char16_t* text, const char16_t*& p, const char16_t* end, unsigned char*& o,
                        bool strict) {
    std::uint32_t prev = p == text ? 0u : p[-1];
    std::ptrdiff_t i = 0;
    for (; i < kUnitsPerBlock; ++i) {
        const std::uint32_t u = p[i];
        if (!encodeAt(prev, u, p[i + 1], o))
            break;
        prev = u;
    }
    p += i;
    return i == kUnitsPerBlock || encodeCarefully(p, end, o, strict);
}

} // namespace quillon400::utf::steps
