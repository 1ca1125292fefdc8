// 16-bit text (UTF-16 in char16_t), the text type of every interface of the access layer, and
// SWCharStringCI, its case-insensitive form for ordered map keys.
#pragma once

#include "Quillon400/Export.h"

#include <cstddef>
#include <string>

class QUILLON400_API SWCharString {
public:
    SWCharString() = default;
    SWCharString(const char16_t* text); // NOLINT: implicit from literals on purpose; null is empty
    SWCharString(const char16_t* text, std::size_t nChars);
    explicit SWCharString(std::u16string text) : m_text(std::move(text)) {}
    SWCharString(const SWCharString&) = default;
    SWCharString(SWCharString&&) noexcept = default;
    SWCharString& operator=(const SWCharString&) = default;
    SWCharString& operator=(SWCharString&&) noexcept = default;
    SWCharString& operator=(const char16_t* text);

    // Appending: 16-bit text, another string, a decimal int, or narrow UTF-8 text (an invalid
    // sequence appends U+FFFD in its place).
    SWCharString& operator<<(const char16_t* text);
    SWCharString& operator<<(const SWCharString& text);
    SWCharString& operator<<(int value);
    SWCharString& operator<<(const char* utf8);
    void append(const char16_t* text, std::size_t nChars) { m_text.append(text, nChars); }

    bool isEmpty() const { return m_text.empty(); }
    std::size_t getNChars() const { return m_text.size(); } // 16-bit units
    const char16_t* c_str() const { return m_text.c_str(); }
    const std::u16string& str() const { return m_text; }
    char16_t operator[](std::size_t i) const { return m_text[i]; }
    void clear() { m_text.clear(); }
    // Room for nChars units, so that texts built piece by piece grow once.
    void reserve(std::size_t nChars) { m_text.reserve(nChars); }

    // Writing in place, as SSimpleBuffer does: room for nChars units in the string's own storage,
    // which is kept when large enough; then releaseBuffer(n), n <= nChars, makes the first n units
    // written the text. A string refilled over and over so allocates only when it grows.
    char16_t* getBuffer(std::size_t nChars) {
        m_text.resize(nChars);
        return m_text.data();
    }
    void releaseBuffer(std::size_t nChars) { m_text.resize(nChars < m_text.size() ? nChars : m_text.size()); }

    // Upper-cases in place (ASCII and Latin-1 letters and the simple mappings of the BMP).
    void toUpper();
    // 0 when both texts are equal ignoring case, otherwise <0 or >0 as an ordering.
    int compareNoCase(const SWCharString& other) const;

    // Replaces the text by the conversion of zero-terminated UTF-8 text (or n bytes of it).
    // Answers false, leaving the string unchanged, when the text is not valid UTF-8.
    bool copyFrom(const char* utf8);
    bool copyFrom(const char* utf8, std::size_t nBytes);

    // UTF-8 form, with U+FFFD for a lone surrogate (for tests, tracing and tools).
    std::string toUtf8() const;

    friend bool operator==(const SWCharString& a, const SWCharString& b) { return a.m_text == b.m_text; }
    friend bool operator!=(const SWCharString& a, const SWCharString& b) { return a.m_text != b.m_text; }
    friend bool operator<(const SWCharString& a, const SWCharString& b) { return a.m_text < b.m_text; }

private:
    std::u16string m_text;
};

QUILLON400_API SWCharString operator+(const SWCharString& a, const SWCharString& b);
QUILLON400_API SWCharString operator+(const SWCharString& a, const char16_t* b);

// Case-insensitive key: orders like compareNoCase.
class QUILLON400_API SWCharStringCI {
public:
    SWCharStringCI(const SWCharString& text) : m_text(text) {} // NOLINT: implicit as a map key
    const SWCharString& str() const { return m_text; }
    bool operator<(const SWCharStringCI& other) const { return m_text.compareNoCase(other.m_text) < 0; }

private:
    SWCharString m_text;
};
