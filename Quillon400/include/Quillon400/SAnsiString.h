// Narrow text in the client codeset (UTF-8): SAnsiString, and SAsciiString, which adds the
// editing operations used to build narrow texts piece by piece.
#pragma once

#include "Quillon400/Export.h"

#include <cstddef>
#include <string>

class SWCharString;

class QUILLON400_API SAnsiString {
public:
    SAnsiString() = default;
    SAnsiString(const char* text); // NOLINT: implicit from literals on purpose; null is empty
    SAnsiString(const char* text, std::size_t nBytes) : m_text(text, nBytes) {}
    SAnsiString(const SAnsiString&) = default;
    SAnsiString(SAnsiString&&) noexcept = default;
    SAnsiString& operator=(const SAnsiString&) = default;
    SAnsiString& operator=(SAnsiString&&) noexcept = default;

    // Replaces the text by the UTF-8 form of 16-bit text. Answers false, leaving the string
    // unchanged, when the text holds a lone surrogate.
    bool copyFrom(const SWCharString& text);
    bool copyFrom(const char16_t* text);

    std::size_t getNChars() const { return m_text.size(); } // bytes
    const char* c_str() const { return m_text.c_str(); }
    const std::string& str() const { return m_text; }
    bool isEmpty() const { return m_text.empty(); }

    friend bool operator==(const SAnsiString& a, const SAnsiString& b) { return a.m_text == b.m_text; }
    friend bool operator!=(const SAnsiString& a, const SAnsiString& b) { return a.m_text != b.m_text; }

protected:
    std::string m_text;
};

class QUILLON400_API SAsciiString : public SAnsiString {
public:
    using SAnsiString::SAnsiString;
    SAsciiString() = default;
    SAsciiString& operator=(const char* text);
    // Reserves room for n bytes; the text is unchanged.
    void setBufferSize(std::size_t nBytes) { m_text.reserve(nBytes); }
    // Appends the first n bytes of text (fewer when a zero byte comes first).
    void concat(const char* text, std::size_t nBytes);
};
