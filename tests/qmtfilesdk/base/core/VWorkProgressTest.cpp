#include "base/core/VWorkProgress.h"

#include "base/core/VProgress.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The percentages passed on to the thread's progress object.
struct WorkPercents : VProgress
{
    bool SetProgressInfo(const char* title, const char* value, int percent) override
    {
        percents.push_back(percent);
        return VProgress::SetProgressInfo(title, value, percent);
    }
    std::vector<int> percents;
};

class WorkProgress : public ::testing::Test
{
protected:
    void SetUp() override { gGlobalProgress = &progress; }
    void TearDown() override
    {
        gGlobalProgress = nullptr;
        VWorkProgress::SetClock(nullptr);
    }
    WorkPercents progress;
};

// A clock that moves only when a test moves it.
long long gTestNow = 0;
long long TestClock()
{
    return gTestNow;
}

// A loop that reports every item passes on a few growing values of its part
// of the operation, at least every tenth of it, whatever its count and
// however fast it runs; the clock can only add values between those.
TEST_F(WorkProgress, ALoopReportingEveryItemPassesOnAFewGrowingValues)
{
    {
        const VWorkProgress::Span span(10, 90);
        const int total = 200000;
        for (int done = 1; done <= total; ++done)
            VWorkProgress::Report(done, total);
    }
    const std::vector<int>& shown = progress.percents;
    ASSERT_GE(shown.size(), 8u);
    EXPECT_LE(shown.size(), 80u);
    // Growing, by at most a tenth of the operation each time, to the end
    // of the part.
    int last = 10;
    for (int percent : shown) {
        EXPECT_GT(percent, last);
        EXPECT_LE(percent - last, VWorkProgress::kStepShownAtOnce);
        last = percent;
    }
    EXPECT_EQ(last, 90);
}

// Bytes read fill the part by the input's size; a span inside another
// gives the outer one back as it was; outside a span, or without a
// progress object, nothing is passed on.
TEST_F(WorkProgress, BytesReadFillThePartOfTheirSpanAndSpansNest)
{
    VWorkProgress::Report(5, 10);
    VWorkProgress::Read(100);
    EXPECT_TRUE(progress.percents.empty());
    {
        const VWorkProgress::Span outer(10, 90, 1000.0);
        VWorkProgress::Read(500);
        ASSERT_EQ(progress.percents, std::vector<int>{50});
        {
            const VWorkProgress::Span inner(0, 100);
            VWorkProgress::Report(1, 2);
            EXPECT_EQ(progress.percents.back(), 50);
            VWorkProgress::Report(2, 2);
            EXPECT_EQ(progress.percents.back(), 100);
        }
        // The outer span goes on from its own 50 %, its bytes kept.
        VWorkProgress::Read(500);
        EXPECT_EQ(progress.percents.back(), 90);
        EXPECT_EQ(progress.percents.size(), 4u);
        // Past the input's size the part stays full.
        VWorkProgress::Read(5000);
        EXPECT_EQ(progress.percents.size(), 4u);
    }
    gGlobalProgress = nullptr;
    const VWorkProgress::Span span(0, 100);
    VWorkProgress::Report(1, 1);
    EXPECT_EQ(progress.percents.size(), 4u);
}

// While the clock stands still, a percentage that grows a percent at a time
// is passed on only each tenth; once the interval has gone by, the next
// percent is passed on, and the one after waits for the interval again.
TEST_F(WorkProgress, ValuesGrowingByLessThanTheStepWaitForTheInterval)
{
    gTestNow = 1000;
    VWorkProgress::SetClock(&TestClock);
    const VWorkProgress::Span span(0, 100, 1000.0);
    for (int step = 0; step < 45; ++step)
        VWorkProgress::Read(10);
    EXPECT_EQ(progress.percents, (std::vector<int>{10, 20, 30, 40}));
    gTestNow += VWorkProgress::kIntervalMilliseconds - 1;
    VWorkProgress::Read(10);
    EXPECT_EQ(progress.percents.back(), 40);
    gTestNow += 1;
    VWorkProgress::Read(5);
    EXPECT_EQ(progress.percents.back(), 40) << "held back until the next percent";
    VWorkProgress::Read(5);
    EXPECT_EQ(progress.percents.back(), 47);
    VWorkProgress::Read(10);
    EXPECT_EQ(progress.percents.back(), 47);
    // Loops counting their own items wait alike.
    progress.percents.clear();
    {
        const VWorkProgress::Span loop(0, 100);
        for (int done = 1; done <= 25; ++done)
            VWorkProgress::Report(done, 100);
        EXPECT_EQ(progress.percents, (std::vector<int>{10, 20}));
        gTestNow += VWorkProgress::kIntervalMilliseconds;
        VWorkProgress::Report(26, 100);
        EXPECT_EQ(progress.percents.back(), 26);
    }
}

} // namespace
