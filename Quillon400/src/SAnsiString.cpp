#include "Quillon400/SAnsiString.h"

#include "Quillon400/MBCSCodesetConverter.h"
#include "Quillon400/SWCharString.h"

#include <cstring>

SAnsiString::SAnsiString(const char* text) : m_text(text ? text : "") {}

bool SAnsiString::copyFrom(const SWCharString& text) {
    return Utf16ToUtf8Strict(text.c_str(), text.getNChars(), m_text);
}

bool SAnsiString::copyFrom(const char16_t* text) {
    return Utf16ToUtf8Strict(text, text ? std::char_traits<char16_t>::length(text) : 0, m_text);
}

SAsciiString& SAsciiString::operator=(const char* text) {
    m_text.assign(text ? text : "");
    return *this;
}

void SAsciiString::concat(const char* text, std::size_t nBytes) {
    if (text == nullptr)
        return;
    m_text.append(text, strnlen(text, nBytes));
}
