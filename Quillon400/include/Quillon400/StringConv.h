// Number <-> text conversions in a radix (the access layer uses 10 only).
// FromString answers false, leaving value unchanged, when the whole text is not a number of
// that radix (an optional sign, then digits) or the number does not fit the value's type.
#pragma once

#include "Quillon400/Export.h"
#include "Quillon400/SAnsiString.h"
#include "Quillon400/SWCharString.h"

#include <cstdint>

class QUILLON400_API SWCharStringConv {
public:
    static SWCharString ToString(long long value, int radix = 10);
    static bool FromString(const SWCharString& text, std::int8_t& value, int radix);
    static bool FromString(const SWCharString& text, std::uint8_t& value, int radix);
    static bool FromString(const SWCharString& text, std::int16_t& value, int radix);
    static bool FromString(const SWCharString& text, std::uint16_t& value, int radix);
    static bool FromString(const SWCharString& text, std::int32_t& value, int radix);
    static bool FromString(const SWCharString& text, std::uint32_t& value, int radix);
    static bool FromString(const SWCharString& text, std::int64_t& value, int radix);
};

class QUILLON400_API SAnsiStringConv {
public:
    static SAnsiString ToString(long long value, int radix = 10);
    static bool FromString(const SAnsiString& text, std::int32_t& value, int radix);
    static bool FromString(const SAnsiString& text, std::int64_t& value, int radix);
};
