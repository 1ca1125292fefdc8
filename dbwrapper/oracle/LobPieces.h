// Writing a LOB value in pieces: one OCILobWrite call moves at most 4 GiB - 1 bytes (its amount
// and buffer length are 32-bit) and starts at a 32-bit offset counted in bytes for a BLOB and
// in characters (UTF-16 units) for a CLOB. A larger value goes in several calls, each piece
// starting where the one before ended; a CLOB piece ends on a character boundary. A value whose
// last piece would start at an offset the call cannot name is refused before anything is written.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>

namespace lob_pieces {

// The most bytes of one call, and the highest offset it can name.
constexpr std::uint64_t MaxPieceBytes = std::numeric_limits<std::uint32_t>::max();
constexpr std::uint64_t MaxOffset = std::numeric_limits<std::uint32_t>::max();

// The UTF-16 units of count bytes of UTF-8 text: one per character, two for one of four bytes.
std::uint64_t Utf16Units(const unsigned char* text, std::size_t count);

// The LOB units (bytes of a BLOB, UTF-16 units of a CLOB) of count bytes.
inline std::uint64_t LobUnits(const unsigned char* data, std::size_t count, bool clob) {
    return clob ? Utf16Units(data, count) : count;
}

// The bytes of the next piece of remaining bytes, at most maxPiece (which is at least 4); text
// is cut before a character that would not fit whole.
std::size_t NextPieceBytes(const unsigned char* data, std::size_t remaining, std::uint64_t maxPiece,
                           bool clob);

// Whether every piece of the value can be written at its offset.
bool Addressable(const unsigned char* data, std::size_t count, bool clob);

// Writes data in pieces of at most maxPiece bytes: writePiece(offset, bytes, byteCount, units)
// writes one piece at a 1-based offset in LOB units and knows the units it must write.
template <class WritePiece>
void WriteInPieces(const unsigned char* data, std::size_t count, bool clob, std::uint64_t maxPiece,
                   WritePiece writePiece) {
    std::uint64_t offset = 1;
    std::size_t written = 0;
    while (written < count) {
        const std::size_t piece = NextPieceBytes(data + written, count - written, maxPiece, clob);
        const std::uint64_t units = LobUnits(data + written, piece, clob);
        writePiece(static_cast<std::uint32_t>(offset), data + written, static_cast<std::uint32_t>(piece),
                   static_cast<std::uint32_t>(units));
        offset += units;
        written += piece;
    }
}

} // namespace lob_pieces
