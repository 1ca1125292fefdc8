#include "UtfBulk.h"

#if QUILLON400_UTF_BULK_SSSE3

#include "UtfSteps.h"

#include <tmmintrin.h>

#include <cstdint>

namespace quillon400::utf {

using namespace steps;

namespace {

// Byte shuffles that gather the kept pieces of a register to its front, indexed by a mask of the
// pieces (bit j for piece j); with the number of bytes gathered.
struct Shuffles {
    alignas(16) std::uint8_t pattern[256][16];
    std::uint8_t bytes[256];
};

// Pieces of 2 bytes, bit j set: piece j kept (8 pieces of a register of 16-bit lanes).
constexpr Shuffles makeKeptUnits() {
    Shuffles s{};
    for (unsigned mask = 0; mask < 256; ++mask) {
        unsigned n = 0;
        for (unsigned j = 0; j < 8; ++j)
            if (mask & (1u << j)) {
                s.pattern[mask][n++] = static_cast<std::uint8_t>(2 * j);
                s.pattern[mask][n++] = static_cast<std::uint8_t>(2 * j + 1);
            }
        s.bytes[mask] = static_cast<std::uint8_t>(n);
        while (n < 16)
            s.pattern[mask][n++] = 0x80;
    }
    return s;
}

// 16-bit lanes of which the low byte is always kept and the high byte only when bit j is clear
// (bit j: the unit is ASCII and gives one byte).
constexpr Shuffles makeOneOrTwoBytes() {
    Shuffles s{};
    for (unsigned mask = 0; mask < 256; ++mask) {
        unsigned n = 0;
        for (unsigned j = 0; j < 8; ++j) {
            s.pattern[mask][n++] = static_cast<std::uint8_t>(2 * j);
            if (!(mask & (1u << j)))
                s.pattern[mask][n++] = static_cast<std::uint8_t>(2 * j + 1);
        }
        s.bytes[mask] = static_cast<std::uint8_t>(n);
        while (n < 16)
            s.pattern[mask][n++] = 0x80;
    }
    return s;
}

// 32-bit lanes giving 1, 2 or 3 bytes: bit j of the mask says lane j gives at least 2, bit j + 4
// that it gives 3.
constexpr Shuffles makeOneToThreeBytes() {
    Shuffles s{};
    for (unsigned mask = 0; mask < 256; ++mask) {
        unsigned n = 0;
        for (unsigned j = 0; j < 4; ++j) {
            const unsigned length = 1 + ((mask >> j) & 1) + ((mask >> (j + 4)) & 1);
            for (unsigned k = 0; k < length; ++k)
                s.pattern[mask][n++] = static_cast<std::uint8_t>(4 * j + k);
        }
        s.bytes[mask] = static_cast<std::uint8_t>(n);
        while (n < 16)
            s.pattern[mask][n++] = 0x80;
    }
    return s;
}

// 32-bit lanes giving 0 to 4 bytes, for four units that may hold surrogate pairs: bit j of the
// index says lane j gives at least 2 bytes, bit j + 4 at least 3, bit j + 8 that the unit is a
// surrogate, which gives 4 bytes (a high surrogate: the whole pair) or none (a low surrogate).
struct PairShuffles {
    alignas(16) std::uint8_t pattern[4096][16];
    std::uint8_t bytes[4096];
};

constexpr PairShuffles makeZeroToFourBytes() {
    PairShuffles s{};
    for (unsigned index = 0; index < 4096; ++index) {
        unsigned n = 0;
        for (unsigned j = 0; j < 4; ++j) {
            const unsigned two = (index >> j) & 1, three = (index >> (j + 4)) & 1;
            const unsigned length = ((index >> (j + 8)) & 1) ? (three ? 4 : 0) : 1 + two + three;
            for (unsigned k = 0; k < length; ++k)
                s.pattern[index][n++] = static_cast<std::uint8_t>(4 * j + k);
        }
        s.bytes[index] = static_cast<std::uint8_t>(n);
        while (n < 16)
            s.pattern[index][n++] = 0x80;
    }
    return s;
}

constexpr Shuffles kKeptUnits = makeKeptUnits();
constexpr PairShuffles kZeroToFourBytes = makeZeroToFourBytes();
constexpr Shuffles kOneOrTwoBytes = makeOneOrTwoBytes();
constexpr Shuffles kOneToThreeBytes = makeOneToThreeBytes();

__attribute__((target("ssse3"))) inline __m128i select(__m128i mask, __m128i ifSet, __m128i ifClear) {
    return _mm_or_si128(_mm_and_si128(mask, ifSet), _mm_andnot_si128(mask, ifClear));
}

__attribute__((target("ssse3"))) inline __m128i shuffle(__m128i value, const Shuffles& table, unsigned mask) {
    return _mm_shuffle_epi8(value, _mm_load_si128(reinterpret_cast<const __m128i*>(table.pattern[mask])));
}

// What a window leaves to the next: the continuation bytes at its front that a sequence of the
// window before took (bit i: byte i), and whether the first of them is where the low surrogate
// of that sequence, a 4-byte one, goes.
struct Carry {
    unsigned taken = 0;
    bool lowSurrogate = false;
};

// The units of 8 bytes (the low or the high half of a window's registers): b0 the bytes, b1 and
// b2 the low 6 bits of the byte after each and of the one after that, afterLead4 the lanes that
// follow a 4-byte lead; with lead4 telling whether the half needs the surrogate forms at all.
__attribute__((target("ssse3"))) inline __m128i unitsOfHalf(__m128i b0, __m128i b1, __m128i b2,
                                                            __m128i afterLead4, bool lead4) {
    __m128i units = b0;
    units = select(_mm_cmpgt_epi16(b0, _mm_set1_epi16(0xBF)),
                   _mm_or_si128(_mm_slli_epi16(_mm_and_si128(b0, _mm_set1_epi16(0x1F)), 6), b1), units);
    units = select(_mm_cmpgt_epi16(b0, _mm_set1_epi16(0xDF)),
                   _mm_or_si128(_mm_or_si128(_mm_slli_epi16(b0, 12), _mm_slli_epi16(b1, 6)), b2), units);
    if (lead4) {
        const __m128i high = _mm_add_epi16(
            _mm_set1_epi16(static_cast<short>(0xD7C0)),
            _mm_or_si128(_mm_or_si128(_mm_slli_epi16(_mm_and_si128(b0, _mm_set1_epi16(0x07)), 8),
                                      _mm_slli_epi16(b1, 2)),
                         _mm_srli_epi16(b2, 4)));
        // In the lane of the first continuation byte, b1 and b2 are the sequence's last two bytes.
        const __m128i low =
            _mm_or_si128(_mm_set1_epi16(static_cast<short>(0xDC00)),
                         _mm_or_si128(_mm_slli_epi16(_mm_and_si128(b1, _mm_set1_epi16(0x0F)), 6), b2));
        units = select(_mm_cmpgt_epi16(b0, _mm_set1_epi16(0xEF)), high, units);
        units = select(afterLead4, low, units);
    }
    return units;
}

// Sixteen bytes of well-formed sequences decoded at once (19 bytes may be read). Each byte that
// starts a sequence gives one unit, from itself and the bytes after it; a 4-byte sequence gives
// its high surrogate there and its low surrogate in place of its first continuation byte (in
// the next window when the sequence starts at the last byte). Any other continuation byte gives
// none, and must be exactly where a sequence before it needs one. Answers false, touching
// nothing, when the window holds anything ill-formed; otherwise advances o and sets carry.
__attribute__((target("ssse3"))) inline bool decodeWindow(const unsigned char* p, char16_t*& o,
                                                          Carry& carry) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 1));
    const __m128i afterNext = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 2));
    auto below = [](__m128i bytes, int signedByte) {
        return static_cast<unsigned>(
            _mm_movemask_epi8(_mm_cmplt_epi8(bytes, _mm_set1_epi8(static_cast<char>(signedByte)))));
    };
    const unsigned nonAscii = static_cast<unsigned>(_mm_movemask_epi8(v));
    const unsigned continuation = below(v, -64); // 80..BF
    const unsigned upToC1 = below(v, -62);
    const unsigned upToDF = below(v, -32);
    const unsigned upToEF = below(v, -16);
    const unsigned upToF4 = below(v, -11);
    const unsigned lead2 = upToDF & ~continuation;
    const unsigned lead3 = upToEF & ~upToDF;
    const unsigned lead4 = upToF4 & ~upToEF;
    const unsigned refused = (nonAscii & ~upToF4) | (upToC1 & ~continuation); // F5..FF, C0, C1
    const unsigned needed =
        ((lead2 | lead3 | lead4) << 1) | ((lead3 | lead4) << 2) | (lead4 << 3) | carry.taken;
    // Bytes 16..18, where the last sequences may end, are bits 13..15 of the bytes from p + 3.
    const unsigned beyond = (below(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 3)), -64) >> 13)
                            << 16;
    if (((continuation ^ needed) & 0xFFFF) != 0 || refused != 0 || (needed & ~beyond & 0x70000) != 0)
        return false;
    if ((lead3 | lead4) != 0) {
        // The byte after E0 lies in A0..BF and after F0 in 90..BF (no overlong form), after ED in
        // 80..9F (no surrogate), after F4 in 80..8F (nothing beyond U+10FFFF).
        auto leadWithNext = [&](int lead, bool nextBelow, int bound) {
            const __m128i isLead = _mm_cmpeq_epi8(v, _mm_set1_epi8(static_cast<char>(lead)));
            const __m128i bad = nextBelow ? _mm_cmplt_epi8(next, _mm_set1_epi8(static_cast<char>(bound)))
                                          : _mm_cmpgt_epi8(next, _mm_set1_epi8(static_cast<char>(bound)));
            return _mm_and_si128(isLead, bad);
        };
        const __m128i outOfRange =
            _mm_or_si128(_mm_or_si128(leadWithNext(0xE0, true, 0xA0), leadWithNext(0xED, false, 0x9F)),
                         _mm_or_si128(leadWithNext(0xF0, true, 0x90), leadWithNext(0xF4, false, 0x8F)));
        if (_mm_movemask_epi8(outOfRange) != 0)
            return false;
    }
    const __m128i zero = _mm_setzero_si128();
    const __m128i low6 = _mm_set1_epi16(0x3F);
    const bool surrogates = lead4 != 0 || carry.lowSurrogate;
    __m128i afterLead4Low = zero, afterLead4High = zero;
    if (surrogates) {
        // Bytes F0..F4 are -16..-12 as signed bytes; the byte before lane 0 is the carry's.
        const __m128i previous = _mm_slli_si128(v, 1);
        const __m128i isAfter = _mm_or_si128(
            _mm_and_si128(_mm_cmpgt_epi8(previous, _mm_set1_epi8(-17)), _mm_cmplt_epi8(previous, zero)),
            _mm_cvtsi32_si128(carry.lowSurrogate ? 0xFF : 0));
        afterLead4Low = _mm_unpacklo_epi8(isAfter, isAfter);
        afterLead4High = _mm_unpackhi_epi8(isAfter, isAfter);
    }
    const __m128i low =
        unitsOfHalf(_mm_unpacklo_epi8(v, zero), _mm_and_si128(_mm_unpacklo_epi8(next, zero), low6),
                    _mm_and_si128(_mm_unpacklo_epi8(afterNext, zero), low6), afterLead4Low, surrogates);
    const __m128i high =
        unitsOfHalf(_mm_unpackhi_epi8(v, zero), _mm_and_si128(_mm_unpackhi_epi8(next, zero), low6),
                    _mm_and_si128(_mm_unpackhi_epi8(afterNext, zero), low6), afterLead4High, surrogates);
    const unsigned kept = (~continuation | (lead4 << 1) | (carry.lowSurrogate ? 1u : 0u)) & 0xFFFF;
    _mm_storeu_si128(reinterpret_cast<__m128i*>(o), shuffle(low, kKeptUnits, kept & 0xFF));
    o += kKeptUnits.bytes[kept & 0xFF] / 2;
    _mm_storeu_si128(reinterpret_cast<__m128i*>(o), shuffle(high, kKeptUnits, kept >> 8));
    o += kKeptUnits.bytes[kept >> 8] / 2;
    carry.taken = needed >> 16;
    carry.lowSurrogate = (lead4 & 0x8000) != 0;
    return true;
}

// Ends what the window before left unfinished, before another route goes on from p: the low
// surrogate of its last sequence, and the continuation bytes it took.
inline void finishCarry(const unsigned char*& p, char16_t*& o, Carry& carry) {
    if (carry.lowSurrogate)
        *o++ = static_cast<char16_t>(0xDC00 | ((p[1] & 0x0F) << 6) | (p[2] & 0x3F));
    p += carry.taken == 0 ? 0 : 32 - __builtin_clz(carry.taken);
    carry = Carry{};
}

// Eight units below U+0800 (ASCII and 2-byte sequences) encoded at once.
__attribute__((target("ssse3"))) inline void encodeBelow800(__m128i units, unsigned char*& o) {
    const __m128i ascii = _mm_cmpeq_epi16(_mm_and_si128(units, _mm_set1_epi16(static_cast<short>(0xFF80))),
                                          _mm_setzero_si128());
    const __m128i lead = _mm_or_si128(_mm_srli_epi16(units, 6), _mm_set1_epi16(0xC0));
    const __m128i trail =
        _mm_slli_epi16(_mm_or_si128(_mm_and_si128(units, _mm_set1_epi16(0x3F)), _mm_set1_epi16(0x80)), 8);
    const __m128i bytes = select(ascii, units, _mm_or_si128(lead, trail));
    const unsigned asciiMask =
        static_cast<unsigned>(_mm_movemask_epi8(_mm_packs_epi16(ascii, _mm_setzero_si128()))) & 0xFF;
    _mm_storeu_si128(reinterpret_cast<__m128i*>(o), shuffle(bytes, kOneOrTwoBytes, asciiMask));
    o += kOneOrTwoBytes.bytes[asciiMask];
}

// Four units of the BMP, none a surrogate, in 32-bit lanes, encoded at once.
__attribute__((target("ssse3"))) inline void encodeFourBmp(__m128i units, unsigned char*& o) {
    const __m128i low6 = _mm_set1_epi32(0x3F);
    const __m128i last = _mm_or_si128(_mm_and_si128(units, low6), _mm_set1_epi32(0x80));
    const __m128i middle = _mm_or_si128(_mm_and_si128(_mm_srli_epi32(units, 6), low6), _mm_set1_epi32(0x80));
    const __m128i three = _mm_or_si128(_mm_or_si128(_mm_srli_epi32(units, 12), _mm_set1_epi32(0xE0)),
                                       _mm_or_si128(_mm_slli_epi32(middle, 8), _mm_slli_epi32(last, 16)));
    const __m128i two =
        _mm_or_si128(_mm_or_si128(_mm_srli_epi32(units, 6), _mm_set1_epi32(0xC0)), _mm_slli_epi32(last, 8));
    const __m128i isTwo = _mm_cmpgt_epi32(units, _mm_set1_epi32(0x7F));
    const __m128i isThree = _mm_cmpgt_epi32(units, _mm_set1_epi32(0x7FF));
    const __m128i bytes = select(isThree, three, select(isTwo, two, units));
    const unsigned mask = static_cast<unsigned>(_mm_movemask_ps(_mm_castsi128_ps(isTwo))) |
                          (static_cast<unsigned>(_mm_movemask_ps(_mm_castsi128_ps(isThree))) << 4);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(o), shuffle(bytes, kOneToThreeBytes, mask));
    o += kOneToThreeBytes.bytes[mask];
}

// Four units in 32-bit lanes, with the unit after each (next), encoded at once: a high
// surrogate gives the four bytes of its pair, the low surrogate after it none. The caller has
// made sure that no surrogate is lone.
__attribute__((target("ssse3"))) inline void encodeFourWithPairs(__m128i units, __m128i next,
                                                                 unsigned char*& o) {
    const __m128i low6 = _mm_set1_epi32(0x3F);
    const __m128i mark = _mm_set1_epi32(0x80);
    const __m128i tag = _mm_and_si128(units, _mm_set1_epi32(0xFC00));
    const __m128i isHigh = _mm_cmpeq_epi32(tag, _mm_set1_epi32(0xD800));
    const __m128i isSurrogate = _mm_or_si128(isHigh, _mm_cmpeq_epi32(tag, _mm_set1_epi32(0xDC00)));
    // The code point of a pair, (high << 10) + low - ((0xD800 << 10) + 0xDC00 - 0x10000).
    const __m128i cp =
        _mm_sub_epi32(_mm_add_epi32(_mm_slli_epi32(units, 10), next), _mm_set1_epi32(0x35FDC00));
    const __m128i four = _mm_or_si128(
        _mm_or_si128(_mm_or_si128(_mm_srli_epi32(cp, 18), _mm_set1_epi32(0xF0)),
                     _mm_slli_epi32(_mm_or_si128(_mm_and_si128(_mm_srli_epi32(cp, 12), low6), mark), 8)),
        _mm_or_si128(_mm_slli_epi32(_mm_or_si128(_mm_and_si128(_mm_srli_epi32(cp, 6), low6), mark), 16),
                     _mm_slli_epi32(_mm_or_si128(_mm_and_si128(cp, low6), mark), 24)));
    const __m128i last = _mm_or_si128(_mm_and_si128(units, low6), mark);
    const __m128i middle = _mm_or_si128(_mm_and_si128(_mm_srli_epi32(units, 6), low6), mark);
    const __m128i three = _mm_or_si128(_mm_or_si128(_mm_srli_epi32(units, 12), _mm_set1_epi32(0xE0)),
                                       _mm_or_si128(_mm_slli_epi32(middle, 8), _mm_slli_epi32(last, 16)));
    const __m128i two =
        _mm_or_si128(_mm_or_si128(_mm_srli_epi32(units, 6), _mm_set1_epi32(0xC0)), _mm_slli_epi32(last, 8));
    const __m128i isTwo = _mm_cmpgt_epi32(units, _mm_set1_epi32(0x7F));
    const __m128i isThree =
        _mm_or_si128(_mm_andnot_si128(isSurrogate, _mm_cmpgt_epi32(units, _mm_set1_epi32(0x7FF))), isHigh);
    const __m128i bytes = select(isHigh, four, select(isThree, three, select(isTwo, two, units)));
    const unsigned index = static_cast<unsigned>(_mm_movemask_ps(_mm_castsi128_ps(isTwo))) |
                           (static_cast<unsigned>(_mm_movemask_ps(_mm_castsi128_ps(isThree))) << 4) |
                           (static_cast<unsigned>(_mm_movemask_ps(_mm_castsi128_ps(isSurrogate))) << 8);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(o),
                     _mm_shuffle_epi8(bytes, _mm_load_si128(reinterpret_cast<const __m128i*>(
                                                 kZeroToFourBytes.pattern[index]))));
    o += kZeroToFourBytes.bytes[index];
}

// Eight units holding surrogates, all of them in pairs, encoded at once; answers false, touching
// nothing, when one is lone. text is where the input starts, so that the unit before p is known.
__attribute__((target("ssse3"))) inline bool encodeEightWithPairs(const char16_t* text, const char16_t* p,
                                                                  __m128i units, unsigned char*& o) {
    const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 1));
    const __m128i previous =
        p == text ? _mm_slli_si128(units, 2) : _mm_loadu_si128(reinterpret_cast<const __m128i*>(p - 1));
    const __m128i tagMask = _mm_set1_epi16(static_cast<short>(0xFC00));
    const __m128i highTag = _mm_set1_epi16(static_cast<short>(0xD800));
    const __m128i lowTag = _mm_set1_epi16(static_cast<short>(0xDC00));
    const __m128i tag = _mm_and_si128(units, tagMask);
    const __m128i loneHigh = _mm_andnot_si128(_mm_cmpeq_epi16(_mm_and_si128(next, tagMask), lowTag),
                                              _mm_cmpeq_epi16(tag, highTag));
    const __m128i loneLow = _mm_andnot_si128(_mm_cmpeq_epi16(_mm_and_si128(previous, tagMask), highTag),
                                             _mm_cmpeq_epi16(tag, lowTag));
    if (_mm_movemask_epi8(_mm_or_si128(loneHigh, loneLow)) != 0)
        return false;
    const __m128i zero = _mm_setzero_si128();
    encodeFourWithPairs(_mm_unpacklo_epi16(units, zero), _mm_unpacklo_epi16(next, zero), o);
    encodeFourWithPairs(_mm_unpackhi_epi16(units, zero), _mm_unpackhi_epi16(next, zero), o);
    return true;
}

} // namespace

// Windows of 16 bytes; a window the vector step refuses goes to decodeBlock, a block of 16 bytes
// sequence by sequence, and long ASCII runs to widenAsciiRun.
__attribute__((target("ssse3"))) bool utf8ToUtf16BulkSsse3(const unsigned char*& p, const unsigned char* end,
                                                           char16_t*& o, bool strict) {
    Carry carry;
    while (end - p >= 19) {
        if (carry.taken == 0 &&
            _mm_movemask_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p))) == 0) {
            const std::size_t run = widenAsciiRun(p, end, o);
            p += run;
            o += run;
            continue;
        }
        if (decodeWindow(p, o, carry)) {
            p += 16;
            continue;
        }
        finishCarry(p, o, carry);
        if (end - p < kBytesPerBlock + 3)
            break;
        if (!decodeBlock(p, end, o, strict))
            return false;
    }
    finishCarry(p, o, carry);
    return true;
}

namespace {

// Eight units encoded at once, 16 units (with the one before p) being readable and 29 bytes of
// room at o: below U+0800 in one step, the rest of the BMP in two of four units, surrogate pairs
// in two of four units with their pairs' second halves. Answers false, touching nothing, when a
// surrogate is lone.
__attribute__((target("ssse3"))) inline bool encodeEight(const char16_t* text, const char16_t* p,
                                                         unsigned char*& o) {
    const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i high5 = _mm_and_si128(units, _mm_set1_epi16(static_cast<short>(0xF800)));
    if (_mm_movemask_epi8(_mm_cmpeq_epi16(high5, _mm_setzero_si128())) == 0xFFFF) {
        encodeBelow800(units, o);
        return true;
    }
    if (_mm_movemask_epi8(_mm_cmpeq_epi16(high5, _mm_set1_epi16(static_cast<short>(0xD800)))) == 0) {
        const __m128i zero = _mm_setzero_si128();
        encodeFourBmp(_mm_unpacklo_epi16(units, zero), o);
        encodeFourBmp(_mm_unpackhi_epi16(units, zero), o);
        return true;
    }
    return encodeEightWithPairs(text, p, units, o);
}

} // namespace

// Blocks of 8 units through encodeEight, long ASCII runs through narrowAsciiRun, and a block
// holding a lone surrogate unit by unit (encodeBlock).
__attribute__((target("ssse3"))) bool utf16ToUtf8BulkSsse3(const char16_t* text, const char16_t*& p,
                                                           const char16_t* end, unsigned char*& o,
                                                           bool strict) {
    while (end - p >= 16) {
        const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        if (_mm_movemask_epi8(_mm_cmpeq_epi16(
                _mm_and_si128(units, _mm_set1_epi16(static_cast<short>(0xFF80))), _mm_setzero_si128())) ==
            0xFFFF) {
            const std::size_t run = narrowAsciiRun(p, end, o);
            p += run;
            o += run;
        } else if (encodeEight(text, p, o)) {
            p += 8;
        } else if (!encodeBlock(text, p, end, o, strict)) {
            return false;
        }
    }
    // A last block needs only its 9 units and room for 29 bytes (3 a unit), so 10 units.
    if (end - p >= 10 && narrowAsciiPrefix8(p, o) != 8 && encodeEight(text, p, o))
        p += 8;
    return true;
}

} // namespace quillon400::utf

#endif
