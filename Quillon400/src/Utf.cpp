#include "Utf.h"

#include "UtfBulk.h"
#include "UtfSteps.h"

namespace quillon400::utf {

using namespace steps;

namespace {

// The vector loops need SSSE3 (a byte shuffle); the portable loops need at most SSE2.
bool vectorLoopsAvailable() {
#if QUILLON400_UTF_BULK_SSSE3
    static const bool available = __builtin_cpu_supports("ssse3");
    return available;
#else
    return false;
#endif
}

} // namespace

std::size_t utf8ToUtf16(const unsigned char* bytes, std::size_t n, char16_t* out, bool strict) {
    const unsigned char* p = bytes;
    const unsigned char* const end = bytes + n;
    char16_t* o = out;
#if QUILLON400_UTF_BULK_SSSE3
    if (vectorLoopsAvailable()) {
        if (!utf8ToUtf16BulkSsse3(bytes, p, end, o, strict))
            return kInvalid;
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
    while (p < end) {
        if (*p < 0x80) {
            const std::size_t run = widenAsciiRun(p, end, o);
            p += run;
            o += run;
            continue;
        }
        if (end - p >= 4) {
            const std::uint32_t length = decodeAt(p, o);
            p += length;
            if (length != 0)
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
#if QUILLON400_UTF_BULK_SSSE3
    if (vectorLoopsAvailable()) {
        if (!utf16ToUtf8BulkSsse3(text, p, end, o, strict))
            return kInvalid;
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
    while (p < end) {
        if (*p < 0x80) {
            const std::size_t run = narrowAsciiRun(p, end, o);
            p += run;
            o += run;
            continue;
        }
        if (end - p >= 2 && encodeAt(0u, p[0], p[1], o)) {
            p += isHighSurrogate(*p) ? 2 : 1;
            continue;
        }
        if (!encodeCarefully(p, end, o, strict))
            return kInvalid;
    }
    return static_cast<std::size_t>(o - out);
}

} // namespace quillon400::utf
