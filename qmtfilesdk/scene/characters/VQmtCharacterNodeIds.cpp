// The body-node vocabulary of characters: names, groups and storage
// versions of the 191 node ids, and the lookups between them.
#include "scene/characters/VQmtCharacter.h"

#include <cstring>

namespace {

// Group 0: base.
const VQmtCharacter::GroupRow sGroup0[] = {
    {0, "Hips", 4000},          {1, "LeftUpLeg", 4000},    {2, "LeftLeg", 4000},   {3, "LeftFoot", 4000},
    {5, "RightUpLeg", 4000},    {6, "RightLeg", 4000},     {7, "RightFoot", 4000}, {9, "Spine", 4000},
    {12, "LeftArm", 4000},      {13, "LeftForeArm", 4000}, {14, "LeftHand", 4000}, {16, "RightArm", 4000},
    {17, "RightForeArm", 4000}, {18, "RightHand", 4000},   {20, "Head", 4000},
};

// Group 1: auxiliary.
const VQmtCharacter::GroupRow sGroup1[] = {
    {4, "LeftToeBase", 4000}, {8, "RightToeBase", 4000},    {11, "LeftShoulder", 4000},    {15, "RightShoulder", 4000},
    {19, "Neck", 4000},       {90, "LeftFingerBase", 4500}, {91, "RightFingerBase", 4500},
};

// Group 2: spine.
const VQmtCharacter::GroupRow sGroup2[] = {
    {10, "Spine1", 4000}, {29, "Spine2", 4000}, {30, "Spine3", 4000}, {31, "Spine4", 4000}, {32, "Spine5", 4000},
    {33, "Spine6", 4000}, {34, "Spine7", 4000}, {35, "Spine8", 4000}, {36, "Spine9", 4000},
};

// Group 3: roll.
const VQmtCharacter::GroupRow sGroup3[] = {
    {21, "LeftUpLegRoll", 4000}, {22, "LeftLegRoll", 4000},      {23, "RightUpLegRoll", 4000},
    {24, "RightLegRoll", 4000},  {25, "LeftArmRoll", 4000},      {26, "LeftForeArmRoll", 4000},
    {27, "RightArmRoll", 4000},  {28, "RightForeArmRoll", 4000},
};

// Group 4: special.
const VQmtCharacter::GroupRow sGroup4[] = {
    {70, "HipsTranslation", 4000},
};

// Group 5: left hand.
const VQmtCharacter::GroupRow sGroup5[] = {
    {37, "LeftHandThumb1", 4000},        {38, "LeftHandThumb2", 4000},         {39, "LeftHandThumb3", 4000},
    {40, "LeftHandIndex1", 4000},        {41, "LeftHandIndex2", 4000},         {42, "LeftHandIndex3", 4000},
    {43, "LeftHandMiddle1", 4000},       {44, "LeftHandMiddle2", 4000},        {45, "LeftHandMiddle3", 4000},
    {46, "LeftHandRing1", 4000},         {47, "LeftHandRing2", 4000},          {48, "LeftHandRing3", 4000},
    {49, "LeftHandPinky1", 4000},        {50, "LeftHandPinky2", 4000},         {51, "LeftHandPinky3", 4000},
    {101, "LeftInHandThumb", 4500},      {102, "LeftHandThumb4", 4500},        {103, "LeftInHandIndex", 4500},
    {104, "LeftHandIndex4", 4500},       {105, "LeftInHandMiddle", 4500},      {106, "LeftHandMiddle4", 4500},
    {107, "LeftInHandRing", 4500},       {108, "LeftHandRing4", 4500},         {109, "LeftInHandPinky", 4500},
    {110, "LeftHandPinky4", 4500},       {111, "LeftInHandExtraFinger", 4500}, {112, "LeftHandExtraFinger1", 4500},
    {113, "LeftHandExtraFinger2", 4500}, {114, "LeftHandExtraFinger3", 4500},  {115, "LeftHandExtraFinger4", 4500},
};

// Group 6: right hand.
const VQmtCharacter::GroupRow sGroup6[] = {
    {52, "RightHandThumb1", 4000},        {53, "RightHandThumb2", 4000},         {54, "RightHandThumb3", 4000},
    {55, "RightHandIndex1", 4000},        {56, "RightHandIndex2", 4000},         {57, "RightHandIndex3", 4000},
    {58, "RightHandMiddle1", 4000},       {59, "RightHandMiddle2", 4000},        {60, "RightHandMiddle3", 4000},
    {61, "RightHandRing1", 4000},         {62, "RightHandRing2", 4000},          {63, "RightHandRing3", 4000},
    {64, "RightHandPinky1", 4000},        {65, "RightHandPinky2", 4000},         {66, "RightHandPinky3", 4000},
    {116, "RightInHandThumb", 4500},      {117, "RightHandThumb4", 4500},        {118, "RightInHandIndex", 4500},
    {119, "RightHandIndex4", 4500},       {120, "RightInHandMiddle", 4500},      {121, "RightHandMiddle4", 4500},
    {122, "RightInHandRing", 4500},       {123, "RightHandRing4", 4500},         {124, "RightInHandPinky", 4500},
    {125, "RightHandPinky4", 4500},       {126, "RightInHandExtraFinger", 4500}, {127, "RightHandExtraFinger1", 4500},
    {128, "RightHandExtraFinger2", 4500}, {129, "RightHandExtraFinger3", 4500},  {130, "RightHandExtraFinger4", 4500},
};

// Group 7: props.
const VQmtCharacter::GroupRow sGroup7[] = {
    {71, "Props0", 4000}, {72, "Props1", 4000}, {73, "Props2", 4000}, {74, "Props3", 4000}, {75, "Props4", 4000},
};

// Group 8: game-mode parents.
const VQmtCharacter::GroupRow sGroup8[] = {
    {76, "GameModeParentLeftHipRoll", 4000},      {77, "GameModeParentLeftKnee", 4000},
    {78, "GameModeParentLeftKneeRoll", 4000},     {79, "GameModeParentRightHipRoll", 4000},
    {80, "GameModeParentRightKnee", 4000},        {81, "GameModeParentRightKneeRoll", 4000},
    {82, "GameModeParentLeftShoulderRoll", 4000}, {83, "GameModeParentLeftElbow", 4000},
    {84, "GameModeParentLeftElbowRoll", 4000},    {85, "GameModeParentRightShoulderRoll", 4000},
    {86, "GameModeParentRightElbow", 4000},       {87, "GameModeParentRightElbowRoll", 4000},
};

// Group 9: neck.
const VQmtCharacter::GroupRow sGroup9[] = {
    {92, "Neck1", 4500}, {93, "Neck2", 4500}, {94, "Neck3", 4500}, {95, "Neck4", 4500},  {96, "Neck5", 4500},
    {97, "Neck6", 4500}, {98, "Neck7", 4500}, {99, "Neck8", 4500}, {100, "Neck9", 4500},
};

// Group 10: left foot.
const VQmtCharacter::GroupRow sGroup10[] = {
    {131, "LeftInFootThumb", 4500},      {132, "LeftFootThumb1", 4500},        {133, "LeftFootThumb2", 4500},
    {134, "LeftFootThumb3", 4500},       {135, "LeftFootThumb4", 4500},        {136, "LeftInFootIndex", 4500},
    {137, "LeftFootIndex1", 4500},       {138, "LeftFootIndex2", 4500},        {139, "LeftFootIndex3", 4500},
    {140, "LeftFootIndex4", 4500},       {141, "LeftInFootMiddle", 4500},      {142, "LeftFootMiddle1", 4500},
    {143, "LeftFootMiddle2", 4500},      {144, "LeftFootMiddle3", 4500},       {145, "LeftFootMiddle4", 4500},
    {146, "LeftInFootRing", 4500},       {147, "LeftFootRing1", 4500},         {148, "LeftFootRing2", 4500},
    {149, "LeftFootRing3", 4500},        {150, "LeftFootRing4", 4500},         {151, "LeftInFootPinky", 4500},
    {152, "LeftFootPinky1", 4500},       {153, "LeftFootPinky2", 4500},        {154, "LeftFootPinky3", 4500},
    {155, "LeftFootPinky4", 4500},       {156, "LeftInFootExtraFinger", 4500}, {157, "LeftFootExtraFinger1", 4500},
    {158, "LeftFootExtraFinger2", 4500}, {159, "LeftFootExtraFinger3", 4500},  {160, "LeftFootExtraFinger4", 4500},
};

// Group 11: right foot.
const VQmtCharacter::GroupRow sGroup11[] = {
    {161, "RightInFootThumb", 4500},      {162, "RightFootThumb1", 4500},        {163, "RightFootThumb2", 4500},
    {164, "RightFootThumb3", 4500},       {165, "RightFootThumb4", 4500},        {166, "RightInFootIndex", 4500},
    {167, "RightFootIndex1", 4500},       {168, "RightFootIndex2", 4500},        {169, "RightFootIndex3", 4500},
    {170, "RightFootIndex4", 4500},       {171, "RightInFootMiddle", 4500},      {172, "RightFootMiddle1", 4500},
    {173, "RightFootMiddle2", 4500},      {174, "RightFootMiddle3", 4500},       {175, "RightFootMiddle4", 4500},
    {176, "RightInFootRing", 4500},       {177, "RightFootRing1", 4500},         {178, "RightFootRing2", 4500},
    {179, "RightFootRing3", 4500},        {180, "RightFootRing4", 4500},         {181, "RightInFootPinky", 4500},
    {182, "RightFootPinky1", 4500},       {183, "RightFootPinky2", 4500},        {184, "RightFootPinky3", 4500},
    {185, "RightFootPinky4", 4500},       {186, "RightInFootExtraFinger", 4500}, {187, "RightFootExtraFinger1", 4500},
    {188, "RightFootExtraFinger2", 4500}, {189, "RightFootExtraFinger3", 4500},  {190, "RightFootExtraFinger4", 4500},
};

// Row counts of the tables above, by group id. Each must match its table exactly, as the searches
// below rely on it: too high reads past the end, too low hides rows. They add up to 186, which
// with the unlisted ids 67, 68, 69, 88 and 89 makes 191.
const int sCharacterGroupCount[VQmtCharacter::eCharacterGroupCount] = {15, 7, 9, 8, 1, 30, 30, 5, 12, 9, 30, 30};

// The position in this array is the group id, so the order must match the counts above. [1][2],
// for instance, is the row of id 11, "LeftShoulder". The pointers do not carry the table sizes,
// which is why the counts are kept separately.
const VQmtCharacter::GroupRow* const sCharacterGroupElementByIndex[VQmtCharacter::eCharacterGroupCount] = {
    sGroup0, sGroup1, sGroup2, sGroup3, sGroup4, sGroup5, sGroup6, sGroup7, sGroup8, sGroup9, sGroup10, sGroup11,
};

// Id 67 has no row, so no table search finds it. The lookups by name, for a name and for a version
// each add it by hand after the search has failed.
const char* const kReferenceName = "Reference";
const int kReferenceVersion = 4000;

// The row of an id, or null when it has none.
const VQmtCharacter::GroupRow* FindRow(int id, int* group, int* index)
{
    // Ids are not consecutive within a group (group 0 skips 4 and 8), so a row cannot be computed
    // from its id and the tables are scanned. No id appears twice, so the first match is the only
    // one. Id 29 passes groups 0 and 1 and is found in group 2 at index 1, "Spine2".
    for (int g = 0; g < VQmtCharacter::eCharacterGroupCount; ++g) {
        for (int i = 0; i < sCharacterGroupCount[g]; ++i) {
            if (sCharacterGroupElementByIndex[g][i].mNodeId == id) {
                // Either output may be null, for callers that need only the row itself.
                if (group != nullptr) {
                    *group = g;
                }
                if (index != nullptr) {
                    *index = i;
                }
                // The row lies in a static table, so the pointer stays valid while the program
                // runs and must not be freed.
                return &sCharacterGroupElementByIndex[g][i];
            }
        }
    }
    // Reached for negative ids, ids above 190 and the five ids without a row, 67 included. Neither
    // output has been written then.
    return nullptr;
}

} // namespace

// Gives the upper bound for the index the next three methods take: group 4 has a count of 1, so 0
// is its only valid index.
int VQmtCharacter::GetCharacterGroupCount(ECharacterGroupId group)
{
    return sCharacterGroupCount[group];
}

// The index is a position in the group, not an offset from its first id. Group 5 starts at id 37,
// yet index 15 gives id 101, "LeftInHandThumb", and not 52, which belongs to the right hand.
VQmtCharacter::ECharacterNodeId VQmtCharacter::GetCharacterGroupElementByIndex(ECharacterGroupId group, int index)
{
    return sCharacterGroupElementByIndex[group][index].mNodeId;
}

// Returns the table's own string, which the caller must not free.
const char* VQmtCharacter::GetCharacterGroupNameByIndex(ECharacterGroupId group, int index)
{
    return sCharacterGroupElementByIndex[group][index].mName;
}

// The version belongs to the row, not to the group: in group 1, index 4 ("Neck") has 4000 and
// index 5 ("LeftFingerBase") has 4500.
int VQmtCharacter::GetCharacterGroupVersionByIndex(ECharacterGroupId group, int index)
{
    return sCharacterGroupElementByIndex[group][index].mVersion;
}

// Id 67 gives false here although it has a name, since there is no group or index to report.
bool VQmtCharacter::GetCharacterGroupIndexByElement(ECharacterNodeId id, ECharacterGroupId& group, int& index)
{
    int g = 0;
    int i = 0;
    // The search fills local variables, so the caller's values stay unchanged when the id has no
    // row.
    if (FindRow(id, &g, &i) == nullptr) {
        return false;
    }
    group = g;
    index = i;
    return true;
}

// The group is input as well as output. With upToGroup it is the last group to search, and a match
// overwrites it, so a caller that repeats the search has to set the limit again. Without upToGroup
// its incoming value is not read.
bool VQmtCharacter::FindCharacterGroupIndexByName(const char* name, bool upToGroup, ECharacterGroupId& group,
                                                  int& index)
{
    if (name == nullptr) {
        return false;
    }
    int last = eCharacterGroupCount - 1;
    if (upToGroup) {
        // A negative limit leaves no group to search.
        if (group < 0) {
            return false;
        }
        // Limits above 11 are cut to 11, which keeps the loop inside the tables.
        last = group < last ? group : last;
    }
    // With a limit of 1, "Spine1" is not found; with a limit of 2 it is found as group 2, index 0.
    for (int g = 0; g <= last; ++g) {
        for (int i = 0; i < sCharacterGroupCount[g]; ++i) {
            // Whole names are compared, so "Neck" matches group 1, index 4, and not "Neck1" in
            // group 9.
            if (strcmp(sCharacterGroupElementByIndex[g][i].mName, name) == 0) {
                group = g;
                index = i;
                return true;
            }
        }
    }
    return false;
}

// Looks in the tables first and then tries the one name that has no row. On failure the id keeps
// the caller's value.
bool VQmtCharacter::GetCharacterNodeIdFromNodeName(const char* name, ECharacterNodeId& id)
{
    ECharacterGroupId group = 0;
    int index = 0;
    // With upToGroup false, all twelve groups are searched and the starting value of group does
    // not matter.
    if (FindCharacterGroupIndexByName(name, false, group, index)) {
        id = GetCharacterGroupElementByIndex(group, index);
        return true;
    }
    // The null test is needed again because the search reports a null name simply as not found,
    // and strcmp must not be given null.
    if (name != nullptr && strcmp(name, kReferenceName) == 0) {
        id = eReferenceNodeId;
        return true;
    }
    return false;
}

// The reverse of the lookup by name. Construct relies on the false result to leave ids without a
// name without a link property.
bool VQmtCharacter::GetCharacterNodeNameFromNodeId(ECharacterNodeId id, const char*& name)
{
    const GroupRow* row = FindRow(id, nullptr, nullptr);
    if (row != nullptr) {
        name = row->mName;
        return true;
    }
    // Gives id 67 its name, and through it the "ReferenceLink" property of a character.
    if (id == eReferenceNodeId) {
        name = kReferenceName;
        return true;
    }
    return false;
}

// Works like the name lookup: id 90 gives 4500 from its row and id 67 gives 4000 from the
// constant.
bool VQmtCharacter::GetCharacterGroupVersionByElement(ECharacterNodeId id, int& version)
{
    const GroupRow* row = FindRow(id, nullptr, nullptr);
    if (row != nullptr) {
        version = row->mVersion;
        return true;
    }
    if (id == eReferenceNodeId) {
        version = kReferenceVersion;
        return true;
    }
    // Ids such as 68 end here, and version keeps whatever the caller had in it.
    return false;
}
