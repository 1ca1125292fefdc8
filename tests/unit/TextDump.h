// Readable forms of texts for failure messages: every unit or byte in hex, so that a wrong
// replacement or a lost unit shows at once.
#pragma once

#include <cstdio>
#include <string>

inline std::string dumpUnits(const std::u16string& text) {
    std::string out = "[";
    for (char16_t unit : text) {
        char hex[8];
        std::snprintf(hex, sizeof hex, " %04X", static_cast<unsigned>(unit));
        out += hex;
    }
    return out + " ]";
}

inline std::string dumpBytes(const std::string& bytes) {
    std::string out = "[";
    for (char byte : bytes) {
        char hex[8];
        std::snprintf(hex, sizeof hex, " %02X", static_cast<unsigned>(static_cast<unsigned char>(byte)));
        out += hex;
    }
    return out + " ]";
}
