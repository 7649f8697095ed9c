/*
 * Checks that nested VPlug_Init calls share one global handle table, which goes away once the
 * matching number of VPlug_Terminate calls has been made.
 */
#include "legacy/VPlugInit.h"

#include "legacy/HdlVPlug.h"
#include "legacy/VPlugHandleManager.h"

#include <gtest/gtest.h>

TEST(VPlugInit, HandleTableLivesFromFirstInitToLastTerminate)
{
    // The count and the table are global, so this test needs a process in which no earlier init is
    // still open.
    ASSERT_EQ(0, PlugInitialisationCount);
    ASSERT_EQ(nullptr, HdlVPlug::Global_ObjectHdlManager);

    VPlug_Init();
    VPlugHandleManager* lTable = HdlVPlug::Global_ObjectHdlManager;
    ASSERT_NE(nullptr, lTable);
    VPlug_Init();
    EXPECT_EQ(2, PlugInitialisationCount);
    EXPECT_EQ(lTable, HdlVPlug::Global_ObjectHdlManager);

    // The table's lock is recursive for its owner.
    lTable->mLock.Acquire();
    lTable->mLock.Acquire();
    lTable->mLock.Release();
    lTable->mLock.Release();

    VPlug_Terminate();
    // The count has gone from 2 to 1 here, so the table must still be the same one.
    EXPECT_EQ(lTable, HdlVPlug::Global_ObjectHdlManager);
    VPlug_Terminate();
    EXPECT_EQ(0, PlugInitialisationCount);
    EXPECT_EQ(nullptr, HdlVPlug::Global_ObjectHdlManager);

    // An unmatched terminate is ignored and the next init starts again.
    VPlug_Terminate();
    EXPECT_EQ(0, PlugInitialisationCount);
    VPlug_Init();
    EXPECT_NE(nullptr, HdlVPlug::Global_ObjectHdlManager);
    VPlug_Terminate();
    EXPECT_EQ(nullptr, HdlVPlug::Global_ObjectHdlManager);
}
