// Assertions: the handler gets the condition and message texts, reports never stop the
// program, and a host can turn them off or go back to the default handler.
#include "AssertCapture.h"
#include "Quillon400/Assert.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

TEST(Assert, HandlerGetsConditionTextFileAndLine) {
    AssertCapture capture;
    const SWCharString table;
    const int line = __LINE__ + 1;
    Q_ASSERT(!table.isEmpty());
    ASSERT_EQ(capture.reports().size(), 1u) << capture.describe();
    EXPECT_EQ(capture.reports()[0].condition, "!table.isEmpty()");
    EXPECT_FALSE(capture.reports()[0].hasMessage);
    EXPECT_EQ(capture.reports()[0].file, __FILE__);
    EXPECT_EQ(capture.reports()[0].line, line);
}

TEST(Assert, HandlerGetsMessagesOfBothKinds) {
    AssertCapture capture;
    const int columns = 0;
    Q_ASSERT_MSG(columns > 0, SWCharString(u"no column \u00E9"));
    Q_ASSERT_MSG(columns > 1, "narrow message");
    SAssert("f.cpp", 3, "direct");
    EXPECT_TRUE(capture.has("columns > 0", "no column \xC3\xA9")) << capture.describe();
    EXPECT_TRUE(capture.has("columns > 1", "narrow message")) << capture.describe();
    ASSERT_EQ(capture.reports().size(), 3u) << capture.describe();
    EXPECT_FALSE(capture.reports()[2].hasMessage);
}

TEST(Assert, TrueConditionReportsNothing) {
    AssertCapture capture;
    Q_ASSERT(1 + 1 == 2);
    EXPECT_TRUE(capture.reports().empty()) << capture.describe();
}

TEST(Assert, ReportsCanBeTurnedOff) {
    AssertCapture capture;
    EXPECT_TRUE(ShouldAssert());
    SetAssertEnabled(false);
    EXPECT_FALSE(ShouldAssert());
    Q_ASSERT(false);
    SAssert(__FILE__, __LINE__, "called directly");
    SetAssertEnabled(true);
    EXPECT_TRUE(capture.reports().empty()) << capture.describe();
    Q_ASSERT(false);
    EXPECT_EQ(capture.reports().size(), 1u);
}

TEST(Assert, DefaultHandlerWritesOneLineToStandardError) {
    {
        AssertCapture capture; // installs, then restores the default when it goes
    }
    ::testing::internal::CaptureStderr();
    SAssert("site.cpp", 42, "m_hpError != nullptr", "no error handle");
    SAssert("site.cpp", 43, "pos > 0");
    EXPECT_EQ(
        ::testing::internal::GetCapturedStderr(),
        "[assert] site.cpp:42: m_hpError != nullptr (no error handle)\n[assert] site.cpp:43: pos > 0\n");
}

TEST(Assert, ReportsFromManyThreadsAllReachTheHandler) {
    std::atomic<int> count{0};
    SetAssertHandler([](const char*, int, const char*, const char*,
                        void* context) { static_cast<std::atomic<int>*>(context)->fetch_add(1); },
                     &count);
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([] {
            for (int i = 0; i < 1000; ++i)
                Q_ASSERT(i < 0);
        });
    for (std::thread& thread : threads)
        thread.join();
    SetAssertHandler(nullptr, nullptr);
    EXPECT_EQ(count.load(), 8000);
}

} // namespace
