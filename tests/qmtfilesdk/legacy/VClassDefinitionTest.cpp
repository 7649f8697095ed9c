/*
 * Covers the class table, which maps ids and names to definitions, the filters that test a plug's
 * class, and the handles that tell whether a plug is still alive. Table, id counters and handle
 * manager are global: tests compare with values read beforehand, and definitions registered here
 * are static because the table keeps pointing at them. Handles need a running plug layer, which
 * some tests start and stop themselves.
 */
#include "legacy/VClassDefinition.h"

#include <algorithm>
#include <thread>

#include "LegacyTestSupport.h"
#include "legacy/HdlVPlug.h"
#include "legacy/VPlugHandleManager.h"

TEST(VClassDefinition, LookupByName)
{
    // "None" is a real class with id -1, while 0 means that nothing was found.
    EXPECT_EQ(-1, VPlug_GetClassId("None"));
    EXPECT_EQ(2, VPlug_GetClassId("VPlug"));
    EXPECT_EQ(1, VPlug_GetClassId("VObject"));
    EXPECT_EQ(VPlugList::ClassId, VPlug_GetClassId("VPlugList"));
    EXPECT_EQ(0, VPlug_GetClassId("NoSuchLegacyClass"));
    EXPECT_EQ(0, VPlug_GetClassId("vplug")); // exact, case-sensitive
    EXPECT_EQ(&VPlug::ClassDefinition, VPlug_GetClassDefinition(2));
    EXPECT_EQ(nullptr, VPlug_GetClassDefinition(0));
    EXPECT_EQ(nullptr, VPlug_GetClassDefinition(-2));
    EXPECT_EQ(nullptr, VPlug_GetClassDefinition(699));
    EXPECT_EQ(nullptr, VPlug_GetFilter(700));
}

TEST(VClassDefinition, RegistrationTakesTheNextFreeIdOrTheGivenOne)
{
    static int sFirstId = 0;
    static int sSecondId = 0;
    static int sFixedId = 0;
    static VClassDefinition sFirst(sFirstId, "TestFirst", &VPlug::ClassDefinition, nullptr);
    static VClassDefinition sSecond(sSecondId, "TestSecond", &VPlug::ClassDefinition, nullptr);
    static VClassDefinition sFixed(sFixedId, "TestFixed", nullptr, nullptr);

    const int lNext = GlobalClassId;
    sFirstId = VPlug_RegisterClassId(&sFirst, -1);
    EXPECT_EQ(lNext, sFirstId);
    // Slots are shifted by one so that id -1 fits in slot 0. If the counter stood at 100, the
    // first definition would get id 100 in slot 101, the second id 101, and the counter would end
    // at 102.
    EXPECT_EQ(&sFirst, mClassDefinitions[lNext + 1]);
    sSecondId = VPlug_RegisterClassId(&sSecond, -1);
    EXPECT_EQ(lNext + 1, sSecondId);

    // A given id overwrites its slot and leaves the counter alone.
    VClassDefinition* lSaved = mClassDefinitions[kClassIdMax + 1];
    sFixedId = VPlug_RegisterClassId(&sFixed, kClassIdMax);
    EXPECT_EQ(kClassIdMax, sFixedId);
    EXPECT_EQ(&sFixed, VPlug_GetClassDefinition(kClassIdMax));
    EXPECT_EQ(lNext + 2, GlobalClassId);
    // The slot gets its former content back, so later lookups do not meet the test's definition.
    mClassDefinitions[kClassIdMax + 1] = lSaved;

    // Ids outside the table are refused without writing anything.
    EXPECT_EQ(0, VPlug_RegisterClassId(&sFixed, kClassIdMax + 1));
    // -1 asks for the next free id; a lower value is no such request and is refused with 0.
    EXPECT_EQ(0, VPlug_RegisterClassId(&sFixed, -5));
}

TEST(VClassDefinition, GroupIds)
{
    EXPECT_EQ(7, VPlug_RegisterQmtClassGroupId("Any", 7));
    const int lNext = GlobalGroupId;
    // The name does not identify a group: asking twice for "Any" hands out two ids.
    EXPECT_EQ(lNext, VPlug_RegisterQmtClassGroupId("Any", -1));
    EXPECT_EQ(lNext + 1, VPlug_RegisterQmtClassGroupId("Any", -1));
}

TEST(VPlugFilter, AcceptsThePlugsOfItsClass)
{
    VPlug lPlug;
    VPlugList lList;
    VPlugFilter* lNone = ClassDefinitionNone.GetFilter();
    VPlugFilter* lPlugFilter = VPlug::ClassDefinition.GetFilter();
    VPlugFilter* lListFilter = VPlug_GetFilter(VPlugList::ClassId);
    ASSERT_NE(nullptr, lListFilter);

    // The filter of "None" lets everything here pass, even null. The others refuse null and accept
    // their own class and classes derived from it, so a list passes as a plug but a plain plug
    // does not pass as a list.
    EXPECT_TRUE(lNone->Is(nullptr));
    EXPECT_TRUE(lNone->Is(&lPlug));
    EXPECT_FALSE(lPlugFilter->Is(nullptr));
    EXPECT_TRUE(lPlugFilter->Is(&lPlug));
    EXPECT_TRUE(lPlugFilter->Is(&lList));
    EXPECT_TRUE(lListFilter->Is(&lList));
    EXPECT_FALSE(lListFilter->Is(&lPlug));

    // Filters of different definitions with the same id compare equal.
    static int sSameAsPlug = 2;
    // The filter holds the address of an id, not a definition, and equality goes by the id's
    // value.
    VPlugFilter lOther(&sSameAsPlug);
    EXPECT_TRUE(lOther.IsEqual(lPlugFilter));
    EXPECT_TRUE(lOther.IsEqual(2));
    EXPECT_FALSE(lOther.IsEqual(lNone));
    EXPECT_FALSE(lOther.IsEqual(static_cast<VPlugFilter*>(nullptr)));
}

TEST(VClassDefinition, DynamicDefinitionsGoAtTheLastTerminate)
{
    VPlug_Init();
    const int lId = VPlug_RegisterSDKClassId("TestDynamicClass");
    ASSERT_GT(lId, 2);
    VClassDefinition* lDefinition = VPlug_GetClassDefinition(lId);
    ASSERT_NE(nullptr, lDefinition);
    EXPECT_TRUE(lDefinition->IsDynamic());
    EXPECT_EQ(lId, lDefinition->GetClassId());
    EXPECT_EQ(lId, VPlug_GetClassId("TestDynamicClass"));
    // This deletes the dynamic definition, so lDefinition must not be used from here on.
    VPlug_Terminate();
    // The slot no longer points at the deleted definition.
    EXPECT_EQ(nullptr, VPlug_GetClassDefinition(lId));
}

TEST_F(LegacyTest, HandlesDieWithTheirPlugAndEntriesAreReused)
{
    VPlug* lFirst = new VPlug();
    VPlugHandleEntry* lEntry = lFirst->GetPlugHdl();
    ASSERT_NE(nullptr, lEntry);
    EXPECT_EQ(lEntry, lFirst->GetPlugHdl());
    const HdlVPlug lReference(lFirst);
    EXPECT_TRUE(lReference.IsAlive());
    EXPECT_EQ(lFirst, lReference.GetPlug());
    // The id is copied now, because the entry itself gets a new one when it is reused.
    const int32_t lFirstId = lReference.mId;

    delete lFirst;
    EXPECT_FALSE(lReference.IsAlive());
    EXPECT_EQ(nullptr, lReference.GetPlug());

    // The freed entry is the next one given out, with a new id.
    VPlug lSecond;
    EXPECT_EQ(lEntry, lSecond.GetPlugHdl());
    // The new id is what keeps the old reference dead although its entry is in use again. If the
    // first id was 41, the entry now carries 42 and no longer matches the 41 in the reference.
    EXPECT_EQ(lFirstId + 1, lEntry->mId);
    EXPECT_FALSE(lReference.IsAlive());
}

TEST_F(LegacyTest, HandleBlocksHoldTenThousandEntries)
{
    VPlugHandleManager* lTable = HdlVPlug::Global_ObjectHdlManager;
    ASSERT_NE(nullptr, lTable);
    const int lBlocks = lTable->GetBlockCount();
    std::vector<VPlug*> lPlugs;
    // Fill whatever the current block still has, then one more.
    for (int i = 0; i < VPlugHandleManager::kEntriesPerBlock + 1; ++i) {
        lPlugs.push_back(new VPlug());
        lPlugs.back()->GetPlugHdl();
    }
    EXPECT_GE(lTable->GetBlockCount(), lBlocks + 1);
    for (VPlug* lPlug : lPlugs) {
        delete lPlug;
    }
}

TEST(VPlugInitCount, NestedInitKeepsTheTable)
{
    VPlug_Init();
    VPlug_Init();
    // Two starts and one stop leave the table in place. The plug is deleted before the second
    // stop, while the table that holds its entry still exists.
    VPlug_Terminate();
    EXPECT_NE(nullptr, HdlVPlug::Global_ObjectHdlManager);
    VPlug* lPlug = new VPlug();
    EXPECT_NE(nullptr, lPlug->GetPlugHdl());
    delete lPlug;
    VPlug_Terminate();
    EXPECT_EQ(nullptr, HdlVPlug::Global_ObjectHdlManager);
    // Without a table no handle is made.
    VPlug lLater;
    EXPECT_EQ(nullptr, lLater.GetPlugHdl());
}

TEST_F(LegacyTest, HandlesAreTakenAndGivenBackOnSeveralThreads)
{
    std::vector<std::thread> lThreads;
    // Sized before the threads start, so the outer vector does not move. Each thread appends to
    // its own inner vector and needs no lock.
    std::vector<std::vector<int32_t>> lIds(4);
    for (int t = 0; t < 4; ++t) {
        // The index is captured by value, because the loop changes it while the thread runs.
        lThreads.emplace_back([t, &lIds]() {
            for (int i = 0; i < 2000; ++i) {
                VPlug* lPlug = new VPlug();
                lIds[t].push_back(lPlug->GetPlugHdl()->mId);
                delete lPlug;
            }
        });
    }
    for (std::thread& lThread : lThreads) {
        lThread.join();
    }
    // Every id was given out once.
    std::vector<int32_t> lAll;
    for (const auto& lSome : lIds) {
        lAll.insert(lAll.end(), lSome.begin(), lSome.end());
    }
    std::sort(lAll.begin(), lAll.end());
    // Once sorted, equal ids would be neighbours. Four threads with 2000 plugs each must give 8000
    // different ids, even though entries are reused.
    EXPECT_EQ(lAll.end(), std::adjacent_find(lAll.begin(), lAll.end()));
    EXPECT_EQ(8000u, lAll.size());
}
