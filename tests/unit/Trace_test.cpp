// Tracing: off by default, switched on by the host, filling "%1"/"%2", and the sink that gets
// one filled UTF-8 line per call.
#include "Quillon400/Trace.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct TraceLine {
    int level;
    std::string file;
    int line;
    std::string message;
};

class TraceTest : public ::testing::Test {
protected:
    void TearDown() override {
        SetTraceSink(nullptr, nullptr);
        SetTraceEnabled(false);
    }
    void captureLines() { SetTraceSink(&TraceTest::record, &m_lines); }

    static void record(int level, const char* file, int line, const char* message, void* context) {
        static_cast<std::vector<TraceLine>*>(context)->push_back({level, file, line, message});
    }

    std::vector<TraceLine> m_lines;
};

TEST_F(TraceTest, IsOffByDefaultAndTracesLevelZeroOnceTurnedOn) {
    EXPECT_TRUE(g_traceIsOff);
    EXPECT_FALSE(ShouldTrace_slowpath(0, __FILE__, __LINE__));

    SetTraceEnabled(true);
    EXPECT_FALSE(g_traceIsOff);
    EXPECT_TRUE(ShouldTrace_slowpath(0, __FILE__, __LINE__));
    EXPECT_FALSE(ShouldTrace_slowpath(1, __FILE__, __LINE__)) << "finer levels are not traced";

    SetTraceEnabled(false);
    EXPECT_TRUE(g_traceIsOff);
    EXPECT_FALSE(ShouldTrace_slowpath(0, __FILE__, __LINE__));
}

TEST_F(TraceTest, SiteWritesNothingWhileTracingIsOff) {
    captureLines();
    Q_TRACE(0, "Prepare: SQL: %1", STraceParameter("SELECT 1"));
    EXPECT_TRUE(m_lines.empty());
}

TEST_F(TraceTest, SinkGetsTheFilledTextWithLevelFileAndLine) {
    captureLines();
    SetTraceEnabled(true);
    const SWCharString sql(u"SELECT * FROM T WHERE N = '\u00E9'");
    const int line = __LINE__ + 1;
    Q_TRACE(0, "Prepare: SQL: %1", STraceParameter(sql));
    STraceObj(0, "other.cpp", 7, 2)(SWCharString(u"Prepared statement Execute"));

    ASSERT_EQ(m_lines.size(), 2u);
    EXPECT_EQ(m_lines[0].level, 0);
    EXPECT_EQ(m_lines[0].file, __FILE__);
    EXPECT_EQ(m_lines[0].line, line);
    EXPECT_EQ(m_lines[0].message, "Prepare: SQL: SELECT * FROM T WHERE N = '\xC3\xA9'");
    EXPECT_EQ(m_lines[1].file, "other.cpp");
    EXPECT_EQ(m_lines[1].line, 7);
    EXPECT_EQ(m_lines[1].message, "Prepared statement Execute");
}

TEST_F(TraceTest, DefaultSinkWritesOneLineToStandardError) {
    SetTraceEnabled(true);
    SetTraceSink(&TraceTest::record, &m_lines);
    SetTraceSink(nullptr, nullptr); // back to the default
    ::testing::internal::CaptureStderr();
    STraceObj(0, "site.cpp", 12, 2)("rows: %1, columns: %2", STraceParameter(3), STraceParameter(4L));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "[trace] site.cpp:12 rows: 3, columns: 4\n");
    EXPECT_TRUE(m_lines.empty());
}

struct FillCase {
    const char* name;
    const char16_t* text;
    int nParameters;
    const char16_t* expected;
};

TEST(STraceHelper, FillsNumberedPlaceholders) {
    const STraceParameter p1(u"one"), p2(u"two");
    const FillCase cases[] = {
        {"no placeholder", u"plain text", 2, u"plain text"},
        {"first", u"SQL: %1", 1, u"SQL: one"},
        {"both", u"%1 and %2", 2, u"one and two"},
        {"reversed", u"%2 before %1", 2, u"two before one"},
        {"repeated", u"%1%1-%2%2", 2, u"oneone-twotwo"},
        {"missing first", u"value %1", 0, u"value %1"},
        {"missing second", u"%1 %2", 1, u"one %2"},
        {"other number", u"%3 %0 %1", 2, u"%3 %0 one"},
        {"lone percent", u"100% of %", 2, u"100% of %"},
        {"percent before placeholder", u"%%1", 1, u"%one"},
        {"empty", u"", 2, u""},
    };
    for (const FillCase& c : cases) {
        SCOPED_TRACE(c.name);
        const SWCharString text(c.text);
        const SWCharString filled = c.nParameters == 0   ? STraceHelper(text)
                                    : c.nParameters == 1 ? STraceHelper(text, p1)
                                                         : STraceHelper(text, p1, p2);
        EXPECT_EQ(filled.toUtf8(), SWCharString(c.expected).toUtf8());
    }
}

TEST(STraceHelper, DoesNotFillPlaceholdersInsideParameters) {
    EXPECT_EQ(STraceHelper(u"[%1]", STraceParameter(u"%2"), STraceParameter(u"x")).toUtf8(), "[%2]");
}

TEST(STraceParameter, HoldsTextOfEveryKind) {
    EXPECT_EQ(STraceParameter(-42).text().toUtf8(), "-42");
    EXPECT_EQ(STraceParameter(1234567890123L).text().toUtf8(), "1234567890123");
    EXPECT_EQ(STraceParameter("caf\xC3\xA9").text(), SWCharString(u"caf\u00E9"));
    EXPECT_EQ(STraceParameter(static_cast<const char*>(nullptr)).text().toUtf8(), "");
    EXPECT_EQ(STraceParameter(SWCharString(u"w")).text().toUtf8(), "w");
}

} // namespace
