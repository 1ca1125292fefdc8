/*
 * Builds the text of one JSON object in m_text. Each field method first calls name, which adds the
 * comma and the quoted key, then appends its value. Both forms of AppendJsonEscaped reduce their
 * input to code points, one from UTF-16 units and one from UTF-8 bytes, and share the helpers that
 * escape or encode them. Malformed input becomes U+FFFD instead of failing, so the output stays
 * valid UTF-8.
 */
#include "JsonLine.h"

namespace {

// \u and four hex digits of a 16-bit code unit.
void appendUnicodeEscape(std::string& out, unsigned codeUnit) {
    static const char hex[] = "0123456789abcdef";
    out += "\\u";
    for (int shift = 12; shift >= 0; shift -= 4)
        out += hex[(codeUnit >> shift) & 0xF];
}

// The short escapes JSON offers, or false for characters that need none of them.
bool appendShortEscape(std::string& out, unsigned c) {
    switch (c) {
    case '"':
        out += "\\\"";
        return true;
    case '\\':
        out += "\\\\";
        return true;
    case '\b':
        out += "\\b";
        return true;
    case '\f':
        out += "\\f";
        return true;
    case '\n':
        out += "\\n";
        return true;
    case '\r':
        out += "\\r";
        return true;
    case '\t':
        out += "\\t";
        return true;
    default:
        return false;
    }
}

// Picks the shortest form, with the high bits in the lead byte and six bits in each byte after it.
// U+20AC falls in the three-byte range and becomes E2 82 AC. Callers must not pass surrogates,
// which are not checked here.
void appendUtf8(std::string& out, std::uint32_t codePoint) {
    if (codePoint < 0x80) {
        out += static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        out += static_cast<char>(0xC0 | (codePoint >> 6));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        out += static_cast<char>(0xE0 | (codePoint >> 12));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (codePoint >> 18));
        out += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
}

// One character of text: escaped when JSON needs it (or when line-separator characters would
// break naive line readers), otherwise as UTF-8.
void appendCharacter(std::string& out, std::uint32_t codePoint) {
    if (appendShortEscape(out, codePoint))
        return;
    // The short escapes were tried first, so a newline does not arrive here. The largest value
    // escaped is 0x2029, which fits the four digits.
    if (codePoint < 0x20 || codePoint == 0x7F || codePoint == 0x2028 || codePoint == 0x2029) {
        appendUnicodeEscape(out, codePoint);
        return;
    }
    appendUtf8(out, codePoint);
}

bool isHighSurrogate(char16_t c) {
    return c >= 0xD800 && c <= 0xDBFF;
}
bool isLowSurrogate(char16_t c) {
    return c >= 0xDC00 && c <= 0xDFFF;
}

constexpr std::uint32_t ReplacementCharacter = 0xFFFD;

// Length of the UTF-8 sequence that starts with lead and its code point's first bits, or 0 for
// a byte that cannot start one.
std::size_t utf8SequenceLength(unsigned char lead, std::uint32_t& bits) {
    if (lead < 0x80) {
        bits = lead;
        return 1;
    }
    // C0 and C1 are left out because they could only start overlong forms of ASCII characters.
    if (lead >= 0xC2 && lead <= 0xDF) {
        bits = lead & 0x1F;
        return 2;
    }
    if (lead >= 0xE0 && lead <= 0xEF) {
        bits = lead & 0x0F;
        return 3;
    }
    // Lead bytes above F4 would give code points past U+10FFFF.
    if (lead >= 0xF0 && lead <= 0xF4) {
        bits = lead & 0x07;
        return 4;
    }
    return 0;
}

// Decodes the sequence at text[i]; answers its length, or 0 when it is not well-formed UTF-8.
std::size_t decodeUtf8(const unsigned char* text, std::size_t i, std::uint32_t& codePoint) {
    std::size_t length = utf8SequenceLength(text[i], codePoint);
    for (std::size_t k = 1; k < length; ++k) {
        unsigned char next = text[i + k];
        // The terminating zero is not a continuation byte either, so a sequence cut off at the end
        // of the text stops here and nothing is read past the end.
        if ((next & 0xC0) != 0x80)
            return 0;
        codePoint = (codePoint << 6) | (next & 0x3F);
    }
    // Indexed by length: the smallest code point that needs that many bytes. E0 80 80 decodes to 0
    // with length 3, which is below 0x800, so it is refused as overlong.
    static const std::uint32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (length == 0 || codePoint < smallest[length] || codePoint > 0x10FFFF ||
        (codePoint >= 0xD800 && codePoint <= 0xDFFF))
        return 0;
    return length;
}

} // namespace

void AppendJsonEscaped(std::string& out, const SWCharString& text) {
    const std::u16string& units = text.str();
    for (std::size_t i = 0; i < units.size(); ++i) {
        char16_t c = units[i];
        if (isHighSurrogate(c) && i + 1 < units.size() && isLowSurrogate(units[i + 1])) {
            // Each surrogate carries ten bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
            std::uint32_t codePoint = 0x10000 + ((std::uint32_t(c) - 0xD800) << 10) + (units[i + 1] - 0xDC00);
            appendUtf8(out, codePoint);
            // Steps over the low surrogate, which has just been used up.
            ++i;
        } else if (isHighSurrogate(c) || isLowSurrogate(c)) {
            appendUtf8(out, ReplacementCharacter); // a lone surrogate has no UTF-8 form
        } else {
            appendCharacter(out, c);
        }
    }
}

void AppendJsonEscaped(std::string& out, const char* utf8) {
    // Null is replaced so that the loop has a terminated text to read.
    const unsigned char* text = reinterpret_cast<const unsigned char*>(utf8 ? utf8 : "");
    for (std::size_t i = 0; text[i] != 0;) {
        std::uint32_t codePoint = 0;
        std::size_t length = decodeUtf8(text, i, codePoint);
        if (length == 0) {
            appendUtf8(out, ReplacementCharacter);
            // Skips one byte only, so a good character after a bad one survives: C3 41 becomes
            // U+FFFD followed by A.
            ++i;
        } else {
            appendCharacter(out, codePoint);
            i += length;
        }
    }
}

void JsonLine::name(const char* fieldName) {
    // The text starts as a lone brace, so a length above 1 means that a field is already there and
    // a comma is due.
    if (m_text.size() > 1)
        m_text += ',';
    m_text += '"';
    AppendJsonEscaped(m_text, fieldName);
    m_text += "\":";
}

JsonLine& JsonLine::text(const char* fieldName, const SWCharString& value) {
    name(fieldName);
    m_text += '"';
    AppendJsonEscaped(m_text, value);
    m_text += '"';
    return *this;
}

JsonLine& JsonLine::text(const char* fieldName, const char* utf8Value) {
    name(fieldName);
    m_text += '"';
    AppendJsonEscaped(m_text, utf8Value);
    m_text += '"';
    return *this;
}

// Written without quotes, as a JSON number.
JsonLine& JsonLine::number(const char* fieldName, std::int64_t value) {
    name(fieldName);
    m_text += std::to_string(value);
    return *this;
}

JsonLine& JsonLine::boolean(const char* fieldName, bool value) {
    name(fieldName);
    m_text += value ? "true" : "false";
    return *this;
}
