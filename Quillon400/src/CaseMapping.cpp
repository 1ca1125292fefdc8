#include "CaseMapping.h"

namespace quillon400 {
namespace {

// Blocks where upper and lower case alternate: upper on the even units (or the odd ones).
char16_t fromAlternatingPair(char16_t u, bool upperIsEven) {
    const bool isEven = (u % 2) == 0;
    return isEven == upperIsEven ? u : static_cast<char16_t>(u - 1);
}

char16_t latinExtendedA(char16_t u) {
    if (u <= 0x012F || (u >= 0x0132 && u <= 0x0137) || (u >= 0x014A && u <= 0x0177))
        return fromAlternatingPair(u, true);
    if ((u >= 0x0139 && u <= 0x0148) || (u >= 0x0179 && u <= 0x017E))
        return fromAlternatingPair(u, false);
    if (u == 0x0131) // dotless i
        return u'I';
    if (u == 0x017F) // long s
        return u'S';
    return u;
}

char16_t greek(char16_t u) {
    if (u == 0x03AC)
        return 0x0386;
    if (u >= 0x03AD && u <= 0x03AF)
        return static_cast<char16_t>(u - 0x25);
    if (u == 0x03C2) // final sigma
        return 0x03A3;
    if (u >= 0x03B1 && u <= 0x03CB)
        return static_cast<char16_t>(u - 0x20);
    if (u == 0x03CC)
        return 0x038C;
    if (u == 0x03CD || u == 0x03CE)
        return static_cast<char16_t>(u - 0x3F);
    return u;
}

char16_t cyrillic(char16_t u) {
    if (u >= 0x0430 && u <= 0x044F)
        return static_cast<char16_t>(u - 0x20);
    if (u >= 0x0450 && u <= 0x045F)
        return static_cast<char16_t>(u - 0x50);
    if ((u >= 0x0460 && u <= 0x0481) || (u >= 0x048A && u <= 0x04BF) || (u >= 0x04D0 && u <= 0x052F))
        return fromAlternatingPair(u, true);
    if (u >= 0x04C1 && u <= 0x04CE)
        return fromAlternatingPair(u, false);
    if (u == 0x04CF)
        return 0x04C0;
    return u;
}

char16_t latinExtendedAdditional(char16_t u) {
    if ((u >= 0x1E00 && u <= 0x1E95) || (u >= 0x1EA0 && u <= 0x1EFF))
        return fromAlternatingPair(u, true);
    return u;
}

} // namespace

char16_t toUpperUnit(char16_t u) {
    if (u < 0x80)
        return (u >= u'a' && u <= u'z') ? static_cast<char16_t>(u - 0x20) : u;
    if (u < 0x100) {
        if (u == 0xB5) // micro sign
            return 0x039C;
        if (u == 0xFF)
            return 0x0178;
        if (u >= 0xE0 && u <= 0xFE && u != 0xF7)
            return static_cast<char16_t>(u - 0x20);
        return u;
    }
    if (u < 0x0180)
        return latinExtendedA(u);
    if (u >= 0x0370 && u < 0x0400)
        return greek(u);
    if (u >= 0x0400 && u < 0x0530)
        return cyrillic(u);
    if (u >= 0x0561 && u <= 0x0586) // Armenian
        return static_cast<char16_t>(u - 0x30);
    if (u >= 0x1E00 && u < 0x1F00)
        return latinExtendedAdditional(u);
    if (u >= 0xFF41 && u <= 0xFF5A) // full-width Latin
        return static_cast<char16_t>(u - 0x20);
    return u;
}

} // namespace quillon400
