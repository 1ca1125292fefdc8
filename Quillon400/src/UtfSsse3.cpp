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

constexpr Shuffles kKeptUnits = makeKeptUnits();
constexpr Shuffles kOneOrTwoBytes = makeOneOrTwoBytes();
constexpr Shuffles kOneToThreeBytes = makeOneToThreeBytes();

__attribute__((target("ssse3"))) inline __m128i select(__m128i mask, __m128i ifSet, __m128i ifClear) {
    return _mm_or_si128(_mm_and_si128(mask, ifSet), _mm_andnot_si128(mask, ifClear));
}

__attribute__((target("ssse3"))) inline __m128i shuffle(__m128i value, const Shuffles& table, unsigned mask) {
    return _mm_shuffle_epi8(value, _mm_load_si128(reinterpret_cast<const __m128i*>(table.pattern[mask])));
}

// Eight bytes made of ASCII, 2-byte and 3-byte sequences, decoded at once. carry says which of
// the first two bytes are continuation bytes of a sequence that the window before took (bit 0:
// byte 0, bit 1: byte 1). Each of the eight bytes that starts a sequence gives one unit, from
// itself and the two bytes after it; a continuation byte gives none, and must be exactly where a
// sequence before it needs one. Answers false, touching nothing, when the window holds anything
// else (a 4-byte sequence, an ill-formed one); otherwise advances o and sets carry for the next.
__attribute__((target("ssse3"))) inline bool decodeWindow(const unsigned char* p, char16_t*& o, unsigned& carry) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const unsigned nonAscii = static_cast<unsigned>(_mm_movemask_epi8(v));
    const unsigned continuation = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmplt_epi8(v, _mm_set1_epi8(-64))));
    const unsigned upToDF = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmplt_epi8(v, _mm_set1_epi8(-32))));
    const unsigned upToEF = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmplt_epi8(v, _mm_set1_epi8(-16))));
    const unsigned upToC1 = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmplt_epi8(v, _mm_set1_epi8(-62))));
    const unsigned lead2 = upToDF & ~continuation;
    const unsigned lead3 = upToEF & ~upToDF;
    const unsigned refused = (nonAscii & ~upToEF) | (upToC1 & ~continuation); // F0..FF, C0, C1
    const unsigned needed = ((lead2 | lead3) << 1) | (lead3 << 2) | carry;
    if (((continuation ^ needed) & 0xFF) != 0 || (refused & 0xFF) != 0 || (needed & ~continuation & 0x300) != 0)
        return false;
    const __m128i next = _mm_srli_si128(v, 1);
    if (lead3 & 0xFF) {
        // The second byte after E0 lies in A0..BF (no overlong form), after ED in 80..9F (no surrogate).
        const __m128i overlong = _mm_and_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8(static_cast<char>(0xE0))),
                                               _mm_cmplt_epi8(next, _mm_set1_epi8(static_cast<char>(0xA0))));
        const __m128i surrogate = _mm_and_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8(static_cast<char>(0xED))),
                                                _mm_cmpgt_epi8(next, _mm_set1_epi8(static_cast<char>(0x9F))));
        if ((_mm_movemask_epi8(_mm_or_si128(overlong, surrogate)) & 0xFF) != 0)
            return false;
    }
    const __m128i zero = _mm_setzero_si128();
    const __m128i b0 = _mm_unpacklo_epi8(v, zero);
    const __m128i b1 = _mm_and_si128(_mm_unpacklo_epi8(next, zero), _mm_set1_epi16(0x3F));
    const __m128i b2 = _mm_and_si128(_mm_unpacklo_epi8(_mm_srli_si128(v, 2), zero), _mm_set1_epi16(0x3F));
    const __m128i two = _mm_or_si128(_mm_slli_epi16(_mm_and_si128(b0, _mm_set1_epi16(0x1F)), 6), b1);
    const __m128i three = _mm_or_si128(_mm_or_si128(_mm_slli_epi16(b0, 12), _mm_slli_epi16(b1, 6)), b2);
    const __m128i isTwo = _mm_cmpgt_epi16(b0, _mm_set1_epi16(0xBF));
    const __m128i isThree = _mm_cmpgt_epi16(b0, _mm_set1_epi16(0xDF));
    const __m128i units = select(isThree, three, select(isTwo, two, b0));
    const unsigned kept = ~continuation & 0xFF;
    _mm_storeu_si128(reinterpret_cast<__m128i*>(o), shuffle(units, kKeptUnits, kept));
    o += kKeptUnits.bytes[kept] / 2;
    carry = (needed >> 8) & 3;
    return true;
}

// Eight units below U+0800 (ASCII and 2-byte sequences) encoded at once.
__attribute__((target("ssse3"))) inline void encodeBelow800(__m128i units, unsigned char*& o) {
    const __m128i ascii = _mm_cmpeq_epi16(_mm_and_si128(units, _mm_set1_epi16(static_cast<short>(0xFF80))),
                                          _mm_setzero_si128());
    const __m128i lead = _mm_or_si128(_mm_srli_epi16(units, 6), _mm_set1_epi16(0xC0));
    const __m128i trail = _mm_slli_epi16(_mm_or_si128(_mm_and_si128(units, _mm_set1_epi16(0x3F)), _mm_set1_epi16(0x80)), 8);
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
    const __m128i two = _mm_or_si128(_mm_or_si128(_mm_srli_epi32(units, 6), _mm_set1_epi32(0xC0)), _mm_slli_epi32(last, 8));
    const __m128i isTwo = _mm_cmpgt_epi32(units, _mm_set1_epi32(0x7F));
    const __m128i isThree = _mm_cmpgt_epi32(units, _mm_set1_epi32(0x7FF));
    const __m128i bytes = select(isThree, three, select(isTwo, two, units));
    const unsigned mask = static_cast<unsigned>(_mm_movemask_ps(_mm_castsi128_ps(isTwo))) |
                          (static_cast<unsigned>(_mm_movemask_ps(_mm_castsi128_ps(isThree))) << 4);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(o), shuffle(bytes, kOneToThreeBytes, mask));
    o += kOneToThreeBytes.bytes[mask];
}

} // namespace

// Windows of 8 bytes read 16 at a time; a window the vector step refuses goes to decodeBlock, a
// block of 16 bytes sequence by sequence, and long ASCII runs to widenAsciiRun.
__attribute__((target("ssse3"))) bool utf8ToUtf16BulkSsse3(const unsigned char* bytes, const unsigned char*& p,
                                                           const unsigned char* end, char16_t*& o, bool strict) {
    (void)bytes;
    unsigned carry = 0;
    while (end - p >= 21) {
        if (carry == 0 && _mm_movemask_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p))) == 0) {
            const std::size_t run = widenAsciiRun(p, end, o);
            p += run;
            o += run;
            continue;
        }
        if (decodeWindow(p, o, carry)) {
            p += 8;
            continue;
        }
        p += (carry & 1) + (carry >> 1); // the continuation bytes already taken
        carry = 0;
        if (!decodeBlock(p, end, o, strict))
            return false;
    }
    p += (carry & 1) + (carry >> 1);
    return true;
}

// Blocks of 8 units: below U+0800 in one step, the rest of the BMP in two of four units, and a
// block holding a surrogate unit by unit (encodeBlock).
__attribute__((target("ssse3"))) bool utf16ToUtf8BulkSsse3(const char16_t* text, const char16_t*& p,
                                                           const char16_t* end, unsigned char*& o, bool strict) {
    while (end - p >= 16) {
        const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i high5 = _mm_and_si128(units, _mm_set1_epi16(static_cast<short>(0xF800)));
        if (_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_and_si128(units, _mm_set1_epi16(static_cast<short>(0xFF80))),
                                              _mm_setzero_si128())) == 0xFFFF) {
            const std::size_t run = narrowAsciiRun(p, end, o);
            p += run;
            o += run;
            continue;
        }
        if (_mm_movemask_epi8(_mm_cmpeq_epi16(high5, _mm_setzero_si128())) == 0xFFFF) {
            encodeBelow800(units, o);
            p += 8;
            continue;
        }
        if (_mm_movemask_epi8(_mm_cmpeq_epi16(high5, _mm_set1_epi16(static_cast<short>(0xD800)))) == 0) {
            const __m128i zero = _mm_setzero_si128();
            encodeFourBmp(_mm_unpacklo_epi16(units, zero), o);
            encodeFourBmp(_mm_unpackhi_epi16(units, zero), o);
            p += 8;
            continue;
        }
        if (!encodeBlock(text, p, end, o, strict))
            return false;
    }
    return true;
}

} // namespace quillon400::utf

#endif
