/*
 * Checks how a channel keeps its times and its in-memory samples, with no cache file involved.
 * MakeChannel feeds times in through addDataTime and StoredTimes reads them back by index, so a
 * regular grid and an explicit list are compared in the same way. The tests follow the grid, its
 * change into a list, the neighbour lookups on both, and the replacing and freeing of samples.
 * Some set the public start, end and rate fields directly to reach states that a description can
 * give.
 */
#include "components/otCache/otCacheChannel.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {
// Adds the times in the given order, which matters because each one can extend the grid or end it.
// The caller owns the returned channel.
otCacheChannel* MakeChannel(const std::vector<int>& times)
{
    auto* channel =
        new otCacheChannel(otString::IString(L"points"), otString::IString(L"Points"), otCacheData::kFloatVectorArray);
    for (int t : times)
        channel->addDataTime(t);
    return channel;
}

std::vector<int> StoredTimes(const otCacheChannel& channel)
{
    std::vector<int> times;
    for (int i = 0; i < channel.getDataCount(); ++i) {
        int t = 0;
        EXPECT_TRUE(channel.getDataTime(i, t));
        times.push_back(t);
    }
    return times;
}
} // namespace

TEST(otCacheChannelTest, StoredTimesStayOnAGridUntilATimeLeavesIt)
{
    // Times 0, 250 and 500 set a rate of 250. Adding 750 or -250 extends the grid by one step,
    // while 600 misses it. 1250 is a multiple of 250 but would leave 750 and 1000 unfilled, so it
    // ends the grid too.
    struct Case
    {
        std::vector<int> added;
        otCacheChannel::otCacheSamplingType sampling;
        int start, end, rate;
        std::vector<int> times;
    } cases[] = {
        {{0, 250, 500}, otCacheChannel::kRegular, 0, 500, 250, {0, 250, 500}},
        {{0, 250, 500, 600}, otCacheChannel::kIrregular, 0, 600, 250, {0, 250, 500, 600}},
        {{0, 250, 500, 750}, otCacheChannel::kRegular, 0, 750, 250, {0, 250, 500, 750}},
        {{0, 250, 500, -250}, otCacheChannel::kRegular, -250, 500, 250, {-250, 0, 250, 500}},
        {{500, 0}, otCacheChannel::kRegular, 0, 500, 500, {0, 500}},
        {{0, 250, 500, 250}, otCacheChannel::kRegular, 0, 500, 250, {0, 250, 500}},
        {{0, 250, 500, 1250}, otCacheChannel::kIrregular, 0, 1250, 250, {0, 250, 500, 1250}},
    };
    for (const Case& c : cases) {
        std::unique_ptr<otCacheChannel> channel(MakeChannel(c.added));
        EXPECT_EQ(c.sampling, channel->fSamplingType);
        EXPECT_EQ(c.start, channel->fStartTime);
        EXPECT_EQ(c.end, channel->fEndTime);
        EXPECT_EQ(c.rate, channel->fSamplingRate);
        EXPECT_EQ(c.times, StoredTimes(*channel));
    }
}

TEST(otCacheChannelTest, NeighbourTimesOnAGridAndAList)
{
    std::unique_ptr<otCacheChannel> grid(MakeChannel({0, 250, 500, 750}));
    grid->fEndTime = 700; // a description can end off the grid
    int t = 0;
    // The grid time after 600 is 750, which is returned although it lies past the end of 700; a
    // query at the end itself finds nothing.
    EXPECT_TRUE(grid->getNextTime(600, t));
    EXPECT_EQ(750, t);
    EXPECT_TRUE(grid->getNextTime(-10, t));
    EXPECT_EQ(0, t);
    EXPECT_FALSE(grid->getNextTime(700, t));

    std::unique_ptr<otCacheChannel> small(MakeChannel({0, 250, 500}));
    EXPECT_TRUE(small->getPreviousTime(500, t));
    EXPECT_EQ(250, t);
    EXPECT_TRUE(small->getPreviousTime(260, t));
    EXPECT_EQ(250, t);
    EXPECT_TRUE(small->getPreviousTime(900, t));
    EXPECT_EQ(500, t);
    EXPECT_FALSE(small->getPreviousTime(0, t));

    std::unique_ptr<otCacheChannel> list(MakeChannel({0, 250, 500, 600}));
    EXPECT_TRUE(list->getPreviousTime(600, t));
    EXPECT_EQ(500, t);
    EXPECT_TRUE(list->getNextTime(500, t));
    EXPECT_EQ(600, t);
    EXPECT_TRUE(list->hasTime(600));
    EXPECT_FALSE(list->hasTime(550));
}

TEST(otCacheChannelTest, ARateThatIsNotPositiveLeavesOnlyStartAndEnd)
{
    // What a description file can say: regular from 0 to 500 at rate 0.
    std::unique_ptr<otCacheChannel> channel(MakeChannel({}));
    channel->fStartTime = 0;
    channel->fEndTime = 500;
    channel->fSamplingRate = 0;
    // With no step to count by, the range holds two times, its ends.
    EXPECT_EQ((std::vector<int>{0, 500}), StoredTimes(*channel));
    int t = 0;
    EXPECT_TRUE(channel->getNextTime(100, t));
    EXPECT_EQ(500, t);
    EXPECT_TRUE(channel->getPreviousTime(500, t));
    EXPECT_EQ(0, t);
    // Adding a time between the ends must keep both of them, which gives three.
    channel->addDataTime(250);
    EXPECT_EQ((std::vector<int>{0, 250, 500}), StoredTimes(*channel));
}

TEST(otCacheChannelTest, MemoryKeepsOneValuePerTimeAndFreesOutsideTheKeptTimes)
{
    std::unique_ptr<otCacheChannel> channel(MakeChannel({}));
    const float a[3] = {1, 2, 3};
    const float b[3] = {4, 5, 6};
    for (int t : {0, 250, 500})
        ASSERT_TRUE(channel->addArrayData(a, 1, true, t, true));
    ASSERT_TRUE(channel->addArrayData(b, 1, true, 250, false)); // replaces
    // Four adds leave three samples, since the second one at 250 took the place of the first.
    EXPECT_EQ(3u, channel->getDataInMemoryCount());

    float out[3] = {};
    EXPECT_TRUE(channel->copyArrayDataForTime(out, 1, 250));
    EXPECT_EQ(5.0f, out[1]);
    EXPECT_FALSE(channel->copyArrayDataForTime(out, 2, 250)) << "length must match";

    channel->makeRoomInMemoryCache({0, 500});
    unsigned index = 0;
    EXPECT_FALSE(channel->hasDataInMemoryAtTime(250, index, true));
    EXPECT_TRUE(channel->hasDataInMemoryAtTime(500, index, true));
    channel->makeRoomInMemoryCache({0, 500});
    EXPECT_EQ(2u, channel->getDataInMemoryCount()) << "nothing outside the kept times is left";
    // With no time to keep, both samples may go, yet the count drops from 2 to 1: the call frees
    // one sample.
    channel->makeRoomInMemoryCache({});
    EXPECT_EQ(1u, channel->getDataInMemoryCount());
}
