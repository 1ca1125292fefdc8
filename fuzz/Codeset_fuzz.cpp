// The codeset converter on arbitrary bytes: conversions never crash; valid UTF-8 survives the
// round trip unchanged; the replacing conversion always yields text that converts strictly.
#include "Quillon400/MBCSCodesetConverter.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const char* bytes = reinterpret_cast<const char*>(data);
    std::u16string strict;
    bool valid = Utf8ToUtf16Strict(bytes, size, strict);
    SWCharString replaced = MBCSCodesetConverter::ExplicitCodesetToT(data, size, 1);
    std::string back;
    if (!Utf16ToUtf8Strict(replaced.c_str(), replaced.getNChars(), back))
        std::abort(); // replacement must leave no lone surrogate
    if (valid) {
        if (strict != replaced.str())
            std::abort();
        SSimpleBuffer utf8 = MBCSCodesetConverter::TToExplicitCodeset(replaced, 1);
        if (utf8.getNBytes() != size || std::memcmp(utf8.getData(), data, size) != 0)
            std::abort();
    }
    // The same bytes read as 16-bit units: the replacing conversion to UTF-8 never crashes.
    std::u16string units(size / 2, u'\0');
    std::memcpy(units.data(), data, units.size() * 2);
    SSimpleBuffer out;
    MBCSCodesetConverter::TToExplicitCodeset(units.data(), units.size(), 1, out);
    return 0;
}
