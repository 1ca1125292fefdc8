#include "Quillon400/SWCharString.h"

#include "CaseMapping.h"
#include "Quillon400/MBCSCodesetConverter.h"

#include <algorithm>
#include <cstring>

namespace {

std::size_t lengthOf(const char16_t* text) {
    return text ? std::char_traits<char16_t>::length(text) : 0;
}

} // namespace

SWCharString::SWCharString(const char16_t* text) : m_text(text ? text : u"") {}

SWCharString::SWCharString(const char16_t* text, std::size_t nChars) {
    if (text)
        m_text.assign(text, nChars);
}

SWCharString& SWCharString::operator=(const char16_t* text) {
    m_text.assign(text ? text : u"");
    return *this;
}

SWCharString& SWCharString::operator<<(const char16_t* text) {
    m_text.append(text, lengthOf(text));
    return *this;
}

SWCharString& SWCharString::operator<<(const SWCharString& text) {
    m_text += text.m_text;
    return *this;
}

SWCharString& SWCharString::operator<<(int value) {
    const std::string digits = std::to_string(value);
    m_text.append(digits.begin(), digits.end());
    return *this;
}

SWCharString& SWCharString::operator<<(const char* utf8) {
    if (utf8 == nullptr)
        return *this;
    std::u16string converted;
    Utf8ToUtf16Replacing(utf8, std::strlen(utf8), converted);
    m_text += converted;
    return *this;
}

void SWCharString::toUpper() {
    for (char16_t& unit : m_text)
        unit = quillon400::toUpperUnit(unit);
}

int SWCharString::compareNoCase(const SWCharString& other) const {
    const std::size_t common = std::min(m_text.size(), other.m_text.size());
    for (std::size_t i = 0; i < common; ++i) {
        const char16_t a = quillon400::toUpperUnit(m_text[i]);
        const char16_t b = quillon400::toUpperUnit(other.m_text[i]);
        if (a != b)
            return a < b ? -1 : 1;
    }
    if (m_text.size() == other.m_text.size())
        return 0;
    return m_text.size() < other.m_text.size() ? -1 : 1;
}

bool SWCharString::copyFrom(const char* utf8) {
    return copyFrom(utf8, utf8 ? std::strlen(utf8) : 0);
}

bool SWCharString::copyFrom(const char* utf8, std::size_t nBytes) {
    return Utf8ToUtf16Strict(utf8, utf8 ? nBytes : 0, m_text);
}

std::string SWCharString::toUtf8() const {
    std::string bytes;
    Utf16ToUtf8Replacing(m_text.data(), m_text.size(), bytes);
    return bytes;
}

SWCharString operator+(const SWCharString& a, const SWCharString& b) {
    SWCharString sum(a);
    sum << b;
    return sum;
}

SWCharString operator+(const SWCharString& a, const char16_t* b) {
    SWCharString sum(a);
    sum << b;
    return sum;
}
