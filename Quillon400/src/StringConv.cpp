#include "Quillon400/StringConv.h"

#include "Quillon400/Assert.h"

#include <limits>
#include <string>

namespace {

bool isValidRadix(int radix) {
    return radix >= 2 && radix <= 36;
}

int digitValue(char32_t c) {
    if (c >= '0' && c <= '9')
        return static_cast<int>(c - '0');
    if (c >= 'a' && c <= 'z')
        return static_cast<int>(c - 'a') + 10;
    if (c >= 'A' && c <= 'Z')
        return static_cast<int>(c - 'A') + 10;
    return 99;
}

// Longest text of a 64-bit number: 64 binary digits and a sign.
constexpr std::size_t MaxDigits = 65;

// Writes the digits of value (and its sign) at the end of buffer[MaxDigits]; answers where they
// start. No allocation: numbers are formatted on hot paths (placeholders, sizes).
char* formatDigits(long long value, int radix, char (&buffer)[MaxDigits]) {
    if (!isValidRadix(radix)) {
        Q_ASSERT(isValidRadix(radix));
        radix = 10;
    }
    // The magnitude is taken unsigned so that the most negative value converts too.
    unsigned long long magnitude =
        value < 0 ? 0ull - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
    char* start = buffer + MaxDigits;
    if (radix == 10) {
        // The common radix as a constant: the compiler divides by multiplying.
        do {
            *--start = static_cast<char>('0' + magnitude % 10);
            magnitude /= 10;
        } while (magnitude != 0);
    } else {
        do {
            *--start = "0123456789abcdefghijklmnopqrstuvwxyz"[magnitude % static_cast<unsigned>(radix)];
            magnitude /= static_cast<unsigned>(radix);
        } while (magnitude != 0);
    }
    if (value < 0)
        *--start = '-';
    return start;
}

// Parses an optional sign and then digits of radix, the whole text, into a sign and a
// magnitude; false on anything else or a magnitude beyond 64 bits.
template <class Unit>
bool parse(const Unit* text, std::size_t n, int radix, bool& negative, unsigned long long& magnitude) {
    if (!isValidRadix(radix))
        return false;
    std::size_t i = 0;
    negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    if (i == n)
        return false;
    const unsigned long long base = static_cast<unsigned>(radix);
    magnitude = 0;
    for (; i < n; ++i) {
        const int digit = digitValue(static_cast<char32_t>(static_cast<std::make_unsigned_t<Unit>>(text[i])));
        if (digit >= radix)
            return false;
        if (magnitude >
            (std::numeric_limits<unsigned long long>::max() - static_cast<unsigned>(digit)) / base)
            return false;
        magnitude = magnitude * base + static_cast<unsigned>(digit);
    }
    return true;
}

template <class Value, class Unit> bool fromText(const Unit* text, std::size_t n, Value& value, int radix) {
    bool negative;
    unsigned long long magnitude;
    if (!parse(text, n, radix, negative, magnitude))
        return false;
    using Limits = std::numeric_limits<Value>;
    if (!negative) {
        if (magnitude > static_cast<unsigned long long>(Limits::max()))
            return false;
        value = static_cast<Value>(magnitude);
        return true;
    }
    if constexpr (Limits::is_signed) {
        const unsigned long long limit = static_cast<unsigned long long>(Limits::max()) + 1;
        if (magnitude > limit)
            return false;
        value = magnitude == limit ? Limits::min() : static_cast<Value>(-static_cast<long long>(magnitude));
        return true;
    } else {
        if (magnitude != 0)
            return false;
        value = 0;
        return true;
    }
}

template <class Value> bool fromWide(const SWCharString& text, Value& value, int radix) {
    return fromText(text.c_str(), text.getNChars(), value, radix);
}

template <class Value> bool fromNarrow(const SAnsiString& text, Value& value, int radix) {
    return fromText(text.c_str(), text.getNChars(), value, radix);
}

} // namespace

SWCharString SWCharStringConv::ToString(long long value, int radix) {
    char buffer[MaxDigits];
    const char* start = formatDigits(value, radix, buffer);
    char16_t wide[MaxDigits];
    std::size_t n = 0;
    for (const char* c = start; c != buffer + MaxDigits; ++c)
        wide[n++] = static_cast<char16_t>(*c);
    return SWCharString(wide, n);
}

bool SWCharStringConv::FromString(const SWCharString& text, std::int8_t& value, int radix) {
    return fromWide(text, value, radix);
}
bool SWCharStringConv::FromString(const SWCharString& text, std::uint8_t& value, int radix) {
    return fromWide(text, value, radix);
}
bool SWCharStringConv::FromString(const SWCharString& text, std::int16_t& value, int radix) {
    return fromWide(text, value, radix);
}
bool SWCharStringConv::FromString(const SWCharString& text, std::uint16_t& value, int radix) {
    return fromWide(text, value, radix);
}
bool SWCharStringConv::FromString(const SWCharString& text, std::int32_t& value, int radix) {
    return fromWide(text, value, radix);
}
bool SWCharStringConv::FromString(const SWCharString& text, std::uint32_t& value, int radix) {
    return fromWide(text, value, radix);
}
bool SWCharStringConv::FromString(const SWCharString& text, std::int64_t& value, int radix) {
    return fromWide(text, value, radix);
}

SAnsiString SAnsiStringConv::ToString(long long value, int radix) {
    char buffer[MaxDigits];
    const char* start = formatDigits(value, radix, buffer);
    return SAnsiString(start, static_cast<std::size_t>(buffer + MaxDigits - start));
}

bool SAnsiStringConv::FromString(const SAnsiString& text, std::int32_t& value, int radix) {
    return fromNarrow(text, value, radix);
}
bool SAnsiStringConv::FromString(const SAnsiString& text, std::int64_t& value, int radix) {
    return fromNarrow(text, value, radix);
}
