// Byte buffers filled in place, and bounded copies of narrow text.
#include "AssertCapture.h"
#include "Quillon400/SSimpleBuffer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

std::string contentOf(const SSimpleBuffer& buffer) {
    return std::string(reinterpret_cast<const char*>(buffer.getData()), buffer.getNBytes());
}

void fill(SSimpleBuffer& buffer, const std::string& text) {
    unsigned char* room = buffer.getBuffer(text.size());
    std::memcpy(room, text.data(), text.size());
    buffer.releaseBuffer(text.size());
}

TEST(SSimpleBuffer, GetBufferKeepsTheBytesAlreadyHeld) {
    SSimpleBuffer buffer;
    EXPECT_EQ(buffer.getNBytes(), 0u);
    fill(buffer, "hello");
    EXPECT_EQ(contentOf(buffer), "hello");

    unsigned char* room = buffer.getBuffer(4096); // grows
    EXPECT_EQ(std::string(reinterpret_cast<char*>(room), 5), "hello");
    std::memcpy(room + 5, " world", 6);
    buffer.releaseBuffer(11);
    EXPECT_EQ(contentOf(buffer), "hello world");

    buffer.getBuffer(2); // asks for less than is held: nothing is lost
    EXPECT_EQ(contentOf(buffer), "hello world");
    buffer.releaseBuffer(5);
    EXPECT_EQ(contentOf(buffer), "hello");
}

TEST(SSimpleBuffer, ReleasingMoreThanTheRoomIsReportedAndClamped) {
    AssertCapture capture;
    SSimpleBuffer buffer;
    buffer.getBuffer(8);
    buffer.releaseBuffer(9);
    EXPECT_LE(buffer.getNBytes(), 8u);
    EXPECT_FALSE(capture.reports().empty()) << capture.describe();
}

TEST(SSimpleBuffer, CopiesAreDeepAndMovesEmptyTheSource) {
    SSimpleBuffer original("abc", 3);
    SSimpleBuffer copy(original);
    copy.getData()[0] = 'X';
    EXPECT_EQ(contentOf(original), "abc");
    EXPECT_EQ(contentOf(copy), "Xbc");

    SSimpleBuffer assigned;
    assigned = original;
    const SSimpleBuffer& itself = assigned;
    assigned = itself; // self-assignment keeps the content
    EXPECT_EQ(contentOf(assigned), "abc");

    SSimpleBuffer moved(std::move(original));
    EXPECT_EQ(contentOf(moved), "abc");
    EXPECT_EQ(original.getNBytes(), 0u); // NOLINT: a moved-from buffer is empty by contract here
    SSimpleBuffer moveAssigned;
    moveAssigned = std::move(moved);
    EXPECT_EQ(contentOf(moveAssigned), "abc");
    EXPECT_EQ(moved.getNBytes(), 0u); // NOLINT
}

TEST(SSimpleBuffer, SetDataReplacesTheContentEvenFromItself) {
    SSimpleBuffer buffer("0123456789", 10);
    buffer.setData(buffer.getData() + 2, 5);
    EXPECT_EQ(contentOf(buffer), "23456");
    buffer.setData("a much longer text than before", 30);
    EXPECT_EQ(contentOf(buffer), "a much longer text than before");
    buffer.clear();
    EXPECT_EQ(buffer.getNBytes(), 0u);
}

TEST(CopyStringN, CopiesAtMostWhatFitsAndTerminates) {
    struct Case {
        const char* name;
        const char* src;
        std::size_t n;
        std::size_t dstSize;
        const char* expected;
    };
    const Case cases[] = {
        {"all", "hello", 5, 16, "hello"},     {"fewer asked", "hello", 3, 16, "hel"},
        {"zero first", "hi", 10, 16, "hi"},   {"destination limits", "hello", 5, 4, "hel"},
        {"one byte room", "hello", 5, 1, ""}, {"null source", nullptr, 5, 16, ""},
    };
    for (const Case& c : cases) {
        char dst[16];
        std::memset(dst, '#', sizeof dst);
        CopyStringN(dst, c.dstSize, c.src, c.n);
        EXPECT_STREQ(dst, c.expected) << c.name;
        if (c.dstSize < sizeof dst) {
            EXPECT_EQ(dst[c.dstSize], '#') << c.name << ": wrote past the destination";
        }
    }
    char untouched[2] = {'#', '#'};
    CopyStringN(untouched, 0, "x", 1);
    EXPECT_EQ(untouched[0], '#');
}

} // namespace
