#include "Utf16Sql.h"

#include "Quillon400/MBCSCodesetConverter.h"

namespace {

bool IsHighSurrogate(char16_t c) {
    return c >= 0xD800 && c <= 0xDBFF;
}
bool IsSurrogate(char16_t c) {
    return c >= 0xD800 && c <= 0xDFFF;
}

// Bytes of the character at text[i] in the replacing conversion, and its 16-bit units.
std::size_t Utf8Bytes(const std::u16string& text, std::size_t i, std::size_t& units) {
    const char16_t c = text[i];
    units = 1;
    if (c < 0x80)
        return 1;
    if (c < 0x800)
        return 2;
    if (IsHighSurrogate(c) && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
        units = 2;
        return 4;
    }
    return 3; // the rest of the plane, and U+FFFD for a lone surrogate
}

} // namespace

Utf16Sql::Utf16Sql(const std::u16string& text) {
    Utf16ToUtf8Replacing(text.data(), text.size(), m_utf8);
    m_unitOfByte.reserve(m_utf8.size() + 1);
    for (std::size_t i = 0; i < text.size();) {
        std::size_t units = 1;
        const std::size_t bytes = Utf8Bytes(text, i, units);
        if (units == 1 && IsSurrogate(text[i]))
            m_valid = false;
        m_unitOfByte.insert(m_unitOfByte.end(), bytes, i);
        i += units;
    }
    m_unitOfByte.push_back(text.size());
}
