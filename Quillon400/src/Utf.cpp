#include "Utf.h"

#include "UtfBulk.h"
#include "UtfSteps.h"

namespace quillon400::utf {

using namespace steps;

#if QUILLON400_UTF_BULK_SSSE3
namespace {

// The vector loops need SSSE3 (a byte shuffle); the portable loops need at most SSE2.
bool vectorLoopsAvailable() {
    static const bool available = __builtin_cpu_supports("ssse3");
    return available;
}

} // namespace
#endif

std::size_t utf8ToUtf16(const unsigned char* bytes, std::size_t n, char16_t* out, bool strict) {
    const unsigned char* p = bytes;
    const unsigned char* const end = bytes + n;
    char16_t* o = out;
    // A text that begins with ASCII (often all of it) takes that run first, whatever its length.
    if (n >= 8) {
        const std::size_t run = widenAsciiRun(p, end, o);
        p += run;
        o += run;
    }
#if QUILLON400_UTF_BULK_SSSE3
    if (end - p >= 19 && vectorLoopsAvailable()) {
        // Through copies, so that p and o, whose addresses would otherwise escape, stay in
        // registers for the loops below.
        const unsigned char* q = p;
        char16_t* u = o;
        if (!utf8ToUtf16BulkSsse3(q, end, u, strict))
            return kInvalid;
        p = q;
        o = u;
    }
#endif
#if defined(__SSE2__)
    while (end - p >= kBytesPerBlock + 3) {
        if (_mm_movemask_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p))) == 0) {
            const std::size_t run = widenAsciiRun(p, end, o);
            p += run;
            o += run;
        } else if (!decodeBlock(p, end, o, strict)) {
            return kInvalid;
        }
    }
#endif
    // The rest, less than a block: sequence by sequence with a branch on the kind, which costs
    // least on the few characters left (and on short texts, whose branches are learnt).
    while (p < end) {
        const std::uint32_t b0 = *p;
        if (b0 < 0x80) {
            // Eight ASCII bytes or more go as a run, fewer one by one.
            if (end - p >= 8 && (load64(p) & kHighBitOfEachByte) == 0) {
                const std::size_t run = widenAsciiRun(p, end, o);
                p += run;
                o += run;
            } else {
                *o++ = static_cast<char16_t>(b0);
                ++p;
            }
            continue;
        }
        if (const std::uint32_t length = decodeShort(p, end, o)) {
            p += length;
            continue;
        }
        if (!decodeCarefully(p, end, o, strict))
            return kInvalid;
    }
    return static_cast<std::size_t>(o - out);
}

std::size_t utf16ToUtf8(const char16_t* text, std::size_t n, unsigned char* out, bool strict) {
    const char16_t* p = text;
    const char16_t* const end = text + n;
    unsigned char* o = out;
    // An ASCII start (often the whole text) first; on a short mixed text it would leave too few
    // units for a vector block.
    if (n >= 16) {
        const std::size_t run = narrowAsciiRun(p, end, o);
        p += run;
        o += run;
    }
#if QUILLON400_UTF_BULK_SSSE3
    if (end - p >= 10 && vectorLoopsAvailable()) {
        const char16_t* q = p;
        unsigned char* b = o;
        if (!utf16ToUtf8BulkSsse3(text, q, end, b, strict))
            return kInvalid;
        p = q;
        o = b;
    }
#endif
    // A block of units is read with the unit before it and the one after it. The output never
    // runs ahead of 3 bytes a unit, so that four bytes of room remain while two units do.
    while (end - p >= kUnitsPerBlock + 1) {
        if (narrowAsciiPrefix8(p, o) == static_cast<std::size_t>(kUnitsPerBlock)) {
            const std::size_t run = narrowAsciiRun(p, end, o);
            p += run;
            o += run;
        } else if (!encodeBlock(text, p, end, o, strict)) {
            return kInvalid;
        }
    }
    // A pair across the last block's end was written whole with its high surrogate.
    if (p > text && p < end && isLowSurrogate(*p) && isHighSurrogate(p[-1]))
        ++p;
    // The rest, less than a block, unit by unit with a branch on the kind.
    while (p < end) {
        if (*p < 0x80) {
            if (end - p >= 4 && (load64(p) & kNonAsciiBitsOfEachUnit) == 0) {
                const std::size_t run = narrowAsciiRun(p, end, o);
                p += run;
                o += run;
            } else {
                *o++ = static_cast<unsigned char>(*p++);
            }
            continue;
        }
        if (!encodeCarefully(p, end, o, strict))
            return kInvalid;
    }
    return static_cast<std::size_t>(o - out);
}

} // namespace quillon400::utf
