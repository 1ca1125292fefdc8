// The vector loops of the UTF-8 <-> UTF-16 conversions, for processors with SSSE3 (chosen at run
// time, Utf.cpp). Each takes the bulk of the input from p on, advancing p and o, and leaves the
// rest (less than a block, or the end of a run it cannot take) at a sequence boundary for the
// portable loops. They answer false when strict and the input is ill-formed.
#pragma once

#include <cstddef>

#if defined(__x86_64__) && defined(__GNUC__)
#define QUILLON400_UTF_BULK_SSSE3 1
#else
#define QUILLON400_UTF_BULK_SSSE3 0
#endif

#if QUILLON400_UTF_BULK_SSSE3
namespace quillon400::utf {

bool utf8ToUtf16BulkSsse3(const unsigned char*& p, const unsigned char* end, char16_t*& o, bool strict);
bool utf16ToUtf8BulkSsse3(const char16_t* text, const char16_t*& p, const char16_t* end, unsigned char*& o,
                          bool strict);

} // namespace quillon400::utf
#endif
