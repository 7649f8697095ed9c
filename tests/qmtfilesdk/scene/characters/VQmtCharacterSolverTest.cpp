/*
 * Checks the solver settings of a character from two sides: the properties themselves, with their
 * types, flags and enumeration values, and the bridge table that ties property names to solver
 * names, units and axis indices. Each test starts with a fresh character, and the table tests look
 * names up on it, so a row naming a property that does not exist fails. Row count, row positions
 * and the order of enumeration values are fixed here, and a change to the table has to be matched
 * in these numbers.
 */
#include "scene/characters/VQmtCharacter.h"

#include "CharacterFixture.h"

#include <cstring>
#include <set>
#include <string>

namespace {

class CharacterSolverTest : public CharacterFixture
{
protected:
    void SetUp() override
    {
        // The base class goes first because the character is created in the manager it provides.
        CharacterFixture::SetUp();
        mCharacter = VQmtCharacter::Create(mManager, "c");
    }

    VQmtProperty Property(const char* name) const { return mCharacter->FindProperty(name, true); }

    VQmtCharacter* mCharacter = nullptr;
};

TEST_F(CharacterSolverTest, TypesFlagsAndValues)
{
    // Only members of type DTDouble are tallied; vectors, booleans and enumerations get the
    // validity check alone. The plain total is 1 + 12 + 2 + 24 = 39.
    int animatableNumbers = 0;
    int plainNumbers = 0;
    for (const VQmtProperty& member : mCharacter->mSolverProperties) {
        ASSERT_TRUE(member.IsValid());
        if (member.GetPropertyDataType() == DTDouble) {
            (member.GetFlag(QmtPropertyFlags::eAnimatable) ? animatableNumbers : plainNumbers) += 1;
        }
    }
    // The count, the 12 foot and hand measures, the two contact sizes and
    // the 24 tips are the numbers that are not animatable.
    EXPECT_EQ(39, plainNumbers);
    EXPECT_TRUE(Property("FootContactStiffness").GetFlag(QmtPropertyFlags::eAnimatable));
    EXPECT_FALSE(Property("FootContactSize").GetFlag(QmtPropertyFlags::eAnimatable));
    EXPECT_TRUE(Property("HipsTOffset").GetFlag(QmtPropertyFlags::eAnimatable));
    EXPECT_EQ(DTDouble3, Property("ChestTOffset").GetPropertyDataType());
    EXPECT_EQ(DTBool, Property("LeftUpLegRollMode").GetPropertyDataType());
    EXPECT_EQ(DTEnum, Property("DisplacementMemoryMode").GetPropertyDataType());
    EXPECT_TRUE(Property("SyncMode").GetFlag(QmtPropertyFlags::eUIHidden));
    // Starts as the opposite of the expected value, so a Get that wrote nothing would be noticed.
    bool writeReference = true;
    Property("WriteReference").Get(&writeReference, eQmtBool);
    EXPECT_FALSE(writeReference);
    EXPECT_GT(animatableNumbers, 0);
}

TEST_F(CharacterSolverTest, EnumerationValues)
{
    struct Case
    {
        const char* property;
        // The values in index order, joined by bars: "Biped|Quadruped" means that 0 is Biped and 1
        // is Quadruped.
        std::string values;
    };
    const Case cases[] = {
        {"FootFloorPivot", "Auto|Ankle|Toes"},
        {"HandFloorPivot", "Auto|Ankle|Toes"},
        {"ScaleCompensationMode", "Off|Auto|User"},
        {"DisplacementMemoryMode", "Auto|User"},
        {"Posture", "Biped|Quadruped"},
        {"FootContactType", "Normal|Ankle|ToeBase|Hoof"},
        {"HandContactType", "Normal|Wrist|FingerBase|Hoof"},
        {"HandFingerContactMode", "Sticky|Spread|Sticky & Spread"},
        {"ContactBehaviour", "Never Sync|Sync On Key|Always Sync"},
        {"HipsTranslationMode", "World Rigid|Body Rigid"},
        {"RollExtractionMode", "Relative|Absolute"},
    };
    for (const Case& c : cases) {
        VQmtProperty property = Property(c.property);
        std::string values;
        // Joining the whole list lets one comparison catch an extra, absent, renamed or reordered
        // value.
        for (int i = 0; i < property.GetEnumCount(); ++i) {
            values += (i > 0 ? "|" : "") + std::string(property.GetEnumValue(i));
        }
        EXPECT_EQ(c.values, values) << c.property;
    }
}

// Every row names solver properties of the character, and every solver
// property stands in a row.
TEST_F(CharacterSolverTest, TheBridgeCoversEverySetting)
{
    ASSERT_EQ(168, VQmtCharacter::GetPropertyInfoCount());
    std::set<std::string> named;
    int percent = 0;
    for (int row = 0; row < VQmtCharacter::GetPropertyInfoCount(); ++row) {
        // Declared inside the loop so that a row without a value or mode name leaves null here and
        // not the name from the row before.
        const char* value = nullptr;
        const char* mode = nullptr;
        const char* solver = nullptr;
        VQmtCharacter::kCharacterPropertyUnit unit = VQmtCharacter::eCharacterUnitSwitch;
        int index = -1;
        mCharacter->GetPropertyInfo(value, mode, unit, index, solver, row);
        ASSERT_NE(nullptr, solver);
        for (const char* name : {value, mode}) {
            if (name != nullptr) {
                EXPECT_TRUE(Property(name).IsValid()) << name;
                // A set, because a vector setting such as HipsTOffset takes a row for each axis
                // and would otherwise be counted repeatedly.
                named.insert(name);
            }
        }
        percent += unit == VQmtCharacter::eCharacterUnitPercent ? 1 : 0;
    }
    // Distinct names are compared, not rows: one row can name both a value and a mode, so 168 rows
    // are enough to cover a larger number of settings.
    EXPECT_EQ(static_cast<size_t>(VQmtCharacter::eSolverPropertyCount), named.size());
    EXPECT_EQ(78, percent);
}

TEST_F(CharacterSolverTest, BridgeLookups)
{
    const char* solver = "untouched";
    VQmtCharacter::kCharacterPropertyUnit unit = VQmtCharacter::eCharacterUnitAngle;
    // A vector property resolves to its first axis, hence the X suffix. The unit starts as an
    // angle so that the change to a length is visible.
    mCharacter->GetSMVOduzadodFromVQmtCharacterProperty(solver, unit, "HipsTOffset");
    EXPECT_STREQ("HipsTOffsetX", solver);
    EXPECT_EQ(VQmtCharacter::eCharacterUnitLength, unit);

    solver = "untouched";
    // MirrorMode stands in the table only as a mode (row 144 below), and this lookup goes by value
    // names. Without a match the output keeps what the caller put there.
    mCharacter->GetSMVOduzadodFromVQmtCharacterProperty(solver, unit, "MirrorMode");
    EXPECT_STREQ("untouched", solver);

    const char* value = "untouched";
    const char* mode = "untouched";
    int index = -1;
    mCharacter->GetVQmtCharacterPropertyFromSMVOduzadod(value, mode, unit, index, "FloorPivot");
    EXPECT_STREQ("FootFloorPivot", value);
    // A match overwrites the outputs even where the row has no entry, so the mode turns from
    // "untouched" into null.
    EXPECT_EQ(nullptr, mode);
    EXPECT_EQ(VQmtCharacter::eCharacterUnitEnum, unit);
    EXPECT_EQ(0, index);

    mCharacter->GetVQmtCharacterPropertyFromSMVOduzadod(value, mode, unit, index, "HipsTOffsetZ");
    EXPECT_STREQ("HipsTOffset", value);
    EXPECT_EQ(2, index);

    value = "untouched";
    // This is the property name, not the solver name, which ends in "Rotation" twice. Names must
    // match in full, so the first call finds nothing and the second succeeds.
    mCharacter->GetVQmtCharacterPropertyFromSMVOduzadod(value, mode, unit, index, "ReachActorLeftAnkleRotation");
    EXPECT_STREQ("untouched", value);
    mCharacter->GetVQmtCharacterPropertyFromSMVOduzadod(value, mode, unit, index,
                                                        "ReachActorLeftAnkleRotationRotation");
    EXPECT_STREQ("ReachActorLeftAnkleRotation", value);

    const char* rowValue = nullptr;
    const char* rowSolver = nullptr;
    mCharacter->GetPropertyInfo(rowValue, mode, unit, index, rowSolver, 27);
    EXPECT_STREQ("ReachActorRightFingerBase", rowValue);
    // Row 27 left a name in rowValue, so the null below shows that a row with only a mode clears
    // it.
    mCharacter->GetPropertyInfo(rowValue, mode, unit, index, rowSolver, 144);
    EXPECT_STREQ("Mirror", rowSolver);
    EXPECT_STREQ("MirrorMode", mode);
    EXPECT_EQ(nullptr, rowValue);
}

} // namespace
