// Conversion between 16-bit text and the client codeset. Explicit codeset 1 is UTF-8, the only
// client codeset of this system.
//
// Invalid input never turns silently into other text: a lone surrogate in 16-bit text, and an
// ill-formed, overlong, truncated or surrogate-encoding sequence in UTF-8, are each replaced by
// U+FFFD (bytes EF BF BD in UTF-8). Code that must refuse invalid text uses copyFrom instead,
// which answers false. ASCII runs take a fast path.
#pragma once

#include "Quillon400/Export.h"
#include "Quillon400/SSimpleBuffer.h"
#include "Quillon400/SWCharString.h"

#include <cstddef>
#include <string>

class QUILLON400_API MBCSCodesetConverter {
public:
    enum { CodesetUtf8 = 1 };

    // The bytes of text in the codeset; getNBytes() counts no terminator, but a zero byte
    // follows the bytes in the buffer.
    static SSimpleBuffer TToExplicitCodeset(const SWCharString& text, int codeset);
    static void TToExplicitCodeset(const char16_t* text, std::size_t nChars, int codeset, SSimpleBuffer& out);

    // 16-bit text from zero-terminated bytes, or from n bytes.
    static SWCharString ExplicitCodesetToT(const unsigned char* bytes, int codeset);
    static SWCharString ExplicitCodesetToT(const unsigned char* bytes, std::size_t nBytes, int codeset);
    static void ExplicitCodesetToT(const unsigned char* bytes, std::size_t nBytes, int codeset,
                                   SWCharString& out);
};

// Strict conversions: answer false on invalid input and leave out unchanged.
QUILLON400_API bool Utf8ToUtf16Strict(const char* bytes, std::size_t nBytes, std::u16string& out);
QUILLON400_API bool Utf16ToUtf8Strict(const char16_t* text, std::size_t nChars, std::string& out);
// Replacing conversions: U+FFFD for each lone surrogate and for each maximal subpart of an
// ill-formed UTF-8 sequence (the longest start of a valid sequence, or one byte that starts
// none), as ICU does. out is replaced and keeps its allocation when it has room.
QUILLON400_API void Utf8ToUtf16Replacing(const char* bytes, std::size_t nBytes, std::u16string& out);
QUILLON400_API void Utf16ToUtf8Replacing(const char16_t* text, std::size_t nChars, std::string& out);
