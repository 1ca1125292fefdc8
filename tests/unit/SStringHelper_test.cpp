// Text helpers: replacing every occurrence left to right, and splitting into words.
#include "AssertCapture.h"
#include "Quillon400/SStringHelper.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(SStringHelper, ReplaceSubStringReplacesEveryOccurrenceOnce) {
    struct Case {
        const char16_t* text;
        const char16_t* from;
        const char16_t* to;
        const char16_t* expected;
        std::size_t count;
    };
    const Case cases[] = {
        {u"a.b.c", u".", u"::", u"a::b::c", 2},
        {u"O'Brien's", u"'", u"''", u"O''Brien''s", 2},
        {u"aaa", u"aa", u"b", u"ba", 1},
        {u"xx", u"x", u"xx", u"xxxx", 2},
        {u"abc", u"abc", u"", u"", 1},
        {u"abc", u"x", u"y", u"abc", 0},
        {u"", u"x", u"y", u"", 0},
        {u"\u00E9t\u00E9", u"\u00E9", u"e", u"ete", 2},
    };
    for (const Case& c : cases) {
        SWCharString text(c.text);
        const std::size_t count =
            SStringHelper::replaceSubString(text, SWCharString(c.from), SWCharString(c.to));
        EXPECT_EQ(text.toUtf8(), SWCharString(c.expected).toUtf8()) << SWCharString(c.text).toUtf8();
        EXPECT_EQ(count, c.count) << SWCharString(c.text).toUtf8();
    }
}

TEST(SStringHelper, ReplacingAnEmptyTextIsReportedAndChangesNothing) {
    AssertCapture capture;
    SWCharString text(u"abc");
    EXPECT_EQ(SStringHelper::replaceSubString(text, SWCharString(), SWCharString(u"x")), 0u);
    EXPECT_EQ(text, SWCharString(u"abc"));
    EXPECT_TRUE(capture.has("!from.isEmpty()")) << capture.describe();
}

std::vector<std::string> wordsOf(const SIArray<SWCharString>& words) {
    std::vector<std::string> texts;
    for (std::size_t i = 0; i < words.GetSize(); ++i)
        texts.push_back(words.GetAt(i).toUtf8());
    return texts;
}

TEST(SStringHelper, MakeWordsSplitsAtAnySeparator) {
    struct Case {
        const char16_t* text;
        const char16_t* separators;
        bool keepEmpty;
        bool trim;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {u"a,b,c", u",", false, false, {"a", "b", "c"}},
        {u"abc", u",", false, false, {"abc"}},
        {u"", u",", true, false, {}},
        {u"a,,b", u",", false, false, {"a", "b"}},
        {u"a,,b", u",", true, false, {"a", "", "b"}},
        {u",a,", u",", false, false, {"a"}},
        {u",a,", u",", true, false, {"", "a", ""}},
        {u" a , b ", u",", false, false, {" a ", " b "}},
        {u" a , b ", u",", false, true, {"a", "b"}},
        {u"a, ,b", u",", true, true, {"a", "", "b"}},
        {u"a, ,b", u",", false, true, {"a", "b"}},
        {u"a b;c", u" ;", false, false, {"a", "b", "c"}},
        {u"x\t\ny", u",", false, true, {"x\t\ny"}},
    };
    for (const Case& c : cases) {
        SIArray<SWCharString> words;
        SStringHelper::makeWords(SWCharString(c.text), words, SWCharString(c.separators), c.keepEmpty,
                                 c.trim);
        EXPECT_EQ(wordsOf(words), c.expected)
            << "\"" << SWCharString(c.text).toUtf8() << "\" keepEmpty " << c.keepEmpty << " trim " << c.trim;
    }
}

TEST(SStringHelper, MakeWordsAppendsToTheWordsAlreadyThere) {
    SIArray<SWCharString> words{SWCharString(u"first")};
    SStringHelper::makeWords(SWCharString(u"b c"), words, SWCharString(u" "), false, false);
    EXPECT_EQ(wordsOf(words), (std::vector<std::string>{"first", "b", "c"}));
}

} // namespace
