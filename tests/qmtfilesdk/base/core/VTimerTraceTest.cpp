/*
 * Checks the timer trace: a table that gives names numeric ids, and a fixed-size buffer of timed
 * events. Both are global, as are the event count and the flag that says whether recording is on.
 * Starting resets the count, so the fixture's tests can expect indexes from 0. The name table is
 * not reset between tests, and once full it stays full for the rest of the run.
 */
#include "base/core/VTimerTrace.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {
// Every test starts from a fresh recording and leaves it stopped.
class VTimerTraceTest : public ::testing::Test
{
protected:
    // The assertion stops a test whose recording did not start, because a fatal failure here keeps
    // the test body from running.
    void SetUp() override
    {
        VTimerTrace_Start();
        ASSERT_TRUE(GlobalTimeEventsStarted);
    }
    void TearDown() override { VTimerTrace_Stop(); }
};

// The number passed is the one Get returns later, so events can be checked without a real clock.
VTime Ticks(long long pTicks)
{
    VTime lTime;
    lTime = VTime(pTicks);
    return lTime;
}
} // namespace

// This test fills the table for good, so the name checks are skipped when it is already full, as
// in a repeated run. In that case every name gets 99 and its stored name says nothing.
TEST(VTimerTraceNames, SameNameSameIdAndTableLimit)
{
    int lId = VTimerTrace_GetId("timer-a", false);
    EXPECT_EQ(lId, VTimerTrace_GetId("timer-a", true));
    ASSERT_GE(lId, 0);
    ASSERT_LE(lId, 99);
    if (lId < VTimerTrace_GetIdCount() && VTimerTrace_GetIdCount() < 100) {
        EXPECT_STREQ("timer-a", VTimerTrace_GetIdName(lId));
    }

    // Long names keep 51 characters.
    std::string lLong(80, 'n');
    int lLongId = VTimerTrace_GetId(lLong.c_str(), false);
    if (VTimerTrace_GetIdCount() < 100) {
        EXPECT_EQ(std::string(51, 'n'), VTimerTrace_GetIdName(lLongId));
    }

    // Fill the table: from then on every name answers 99, known or not.
    for (int i = 0; VTimerTrace_GetIdCount() < 100; ++i) {
        // The number makes each name new, so each call takes one more place until there are 100.
        VTimerTrace_GetId(("filler-" + std::to_string(i)).c_str(), false);
    }
    EXPECT_EQ(100, VTimerTrace_GetIdCount());
    EXPECT_EQ(99, VTimerTrace_GetId("timer-a", false));
    EXPECT_EQ(99, VTimerTrace_GetId("never-seen", false));
    EXPECT_EQ(100, VTimerTrace_GetIdCount());
    // Valid ids run from 0 to 99, so the count itself is already out of range.
    EXPECT_EQ(nullptr, VTimerTrace_GetIdName(100));
    EXPECT_EQ(nullptr, VTimerTrace_GetIdName(-1));
}

TEST(VTimerTraceStopped, RecordsNothing)
{
    VTimerTrace_Init();
    VTimerTrace_Stop();
    EXPECT_EQ(-1, VTimerTrace(0, Ticks(1), Ticks(2), -1, 0, 0, 0, "x", true));
    // The two calls differ when stopped: this one answers the current count minus 1, whatever
    // earlier tests left there, instead of a fixed -1.
    EXPECT_EQ(VTimerTrace_GetEventCount() - 1, VTimerPrintf(0, Ticks(1), Ticks(2), -1, 0, 0, 0, "x"));
}

TEST_F(VTimerTraceTest, RecordsEventsWithCopiedAndBorrowedTexts)
{
    // The event keeps this pointer and no copy, so a borrowed text must live as long as the event
    // is read.
    static const char kBorrowed[] = "borrowed text";
    char lCopied[] = "copied";
    EXPECT_EQ(0, VTimerTrace(7, Ticks(10), Ticks(20), -1, 1.5f, 2.5f, 3.5f, lCopied, true));
    EXPECT_EQ(1, VTimerTrace(8, Ticks(30), Ticks(40), -1, 0, 0, 0, kBorrowed, false));
    // Changed after recording to show that the event holds its own copy.
    lCopied[0] = 'X';
    EXPECT_EQ(2, VTimerTrace_GetEventCount());

    const VTimeEvent* lFirst = VTimerTrace_GetEvent(0);
    ASSERT_NE(nullptr, lFirst);
    EXPECT_EQ(10, lFirst->mStart.Get());
    EXPECT_EQ(20, lFirst->mEnd.Get());
    EXPECT_EQ(7, lFirst->mId);
    EXPECT_EQ(-1, lFirst->mLink);
    EXPECT_FLOAT_EQ(2.5f, lFirst->mValues[1]);
    EXPECT_STREQ("copied", lFirst->mText);

    const VTimeEvent* lSecond = VTimerTrace_GetEvent(1);
    ASSERT_NE(nullptr, lSecond);
    // Compares the addresses, not the characters.
    EXPECT_EQ(kBorrowed, lSecond->mText);

    EXPECT_EQ(nullptr, VTimerTrace_GetEvent(2));
    EXPECT_EQ(nullptr, VTimerTrace_GetEvent(-1));

    // A new start resets the count.
    VTimerTrace_Start();
    EXPECT_EQ(0, VTimerTrace_GetEventCount());
}

TEST_F(VTimerTraceTest, LinkClosesAnEarlierEvent)
{
    for (int i = 0; i < 6; ++i) {
        VTimerTrace(1, Ticks(i), Ticks(i), -1, 0, 0, 0, "", true);
    }
    // Six events hold indexes 0 to 5. Linking the new one to 5 writes its own index, 6, into event
    // 5 and marks the new event with -2.
    int lIndex = VTimerTrace(1, Ticks(9), Ticks(9), 5, 0, 0, 0, "close", true);
    EXPECT_EQ(6, lIndex);
    EXPECT_EQ(6, VTimerTrace_GetEvent(5)->mLink);
    EXPECT_EQ(-2, VTimerTrace_GetEvent(6)->mLink);

    // A link that names no earlier event is not followed.
    int lForward = VTimerTrace(1, Ticks(0), Ticks(0), 1000, 0, 0, 0, "", true);
    // Index 1000 does not exist yet, so the link is stored as -1 and no other event is touched.
    EXPECT_EQ(-1, VTimerTrace_GetEvent(lForward)->mLink);
    // Negative links other than -1 are stored as given.
    int lOther = VTimerTrace(1, Ticks(0), Ticks(0), -7, 0, 0, 0, "", true);
    EXPECT_EQ(-7, VTimerTrace_GetEvent(lOther)->mLink);
}

TEST_F(VTimerTraceTest, PrintfFormatsIntoTheInlineText)
{
    int lIndex = VTimerPrintf(3, Ticks(1), Ticks(2), -1, 0, 0, 0, "%s #%d", "frame", 12);
    ASSERT_EQ(0, lIndex);
    EXPECT_STREQ("frame #12", VTimerTrace_GetEvent(0)->mText);

    std::string lLong(200, 'z');
    lIndex = VTimerPrintf(3, Ticks(1), Ticks(2), -1, 0, 0, 0, "%s", lLong.c_str());
    EXPECT_EQ(std::string(51, 'z'), VTimerTrace_GetEvent(lIndex)->mText);

    // Copied texts are cut to 51 characters as well.
    lIndex = VTimerTrace(3, Ticks(1), Ticks(2), -1, 0, 0, 0, lLong.c_str(), true);
    EXPECT_EQ(std::string(51, 'z'), VTimerTrace_GetEvent(lIndex)->mText);
}

TEST_F(VTimerTraceTest, FullBufferStopsRecording)
{
    for (int i = 0; i < kVTimerEventCapacity; ++i) {
        // A null text is accepted when it is not to be copied.
        ASSERT_EQ(i, VTimerTrace(0, Ticks(i), Ticks(i), -1, 0, 0, 0, nullptr, false));
    }
    // The call that finds the buffer full still raises the count and returns that index, then
    // switches recording off. Only the calls after it answer -1.
    EXPECT_EQ(kVTimerEventCapacity, VTimerTrace(0, Ticks(0), Ticks(0), -1, 0, 0, 0, "", true));
    EXPECT_FALSE(GlobalTimeEventsStarted);
    EXPECT_EQ(-1, VTimerTrace(0, Ticks(0), Ticks(0), -1, 0, 0, 0, "", true));

    // Reading stays within the capacity although the count passed it.
    EXPECT_EQ(kVTimerEventCapacity + 1, VTimerTrace_GetEventCount());
    EXPECT_NE(nullptr, VTimerTrace_GetEvent(kVTimerEventCapacity - 1));
    EXPECT_EQ(nullptr, VTimerTrace_GetEvent(kVTimerEventCapacity));

    // Printf on a full trace records nothing and answers the count minus 1.
    VTimerTrace_Start();
    // Setting the count by hand makes the trace full while recording is still on, a state the loop
    // above does not leave behind.
    GlobalTimeEventsCount = kVTimerEventCapacity;
    EXPECT_EQ(kVTimerEventCapacity - 1, VTimerPrintf(0, Ticks(0), Ticks(0), -1, 0, 0, 0, "late"));
    EXPECT_EQ(kVTimerEventCapacity, VTimerTrace_GetEventCount());
}

TEST_F(VTimerTraceTest, ThreadsClaimDistinctSlots)
{
    const int kThreads = 4;
    const int kPerThread = 1000;
    std::vector<std::thread> lThreads;
    for (int t = 0; t < kThreads; ++t) {
        // The thread number is copied, since the loop variable changes while the threads run.
        lThreads.emplace_back([t] {
            for (int i = 0; i < kPerThread; ++i) {
                VTimerTrace(t, Ticks(i), Ticks(i), -1, 0, 0, 0, nullptr, false);
            }
        });
    }
    for (std::thread& lThread : lThreads) {
        lThread.join();
    }
    // 4 threads with 1000 events each must give 4000. Two threads claiming one slot would lower
    // this count or leave a thread short in the tally below.
    ASSERT_EQ(kThreads * kPerThread, VTimerTrace_GetEventCount());
    std::vector<int> lPerThread(kThreads, 0);
    for (int i = 0; i < kThreads * kPerThread; ++i) {
        // The id of each event is the number of the thread that wrote it, 0 to 3, and so serves as
        // the index.
        ++lPerThread[VTimerTrace_GetEvent(i)->mId];
    }
    for (int lCount : lPerThread) {
        EXPECT_EQ(kPerThread, lCount);
    }
}
