// 16-bit text: building, appending, upper-casing (held against ICU's simple mappings) and
// comparing without case.
#include "Quillon400/SWCharString.h"
#include "TextDump.h"

#include <gtest/gtest.h>
#include <unicode/uchar.h>

#include <climits>
#include <map>

namespace {

TEST(SWCharString, BuildsAndAppends) {
    EXPECT_TRUE(SWCharString(static_cast<const char16_t*>(nullptr)).isEmpty());
    EXPECT_TRUE(SWCharString(nullptr, 3).isEmpty());
    EXPECT_EQ(SWCharString(u"abcdef", 3), SWCharString(u"abc"));

    SWCharString text(u"n=");
    text << 42 << u", " << SWCharString(u"m=") << INT_MIN << static_cast<const char16_t*>(nullptr);
    EXPECT_EQ(text.toUtf8(), "n=42, m=-2147483648");
    EXPECT_EQ(text.getNChars(), 19u);
    EXPECT_EQ(text.c_str()[text.getNChars()], u'\0');

    EXPECT_EQ((SWCharString(u"a") + SWCharString(u"b") + u"c").toUtf8(), "abc");
    SWCharString assigned;
    assigned = u"x";
    EXPECT_EQ(assigned.toUtf8(), "x");
    assigned = static_cast<const char16_t*>(nullptr);
    EXPECT_TRUE(assigned.isEmpty());
    EXPECT_EQ(SWCharString(u"\U0001F600").getNChars(), 2u) << "counts 16-bit units";
}

char16_t ourUpper(char16_t unit) {
    SWCharString text(std::u16string(1, unit));
    text.toUpper();
    return text[0];
}

// Never a wrong mapping: every unit maps to itself or to ICU's simple upper case; and in the
// blocks the mapping covers, it maps exactly like ICU.
TEST(SWCharString, ToUpperAgreesWithIcuSimpleMappings) {
    const std::pair<char16_t, char16_t> covered[] = {{0x0000, 0x0180}, {0x0386, 0x03CF}, {0x0400, 0x0530},
                                                     {0x0561, 0x0587}, {0x1E00, 0x1E96}, {0x1EA0, 0x1F00},
                                                     {0xFF21, 0xFF5B}};
    int wrong = 0;
    for (char32_t cp = 0; cp < 0x10000 && wrong < 10; ++cp) {
        if (cp >= 0xD800 && cp <= 0xDFFF)
            continue;
        const char16_t unit = static_cast<char16_t>(cp);
        const char32_t icu = static_cast<char32_t>(u_toupper(static_cast<UChar32>(cp)));
        const char16_t mine = ourUpper(unit);
        bool inCovered = false;
        for (const auto& range : covered)
            inCovered = inCovered || (unit >= range.first && unit < range.second);
        const bool ok =
            inCovered ? (icu > 0xFFFF ? mine == unit : mine == icu) : (mine == unit || mine == icu);
        if (!ok) {
            ++wrong;
            ADD_FAILURE() << std::hex << "U+" << unsigned(cp) << ": ours U+" << unsigned(mine) << ", ICU U+"
                          << unsigned(icu);
        }
    }
}

TEST(SWCharString, ToUpperChangesTheWholeText) {
    SWCharString text(u"select na\u00EFve, \u00FF, stra\u00DFe from t\u00E4");
    text.toUpper();
    EXPECT_EQ(dumpUnits(text.str()), dumpUnits(u"SELECT NA\u00CFVE, \u0178, STRA\u00DFE FROM T\u00C4"));
}

TEST(SWCharString, CompareNoCaseIsZeroOnlyForTextsEqualIgnoringCase) {
    struct Case {
        const char16_t* a;
        const char16_t* b;
        int sign;
    };
    const Case cases[] = {
        {u"abc", u"ABC", 0},
        {u"Table_1", u"tABLE_1", 0},
        {u"\u00E9t\u00E9", u"\u00C9T\u00C9", 0},
        {u"", u"", 0},
        {u"a", u"b", -1},
        {u"B", u"a", 1},
        {u"ab", u"abc", -1},
        {u"abc", u"AB", 1},
        {u"stra\u00DFe", u"STRASSE", 1},
        {u"\u03C3", u"\u03A3", 0},
        {u"\u0436", u"\u0416", 0},
        {u"a ", u"a", 1},
    };
    for (const Case& c : cases) {
        const SWCharString a(c.a), b(c.b);
        const int forward = a.compareNoCase(b), backward = b.compareNoCase(a);
        EXPECT_EQ((forward > 0) - (forward < 0), c.sign) << a.toUtf8() << " vs " << b.toUtf8();
        EXPECT_EQ((backward > 0) - (backward < 0), -c.sign) << b.toUtf8() << " vs " << a.toUtf8();
    }
}

TEST(SWCharStringCI, KeysEqualIgnoringCaseAreOneKey) {
    std::map<SWCharStringCI, int> columns;
    columns[SWCharString(u"Name")] = 1;
    columns[SWCharString(u"NAME")] = 2;
    columns[SWCharString(u"id")] = 3;
    ASSERT_EQ(columns.size(), 2u);
    EXPECT_EQ(columns.at(SWCharString(u"name")), 2);
    EXPECT_EQ(columns.begin()->first.str().toUtf8(), "id");
}

} // namespace
