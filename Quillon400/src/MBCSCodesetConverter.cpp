#include "Quillon400/MBCSCodesetConverter.h"

#include "Quillon400/Assert.h"
#include "Utf.h"

#include <cstring>

namespace {

// UTF-8 is the only client codeset; any other value is a programming error, reported and then
// treated as UTF-8 so that no text is lost.
void checkCodeset(int codeset) {
    Q_ASSERT(codeset == MBCSCodesetConverter::CodesetUtf8);
}

// Replacing conversions write straight into the caller's string, so that a string reused row
// after row keeps its allocation.
void decodeReplacing(const char* bytes, std::size_t nBytes, std::u16string& out) {
    out.resize(quillon400::utf::maxUtf16Units(nBytes));
    out.resize(quillon400::utf::utf8ToUtf16(reinterpret_cast<const unsigned char*>(bytes), nBytes, out.data(),
                                            false));
}

void encodeReplacing(const char16_t* text, std::size_t nChars, std::string& out) {
    out.resize(quillon400::utf::maxUtf8Bytes(nChars));
    out.resize(
        quillon400::utf::utf16ToUtf8(text, nChars, reinterpret_cast<unsigned char*>(out.data()), false));
}

// Strict conversions go through a string of their own, so that out stays as it was on failure.
bool decodeStrict(const char* bytes, std::size_t nBytes, std::u16string& out) {
    std::u16string text(quillon400::utf::maxUtf16Units(nBytes), u'\0');
    const std::size_t n = quillon400::utf::utf8ToUtf16(reinterpret_cast<const unsigned char*>(bytes), nBytes,
                                                       text.data(), true);
    if (n == quillon400::utf::kInvalid)
        return false;
    text.resize(n);
    out = std::move(text);
    return true;
}

bool encodeStrict(const char16_t* text, std::size_t nChars, std::string& out) {
    std::string bytes(quillon400::utf::maxUtf8Bytes(nChars), '\0');
    const std::size_t n =
        quillon400::utf::utf16ToUtf8(text, nChars, reinterpret_cast<unsigned char*>(bytes.data()), true);
    if (n == quillon400::utf::kInvalid)
        return false;
    bytes.resize(n);
    out = std::move(bytes);
    return true;
}

} // namespace

SSimpleBuffer MBCSCodesetConverter::TToExplicitCodeset(const SWCharString& text, int codeset) {
    SSimpleBuffer out;
    TToExplicitCodeset(text.c_str(), text.getNChars(), codeset, out);
    return out;
}

void MBCSCodesetConverter::TToExplicitCodeset(const char16_t* text, std::size_t nChars, int codeset,
                                              SSimpleBuffer& out) {
    checkCodeset(codeset);
    if (text == nullptr)
        nChars = 0;
    unsigned char* room = out.getBuffer(quillon400::utf::maxUtf8Bytes(nChars) + 1);
    const std::size_t n = quillon400::utf::utf16ToUtf8(text, nChars, room, false);
    room[n] = 0;
    out.releaseBuffer(n);
}

SWCharString MBCSCodesetConverter::ExplicitCodesetToT(const unsigned char* bytes, int codeset) {
    const std::size_t n = bytes ? std::strlen(reinterpret_cast<const char*>(bytes)) : 0;
    return ExplicitCodesetToT(bytes, n, codeset);
}

SWCharString MBCSCodesetConverter::ExplicitCodesetToT(const unsigned char* bytes, std::size_t nBytes,
                                                      int codeset) {
    SWCharString out;
    ExplicitCodesetToT(bytes, nBytes, codeset, out);
    return out;
}

void MBCSCodesetConverter::ExplicitCodesetToT(const unsigned char* bytes, std::size_t nBytes, int codeset,
                                              SWCharString& out) {
    checkCodeset(codeset);
    if (bytes == nullptr)
        nBytes = 0;
    char16_t* room = out.getBuffer(quillon400::utf::maxUtf16Units(nBytes));
    out.releaseBuffer(quillon400::utf::utf8ToUtf16(bytes, nBytes, room, false));
}

bool Utf8ToUtf16Strict(const char* bytes, std::size_t nBytes, std::u16string& out) {
    return decodeStrict(bytes, bytes ? nBytes : 0, out);
}

bool Utf16ToUtf8Strict(const char16_t* text, std::size_t nChars, std::string& out) {
    return encodeStrict(text, text ? nChars : 0, out);
}

void Utf8ToUtf16Replacing(const char* bytes, std::size_t nBytes, std::u16string& out) {
    decodeReplacing(bytes, bytes ? nBytes : 0, out);
}

void Utf16ToUtf8Replacing(const char16_t* text, std::size_t nChars, std::string& out) {
    encodeReplacing(text, text ? nChars : 0, out);
}
