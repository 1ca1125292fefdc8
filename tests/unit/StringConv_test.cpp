// Number <-> text: the whole text must be a number that fits the target type; anything else
// answers false and leaves the value alone.
#include "Quillon400/StringConv.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <random>
#include <string>

namespace {

constexpr int kUnchanged = 77;

struct ParseCase {
    const char16_t* text;
    bool ok;
    long long value; // when ok
};

template <class T> void checkWide(const ParseCase& c) {
    T value = static_cast<T>(kUnchanged);
    const bool ok = SWCharStringConv::FromString(SWCharString(c.text), value, 10);
    const std::string shown = SWCharString(c.text).toUtf8();
    EXPECT_EQ(ok, c.ok) << "\"" << shown << "\"";
    EXPECT_EQ(static_cast<long long>(value), c.ok ? c.value : kUnchanged) << "\"" << shown << "\"";
}

TEST(SWCharStringConv, FromStringKeepsToTheRangeOfEachType) {
    const ParseCase int8Cases[] = {
        {u"127", true, 127}, {u"128", false, 0}, {u"-128", true, -128}, {u"-129", false, 0}};
    for (const ParseCase& c : int8Cases)
        checkWide<std::int8_t>(c);
    const ParseCase uint8Cases[] = {
        {u"255", true, 255}, {u"256", false, 0}, {u"-1", false, 0}, {u"-0", true, 0}};
    for (const ParseCase& c : uint8Cases)
        checkWide<std::uint8_t>(c);
    const ParseCase int16Cases[] = {
        {u"32767", true, 32767}, {u"32768", false, 0}, {u"-32768", true, -32768}, {u"-32769", false, 0}};
    for (const ParseCase& c : int16Cases)
        checkWide<std::int16_t>(c);
    const ParseCase uint16Cases[] = {{u"65535", true, 65535}, {u"65536", false, 0}, {u"-1", false, 0}};
    for (const ParseCase& c : uint16Cases)
        checkWide<std::uint16_t>(c);
    const ParseCase int32Cases[] = {{u"2147483647", true, 2147483647},
                                    {u"2147483648", false, 0},
                                    {u"-2147483648", true, -2147483648LL},
                                    {u"-2147483649", false, 0}};
    for (const ParseCase& c : int32Cases)
        checkWide<std::int32_t>(c);
    const ParseCase uint32Cases[] = {{u"4294967295", true, 4294967295LL}, {u"4294967296", false, 0}};
    for (const ParseCase& c : uint32Cases)
        checkWide<std::uint32_t>(c);
    const ParseCase int64Cases[] = {{u"9223372036854775807", true, std::numeric_limits<long long>::max()},
                                    {u"9223372036854775808", false, 0},
                                    {u"-9223372036854775808", true, std::numeric_limits<long long>::min()},
                                    {u"-9223372036854775809", false, 0},
                                    {u"18446744073709551616", false, 0},
                                    {u"99999999999999999999999", false, 0}};
    for (const ParseCase& c : int64Cases)
        checkWide<std::int64_t>(c);
}

TEST(SWCharStringConv, FromStringWantsTheWholeTextToBeANumber) {
    const ParseCase cases[] = {
        {u"0", true, 0},    {u"+7", true, 7},   {u"-7", true, -7},     {u"007", true, 7},
        {u"", false, 0},    {u"+", false, 0},   {u"-", false, 0},      {u" 1", false, 0},
        {u"1 ", false, 0},  {u"1a", false, 0},  {u"0x10", false, 0},   {u"1.5", false, 0},
        {u"--1", false, 0}, {u"+-1", false, 0}, {u"\u0661", false, 0}, {u"\uFF11", false, 0},
    };
    for (const ParseCase& c : cases)
        checkWide<std::int32_t>(c);
}

TEST(SWCharStringConv, FromStringRefusesABadRadix) {
    std::int32_t value = kUnchanged;
    EXPECT_FALSE(SWCharStringConv::FromString(SWCharString(u"1"), value, 1));
    EXPECT_FALSE(SWCharStringConv::FromString(SWCharString(u"1"), value, 37));
    EXPECT_EQ(value, kUnchanged);
    EXPECT_TRUE(SWCharStringConv::FromString(SWCharString(u"ff"), value, 16));
    EXPECT_EQ(value, 255);
    EXPECT_FALSE(SWCharStringConv::FromString(SWCharString(u"12"), value, 2));
}

TEST(StringConv, ToStringGivesDecimalTextThatReadsBack) {
    EXPECT_EQ(SWCharStringConv::ToString(0).toUtf8(), "0");
    EXPECT_EQ(SWCharStringConv::ToString(-1).toUtf8(), "-1");
    EXPECT_EQ(SWCharStringConv::ToString(std::numeric_limits<long long>::min()).toUtf8(),
              "-9223372036854775808");
    EXPECT_EQ(SAnsiStringConv::ToString(std::numeric_limits<long long>::max()).str(), "9223372036854775807");
    EXPECT_EQ(SAnsiStringConv::ToString(255, 16).str(), "ff");

    std::mt19937_64 rng(2024);
    for (int i = 0; i < 1000; ++i) {
        const auto number = static_cast<std::int64_t>(rng());
        std::int64_t wide = 0, narrow = 0;
        EXPECT_TRUE(SWCharStringConv::FromString(SWCharStringConv::ToString(number), wide, 10));
        EXPECT_TRUE(SAnsiStringConv::FromString(SAnsiStringConv::ToString(number), narrow, 10));
        EXPECT_EQ(wide, number);
        EXPECT_EQ(narrow, number);
    }
}

TEST(SAnsiStringConv, FromStringKeepsToTheRangeAndTheWholeText) {
    struct Case {
        const char* text;
        bool ok;
        std::int32_t value;
    };
    const Case cases[] = {{"2147483647", true, 2147483647},
                          {"2147483648", false, kUnchanged},
                          {"-2147483648", true, std::numeric_limits<std::int32_t>::min()},
                          {"12x", false, kUnchanged},
                          {"", false, kUnchanged}};
    for (const Case& c : cases) {
        std::int32_t value = kUnchanged;
        EXPECT_EQ(SAnsiStringConv::FromString(c.text, value, 10), c.ok) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
    }
    std::int64_t big = kUnchanged;
    EXPECT_TRUE(SAnsiStringConv::FromString("-9223372036854775808", big, 10));
    EXPECT_EQ(big, std::numeric_limits<std::int64_t>::min());
}

} // namespace
