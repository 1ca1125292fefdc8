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

// Up to eight bytes of well-formed sequences decoded at once. carry says which of the first
// bytes are continuation bytes of a sequence that the window before took (bit i: byte i). Each
// byte of the window that starts a sequence gives one unit, from itself and the three bytes
// after it; a 4-byte sequence gives its high surrogate there and its low surrogate in place of
// its first continuation byte, so that a window whose last byte begins a 4-byte sequence stops
// before it. Any other continuation byte gives none, and must be exactly where a sequence before
// it needs one. Answers the bytes taken, and sets carry for the next window; answers 0, touching
// nothing, when the window holds anything ill-formed.
__attribute__((target("ssse3"))) inline std::ptrdiff_t decodeWindow(const unsigned char* p, char16_t*& o,
                                                                     unsigned& carry) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    auto below = [&v](int signedByte) {
        return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmplt_epi8(v, _mm_set1_epi8(static_cast<char>(signedByte)))));
    };
    const unsigned nonAscii = static_cast<unsigned>(_mm_movemask_epi8(v));
    const unsigned continuation = below(-64); // 80..BF
    const unsigned upToC1 = below(-62);
    const unsigned upToDF = below(-32);
    const unsigned upToEF = below(-16);
    const unsigned upToF4 = below(-11);
    const std::ptrdiff_t width = (upToF4 & ~upToEF & 0x80) ? 7 : 8;
    const unsigned inWindow = (1u << width) - 1;
    const unsigned lead2 = upToDF & ~continuation & inWindow;
    const unsigned lead3 = upToEF & ~upToDF & inWindow;
    const unsigned lead4 = upToF4 & ~upToEF & inWindow;
    const unsigned refused = ((nonAscii & ~upToF4) | (upToC1 & ~continuation)) & inWindow; // F5..FF, C0, C1
    const unsigned needed = ((lead2 | lead3 | lead4) << 1) | ((lead3 | lead4) << 2) | (lead4 << 3) | carry;
    if (((continuation ^ needed) & inWindow) != 0 || refused != 0 || (needed & ~continuation & ~inWindow) != 0)
        return 0;
    const __m128i next = _mm_srli_si128(v, 1);
    if ((lead3 | lead4) != 0) {
        // The byte after E0 lies in A0..BF and after F0 in 90..BF (no overlong form), after ED in
        // 80..9F (no surrogate), after F4 in 80..8F (nothing beyond U+10FFFF).
        auto leadWithNext = [&](int lead, bool nextBelow, int bound) {
            const __m128i isLead = _mm_cmpeq_epi8(v, _mm_set1_epi8(static_cast<char>(lead)));
            const __m128i bad = nextBelow ? _mm_cmplt_epi8(next, _mm_set1_epi8(static_cast<char>(bound)))
                                          : _mm_cmpgt_epi8(next, _mm_set1_epi8(static_cast<char>(bound)));
            return _mm_and_si128(isLead, bad);
        };
        const __m128i outOfRange = _mm_or_si128(_mm_or_si128(leadWithNext(0xE0, true, 0xA0), leadWithNext(0xED, false, 0x9F)),
                                                _mm_or_si128(leadWithNext(0xF0, true, 0x90), leadWithNext(0xF4, false, 0x8F)));
        if ((static_cast<unsigned>(_mm_movemask_epi8(outOfRange)) & inWindow) != 0)
            return 0;
    }
    const __m128i zero = _mm_setzero_si128();
    const __m128i low6 = _mm_set1_epi16(0x3F);
    const __m128i b0 = _mm_unpacklo_epi8(v, zero);
    const __m128i b1 = _mm_and_si128(_mm_unpacklo_epi8(next, zero), low6);
    const __m128i b2 = _mm_and_si128(_mm_unpacklo_epi8(_mm_srli_si128(v, 2), zero), low6);
    __m128i units = b0;
    units = select(_mm_cmpgt_epi16(b0, _mm_set1_epi16(0xBF)),
                   _mm_or_si128(_mm_slli_epi16(_mm_and_si128(b0, _mm_set1_epi16(0x1F)), 6), b1), units);
    units = select(_mm_cmpgt_epi16(b0, _mm_set1_epi16(0xDF)),
                   _mm_or_si128(_mm_or_si128(_mm_slli_epi16(b0, 12), _mm_slli_epi16(b1, 6)), b2), units);
    if (lead4 != 0) {
        const __m128i high = _mm_add_epi16(
            _mm_set1_epi16(static_cast<short>(0xD7C0)),
            _mm_or_si128(_mm_or_si128(_mm_slli_epi16(_mm_and_si128(b0, _mm_set1_epi16(0x07)), 8), _mm_slli_epi16(b1, 2)),
                         _mm_srli_epi16(b2, 4)));
        // In the lane of the first continuation byte, b1 and b2 are the sequence's last two bytes.
        const __m128i low = _mm_or_si128(_mm_set1_epi16(static_cast<short>(0xDC00)),
                                         _mm_or_si128(_mm_slli_epi16(_mm_and_si128(b1, _mm_set1_epi16(0x0F)), 6), b2));
        const __m128i previous = _mm_unpacklo_epi8(_mm_slli_si128(v, 1), zero);
        units = select(_mm_cmpgt_epi16(b0, _mm_set1_epi16(0xEF)), high, units);
        units = select(_mm_cmpgt_epi16(previous, _mm_set1_epi16(0xEF)), low, units);
    }
    const unsigned kept = (~continuation | (lead4 << 1)) & inWindow;
    _mm_storeu_si128(reinterpret_cast<__m128i*>(o), shuffle(units, kKeptUnits, kept));
    o += kKeptUnits.bytes[kept] / 2;
    carry = needed >> width;
    return width;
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

// The continuation bytes at the front of a window that the window before took.
inline std::ptrdiff_t takenBytes(unsigned carry) {
    return carry == 0 ? 0 : 32 - __builtin_clz(carry);
}

// Windows of 8 bytes read 16 at a time; a window the vector step refuses goes to decodeBlock, a
// block of 16 bytes sequence by sequence, and long ASCII runs to widenAsciiRun.
__attribute__((target("ssse3"))) bool utf8ToUtf16BulkSsse3(const unsigned char* bytes, const unsigned char*& p,
                                                           const unsigned char* end, char16_t*& o, bool strict) {
    (void)bytes;
    unsigned carry = 0;
    while (end - p >= 16) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        if (carry == 0 && _mm_movemask_epi8(block) == 0) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(o), _mm_unpacklo_epi8(block, _mm_setzero_si128()));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(o + 8), _mm_unpackhi_epi8(block, _mm_setzero_si128()));
            p += 16;
            o += 16;
            continue;
        }
        if (const std::ptrdiff_t taken = decodeWindow(p, o, carry)) {
            p += taken;
            continue;
        }
        p += takenBytes(carry);
        carry = 0;
        if (end - p < kBytesPerBlock + 3)
            break;
        if (!decodeBlock(p, end, o, strict))
            return false;
    }
    p += takenBytes(carry);
    return true;
}

// Blocks of 8 units: below U+0800 in one step, the rest of the BMP in two of four units, and a
// block holding a surrogate unit by unit (encodeBlock).
__attribute__((target("ssse3"))) bool utf16ToUtf8BulkSsse3(const char16_t* text, const char16_t*& p,
                                                           const char16_t* end, unsigned char*& o, bool strict) {
    while (end - p >= 8) {
        const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        if (_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_and_si128(units, _mm_set1_epi16(static_cast<short>(0xFF80))),
                                              _mm_setzero_si128())) == 0xFFFF) {
            _mm_storel_epi64(reinterpret_cast<__m128i*>(o), _mm_packus_epi16(units, units));
            p += 8;
            o += 8;
            continue;
        }
        if (end - p < 16)
            break;
        const __m128i high5 = _mm_and_si128(units, _mm_set1_epi16(static_cast<short>(0xF800)));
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
