// The UTF-8 <-> UTF-16 conversions, held against ICU on edge inputs and on seeded random texts,
// and the strict forms (copyFrom) that refuse what the replacing forms replace.
//
// Replacement policy: one U+FFFD per lone surrogate and per maximal subpart of an ill-formed
// UTF-8 sequence. ICU's u_strFromUTF8WithSub / u_strToUTF8WithSub follow the same policy, so
// every case below expects ICU's result exactly; there is no known difference.
#include "Quillon400/MBCSCodesetConverter.h"
#include "Quillon400/SAnsiString.h"
#include "Quillon400/SWCharString.h"
#include "TextDump.h"

#include <gtest/gtest.h>
#include <unicode/ustring.h>

#include <random>
#include <string>
#include <vector>

namespace {

struct IcuResult {
    std::u16string text;
    std::string bytes;
    int substitutions = 0;
};

IcuResult icuFromUtf8(const std::string& bytes) {
    IcuResult r;
    r.text.assign(bytes.size() + 1, u'\0');
    UErrorCode error = U_ZERO_ERROR;
    int32_t length = 0;
    u_strFromUTF8WithSub(r.text.data(), static_cast<int32_t>(r.text.size()), &length, bytes.data(),
                         static_cast<int32_t>(bytes.size()), 0xFFFD, &r.substitutions, &error);
    EXPECT_TRUE(U_SUCCESS(error)) << u_errorName(error);
    r.text.resize(static_cast<std::size_t>(length));
    return r;
}

IcuResult icuToUtf8(const std::u16string& text) {
    IcuResult r;
    r.bytes.assign(3 * text.size() + 1, '\0');
    UErrorCode error = U_ZERO_ERROR;
    int32_t length = 0;
    u_strToUTF8WithSub(r.bytes.data(), static_cast<int32_t>(r.bytes.size()), &length, text.data(),
                       static_cast<int32_t>(text.size()), 0xFFFD, &r.substitutions, &error);
    EXPECT_TRUE(U_SUCCESS(error)) << u_errorName(error);
    r.bytes.resize(static_cast<std::size_t>(length));
    return r;
}

std::u16string ours(const std::string& bytes) {
    std::u16string out = u"stale";
    Utf8ToUtf16Replacing(bytes.data(), bytes.size(), out);
    return out;
}

std::string ours(const std::u16string& text) {
    std::string out = "stale";
    Utf16ToUtf8Replacing(text.data(), text.size(), out);
    return out;
}

// Checks one UTF-8 input: the replacing result against ICU, the strict result against ICU's
// verdict, and copyFrom against the strict result.

void checkUtf8(const std::string& bytes) {
    const IcuResult icu = icuFromUtf8(bytes);
    const std::u16string replaced = ours(bytes);
    EXPECT_EQ(dumpUnits(replaced), dumpUnits(icu.text)) << "input " << dumpBytes(bytes);

    std::u16string strict = u"kept";
    const bool valid = Utf8ToUtf16Strict(bytes.data(), bytes.size(), strict);
    EXPECT_EQ(valid, icu.substitutions == 0) << "input " << dumpBytes(bytes);
    EXPECT_EQ(dumpUnits(strict), dumpUnits(valid ? icu.text : u"kept")) << "input " << dumpBytes(bytes);

    SWCharString target(u"kept");
    EXPECT_EQ(target.copyFrom(bytes.data(), bytes.size()), valid) << "input " << dumpBytes(bytes);
    EXPECT_EQ(dumpUnits(target.str()), dumpUnits(valid ? icu.text : u"kept")) << "input " << dumpBytes(bytes);
}

void checkUtf16(const std::u16string& text) {
    const IcuResult icu = icuToUtf8(text);
    EXPECT_EQ(dumpBytes(ours(text)), dumpBytes(icu.bytes)) << "input " << dumpUnits(text);

    std::string strict = "kept";
    const bool valid = Utf16ToUtf8Strict(text.data(), text.size(), strict);
    EXPECT_EQ(valid, icu.substitutions == 0) << "input " << dumpUnits(text);
    EXPECT_EQ(dumpBytes(strict), dumpBytes(valid ? icu.bytes : "kept")) << "input " << dumpUnits(text);

    SAnsiString target("kept");
    EXPECT_EQ(target.copyFrom(SWCharString(text)), valid) << "input " << dumpUnits(text);
    EXPECT_EQ(dumpBytes(target.str()), dumpBytes(valid ? icu.bytes : "kept")) << "input " << dumpUnits(text);
}

struct Utf8Case {
    const char* name;
    std::string bytes;
    std::u16string expected;
};

// Expected results written out, so that the table documents the policy by itself.
const std::vector<Utf8Case>& utf8Cases() {
    static const std::vector<Utf8Case> cases = {
        {"empty", "", u""},
        {"ascii", "Hello, world", u"Hello, world"},
        {"embedded zero", std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
        {"two bytes", "\xC3\xA9", u"\u00E9"},
        {"smallest two bytes", "\xC2\x80", u"\u0080"},
        {"three bytes", "\xE2\x82\xAC", u"\u20AC"},
        {"smallest three bytes", "\xE0\xA0\x80", u"\u0800"},
        {"last before surrogates", "\xED\x9F\xBF", u"\uD7FF"},
        {"first after surrogates", "\xEE\x80\x80", u"\uE000"},
        {"U+FFFF", "\xEF\xBF\xBF", u"\uFFFF"},
        {"four bytes", "\xF0\x9F\x98\x80", u"\U0001F600"},
        {"smallest four bytes", "\xF0\x90\x80\x80", u"\U00010000"},
        {"U+10FFFF", "\xF4\x8F\xBF\xBF", u"\U0010FFFF"},
        {"mixed", "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80z", u"a\u00E9\u20AC\U0001F600z"},
        {"overlong slash C0", "\xC0\xAF", u"\uFFFD\uFFFD"},
        {"overlong C1", "\xC1\xBF", u"\uFFFD\uFFFD"},
        {"overlong three bytes", "\xE0\x80\xAF", u"\uFFFD\uFFFD\uFFFD"},
        {"overlong four bytes", "\xF0\x80\x80\xAF", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"surrogate encoded", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
        {"surrogate pair encoded", "\xED\xA0\xBD\xED\xB8\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"above U+10FFFF", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"lead F5", "\xF5\x80\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"five-byte form", "\xF8\x88\x80\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"FE and FF", "\xFE\xFF", u"\uFFFD\uFFFD"},
        {"lone continuation", "\x80", u"\uFFFD"},
        {"two continuations", "\xBF\x80", u"\uFFFD\uFFFD"},
        {"truncated two bytes", "\xC3", u"\uFFFD"},
        {"truncated three bytes", "\xE2\x82", u"\uFFFD"},
        {"truncated four bytes", "\xF0\x9F\x98", u"\uFFFD"},
        {"truncated inside text", "a\xE2\x82z", u"a\uFFFDz"},
        {"truncated then lead", "\xF0\x9F\xC3\xA9", u"\uFFFD\u00E9"},
        {"maximal subparts", "\x61\xF1\x80\x80\xE1\x80\xC2\x62\x80\x63\x80\xBF\x64",
         u"a\uFFFD\uFFFD\uFFFDb\uFFFDc\uFFFD\uFFFDd"},
        {"invalid inside an ascii word", "abcdefg\xFFhijklmnopqrs", u"abcdefg\uFFFDhijklmnopqrs"},
        {"two bytes across a word end", "abcdefg\xC3\xA9hijklmnop", u"abcdefg\u00E9hijklmnop"},
    };
    return cases;
}

TEST(Utf8ToUtf16, EdgeCasesGiveTheDocumentedTextAndMatchIcu) {
    for (const Utf8Case& c : utf8Cases()) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(dumpUnits(ours(c.bytes)), dumpUnits(c.expected));
        checkUtf8(c.bytes);
    }
}

struct Utf16Case {
    const char* name;
    std::u16string text;
    std::string expected;
};

TEST(Utf16ToUtf8, EdgeCasesGiveTheDocumentedBytesAndMatchIcu) {
    const std::vector<Utf16Case> cases = {
        {"empty", u"", ""},
        {"ascii", u"SELECT 1 FROM DUAL", "SELECT 1 FROM DUAL"},
        {"embedded zero", std::u16string(u"a\0b", 3), std::string("a\0b", 3)},
        {"U+007F", u"\u007F", "\x7F"},
        {"U+0080", u"\u0080", "\xC2\x80"},
        {"two bytes", u"\u00E9", "\xC3\xA9"},
        {"U+07FF", u"\u07FF", "\xDF\xBF"},
        {"three bytes", u"\u20AC", "\xE2\x82\xAC"},
        {"U+D7FF", u"\uD7FF", "\xED\x9F\xBF"},
        {"U+E000", u"\uE000", "\xEE\x80\x80"},
        {"U+FFFF", u"\uFFFF", "\xEF\xBF\xBF"},
        {"surrogate pair", u"\U0001F600", "\xF0\x9F\x98\x80"},
        {"U+10FFFF", u"\U0010FFFF", "\xF4\x8F\xBF\xBF"},
        {"lone high at end", std::u16string(u"a") + char16_t(0xD83D), "a\xEF\xBF\xBD"},
        {"lone low", std::u16string(1, char16_t(0xDE00)), "\xEF\xBF\xBD"},
        {"high then high then low", std::u16string{char16_t(0xD83D), char16_t(0xD83D), char16_t(0xDE00)},
         "\xEF\xBF\xBD\xF0\x9F\x98\x80"},
        {"low then high", std::u16string{char16_t(0xDE00), char16_t(0xD83D)}, "\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"non-ascii inside a word", u"abc\u00E9defghij",
         "abc\xC3\xA9"
         "defghij"},
    };
    for (const Utf16Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(dumpBytes(ours(c.text)), dumpBytes(c.expected));
        checkUtf16(c.text);
    }
}

// Every length and every position of one non-ASCII or invalid unit in an ASCII text, so that
// each way in and out of the word-at-a-time path is taken.
TEST(Utf8ToUtf16, OneSpecialSequenceAtEveryPositionOfAsciiText) {
    const std::vector<std::string> specials = {"\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80", "\xFF",
                                               "\xE2\x82"};
    for (std::size_t length = 0; length <= 40; ++length)
        for (std::size_t at = 0; at <= length; ++at)
            for (const std::string& special : specials) {
                std::string bytes;
                for (std::size_t i = 0; i < length; ++i)
                    bytes += static_cast<char>('a' + i % 26);
                bytes.insert(at, special);
                checkUtf8(bytes);
            }
}

TEST(Utf16ToUtf8, OneSpecialUnitAtEveryPositionOfAsciiText) {
    const std::vector<std::u16string> specials = {u"\u00E9", u"\u20AC", u"\U0001F600",
                                                  std::u16string(1, char16_t(0xD800)), u"\u0080"};
    for (std::size_t length = 0; length <= 40; ++length)
        for (std::size_t at = 0; at <= length; ++at)
            for (const std::u16string& special : specials) {
                std::u16string text;
                for (std::size_t i = 0; i < length; ++i)
                    text += static_cast<char16_t>(u'A' + i % 26);
                text.insert(at, special);
                checkUtf16(text);
            }
}

void appendUtf8(char32_t cp, std::string& out) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Random UTF-8: mostly well-formed pieces (ASCII runs and characters of every length), with
// junk bytes, truncated sequences and encoded surrogates mixed in.
std::string randomUtf8(std::mt19937& rng) {
    std::uniform_int_distribution<int> pieces(0, 24), kind(0, 9);
    std::string bytes;
    for (int n = pieces(rng); n > 0; --n) {
        switch (kind(rng)) {
        case 0:
        case 1:
        case 2: {
            const int run = std::uniform_int_distribution<int>(1, 20)(rng);
            for (int i = 0; i < run; ++i)
                bytes += static_cast<char>(std::uniform_int_distribution<int>(0, 0x7F)(rng));
            break;
        }
        case 3:
            appendUtf8(std::uniform_int_distribution<char32_t>(0x80, 0x7FF)(rng), bytes);
            break;
        case 4: {
            char32_t cp = std::uniform_int_distribution<char32_t>(0x800, 0xFFFF)(rng);
            appendUtf8(cp, bytes); // surrogates included on purpose: they are encoded ill-formed
            break;
        }
        case 5:
            appendUtf8(std::uniform_int_distribution<char32_t>(0x10000, 0x10FFFF)(rng), bytes);
            break;
        case 6:
            bytes += static_cast<char>(std::uniform_int_distribution<int>(0x80, 0xFF)(rng));
            break;
        case 7: {
            std::string whole;
            appendUtf8(std::uniform_int_distribution<char32_t>(0x80, 0x10FFFF)(rng), whole);
            whole.pop_back();
            bytes += whole;
            break;
        }
        default:
            appendUtf8(std::uniform_int_distribution<char32_t>(0x20, 0x7E)(rng), bytes);
        }
    }
    return bytes;
}

std::u16string randomUtf16(std::mt19937& rng) {
    std::uniform_int_distribution<int> pieces(0, 24), kind(0, 6);
    std::u16string text;
    for (int n = pieces(rng); n > 0; --n) {
        switch (kind(rng)) {
        case 0:
        case 1: {
            const int run = std::uniform_int_distribution<int>(1, 20)(rng);
            for (int i = 0; i < run; ++i)
                text += static_cast<char16_t>(std::uniform_int_distribution<int>(0, 0x7F)(rng));
            break;
        }
        case 2:
            text += static_cast<char16_t>(std::uniform_int_distribution<int>(0x80, 0x7FF)(rng));
            break;
        case 3:
            text += static_cast<char16_t>(std::uniform_int_distribution<int>(0x800, 0xFFFF)(rng));
            break;
        case 4: {
            const char32_t cp = std::uniform_int_distribution<char32_t>(0x10000, 0x10FFFF)(rng) - 0x10000;
            text += static_cast<char16_t>(0xD800 + (cp >> 10));
            text += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
            break;
        }
        default:
            text += static_cast<char16_t>(std::uniform_int_distribution<int>(0xD800, 0xDFFF)(rng));
        }
    }
    return text;
}

TEST(Utf8ToUtf16, SeededRandomTextsMatchIcu) {
    for (unsigned seed = 1; seed <= 3000; ++seed) {
        std::mt19937 rng(seed);
        SCOPED_TRACE("seed " + std::to_string(seed));
        checkUtf8(randomUtf8(rng));
        if (HasFailure())
            return;
    }
}

TEST(Utf16ToUtf8, SeededRandomTextsMatchIcu) {
    for (unsigned seed = 1; seed <= 3000; ++seed) {
        std::mt19937 rng(seed);
        SCOPED_TRACE("seed " + std::to_string(seed));
        checkUtf16(randomUtf16(rng));
        if (HasFailure())
            return;
    }
}

// Dense multi-byte texts: runs of characters of every length with few ASCII bytes between them,
// and now and then a fault (a stray or missing continuation byte, an overlong or surrogate form,
// a lone surrogate), so that the block-at-a-time paths meet every kind of sequence at every
// offset of a block, and hand over to the careful route and back.
// A character of U+0800..U+FFFF that is not a surrogate.
char32_t bmpAboveU800(std::mt19937& rng) {
    const char32_t cp = std::uniform_int_distribution<char32_t>(0x800, 0xF7FF)(rng);
    return cp < 0xD800 ? cp : cp + 0x800;
}

std::string denseUtf8(std::mt19937& rng) {
    std::uniform_int_distribution<int> length(0, 300), kind(0, 99);
    static const char* const faults[] = {"\x80",
                                         "\xBF",
                                         "\xC3",
                                         "\xE4\xB8",
                                         "\xF0\x9F\x98",
                                         "\xC0\xAF",
                                         "\xC1\x81",
                                         "\xE0\x80\x80",
                                         "\xED\xA0\x80",
                                         "\xF4\x90\x80\x80",
                                         "\xF0\x8F\xBF\xBF",
                                         "\xF5\x80\x80\x80",
                                         "\xF8",
                                         "\xFF"};
    std::string bytes;
    for (int n = length(rng); n > 0; --n) {
        const int k = kind(rng);
        if (k < 15)
            bytes += static_cast<char>(std::uniform_int_distribution<int>(0x20, 0x7E)(rng));
        else if (k < 55)
            appendUtf8(std::uniform_int_distribution<char32_t>(0x80, 0x7FF)(rng), bytes);
        else if (k < 85)
            appendUtf8(bmpAboveU800(rng), bytes);
        else if (k < 97)
            appendUtf8(std::uniform_int_distribution<char32_t>(0x10000, 0x10FFFF)(rng), bytes);
        else
            bytes += faults[std::uniform_int_distribution<std::size_t>(0, std::size(faults) - 1)(rng)];
    }
    return bytes;
}

std::u16string denseUtf16(std::mt19937& rng) {
    std::uniform_int_distribution<int> length(0, 300), kind(0, 99);
    std::u16string text;
    for (int n = length(rng); n > 0; --n) {
        const int k = kind(rng);
        if (k < 15) {
            text += static_cast<char16_t>(std::uniform_int_distribution<int>(0x20, 0x7E)(rng));
        } else if (k < 55) {
            text += static_cast<char16_t>(std::uniform_int_distribution<int>(0x80, 0x7FF)(rng));
        } else if (k < 85) {
            text += static_cast<char16_t>(bmpAboveU800(rng));
        } else if (k < 97) {
            const char32_t cp = std::uniform_int_distribution<char32_t>(0x10000, 0x10FFFF)(rng) - 0x10000;
            text += static_cast<char16_t>(0xD800 + (cp >> 10));
            text += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        } else {
            text += static_cast<char16_t>(std::uniform_int_distribution<int>(0xD800, 0xDFFF)(rng));
        }
    }
    return text;
}

TEST(Utf8ToUtf16, SeededDenseMultiByteTextsMatchIcu) {
    for (unsigned seed = 1; seed <= 3000; ++seed) {
        std::mt19937 rng(seed);
        SCOPED_TRACE("seed " + std::to_string(seed));
        checkUtf8(denseUtf8(rng));
        if (HasFailure())
            return;
    }
}

TEST(Utf16ToUtf8, SeededDenseMultiByteTextsMatchIcu) {
    for (unsigned seed = 1; seed <= 3000; ++seed) {
        std::mt19937 rng(seed);
        SCOPED_TRACE("seed " + std::to_string(seed));
        checkUtf16(denseUtf16(rng));
        if (HasFailure())
            return;
    }
}

TEST(Utf, ValidTextsRoundTrip) {
    for (unsigned seed = 1; seed <= 500; ++seed) {
        std::mt19937 rng(seed);
        std::u16string text = randomUtf16(rng);
        std::string bytes = ours(text);
        std::u16string back = ours(bytes);
        // Only lone surrogates are lost, as U+FFFD; everything else comes back unchanged.
        std::string again = ours(back);
        EXPECT_EQ(dumpBytes(again), dumpBytes(bytes)) << "seed " << seed;
    }
}

TEST(MBCSCodesetConverter, ToClientCodesetGivesTerminatedBytes) {
    const SSimpleBuffer bytes = MBCSCodesetConverter::TToExplicitCodeset(SWCharString(u"caf\u00E9"), 1);
    ASSERT_EQ(bytes.getNBytes(), 5u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.getData()), 5), "caf\xC3\xA9");
    EXPECT_EQ(bytes.getData()[5], 0) << "a zero byte follows the converted bytes";

    const SSimpleBuffer empty = MBCSCodesetConverter::TToExplicitCodeset(SWCharString(), 1);
    EXPECT_EQ(empty.getNBytes(), 0u);
    ASSERT_NE(empty.getData(), nullptr);
    EXPECT_EQ(empty.getData()[0], 0);
}

TEST(MBCSCodesetConverter, ToClientCodesetReplacesLoneSurrogates) {
    const std::u16string text{u'a', char16_t(0xDC00), u'b'};
    SSimpleBuffer bytes;
    MBCSCodesetConverter::TToExplicitCodeset(text.data(), text.size(), 1, bytes);
    EXPECT_EQ(dumpBytes(std::string(reinterpret_cast<const char*>(bytes.getData()), bytes.getNBytes())),
              dumpBytes("a\xEF\xBF\xBD"
                        "b"));
}

TEST(MBCSCodesetConverter, FromClientCodesetReadsTerminatedOrCountedBytes) {
    const unsigned char terminated[] = "x\xE2\x82\xAC\0ignored";
    EXPECT_EQ(dumpUnits(MBCSCodesetConverter::ExplicitCodesetToT(terminated, 1).str()),
              dumpUnits(u"x\u20AC"));
    EXPECT_EQ(dumpUnits(MBCSCodesetConverter::ExplicitCodesetToT(terminated, 3, 1).str()),
              dumpUnits(u"x\uFFFD"))
        << "a sequence cut by the count is replaced";
    EXPECT_TRUE(MBCSCodesetConverter::ExplicitCodesetToT(nullptr, 1).isEmpty());

    SWCharString reused(u"previous text that is longer");
    MBCSCodesetConverter::ExplicitCodesetToT(terminated, 4, 1, reused);
    EXPECT_EQ(dumpUnits(reused.str()), dumpUnits(u"x\u20AC"));
}

TEST(MBCSCodesetConverter, EdgeCasesRoundTripThroughTheConverterLikeTheFunctions) {
    for (const Utf8Case& c : utf8Cases()) {
        SCOPED_TRACE(c.name);
        const SWCharString text = MBCSCodesetConverter::ExplicitCodesetToT(
            reinterpret_cast<const unsigned char*>(c.bytes.data()), c.bytes.size(), 1);
        EXPECT_EQ(dumpUnits(text.str()), dumpUnits(c.expected));
    }
}

TEST(TextConversion, CopyFromRefusesInvalidTextAndKeepsTheOldValue) {
    SWCharString wide(u"old");
    EXPECT_FALSE(wide.copyFrom("ab\xC3"));
    EXPECT_EQ(wide, SWCharString(u"old"));
    EXPECT_TRUE(wide.copyFrom("caf\xC3\xA9"));
    EXPECT_EQ(wide, SWCharString(u"caf\u00E9"));
    EXPECT_TRUE(wide.copyFrom(nullptr));
    EXPECT_TRUE(wide.isEmpty());

    SAnsiString narrow("old");
    const char16_t loneSurrogate[] = {u'a', char16_t(0xD800), 0};
    EXPECT_FALSE(narrow.copyFrom(loneSurrogate));
    EXPECT_EQ(narrow, SAnsiString("old"));
    EXPECT_TRUE(narrow.copyFrom(u"\u20AC"));
    EXPECT_EQ(narrow, SAnsiString("\xE2\x82\xAC"));
}

TEST(TextConversion, AppendingUtf8AndToUtf8Replace) {
    SWCharString text(u"a");
    text << "\xC3\xA9"
         << "\xFF" << static_cast<const char*>(nullptr);
    EXPECT_EQ(dumpUnits(text.str()), dumpUnits(u"a\u00E9\uFFFD"));
    const SWCharString lone(std::u16string{u'x', char16_t(0xDBFF)});
    EXPECT_EQ(dumpBytes(lone.toUtf8()), dumpBytes("x\xEF\xBF\xBD"));
}

} // namespace
