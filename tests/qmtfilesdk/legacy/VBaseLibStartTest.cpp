/*
 * Checks the counted start and stop of the base library: the first start sets up the main thread
 * record and the handle table, and the last stop takes them down. The state is global, so the
 * fixture insists on a count of 0 before each test.
 */
#include "base/core/VBaseLib.h"

#include "base/core/VMpThread.h"
#include "base/core/VMultiProcessing.h"
#include "legacy/HdlVPlug.h"
#include "legacy/VPlugInit.h"

#include <gtest/gtest.h>

namespace {
class VBaseLibTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_EQ(0, VBaseLib_RefCount) << "library left started by another test"; }
    void TearDown() override
    {
        // Evens out starts left over when a test ends early, so one failure does not spread to the
        // next test.
        while (VBaseLib_RefCount > 0) {
            VBaseLib_Terminate();
        }
    }
};
} // namespace

TEST_F(VBaseLibTest, StartsOnFirstCallAndStopsOnLast)
{
    EXPECT_TRUE(VBaseLib_Init());
    EXPECT_EQ(1, VBaseLib_RefCount);
    // Both low bits must be set; others are masked out.
    EXPECT_EQ(3u, vMpInfo.mInitialisedServices & 3u);
    VMpThread* lMain = vMpInfo.mMainThread;
    ASSERT_NE(nullptr, lMain);
    EXPECT_EQ(lMain, vMpSelf());
    EXPECT_NE(nullptr, HdlVPlug::Global_ObjectHdlManager);
    EXPECT_EQ(1, PlugInitialisationCount);

    // Later calls only count.
    EXPECT_TRUE(VBaseLib_Init());
    EXPECT_EQ(2, VBaseLib_RefCount);
    EXPECT_EQ(lMain, vMpInfo.mMainThread);
    // The second start raised the library's count to 2 but did not initialise the plug layer
    // again.
    EXPECT_EQ(1, PlugInitialisationCount);

    VBaseLib_Terminate();
    EXPECT_EQ(1, VBaseLib_RefCount);
    EXPECT_EQ(lMain, vMpInfo.mMainThread);
    EXPECT_NE(nullptr, HdlVPlug::Global_ObjectHdlManager);

    VBaseLib_Terminate();
    EXPECT_EQ(0, VBaseLib_RefCount);
    EXPECT_EQ(nullptr, vMpInfo.mMainThread);
    EXPECT_EQ(0u, vMpInfo.mInitialisedServices & 3u);
    EXPECT_EQ(nullptr, HdlVPlug::Global_ObjectHdlManager);
    EXPECT_EQ(0, PlugInitialisationCount);
}

TEST_F(VBaseLibTest, RestartsAfterShutdown)
{
    VBaseLib_Init();
    VBaseLib_Terminate();
    VBaseLib_Init();
    EXPECT_NE(nullptr, vMpInfo.mMainThread);
    // Compared with the calling thread's own record, since a restart may place it at another
    // address.
    EXPECT_EQ(vMpInfo.mMainThread, vMpSelf());
    EXPECT_NE(nullptr, HdlVPlug::Global_ObjectHdlManager);
    VBaseLib_Terminate();
    EXPECT_EQ(nullptr, vMpInfo.mMainThread);
}

TEST_F(VBaseLibTest, UnmatchedTerminateDoesNotBreakTheNextStart)
{
    // A stop at 0 must leave the count at 0; at -1 the next start would not count as the first.
    VBaseLib_Terminate();
    EXPECT_EQ(0, VBaseLib_RefCount);
    VBaseLib_Init();
    EXPECT_EQ(1, VBaseLib_RefCount);
    EXPECT_NE(nullptr, vMpInfo.mMainThread);
    VBaseLib_Terminate();
    EXPECT_EQ(nullptr, vMpInfo.mMainThread);
}
