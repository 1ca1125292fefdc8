// The pieces of a LOB write, with a small maximum piece: offsets, byte counts, the units each
// piece must write (bytes of a BLOB, UTF-16 units of a CLOB), cuts on character boundaries, and
// the values refused because their last piece would start beyond the highest offset.
#include "LobPieces.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Piece {
    std::uint32_t offset;
    std::string bytes;
    std::uint32_t units;
    bool operator==(const Piece& other) const {
        return offset == other.offset && bytes == other.bytes && units == other.units;
    }
};

std::ostream& operator<<(std::ostream& out, const Piece& piece) {
    return out << "{offset " << piece.offset << ", \"" << piece.bytes << "\", units " << piece.units << "}";
}

std::vector<Piece> Pieces(const std::string& value, bool clob, std::uint64_t maxPiece) {
    std::vector<Piece> pieces;
    const auto* data = reinterpret_cast<const unsigned char*>(value.data());
    lob_pieces::WriteInPieces(
        data, value.size(), clob, maxPiece,
        [&](std::uint32_t offset, const unsigned char* bytes, std::uint32_t count, std::uint32_t units) {
            pieces.push_back({offset, std::string(reinterpret_cast<const char*>(bytes), count), units});
        });
    return pieces;
}

struct PiecesCase {
    const char* what;
    std::string value;
    bool clob;
    std::uint64_t maxPiece;
    std::vector<Piece> expected;
};

TEST(LobPieces, AValueGoesInPiecesThatFollowEachOther) {
    const std::string euro = "\xE2\x82\xAC";     // 3 bytes, 1 unit
    const std::string clef = "\xF0\x9D\x84\x9E"; // 4 bytes, 2 units
    const std::vector<PiecesCase> cases = {
        {"a BLOB within one piece", "0123456789", false, 10, {{1, "0123456789", 10}}},
        {"a BLOB in three pieces",
         std::string("0123456789abcdefghijKLMNO"),
         false,
         10,
         {{1, "0123456789", 10}, {11, "abcdefghij", 10}, {21, "KLMNO", 5}}},
        {"BLOB bytes that look like UTF-8 are cut anywhere",
         std::string(4, '\x80') + euro + euro,
         false,
         5,
         {{1, std::string(4, '\x80') + "\xE2", 5}, {6, "\x82\xAC" + euro, 5}}},
        {"a CLOB of one-byte characters",
         "abcdefghijk",
         true,
         4,
         {{1, "abcd", 4}, {5, "efgh", 4}, {9, "ijk", 3}}},
        {"a CLOB piece ends before a character that would not fit",
         "ab" + euro + "cd",
         true,
         4,
         {{1, "ab", 2}, {3, euro + "c", 2}, {5, "d", 1}}},
        {"a four-byte character counts two units",
         clef + clef + "x",
         true,
         5,
         {{1, clef, 2}, {3, clef + "x", 3}}},
        {"a piece ending exactly on a boundary", euro + euro, true, 3, {{1, euro, 1}, {2, euro, 1}}},
    };
    for (const PiecesCase& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<Piece> pieces = Pieces(c.value, c.clob, c.maxPiece);
        EXPECT_EQ(pieces, c.expected);
        std::string joined;
        for (const Piece& piece : pieces)
            joined += piece.bytes;
        EXPECT_EQ(joined, c.value) << "every byte once, in order";
    }
    EXPECT_TRUE(Pieces("", false, 10).empty());
}

TEST(LobPieces, TheRealPieceIsTheLargestAmountOfOneCall) {
    EXPECT_EQ(lob_pieces::MaxPieceBytes, 4294967295u);
    const unsigned char byte = 'x';
    EXPECT_EQ(lob_pieces::NextPieceBytes(&byte, 1, lob_pieces::MaxPieceBytes, false), 1u);
}

TEST(LobPieces, ValuesBeyondTheHighestOffsetAreNotAddressable) {
    // Counted without the bytes: only the text of a CLOB is read.
    const unsigned char* none = nullptr;
    EXPECT_TRUE(lob_pieces::Addressable(none, 0, false));
    EXPECT_TRUE(lob_pieces::Addressable(none, 4294967295u, false));
    EXPECT_FALSE(lob_pieces::Addressable(none, 4294967296u, false));
    EXPECT_FALSE(lob_pieces::Addressable(none, 4294967296u + 10, false));
    const std::string text = "ab\xE2\x82\xAC";
    EXPECT_EQ(lob_pieces::Utf16Units(reinterpret_cast<const unsigned char*>(text.data()), text.size()), 3u);
    EXPECT_TRUE(
        lob_pieces::Addressable(reinterpret_cast<const unsigned char*>(text.data()), text.size(), true));
}

} // namespace
