/*
 * Pins down the fixed table of body-node ids through the static lookups of VQmtCharacter. Each id
 * may have a name, a version and a place given by group and row, and the lookups must agree in
 * both directions. The first test walks the whole table, the second covers ids that lack a name or
 * a group, and the third covers the search by name with an upper group limit. Most output
 * variables start with a recognisable value, so a failed lookup can be seen to leave them alone.
 */
#include "scene/characters/VQmtCharacter.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// One expected entry, for example {20, "Head", 0, 14}: id 20 sits in group 0 at row 14. An id can
// have a name without a group, as 67 does, but no entry has a group without a name.
struct NodeIdRow
{
    int id;
    const char* name; // null: the id has no name
    int group;        // -1: the id has no row
    int row;
};

// Every body-node id with its name, group and row.
const NodeIdRow kNodeIds[] = {
    {0, "Hips", 0, 0},
    {1, "LeftUpLeg", 0, 1},
    {2, "LeftLeg", 0, 2},
    {3, "LeftFoot", 0, 3},
    {4, "LeftToeBase", 1, 0},
    {5, "RightUpLeg", 0, 4},
    {6, "RightLeg", 0, 5},
    {7, "RightFoot", 0, 6},
    {8, "RightToeBase", 1, 1},
    {9, "Spine", 0, 7},
    {10, "Spine1", 2, 0},
    {11, "LeftShoulder", 1, 2},
    {12, "LeftArm", 0, 8},
    {13, "LeftForeArm", 0, 9},
    {14, "LeftHand", 0, 10},
    {15, "RightShoulder", 1, 3},
    {16, "RightArm", 0, 11},
    {17, "RightForeArm", 0, 12},
    {18, "RightHand", 0, 13},
    {19, "Neck", 1, 4},
    {20, "Head", 0, 14},
    {21, "LeftUpLegRoll", 3, 0},
    {22, "LeftLegRoll", 3, 1},
    {23, "RightUpLegRoll", 3, 2},
    {24, "RightLegRoll", 3, 3},
    {25, "LeftArmRoll", 3, 4},
    {26, "LeftForeArmRoll", 3, 5},
    {27, "RightArmRoll", 3, 6},
    {28, "RightForeArmRoll", 3, 7},
    {29, "Spine2", 2, 1},
    {30, "Spine3", 2, 2},
    {31, "Spine4", 2, 3},
    {32, "Spine5", 2, 4},
    {33, "Spine6", 2, 5},
    {34, "Spine7", 2, 6},
    {35, "Spine8", 2, 7},
    {36, "Spine9", 2, 8},
    {37, "LeftHandThumb1", 5, 0},
    {38, "LeftHandThumb2", 5, 1},
    {39, "LeftHandThumb3", 5, 2},
    {40, "LeftHandIndex1", 5, 3},
    {41, "LeftHandIndex2", 5, 4},
    {42, "LeftHandIndex3", 5, 5},
    {43, "LeftHandMiddle1", 5, 6},
    {44, "LeftHandMiddle2", 5, 7},
    {45, "LeftHandMiddle3", 5, 8},
    {46, "LeftHandRing1", 5, 9},
    {47, "LeftHandRing2", 5, 10},
    {48, "LeftHandRing3", 5, 11},
    {49, "LeftHandPinky1", 5, 12},
    {50, "LeftHandPinky2", 5, 13},
    {51, "LeftHandPinky3", 5, 14},
    {52, "RightHandThumb1", 6, 0},
    {53, "RightHandThumb2", 6, 1},
    {54, "RightHandThumb3", 6, 2},
    {55, "RightHandIndex1", 6, 3},
    {56, "RightHandIndex2", 6, 4},
    {57, "RightHandIndex3", 6, 5},
    {58, "RightHandMiddle1", 6, 6},
    {59, "RightHandMiddle2", 6, 7},
    {60, "RightHandMiddle3", 6, 8},
    {61, "RightHandRing1", 6, 9},
    {62, "RightHandRing2", 6, 10},
    {63, "RightHandRing3", 6, 11},
    {64, "RightHandPinky1", 6, 12},
    {65, "RightHandPinky2", 6, 13},
    {66, "RightHandPinky3", 6, 14},
    {67, "Reference", -1, -1},
    {68, nullptr, -1, -1},
    {69, nullptr, -1, -1},
    {70, "HipsTranslation", 4, 0},
    {71, "Props0", 7, 0},
    {72, "Props1", 7, 1},
    {73, "Props2", 7, 2},
    {74, "Props3", 7, 3},
    {75, "Props4", 7, 4},
    {76, "GameModeParentLeftHipRoll", 8, 0},
    {77, "GameModeParentLeftKnee", 8, 1},
    {78, "GameModeParentLeftKneeRoll", 8, 2},
    {79, "GameModeParentRightHipRoll", 8, 3},
    {80, "GameModeParentRightKnee", 8, 4},
    {81, "GameModeParentRightKneeRoll", 8, 5},
    {82, "GameModeParentLeftShoulderRoll", 8, 6},
    {83, "GameModeParentLeftElbow", 8, 7},
    {84, "GameModeParentLeftElbowRoll", 8, 8},
    {85, "GameModeParentRightShoulderRoll", 8, 9},
    {86, "GameModeParentRightElbow", 8, 10},
    {87, "GameModeParentRightElbowRoll", 8, 11},
    {88, nullptr, -1, -1},
    {89, nullptr, -1, -1},
    {90, "LeftFingerBase", 1, 5},
    {91, "RightFingerBase", 1, 6},
    {92, "Neck1", 9, 0},
    {93, "Neck2", 9, 1},
    {94, "Neck3", 9, 2},
    {95, "Neck4", 9, 3},
    {96, "Neck5", 9, 4},
    {97, "Neck6", 9, 5},
    {98, "Neck7", 9, 6},
    {99, "Neck8", 9, 7},
    {100, "Neck9", 9, 8},
    {101, "LeftInHandThumb", 5, 15},
    {102, "LeftHandThumb4", 5, 16},
    {103, "LeftInHandIndex", 5, 17},
    {104, "LeftHandIndex4", 5, 18},
    {105, "LeftInHandMiddle", 5, 19},
    {106, "LeftHandMiddle4", 5, 20},
    {107, "LeftInHandRing", 5, 21},
    {108, "LeftHandRing4", 5, 22},
    {109, "LeftInHandPinky", 5, 23},
    {110, "LeftHandPinky4", 5, 24},
    {111, "LeftInHandExtraFinger", 5, 25},
    {112, "LeftHandExtraFinger1", 5, 26},
    {113, "LeftHandExtraFinger2", 5, 27},
    {114, "LeftHandExtraFinger3", 5, 28},
    {115, "LeftHandExtraFinger4", 5, 29},
    {116, "RightInHandThumb", 6, 15},
    {117, "RightHandThumb4", 6, 16},
    {118, "RightInHandIndex", 6, 17},
    {119, "RightHandIndex4", 6, 18},
    {120, "RightInHandMiddle", 6, 19},
    {121, "RightHandMiddle4", 6, 20},
    {122, "RightInHandRing", 6, 21},
    {123, "RightHandRing4", 6, 22},
    {124, "RightInHandPinky", 6, 23},
    {125, "RightHandPinky4", 6, 24},
    {126, "RightInHandExtraFinger", 6, 25},
    {127, "RightHandExtraFinger1", 6, 26},
    {128, "RightHandExtraFinger2", 6, 27},
    {129, "RightHandExtraFinger3", 6, 28},
    {130, "RightHandExtraFinger4", 6, 29},
    {131, "LeftInFootThumb", 10, 0},
    {132, "LeftFootThumb1", 10, 1},
    {133, "LeftFootThumb2", 10, 2},
    {134, "LeftFootThumb3", 10, 3},
    {135, "LeftFootThumb4", 10, 4},
    {136, "LeftInFootIndex", 10, 5},
    {137, "LeftFootIndex1", 10, 6},
    {138, "LeftFootIndex2", 10, 7},
    {139, "LeftFootIndex3", 10, 8},
    {140, "LeftFootIndex4", 10, 9},
    {141, "LeftInFootMiddle", 10, 10},
    {142, "LeftFootMiddle1", 10, 11},
    {143, "LeftFootMiddle2", 10, 12},
    {144, "LeftFootMiddle3", 10, 13},
    {145, "LeftFootMiddle4", 10, 14},
    {146, "LeftInFootRing", 10, 15},
    {147, "LeftFootRing1", 10, 16},
    {148, "LeftFootRing2", 10, 17},
    {149, "LeftFootRing3", 10, 18},
    {150, "LeftFootRing4", 10, 19},
    {151, "LeftInFootPinky", 10, 20},
    {152, "LeftFootPinky1", 10, 21},
    {153, "LeftFootPinky2", 10, 22},
    {154, "LeftFootPinky3", 10, 23},
    {155, "LeftFootPinky4", 10, 24},
    {156, "LeftInFootExtraFinger", 10, 25},
    {157, "LeftFootExtraFinger1", 10, 26},
    {158, "LeftFootExtraFinger2", 10, 27},
    {159, "LeftFootExtraFinger3", 10, 28},
    {160, "LeftFootExtraFinger4", 10, 29},
    {161, "RightInFootThumb", 11, 0},
    {162, "RightFootThumb1", 11, 1},
    {163, "RightFootThumb2", 11, 2},
    {164, "RightFootThumb3", 11, 3},
    {165, "RightFootThumb4", 11, 4},
    {166, "RightInFootIndex", 11, 5},
    {167, "RightFootIndex1", 11, 6},
    {168, "RightFootIndex2", 11, 7},
    {169, "RightFootIndex3", 11, 8},
    {170, "RightFootIndex4", 11, 9},
    {171, "RightInFootMiddle", 11, 10},
    {172, "RightFootMiddle1", 11, 11},
    {173, "RightFootMiddle2", 11, 12},
    {174, "RightFootMiddle3", 11, 13},
    {175, "RightFootMiddle4", 11, 14},
    {176, "RightInFootRing", 11, 15},
    {177, "RightFootRing1", 11, 16},
    {178, "RightFootRing2", 11, 17},
    {179, "RightFootRing3", 11, 18},
    {180, "RightFootRing4", 11, 19},
    {181, "RightInFootPinky", 11, 20},
    {182, "RightFootPinky1", 11, 21},
    {183, "RightFootPinky2", 11, 22},
    {184, "RightFootPinky3", 11, 23},
    {185, "RightFootPinky4", 11, 24},
    {186, "RightInFootExtraFinger", 11, 25},
    {187, "RightFootExtraFinger1", 11, 26},
    {188, "RightFootExtraFinger2", 11, 27},
    {189, "RightFootExtraFinger3", 11, 28},
    {190, "RightFootExtraFinger4", 11, 29},
};

TEST(CharacterNodeIds, EveryIdMapsToItsGroupAndBack)
{
    // Indexed by group number. The loop bound comes from VQmtCharacter, so a group added there
    // needs an entry here too, or the loop reads past the end of the array.
    const int groupCounts[] = {15, 7, 9, 8, 1, 30, 30, 5, 12, 9, 30, 30};
    int rows = 0;
    for (int group = 0; group < VQmtCharacter::eCharacterGroupCount; ++group) {
        EXPECT_EQ(groupCounts[group], VQmtCharacter::GetCharacterGroupCount(group));
        rows += VQmtCharacter::GetCharacterGroupCount(group);
    }
    // The table runs from 0 to 190, which is 191 ids. Five of them, 67, 68, 69, 88 and 89, belong
    // to no group, and 191 - 5 = 186.
    EXPECT_EQ(186, rows);

    for (const NodeIdRow& expected : kNodeIds) {
        // Adds the id to every failure message in this pass, since the same checks run for all
        // entries.
        SCOPED_TRACE(expected.id);
        // For an id without a name, such as 68, the lookup must return false and leave this text
        // in place.
        const char* name = "untouched";
        EXPECT_EQ(expected.name != nullptr, VQmtCharacter::GetCharacterNodeNameFromNodeId(expected.id, name));
        EXPECT_STREQ(expected.name != nullptr ? expected.name : "untouched", name);

        int version = -1;
        // Having a version goes with having a name, not with having a group, so 67 succeeds here
        // and fails the group lookup below.
        EXPECT_EQ(expected.name != nullptr, VQmtCharacter::GetCharacterGroupVersionByElement(expected.id, version));
        if (expected.name != nullptr) {
            // Named ids below 90 report 4000 and those from 90 up report 4500:
            // "GameModeParentRightElbowRoll" at 87 is on one side, "LeftFingerBase" at 90 on the
            // other.
            EXPECT_EQ(expected.id >= 90 ? 4500 : 4000, version);
            int id = -1;
            EXPECT_TRUE(VQmtCharacter::GetCharacterNodeIdFromNodeName(expected.name, id));
            EXPECT_EQ(expected.id, id);
        }

        // No group or row is numbered -7, so finding it afterwards shows that the failed lookup
        // did not write to the group.
        int group = -7;
        int row = -7;
        EXPECT_EQ(expected.group >= 0, VQmtCharacter::GetCharacterGroupIndexByElement(expected.id, group, row));
        if (expected.group < 0) {
            EXPECT_EQ(-7, group);
            // Without a group and row there is nothing to pass to the lookups by index, so the
            // rest is skipped.
            continue;
        }
        EXPECT_EQ(expected.group, group);
        EXPECT_EQ(expected.row, row);
        // Completes the round trip: id 20 gave group 0 and row 14, and these must lead back to 20.
        EXPECT_EQ(expected.id, VQmtCharacter::GetCharacterGroupElementByIndex(group, row));
        EXPECT_STREQ(expected.name, VQmtCharacter::GetCharacterGroupNameByIndex(group, row));
        // Here version was filled by the lookup by id above, because every entry with a group also
        // has a name. Both routes must report the same number.
        EXPECT_EQ(version, VQmtCharacter::GetCharacterGroupVersionByIndex(group, row));

        // Starts at the last group on purpose. With the flag false this value does not steer the
        // search, so "Hips" is still found in group 0 at row 0.
        int foundGroup = 11;
        int foundRow = -1;
        EXPECT_TRUE(VQmtCharacter::FindCharacterGroupIndexByName(expected.name, false, foundGroup, foundRow));
        EXPECT_EQ(expected.group, foundGroup);
        EXPECT_EQ(expected.row, foundRow);
    }
}

TEST(CharacterNodeIds, ReferenceAndUnnamedIds)
{
    const char* name = nullptr;
    int version = 0;
    // Start values for two lookups that must both fail and leave them as 3 and 4.
    int group = 3;
    int row = 4;
    int id = -1;
    EXPECT_TRUE(VQmtCharacter::GetCharacterNodeNameFromNodeId(67, name));
    EXPECT_STREQ("Reference", name);
    EXPECT_TRUE(VQmtCharacter::GetCharacterGroupVersionByElement(67, version));
    EXPECT_EQ(4000, version);
    EXPECT_FALSE(VQmtCharacter::GetCharacterGroupIndexByElement(67, group, row));
    // The search by name covers only names placed in a group, so "Reference" is missed here
    // although the plain name lookup below finds it.
    EXPECT_FALSE(VQmtCharacter::FindCharacterGroupIndexByName("Reference", false, group, row));
    EXPECT_EQ(3, group);
    EXPECT_EQ(4, row);
    EXPECT_TRUE(VQmtCharacter::GetCharacterNodeIdFromNodeName("Reference", id));
    EXPECT_EQ(67, id);
    // The successful lookup left 67 behind. Going back to -1 lets the next three failures show
    // that they write nothing.
    id = -1;
    // Names are matched with their case: "Reference" and "Hips" exist, but "reference" and "hips"
    // are refused. A null name is refused as well.
    EXPECT_FALSE(VQmtCharacter::GetCharacterNodeIdFromNodeName("reference", id));
    EXPECT_FALSE(VQmtCharacter::GetCharacterNodeIdFromNodeName("hips", id));
    EXPECT_FALSE(VQmtCharacter::GetCharacterNodeIdFromNodeName(nullptr, id));
    EXPECT_EQ(-1, id);
    // The first four are gaps inside the table, 191 is one past its last id and -1 lies before its
    // first. All of them have to fail in every lookup by id.
    for (int unnamed : {68, 69, 88, 89, 191, -1}) {
        EXPECT_FALSE(VQmtCharacter::GetCharacterNodeNameFromNodeId(unnamed, name)) << unnamed;
        EXPECT_FALSE(VQmtCharacter::GetCharacterGroupVersionByElement(unnamed, version)) << unnamed;
        EXPECT_FALSE(VQmtCharacter::GetCharacterGroupIndexByElement(unnamed, group, row)) << unnamed;
    }
}

TEST(CharacterNodeIds, SearchUpToAGroup)
{
    // One search for "Neck1", which lives in group 9 at row 0. The group passed in is the upper
    // limit when upTo is true and is ignored otherwise.
    struct Case
    {
        int groupIn;
        bool upTo;
        bool found;
        // Expected values after the call. For a miss they repeat what was passed in: the group
        // from groupIn and the row -5.
        int group;
        int row;
    };
    // The limit is inclusive: 8 stops just short of group 9 and misses, while 9 finds the name. A
    // limit of 11 still reports group 9, where the name is, and -1 leaves no group to search.
    const Case cases[] = {
        {8, true, false, 8, -5}, {9, true, true, 9, 0},     {11, true, true, 9, 0},
        {0, false, true, 9, 0},  {-1, true, false, -1, -5},
    };
    for (const Case& c : cases) {
        // The call both reads and overwrites the group, so each case works on its own copy and the
        // table stays as written.
        int group = c.groupIn;
        int row = -5;
        EXPECT_EQ(c.found, VQmtCharacter::FindCharacterGroupIndexByName("Neck1", c.upTo, group, row)) << c.groupIn;
        EXPECT_EQ(c.group, group) << c.groupIn;
        EXPECT_EQ(c.row, row) << c.groupIn;
    }
    int group = 0;
    int row = 0;
    EXPECT_TRUE(VQmtCharacter::FindCharacterGroupIndexByName("Hips", false, group, row));
    EXPECT_EQ(0, group);
    EXPECT_EQ(0, row);
    // Ids do not simply follow the rows: in group 5, row 14 is id 51 but row 15 is id 101. An id
    // therefore has to be looked up and cannot be worked out from the first id of the group plus
    // the row.
    EXPECT_EQ(101, VQmtCharacter::GetCharacterGroupElementByIndex(5, 15));
    EXPECT_STREQ("LeftInHandThumb", VQmtCharacter::GetCharacterGroupNameByIndex(5, 15));
    // The version belongs to the element, not to its group. In group 1, rows 5 and 6 are ids 90
    // and 91 with 4500, while row 4 is id 19 with 4000.
    EXPECT_EQ(4500, VQmtCharacter::GetCharacterGroupVersionByIndex(1, 5));
    EXPECT_EQ(4500, VQmtCharacter::GetCharacterGroupVersionByIndex(1, 6));
}

} // namespace
