#include "LobPieces.h"

namespace lob_pieces {

namespace {

bool IsContinuationByte(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

} // namespace

std::uint64_t Utf16Units(const unsigned char* text, std::size_t count) {
    std::uint64_t units = 0;
    for (std::size_t i = 0; i < count; ++i) {
        if (IsContinuationByte(text[i]))
            continue;
        units += text[i] >= 0xF0 ? 2 : 1;
    }
    return units;
}

std::size_t NextPieceBytes(const unsigned char* data, std::size_t remaining, std::uint64_t maxPiece,
                           bool clob) {
    if (remaining <= maxPiece)
        return remaining;
    std::size_t piece = static_cast<std::size_t>(maxPiece);
    if (clob) {
        // data[piece] is the first byte of the next piece: it must start a character.
        std::size_t back = 0;
        while (back < 3 && piece - back > 0 && IsContinuationByte(data[piece - back]))
            ++back;
        if (piece - back > 0)
            piece -= back;
    }
    return piece;
}

bool Addressable(const unsigned char* data, std::size_t count, bool clob) {
    if (count == 0)
        return true;
    // The last unit of the value stands at offset units; every piece starts at or before it.
    return LobUnits(data, count, clob) <= MaxOffset;
}

} // namespace lob_pieces
