// The character solver's settings: the character properties that hold them
// and the bridge table between the solver's own names and those properties.
#include "scene/characters/VQmtCharacter.h"

#include "object/datatypes/QmtDataTypes.h"

#include <cstring>

namespace {

// Selects the data type that CreateSolverProperties gives a property. The switch there has no
// default branch, so a kind added here also needs a case there; without one, no property would be
// created for its rows, and the flag step after the switch would work on whatever the slot held
// before.
enum ESolverKind
{
    // Stored as DTDouble. PullIterationCount is of this kind too, so there is no separate integer
    // kind, and code that reads such a setting has to expect a double.
    eSolverNumber,
    // Stored as DTBool. A name ending in Mode does not settle the kind: LeftUpLegRollMode is a
    // plain on/off value, while ScaleCompensationMode is an enumeration with three values.
    eSolverBool,
    // Stored as one DTDouble3 property. The solver side names the components one by one, so
    // HipsTOffset is a single row in the property table but three rows in the bridge:
    // HipsTOffsetX, HipsTOffsetY and HipsTOffsetZ.
    eSolverVector,
    // Stored as DTEnum. This is the one kind that needs more than a type, because its value names
    // have to be added to the property after it is created; mEnum tells which list to take them
    // from.
    eSolverEnum,
};

// Describes one property to create on the character. The position of a row matters as well as its
// content: row i fills mSolverProperties[i], so moving a row changes which property a given slot
// holds. Mode properties have rows of their own here, whereas the bridge table folds a value and
// its mode into one row.
struct SolverProperty
{
    // Must not be null, since it is handed to strcmp for every row. It also has to be spelled
    // exactly like the name in the bridge table, because VQmtCharacterPose::CopyCharacter takes
    // names from the bridge and looks the properties up by them; a name that differs would be
    // passed over there without an error.
    const char* mName;
    // Decides the data type and, for eSolverEnum alone, whether mEnum is read.
    ESolverKind mKind;
    // It is used as an index into sEnumValues without a range check. The other kinds carry -1,
    // which is harmless only because their switch cases do not read it; changing a row's kind to
    // eSolverEnum means giving it a real enumeration in the same edit.
    int mEnum; // a VQmtCharacter::ECharacterSolverEnum for eSolverEnum
    // Set on top of whatever flags the new property already has. With eNone the property is left
    // as created, so removing a flag from a row stops it being set but does not clear it from a
    // property that has it.
    QmtPropertyFlags::eQmtPropertyFlags mFlags;
};

// In creation order.
const SolverProperty sSolverProperties[VQmtCharacter::eSolverPropertyCount] = {
    {"PullIterationCount", eSolverNumber, -1, QmtPropertyFlags::eNone},
    {"Posture", eSolverEnum, VQmtCharacter::kCharacterPosture, QmtPropertyFlags::eNone},
    {"ForceActorSpace", eSolverBool, -1, QmtPropertyFlags::eNone},
    {"ScaleCompensation", eSolverNumber, -1, QmtPropertyFlags::eAnimatable},
    {"ScaleCompensationMode", eSolverEnum, VQmtCharacter::kCharacterOffAutoUser, QmtPropertyFlags::eNone},
    {"HipsHeightCompensation", eSolverNumber, -1, QmtPropertyFlags::eAnimatable},
    {"HipsHeightCompensationMode", eSolverEnum, VQmtCharacter::kCharacterOffAutoUser, QmtPropertyFlags::eNone},
    {"AnkleHeightCompensation", eSolverNumber, -1, QmtPropertyFlags::eAnimatable},
    {"AnkleHeightCompensationMode", eSolverEnum, VQmtCharacter::kCharacterOffAutoUser, QmtPropertyFlags::eNone},
    {"AnkleProximityCompensation", eSolverNumber, -1, QmtPropertyFlags::eAnimatable},
    {"AnkleProximityCompensationMode", eSolverEnum, VQmtCharacter::kCharacterOffAutoUser, QmtPropertyFlags::eNone},
    {"MassCenterCompensation", eSolverNumber, -1, QmtPropertyFlags::eAnimatable},
    {"ApplyLimits", eSolverBool, -1, QmtPropertyFlags::eNone},
    {"ChestReduction", eSolverNumber, -1, QmtPropertyFlags::eAnimatable},
    {"CollarReduction", eSolverNumber, -1, QmtPropertyFlags::eAnimatable},
    {"NeckReduction", eSolverNumber, -1, QmtPropertyFlags::eAnimatable},
    {"HeadReduction", eSolverNumber, -1, QmtPropertyFlags::eAnimatable},
    {"ReachActorLeftAnkle", eSolverNumber, -1, QmtPropertyFlags::eAnimatable},
    {"ReachActorRightAnkle", eSolverNumber, -1, QmtPropertyFlags::eAnimatable},
    {"ReachActorLeftKnee", eSolverNumber, -1, QmtPropertyFlags::eAnimatable},
    {"ReachActorRightKnee", eSolverNumber, -1, QmtPropertyFlags::eAnimatable},
    {"ReachActorChest", eSolverNumber, -1, QmtPropertyFlags::eAnimatable},
    {"ReachActorHead", eSolverNumber, -1, QmtPropertyFlags::eAnimatable},
    {"ReachActorLeftWrist", eSolverNumber, -1, QmtPropertyFlags::eAnimatable},
    {"ReachActorRightWrist", eSolverNumber, -1, QmtPropertyFlags::eAnimatable},
    {"ReachActorLeftElbow", eSolverNumber, -1, QmtPropertyFlags::eAnimatable},
    {"ReachActorRightElbow", eSolverNumber, -1, QmtPropertyFlags::eAnimatable},
    {"ReachActorLeftFingerBase", eSolverNumber, -1, QmtPropertyFlags::eAnimatable},
    {"ReachActorRightFingerBase", eSolverNumber, -1, QmtPropertyFlags::eAnimatable},
    {"ReachActorLeftToesBase", eSolverNumber, -1, QmtPropertyFlags::eAnimatable},
    {"ReachActorRightToesBase", eSolverNumber, -1, QmtPropertyFlags::eAnimatable},
    {"ReachActorLeftFingerBaseRotation", eSolverNumber, -1, QmtPropertyFlags::eAnimatable},
    {"ReachActorRightFingerBaseRotation", eSolverNumber, -1, QmtPropertyFlags::eAnimatable},
    {"ReachActorLeftToesBaseRotation", eSolverNumber, -1, QmtPropertyFlags::eAnimatable},
    {"ReachActorRightToesBaseRotation", eSolverNumber, -1, QmtPropertyFlags::eAnimatable},
    {"ReachActorLeftAnkleRotation", eSolverNumber, -1, QmtPropertyFlags::eAnimatable},
    {"ReachActorRightAnkleRotation", eSolverNumber, -1, QmtPropertyFlags::eAnimatable},
    {"ReachActorHeadRotation", eSolverNumber, -1, QmtPropertyFlags::eAnimatable},
    {"ReachActorLeftWristRotation", eSolverNumber, -1, QmtPropertyFlags::eAnimatable},
    {"ReachActorRightWristRotation", eSolverNumber, -1, QmtPropertyFlags::eAnimatable},
    {"ReachActorChestRotation", eSolverNumber, -1, QmtPropertyFlags::eAnimatable},
    {"ReachActorLowerChestRotation", eSolverNumber, -1, QmtPropertyFlags::eAnimatable},
    {"HipsTOffset", eSolverVector, -1, QmtPropertyFlags::eAnimatable},
    {"ChestTOffset", eSolverVector, -1, QmtPropertyFlags::eAnimatable},
    {"LeftUpLegRoll", eSolverNumber, -1, QmtPropertyFlags::eAnimatable},
    {"LeftUpLegRollMode", eSolverBool, -1, QmtPropertyFlags::eNone},
    {"LeftLegRoll", eSolverNumber, -1, QmtPropertyFlags::eAnimatable},
    {"LeftLegRollMode", eSolverBool, -1, QmtPropertyFlags::eNone},
    {"RightUpLegRoll", eSolverNumber, -1, QmtPropertyFlags::eAnimatable},
    {"RightUpLegRollMode", eSolverBool, -1, QmtPropertyFlags::eNone},
    {"RightLegRoll", eSolverNumber, -1, QmtPropertyFlags::eAnimatable},
    {"RightLegRollMode", eSolverBool, -1, QmtPropertyFlags::eNone},
    {"LeftArmRoll", eSolverNumber, -1, QmtPropertyFlags::eAnimatable},
    {"LeftArmRollMode", eSolverBool, -1, QmtPropertyFlags::eNone},
    {"LeftForeArmRoll", eSolverNumber, -1, QmtPropertyFlags::eAnimatable},
    {"LeftForeArmRollMode", eSolverBool, -1, QmtPropertyFlags::eNone},
    {"RightArmRoll", eSolverNumber, -1, QmtPropertyFlags::eAnimatable},
    {"RightArmRollMode", eSolverBool, -1, QmtPropertyFlags::eNone},
    {"RightForeArmRoll", eSolverNumber, -1, QmtPropertyFlags::eAnimatable},
    {"RightForeArmRollMode", eSolverBool, -1, QmtPropertyFlags::eNone},
    {"RollExtractionMode", eSolverEnum, VQmtCharacter::kCharacterRollExtractionMode, QmtPropertyFlags::eNone},
    {"FootFloorContact", eSolverBool, -1, QmtPropertyFlags::eNone},
    {"FootAutomaticToes", eSolverBool, -1, QmtPropertyFlags::eNone},
    {"FootFloorPivot", eSolverEnum, VQmtCharacter::kCharacterFloorPivot, QmtPropertyFlags::eNone},
    {"FootBottomToAnkle", eSolverNumber, -1, QmtPropertyFlags::eNone},
    {"FootBackToAnkle", eSolverNumber, -1, QmtPropertyFlags::eNone},
    {"FootMiddleToAnkle", eSolverNumber, -1, QmtPropertyFlags::eNone},
    {"FootFrontToMiddle", eSolverNumber, -1, QmtPropertyFlags::eNone},
    {"FootInToAnkle", eSolverNumber, -1, QmtPropertyFlags::eNone},
    {"FootOutToAnkle", eSolverNumber, -1, QmtPropertyFlags::eNone},
    {"FootContactSize", eSolverNumber, -1, QmtPropertyFlags::eNone},
    {"FootContactStiffness", eSolverNumber, -1, QmtPropertyFlags::eAnimatable},
    {"FootFingerContactRollStiffness", eSolverNumber, -1, QmtPropertyFlags::eAnimatable},
    {"HandFloorContact", eSolverBool, -1, QmtPropertyFlags::eNone},
    {"HandAutomaticFingers", eSolverBool, -1, QmtPropertyFlags::eNone},
    {"HandFloorPivot", eSolverEnum, VQmtCharacter::kCharacterFloorPivot, QmtPropertyFlags::eNone},
    {"HandBottomToWrist", eSolverNumber, -1, QmtPropertyFlags::eNone},
    {"HandBackToWrist", eSolverNumber, -1, QmtPropertyFlags::eNone},
    {"HandMiddleToWrist", eSolverNumber, -1, QmtPropertyFlags::eNone},
    {"HandFrontToMiddle", eSolverNumber, -1, QmtPropertyFlags::eNone},
    {"HandInToWrist", eSolverNumber, -1, QmtPropertyFlags::eNone},
    {"HandOutToWrist", eSolverNumber, -1, QmtPropertyFlags::eNone},
    {"HandContactSize", eSolverNumber, -1, QmtPropertyFlags::eNone},
    {"HandContactStiffness", eSolverNumber, -1, QmtPropertyFlags::eAnimatable},
    {"HandFingerContactRollStiffness", eSolverNumber, -1, QmtPropertyFlags::eAnimatable},
    {"CtrlPullLeftToeBase", eSolverNumber, -1, QmtPropertyFlags::eAnimatable},
    {"CtrlPullLeftFoot", eSolverNumber, -1, QmtPropertyFlags::eAnimatable},
    {"CtrlPullLeftKnee", eSolverNumber, -1, QmtPropertyFlags::eAnimatable},
    {"CtrlPullRightToeBase", eSolverNumber, -1, QmtPropertyFlags::eAnimatable},
    {"CtrlPullRightFoot", eSolverNumber, -1, QmtPropertyFlags::eAnimatable},
    {"CtrlPullRightKnee", eSolverNumber, -1, QmtPropertyFlags::eAnimatable},
    {"CtrlPullLeftFingerBase", eSolverNumber, -1, QmtPropertyFlags::eAnimatable},
    {"CtrlPullLeftHand", eSolverNumber, -1, QmtPropertyFlags::eAnimatable},
    {"CtrlPullLeftElbow", eSolverNumber, -1, QmtPropertyFlags::eAnimatable},
    {"CtrlPullRightFingerBase", eSolverNumber, -1, QmtPropertyFlags::eAnimatable},
    {"CtrlPullRightHand", eSolverNumber, -1, QmtPropertyFlags::eAnimatable},
    {"CtrlPullRightElbow", eSolverNumber, -1, QmtPropertyFlags::eAnimatable},
    {"CtrlChestPullLeftHand", eSolverNumber, -1, QmtPropertyFlags::eAnimatable},
    {"CtrlChestPullRightHand", eSolverNumber, -1, QmtPropertyFlags::eAnimatable},
    {"CtrlPullHead", eSolverNumber, -1, QmtPropertyFlags::eAnimatable},
    {"CtrlResistHipsPosition", eSolverNumber, -1, QmtPropertyFlags::eAnimatable},
    {"CtrlEnforceGravity", eSolverNumber, -1, QmtPropertyFlags::eAnimatable},
    {"CtrlResistHipsOrientation", eSolverNumber, -1, QmtPropertyFlags::eAnimatable},
    {"CtrlResistChestPosition", eSolverNumber, -1, QmtPropertyFlags::eAnimatable},
    {"CtrlResistChestOrientation", eSolverNumber, -1, QmtPropertyFlags::eAnimatable},
    {"CtrlResistLeftCollar", eSolverNumber, -1, QmtPropertyFlags::eAnimatable},
    {"CtrlResistRightCollar", eSolverNumber, -1, QmtPropertyFlags::eAnimatable},
    {"CtrlResistLeftKnee", eSolverNumber, -1, QmtPropertyFlags::eAnimatable},
    {"CtrlResistMaximumExtensionLeftKnee", eSolverNumber, -1, QmtPropertyFlags::eAnimatable},
    {"CtrlResistCompressionFactorLeftKnee", eSolverNumber, -1, QmtPropertyFlags::eAnimatable},
    {"CtrlResistRightKnee", eSolverNumber, -1, QmtPropertyFlags::eAnimatable},
    {"CtrlResistMaximumExtensionRightKnee", eSolverNumber, -1, QmtPropertyFlags::eAnimatable},
    {"CtrlResistCompressionFactorRightKnee", eSolverNumber, -1, QmtPropertyFlags::eAnimatable},
    {"CtrlResistLeftElbow", eSolverNumber, -1, QmtPropertyFlags::eAnimatable},
    {"CtrlResistMaximumExtensionLeftElbow", eSolverNumber, -1, QmtPropertyFlags::eAnimatable},
    {"CtrlResistCompressionFactorLeftElbow", eSolverNumber, -1, QmtPropertyFlags::eAnimatable},
    {"CtrlResistRightElbow", eSolverNumber, -1, QmtPropertyFlags::eAnimatable},
    {"CtrlResistMaximumExtensionRightElbow", eSolverNumber, -1, QmtPropertyFlags::eAnimatable},
    {"CtrlResistCompressionFactorRightElbow", eSolverNumber, -1, QmtPropertyFlags::eAnimatable},
    {"CtrlSpineStiffness", eSolverNumber, -1, QmtPropertyFlags::eAnimatable},
    {"CtrlNeckStiffness", eSolverNumber, -1, QmtPropertyFlags::eAnimatable},
    {"MirrorMode", eSolverBool, -1, QmtPropertyFlags::eNone},
    {"ShoulderCorrection", eSolverNumber, -1, QmtPropertyFlags::eAnimatable},
    {"LeftKneeKillPitch", eSolverBool, -1, QmtPropertyFlags::eNone},
    {"RightKneeKillPitch", eSolverBool, -1, QmtPropertyFlags::eNone},
    {"LeftElbowKillPitch", eSolverBool, -1, QmtPropertyFlags::eNone},
    {"RightElbowKillPitch", eSolverBool, -1, QmtPropertyFlags::eNone},
    {"HipsTranslationMode", eSolverEnum, VQmtCharacter::kCharacterHipsTranslationMode, QmtPropertyFlags::eNone},
    {"WriteReference", eSolverBool, -1, QmtPropertyFlags::eNone},
    {"SyncMode", eSolverBool, -1, QmtPropertyFlags::eUIHidden},
    {"Damping", eSolverNumber, -1, QmtPropertyFlags::eAnimatable},
    {"OrientationDamping", eSolverNumber, -1, QmtPropertyFlags::eAnimatable},
    {"OrientationDampingMode", eSolverEnum, VQmtCharacter::kCharacterOffAutoUser, QmtPropertyFlags::eNone},
    {"DisplacementDamping", eSolverNumber, -1, QmtPropertyFlags::eAnimatable},
    {"DisplacementDampingMode", eSolverEnum, VQmtCharacter::kCharacterOffAutoUser, QmtPropertyFlags::eNone},
    {"DisplacementMemory", eSolverNumber, -1, QmtPropertyFlags::eAnimatable},
    {"DisplacementMemoryMode", eSolverEnum, VQmtCharacter::kCharacterAutoUser, QmtPropertyFlags::eNone},
    {"HipsDisplacementDamping", eSolverNumber, -1, QmtPropertyFlags::eAnimatable},
    {"HipsDisplacementDampingMode", eSolverEnum, VQmtCharacter::kCharacterAutoUser, QmtPropertyFlags::eNone},
    {"AnkleDisplacementDamping", eSolverNumber, -1, QmtPropertyFlags::eAnimatable},
    {"AnkleDisplacementDampingMode", eSolverEnum, VQmtCharacter::kCharacterAutoUser, QmtPropertyFlags::eNone},
    {"WristDisplacementDamping", eSolverNumber, -1, QmtPropertyFlags::eAnimatable},
    {"WristDisplacementDampingMode", eSolverEnum, VQmtCharacter::kCharacterAutoUser, QmtPropertyFlags::eNone},
    {"Stabilization", eSolverNumber, -1, QmtPropertyFlags::eAnimatable},
    {"AnkleStabilizationTime", eSolverNumber, -1, QmtPropertyFlags::eAnimatable},
    {"AnkleStabilizationTimeMode", eSolverEnum, VQmtCharacter::kCharacterAutoUser, QmtPropertyFlags::eNone},
    {"AnkleStabilizationPerimeter", eSolverNumber, -1, QmtPropertyFlags::eAnimatable},
    {"AnkleStabilizationPerimeterMode", eSolverEnum, VQmtCharacter::kCharacterAutoUser, QmtPropertyFlags::eNone},
    {"AnkleStabilizationAngularPerimeter", eSolverNumber, -1, QmtPropertyFlags::eAnimatable},
    {"AnkleStabilizationAngularPerimeterMode", eSolverEnum, VQmtCharacter::kCharacterOffAutoUser,
     QmtPropertyFlags::eNone},
    {"AnkleStabilizationFloorProximity", eSolverNumber, -1, QmtPropertyFlags::eAnimatable},
    {"AnkleStabilizationFloorProximityMode", eSolverEnum, VQmtCharacter::kCharacterOffAutoUser,
     QmtPropertyFlags::eNone},
    {"AnkleStabilizationDamping", eSolverNumber, -1, QmtPropertyFlags::eAnimatable},
    {"AnkleStabilizationDampingMode", eSolverEnum, VQmtCharacter::kCharacterOffAutoUser, QmtPropertyFlags::eNone},
    {"AnkleStabilizationRecoveryTime", eSolverNumber, -1, QmtPropertyFlags::eAnimatable},
    {"AnkleStabilizationRecoveryTimeMode", eSolverEnum, VQmtCharacter::kCharacterOffAutoUser, QmtPropertyFlags::eNone},
    {"LeftHandThumbTip", eSolverNumber, -1, QmtPropertyFlags::eNone},
    {"LeftHandIndexTip", eSolverNumber, -1, QmtPropertyFlags::eNone},
    {"LeftHandMiddleTip", eSolverNumber, -1, QmtPropertyFlags::eNone},
    {"LeftHandRingTip", eSolverNumber, -1, QmtPropertyFlags::eNone},
    {"LeftHandPinkyTip", eSolverNumber, -1, QmtPropertyFlags::eNone},
    {"LeftHandExtraFingerTip", eSolverNumber, -1, QmtPropertyFlags::eNone},
    {"RightHandThumbTip", eSolverNumber, -1, QmtPropertyFlags::eNone},
    {"RightHandIndexTip", eSolverNumber, -1, QmtPropertyFlags::eNone},
    {"RightHandMiddleTip", eSolverNumber, -1, QmtPropertyFlags::eNone},
    {"RightHandRingTip", eSolverNumber, -1, QmtPropertyFlags::eNone},
    {"RightHandPinkyTip", eSolverNumber, -1, QmtPropertyFlags::eNone},
    {"RightHandExtraFingerTip", eSolverNumber, -1, QmtPropertyFlags::eNone},
    {"LeftFootThumbTip", eSolverNumber, -1, QmtPropertyFlags::eNone},
    {"LeftFootIndexTip", eSolverNumber, -1, QmtPropertyFlags::eNone},
    {"LeftFootMiddleTip", eSolverNumber, -1, QmtPropertyFlags::eNone},
    {"LeftFootRingTip", eSolverNumber, -1, QmtPropertyFlags::eNone},
    {"LeftFootPinkyTip", eSolverNumber, -1, QmtPropertyFlags::eNone},
    {"LeftFootExtraFingerTip", eSolverNumber, -1, QmtPropertyFlags::eNone},
    {"RightFootThumbTip", eSolverNumber, -1, QmtPropertyFlags::eNone},
    {"RightFootIndexTip", eSolverNumber, -1, QmtPropertyFlags::eNone},
    {"RightFootMiddleTip", eSolverNumber, -1, QmtPropertyFlags::eNone},
    {"RightFootRingTip", eSolverNumber, -1, QmtPropertyFlags::eNone},
    {"RightFootPinkyTip", eSolverNumber, -1, QmtPropertyFlags::eNone},
    {"RightFootExtraFingerTip", eSolverNumber, -1, QmtPropertyFlags::eNone},
    {"FingerSolving", eSolverBool, -1, QmtPropertyFlags::eNone},
    {"FootFingerContact", eSolverBool, -1, QmtPropertyFlags::eNone},
    {"FootContactType", eSolverEnum, VQmtCharacter::kCharacterFootContactType, QmtPropertyFlags::eNone},
    {"FootFingerContactMode", eSolverEnum, VQmtCharacter::kCharacterFingerContactMode, QmtPropertyFlags::eNone},
    {"HandFingerContact", eSolverBool, -1, QmtPropertyFlags::eNone},
    {"HandContactType", eSolverEnum, VQmtCharacter::kCharacterHandContactType, QmtPropertyFlags::eNone},
    {"HandFingerContactMode", eSolverEnum, VQmtCharacter::kCharacterFingerContactMode, QmtPropertyFlags::eNone},
    {"ContactBehaviour", eSolverEnum, VQmtCharacter::kCharacterContactBehaviour, QmtPropertyFlags::eNone},
};

// The value names of each enumeration, index 0 first; null-terminated.
const char* const sOffAutoUser[] = {"Off", "Auto", "User", nullptr};
// Unlike sOffAutoUser this list has no "Off", which shifts the indices: "Auto" is 0 and "User" is
// 1 here, against 1 and 2 there. A stored index therefore cannot be carried from a property of one
// list to one of the other. DisplacementMemoryMode uses this list, while DisplacementDampingMode
// uses the longer one.
const char* const sAutoUser[] = {"Auto", "User", nullptr};
// Shared by FootFloorPivot and HandFloorPivot, so a change to the names or their order reaches
// both properties. "Auto" is index 0, "Ankle" 1 and "Toes" 2.
const char* const sFloorPivot[] = {"Auto", "Ankle", "Toes", nullptr};
// Used by the Posture property, where "Biped" is index 0 and "Quadruped" is 1. The list stands
// fourth in sEnumValues, so kCharacterPosture has to equal 3 for the lookup to arrive here.
const char* const sPosture[] = {"Biped", "Quadruped", nullptr};
// Used by RollExtractionMode alone: 0 is "Relative" and 1 is "Absolute". This setting is one
// choice for the whole character, separate from the on/off modes of the individual limbs such as
// LeftArmRollMode.
const char* const sRollExtractionMode[] = {"Relative", "Absolute", nullptr};
// Used by FootContactType. It runs parallel to the hand list below: index 0 is "Normal" and index
// 3 is "Hoof" in both, and only the two middle names differ. Keeping new names at the end
// preserves the meaning of the indices already in use.
const char* const sFootContactType[] = {"Normal", "Ankle", "ToeBase", "Hoof", nullptr};
// Used by HandContactType. Index 1 is "Wrist" where the foot list has "Ankle", and index 2 is
// "FingerBase" where it has "ToeBase". The two lists are separate entries of sEnumValues, so a
// change to one does not affect the other.
const char* const sHandContactType[] = {"Normal", "Wrist", "FingerBase", "Hoof", nullptr};
// Shared by FootFingerContactMode and HandFingerContactMode. The values are plain indices and not
// bits to be combined: "Sticky" is 0, "Spread" is 1, and the choice of both is the third name,
// index 2.
const char* const sFingerContactMode[] = {"Sticky", "Spread", "Sticky & Spread", nullptr};
// Used by the ContactBehaviour property, the last row of the property table. The names go from no
// syncing at index 0, through syncing on keys at 1, to constant syncing at 2.
const char* const sContactBehaviour[] = {"Never Sync", "Sync On Key", "Always Sync", nullptr};
// Used by HipsTranslationMode, with "World Rigid" at 0 and "Body Rigid" at 1. It is the tenth and
// last entry of sEnumValues, so index 9 is the highest that can be looked up; a further
// enumeration needs its list appended there at the position of its enumerator.
const char* const sHipsTranslationMode[] = {"World Rigid", "Body Rigid", nullptr};

// Indexed by VQmtCharacter::ECharacterSolverEnum.
const char* const* const sEnumValues[] = {
    sOffAutoUser,     sAutoUser,        sFloorPivot,        sPosture,          sRollExtractionMode,
    sFootContactType, sHandContactType, sFingerContactMode, sContactBehaviour, sHipsTranslationMode,
};

// Ties one solver setting to the character properties that store it. Rows come in three shapes: a
// value alone (PullIterationCount), a value with a mode (ScaleCompensation with
// ScaleCompensationMode), and a mode alone (ForceActorSpace), where the on/off property is the
// whole setting. At least one of the two property names is present in every row, but code that
// walks the table has to be ready for either to be null.
struct BridgeRow
{
    // The key for lookups from the solver side. It must not be null, because that lookup passes it
    // to strcmp unchecked. It often equals the property name but cannot be assumed to:
    // "FloorContact" is stored in FootFloorContact, "Mirror" in MirrorMode and "Displacement" in
    // DisplacementDamping.
    const char* mSolverName;
    // The property that switches the setting or selects how it works, or null if there is none. It
    // may be a DTBool, as for LeftArmRoll, or a DTEnum, as for HipsHeightCompensation, so the
    // reader has to go by the property's own type.
    const char* mModeProperty;
    // The property that holds the value, or null when the mode property says everything. Several
    // rows may name the same property: rows 42 to 44 all give HipsTOffset and differ only in
    // solver name and mIndex.
    const char* mCharacterProperty;
    // The component of a vector property, from 0 to 2. It is other than 0 only in the Y and Z rows
    // of HipsTOffset and ChestTOffset; for a setting stored as a single value it stays 0.
    int mIndex;
    // Kept as a plain int and cast to VQmtCharacter::kCharacterPropertyUnit when a row is read.
    // The numbers 0 to 6 written in the table therefore depend on the numbering of that
    // enumeration: renumbering its members would change the unit of existing rows without a
    // compile error.
    int mUnit;
};

// Solver name, mode property, character property, vector component, unit.
const BridgeRow gSMK2VQmtCharacterPropertyBridge[] = {
    {"PullIterationCount", nullptr, "PullIterationCount", 0, 6},                                             // 0
    {"Posture", nullptr, "Posture", 0, 5},                                                                   // 1
    {"ForceActorSpace", "ForceActorSpace", nullptr, 0, 0},                                                   // 2
    {"ScaleCompensation", "ScaleCompensationMode", "ScaleCompensation", 0, 6},                               // 3
    {"HipsHeightCompensation", "HipsHeightCompensationMode", "HipsHeightCompensation", 0, 3},                // 4
    {"AnkleHeightCompensation", "AnkleHeightCompensationMode", "AnkleHeightCompensation", 0, 3},             // 5
    {"AnkleProximityCompensation", "AnkleProximityCompensationMode", "AnkleProximityCompensation", 0, 3},    // 6
    {"MassCenterCompensation", nullptr, "MassCenterCompensation", 0, 6},                                     // 7
    {"ApplyLimits", "ApplyLimits", nullptr, 0, 0},                                                           // 8
    {"ChestReduction", nullptr, "ChestReduction", 0, 1},                                                     // 9
    {"CollarReduction", nullptr, "CollarReduction", 0, 1},                                                   // 10
    {"NeckReduction", nullptr, "NeckReduction", 0, 1},                                                       // 11
    {"HeadReduction", nullptr, "HeadReduction", 0, 1},                                                       // 12
    {"ParamFootContactStiffness", nullptr, "FootContactStiffness", 0, 1},                                    // 13
    {"ParamHandContactStiffness", nullptr, "HandContactStiffness", 0, 1},                                    // 14
    {"ParamFootFingerContactRollStiffness", nullptr, "FootFingerContactRollStiffness", 0, 1},                // 15
    {"ParamHandFingerContactRollStiffness", nullptr, "HandFingerContactRollStiffness", 0, 1},                // 16
    {"ReachActorLeftAnkle", nullptr, "ReachActorLeftAnkle", 0, 1},                                           // 17
    {"ReachActorRightAnkle", nullptr, "ReachActorRightAnkle", 0, 1},                                         // 18
    {"ReachActorLeftKnee", nullptr, "ReachActorLeftKnee", 0, 1},                                             // 19
    {"ReachActorRightKnee", nullptr, "ReachActorRightKnee", 0, 1},                                           // 20
    {"ReachActorChest", nullptr, "ReachActorChest", 0, 1},                                                   // 21
    {"ReachActorHead", nullptr, "ReachActorHead", 0, 1},                                                     // 22
    {"ReachActorLeftWrist", nullptr, "ReachActorLeftWrist", 0, 1},                                           // 23
    {"ReachActorRightWrist", nullptr, "ReachActorRightWrist", 0, 1},                                         // 24
    {"ReachActorLeftElbow", nullptr, "ReachActorLeftElbow", 0, 1},                                           // 25
    {"ReachActorRightElbow", nullptr, "ReachActorRightElbow", 0, 1},                                         // 26
    {"ReachActorRightFingerBase", nullptr, "ReachActorRightFingerBase", 0, 1},                               // 27
    {"ReachActorLeftFingerBase", nullptr, "ReachActorLeftFingerBase", 0, 1},                                 // 28
    {"ReachActorRightToesBase", nullptr, "ReachActorRightToesBase", 0, 1},                                   // 29
    {"ReachActorLeftToesBase", nullptr, "ReachActorLeftToesBase", 0, 1},                                     // 30
    {"ReachActorRightFingerBaseRotation", nullptr, "ReachActorRightFingerBaseRotation", 0, 1},               // 31
    {"ReachActorLeftFingerBaseRotation", nullptr, "ReachActorLeftFingerBaseRotation", 0, 1},                 // 32
    {"ReachActorRightToesBaseRotation", nullptr, "ReachActorRightToesBaseRotation", 0, 1},                   // 33
    {"ReachActorLeftToesBaseRotation", nullptr, "ReachActorLeftToesBaseRotation", 0, 1},                     // 34
    {"ReachActorLeftAnkleRotationRotation", nullptr, "ReachActorLeftAnkleRotation", 0, 1},                   // 35
    {"ReachActorRightAnkleRotation", nullptr, "ReachActorRightAnkleRotation", 0, 1},                         // 36
    {"ReachActorHeadRotation", nullptr, "ReachActorHeadRotation", 0, 1},                                     // 37
    {"ReachActorLeftWristRotation", nullptr, "ReachActorLeftWristRotation", 0, 1},                           // 38
    {"ReachActorRightWristRotation", nullptr, "ReachActorRightWristRotation", 0, 1},                         // 39
    {"ReachActorChestRotation", nullptr, "ReachActorChestRotation", 0, 1},                                   // 40
    {"ReachActorLowerChestRotation", nullptr, "ReachActorLowerChestRotation", 0, 1},                         // 41
    {"HipsTOffsetX", nullptr, "HipsTOffset", 0, 3},                                                          // 42
    {"HipsTOffsetY", nullptr, "HipsTOffset", 1, 3},                                                          // 43
    {"HipsTOffsetZ", nullptr, "HipsTOffset", 2, 3},                                                          // 44
    {"ChestTOffsetX", nullptr, "ChestTOffset", 0, 3},                                                        // 45
    {"ChestTOffsetY", nullptr, "ChestTOffset", 1, 3},                                                        // 46
    {"ChestTOffsetZ", nullptr, "ChestTOffset", 2, 3},                                                        // 47
    {"LeftUpLegRoll", "LeftUpLegRollMode", "LeftUpLegRoll", 0, 1},                                           // 48
    {"LeftLegRoll", "LeftLegRollMode", "LeftLegRoll", 0, 1},                                                 // 49
    {"RightUpLegRoll", "RightUpLegRollMode", "RightUpLegRoll", 0, 1},                                        // 50
    {"RightLegRoll", "RightLegRollMode", "RightLegRoll", 0, 1},                                              // 51
    {"LeftArmRoll", "LeftArmRollMode", "LeftArmRoll", 0, 1},                                                 // 52
    {"LeftForeArmRoll", "LeftForeArmRollMode", "LeftForeArmRoll", 0, 1},                                     // 53
    {"RightArmRoll", "RightArmRollMode", "RightArmRoll", 0, 1},                                              // 54
    {"RightForeArmRoll", "RightForeArmRollMode", "RightForeArmRoll", 0, 1},                                  // 55
    {"FloorContact", "FootFloorContact", nullptr, 0, 0},                                                     // 56
    {"AutomaticToes", "FootAutomaticToes", nullptr, 0, 0},                                                   // 57
    {"RollExtractionMode", nullptr, "RollExtractionMode", 0, 5},                                             // 58
    {"FloorPivot", nullptr, "FootFloorPivot", 0, 5},                                                         // 59
    {"FootBottomToAnkle", nullptr, "FootBottomToAnkle", 0, 3},                                               // 60
    {"FootBackToAnkle", nullptr, "FootBackToAnkle", 0, 3},                                                   // 61
    {"FootMiddleToAnkle", nullptr, "FootMiddleToAnkle", 0, 3},                                               // 62
    {"FootFrontToMiddle", nullptr, "FootFrontToMiddle", 0, 3},                                               // 63
    {"FootInToAnkle", nullptr, "FootInToAnkle", 0, 3},                                                       // 64
    {"FootOutToAnkle", nullptr, "FootOutToAnkle", 0, 3},                                                     // 65
    {"ContactSize", nullptr, "FootContactSize", 0, 6},                                                       // 66
    {"HandFloorContact", "HandFloorContact", nullptr, 0, 0},                                                 // 67
    {"AutomaticFingers", "HandAutomaticFingers", nullptr, 0, 0},                                             // 68
    {"HandFloorPivot", nullptr, "HandFloorPivot", 0, 5},                                                     // 69
    {"HandBottomToWrist", nullptr, "HandBottomToWrist", 0, 3},                                               // 70
    {"HandBackToWrist", nullptr, "HandBackToWrist", 0, 3},                                                   // 71
    {"HandMiddleToWrist", nullptr, "HandMiddleToWrist", 0, 3},                                               // 72
    {"HandFrontToMiddle", nullptr, "HandFrontToMiddle", 0, 3},                                               // 73
    {"HandInToWrist", nullptr, "HandInToWrist", 0, 3},                                                       // 74
    {"HandOutToWrist", nullptr, "HandOutToWrist", 0, 3},                                                     // 75
    {"HandContactSize", nullptr, "HandContactSize", 0, 3},                                                   // 76
    {"LeftHandThumbTip", nullptr, "LeftHandThumbTip", 0, 3},                                                 // 77
    {"LeftHandIndexTip", nullptr, "LeftHandIndexTip", 0, 3},                                                 // 78
    {"LeftHandMiddleTip", nullptr, "LeftHandMiddleTip", 0, 3},                                               // 79
    {"LeftHandRingTip", nullptr, "LeftHandRingTip", 0, 3},                                                   // 80
    {"LeftHandPinkyTip", nullptr, "LeftHandPinkyTip", 0, 3},                                                 // 81
    {"LeftHandExtraFingerTip", nullptr, "LeftHandExtraFingerTip", 0, 3},                                     // 82
    {"RightHandThumbTip", nullptr, "RightHandThumbTip", 0, 3},                                               // 83
    {"RightHandIndexTip", nullptr, "RightHandIndexTip", 0, 3},                                               // 84
    {"RightHandMiddleTip", nullptr, "RightHandMiddleTip", 0, 3},                                             // 85
    {"RightHandRingTip", nullptr, "RightHandRingTip", 0, 3},                                                 // 86
    {"RightHandPinkyTip", nullptr, "RightHandPinkyTip", 0, 3},                                               // 87
    {"RightHandExtraFingerTip", nullptr, "RightHandExtraFingerTip", 0, 3},                                   // 88
    {"LeftFootThumbTip", nullptr, "LeftFootThumbTip", 0, 3},                                                 // 89
    {"LeftFootIndexTip", nullptr, "LeftFootIndexTip", 0, 3},                                                 // 90
    {"LeftFootMiddleTip", nullptr, "LeftFootMiddleTip", 0, 3},                                               // 91
    {"LeftFootRingTip", nullptr, "LeftFootRingTip", 0, 3},                                                   // 92
    {"LeftFootPinkyTip", nullptr, "LeftFootPinkyTip", 0, 3},                                                 // 93
    {"LeftFootExtraFingerTip", nullptr, "LeftFootExtraFingerTip", 0, 3},                                     // 94
    {"RightFootThumbTip", nullptr, "RightFootThumbTip", 0, 3},                                               // 95
    {"RightFootIndexTip", nullptr, "RightFootIndexTip", 0, 3},                                               // 96
    {"RightFootMiddleTip", nullptr, "RightFootMiddleTip", 0, 3},                                             // 97
    {"RightFootRingTip", nullptr, "RightFootRingTip", 0, 3},                                                 // 98
    {"RightFootPinkyTip", nullptr, "RightFootPinkyTip", 0, 3},                                               // 99
    {"RightFootExtraFingerTip", nullptr, "RightFootExtraFingerTip", 0, 3},                                   // 100
    {"FingerSolving", "FingerSolving", nullptr, 0, 0},                                                       // 101
    {"FootFingerContact", "FootFingerContact", nullptr, 0, 0},                                               // 102
    {"FootContactType", nullptr, "FootContactType", 0, 5},                                                   // 103
    {"FootFingerContactMode", nullptr, "FootFingerContactMode", 0, 5},                                       // 104
    {"HandFingerContact", "HandFingerContact", nullptr, 0, 0},                                               // 105
    {"HandContactType", nullptr, "HandContactType", 0, 5},                                                   // 106
    {"HandFingerContactMode", nullptr, "HandFingerContactMode", 0, 5},                                       // 107
    {"CtrlPullLeftToeBase", nullptr, "CtrlPullLeftToeBase", 0, 1},                                           // 108
    {"CtrlPullLeftFoot", nullptr, "CtrlPullLeftFoot", 0, 1},                                                 // 109
    {"CtrlPullLeftKnee", nullptr, "CtrlPullLeftKnee", 0, 1},                                                 // 110
    {"CtrlPullRightToeBase", nullptr, "CtrlPullRightToeBase", 0, 1},                                         // 111
    {"CtrlPullRightFoot", nullptr, "CtrlPullRightFoot", 0, 1},                                               // 112
    {"CtrlPullRightKnee", nullptr, "CtrlPullRightKnee", 0, 1},                                               // 113
    {"CtrlPullLeftFingerBase", nullptr, "CtrlPullLeftFingerBase", 0, 1},                                     // 114
    {"CtrlPullLeftHand", nullptr, "CtrlPullLeftHand", 0, 1},                                                 // 115
    {"CtrlPullLeftElbow", nullptr, "CtrlPullLeftElbow", 0, 1},                                               // 116
    {"CtrlPullRightFingerBase", nullptr, "CtrlPullRightFingerBase", 0, 1},                                   // 117
    {"CtrlPullRightHand", nullptr, "CtrlPullRightHand", 0, 1},                                               // 118
    {"CtrlPullRightElbow", nullptr, "CtrlPullRightElbow", 0, 1},                                             // 119
    {"CtrlChestPullLeftHand", nullptr, "CtrlChestPullLeftHand", 0, 1},                                       // 120
    {"CtrlChestPullRightHand", nullptr, "CtrlChestPullRightHand", 0, 1},                                     // 121
    {"CtrlPullHead", nullptr, "CtrlPullHead", 0, 1},                                                         // 122
    {"CtrlResistHipsPosition", nullptr, "CtrlResistHipsPosition", 0, 1},                                     // 123
    {"CtrlEnforceGravity", nullptr, "CtrlEnforceGravity", 0, 1},                                             // 124
    {"CtrlResistHipsOrientation", nullptr, "CtrlResistHipsOrientation", 0, 1},                               // 125
    {"CtrlResistChestPosition", nullptr, "CtrlResistChestPosition", 0, 1},                                   // 126
    {"CtrlResistChestOrientation", nullptr, "CtrlResistChestOrientation", 0, 1},                             // 127
    {"CtrlResistLeftCollar", nullptr, "CtrlResistLeftCollar", 0, 1},                                         // 128
    {"CtrlResistRightCollar", nullptr, "CtrlResistRightCollar", 0, 1},                                       // 129
    {"CtrlResistLeftKnee", nullptr, "CtrlResistLeftKnee", 0, 1},                                             // 130
    {"CtrlResistMaximumExtensionLeftKnee", nullptr, "CtrlResistMaximumExtensionLeftKnee", 0, 1},             // 131
    {"CtrlResistCompressionFactorLeftKnee", nullptr, "CtrlResistCompressionFactorLeftKnee", 0, 1},           // 132
    {"CtrlResistRightKnee", nullptr, "CtrlResistRightKnee", 0, 1},                                           // 133
    {"CtrlResistMaximumExtensionRightKnee", nullptr, "CtrlResistMaximumExtensionRightKnee", 0, 1},           // 134
    {"CtrlResistCompressionFactorRightKnee", nullptr, "CtrlResistCompressionFactorRightKnee", 0, 1},         // 135
    {"CtrlResistLeftElbow", nullptr, "CtrlResistLeftElbow", 0, 1},                                           // 136
    {"CtrlResistMaximumExtensionLeftElbow", nullptr, "CtrlResistMaximumExtensionLeftElbow", 0, 1},           // 137
    {"CtrlResistCompressionFactorLeftElbow", nullptr, "CtrlResistCompressionFactorLeftElbow", 0, 1},         // 138
    {"CtrlResistRightElbow", nullptr, "CtrlResistRightElbow", 0, 1},                                         // 139
    {"CtrlResistMaximumExtensionRightElbow", nullptr, "CtrlResistMaximumExtensionRightElbow", 0, 1},         // 140
    {"CtrlResistCompressionFactorRightElbow", nullptr, "CtrlResistCompressionFactorRightElbow", 0, 1},       // 141
    {"ParamCtrlSpineStiffness", nullptr, "CtrlSpineStiffness", 0, 1},                                        // 142
    {"ParamCtrlNeckStiffness", nullptr, "CtrlNeckStiffness", 0, 1},                                          // 143
    {"Mirror", "MirrorMode", nullptr, 0, 0},                                                                 // 144
    {"ShoulderCorrection", nullptr, "ShoulderCorrection", 0, 1},                                             // 145
    {"LeftKneeKillPitch", "LeftKneeKillPitch", nullptr, 0, 0},                                               // 146
    {"RightKneeKillPitch", "RightKneeKillPitch", nullptr, 0, 0},                                             // 147
    {"LeftElbowKillPitch", "LeftElbowKillPitch", nullptr, 0, 0},                                             // 148
    {"RightElbowKillPitch", "RightElbowKillPitch", nullptr, 0, 0},                                           // 149
    {"HipsTranslationMode", nullptr, "HipsTranslationMode", 0, 5},                                           // 150
    {"WriteReference", "WriteReference", nullptr, 0, 0},                                                     // 151
    {"SyncMode", "SyncMode", nullptr, 0, 0},                                                                 // 152
    {"Damping", nullptr, "Damping", 0, 6},                                                                   // 153
    {"Orientation", "OrientationDampingMode", "OrientationDamping", 0, 2},                                   // 154
    {"Displacement", "DisplacementDampingMode", "DisplacementDamping", 0, 6},                                // 155
    {"DisplacementMemory", "DisplacementMemoryMode", "DisplacementMemory", 0, 2},                            // 156
    {"HipsDisplacementDamping", "HipsDisplacementDampingMode", "HipsDisplacementDamping", 0, 6},             // 157
    {"AnkleDisplacementDamping", "AnkleDisplacementDampingMode", "AnkleDisplacementDamping", 0, 6},          // 158
    {"WristDisplacementDamping", "WristDisplacementDampingMode", "WristDisplacementDamping", 0, 6},          // 159
    {"Stabilization", nullptr, "Stabilization", 0, 6},                                                       // 160
    {"AnkleStabilizationTime", "AnkleStabilizationTimeMode", "AnkleStabilizationTime", 0, 2},                // 161
    {"AnkleStabilizationPerimeter", "AnkleStabilizationPerimeterMode", "AnkleStabilizationPerimeter", 0, 3}, // 162
    {"AnkleStabilizationAngularPerimeter", "AnkleStabilizationAngularPerimeterMode",
     "AnkleStabilizationAngularPerimeter", 0, 4}, // 163
    {"AnkleStabilizationFloorProximity", "AnkleStabilizationFloorProximityMode", "AnkleStabilizationFloorProximity", 0,
     3},                                                                                               // 164
    {"AnkleStabilizationDamping", "AnkleStabilizationDampingMode", "AnkleStabilizationDamping", 0, 2}, // 165
    {"AnkleStabilizationRecoveryTime", "AnkleStabilizationRecoveryTimeMode", "AnkleStabilizationRecoveryTime", 0,
     2},                                                     // 166
    {"ContactBehaviour", nullptr, "ContactBehaviour", 0, 0}, // 167
};

// Taken from the array itself, so the count follows the table when rows are added or removed.
// GetPropertyInfoCount hands it out as the exclusive upper limit for row numbers; the last valid
// row is 167.
const int kBridgeRowCount = sizeof(gSMK2VQmtCharacterPropertyBridge) / sizeof(gSMK2VQmtCharacterPropertyBridge[0]);
// Makes the build fail when a row is dropped or added by accident. A deliberate change has to
// update the 168 here too. The number counts solver settings, not properties, so it is unrelated
// to eSolverPropertyCount: a vector takes three rows for one property, and a value with its mode
// takes one row for two.
static_assert(kBridgeRowCount == 168, "the bridge has one row per solver setting");

} // namespace

// Creates the solver properties in table order and keeps a handle to each in mSolverProperties. It
// can run again on a character that already has them: enumeration names are not added twice, flags
// are simply set again, and WriteReference is put back to false. Apart from WriteReference no
// starting value is written here, so the other settings keep whatever value their property has.
void VQmtCharacter::CreateSolverProperties()
{
    // The limit is the declared size of the table, not the number of rows written in it. If
    // eSolverPropertyCount grew without a new row, the last entries would be zero-filled, with a
    // null mName that the strcmp below cannot take. A row too many is already refused by the
    // compiler.
    for (int i = 0; i < eSolverPropertyCount; ++i) {
        const SolverProperty& definition = sSolverProperties[i];
        // A reference, not a copy, so the assignments in the switch store the new handle in the
        // character's own array.
        VQmtProperty& property = mSolverProperties[i];
        // The first three cases differ only in the data type they pass. Every call gives an empty
        // label and names this character as the owner of the property.
        switch (definition.mKind) {
        case eSolverNumber:
            // For instance PullIterationCount, the first row, becomes a double property in slot 0.
            property = VQmtProperty::Create(this, definition.mName, DTDouble, "", true);
            break;
        case eSolverBool:
            // For instance ForceActorSpace, the third row, becomes a bool property in slot 2.
            property = VQmtProperty::Create(this, definition.mName, DTBool, "", true);
            break;
        case eSolverVector:
            // Only HipsTOffset and ChestTOffset come through here. Their three components stay
            // together in one property, and the bridge's mIndex later tells them apart.
            property = VQmtProperty::Create(this, definition.mName, DTDouble3, "", true);
            break;
        case eSolverEnum:
            // The property starts as a bare enumeration type. Its selectable names are supplied
            // just below, which is why this case goes on after the creation while the others stop.
            property = VQmtProperty::Create(this, definition.mName, DTEnum, "", true);
            // A property found again keeps the values it has.
            if (property.GetEnumCount() == 0) {
                // Walks the list up to its null terminator, so a list without one would be read
                // past its end. The names go in by position, and that order gives them their
                // index. For Posture the loop adds "Biped" and "Quadruped" and stops. Without the
                // count check above, a second run would append both again and leave four names for
                // two choices.
                for (const char* const* value = sEnumValues[definition.mEnum]; *value != nullptr; ++value) {
                    property.AddEnumValue(*value);
                }
            }
            break;
        }
        // Skips the call for rows that ask for nothing, such as Posture. Damping gets eAnimatable
        // at this point, and SyncMode is the single row that asks for eUIHidden. This comes after
        // the switch because the property has to exist before a flag can be set on it.
        if (definition.mFlags != QmtPropertyFlags::eNone) {
            property.ModifyFlag(definition.mFlags, true);
        }
        // The property is picked by name and not by its slot, so the rows can be reordered without
        // disturbing this step. Renaming the row in the table means renaming it here too, or the
        // starting value would quietly no longer be set.
        if (strcmp(definition.mName, "WriteReference") == 0) {
            const bool off = false;
            // The value is passed by address together with a type tag, so the variable must really
            // be a bool to match eQmtBool. This step is outside the check that protects the
            // enumeration names, so it also overwrites a value set earlier when the method runs
            // again.
            property.Set(&off, eQmtBool, false);
        }
    }
}

// Gives the limit for a loop over GetPropertyInfo. It needs no particular character, since the
// bridge table is the same for all of them; VQmtCharacterPose::CopyCharacter uses it this way,
// counting row from 0 up to but not including the result.
int VQmtCharacter::GetPropertyInfoCount()
{
    return kBridgeRowCount;
}

// Reads one bridge row by number. The row must lie from 0 to GetPropertyInfoCount() - 1; it is not
// checked, and anything else reads outside the table. All five outputs are overwritten, either
// name possibly with null. The strings are the table's own literals, so the caller must not free
// them and may keep them. Row 43 gives HipsTOffset, no mode property, unit 3, index 1 and the
// solver name HipsTOffsetY.
void VQmtCharacter::GetPropertyInfo(const char*& characterProperty, const char*& modeProperty,
                                    kCharacterPropertyUnit& unit, int& index, const char*& solverName, int row) const
{
    const BridgeRow& entry = gSMK2VQmtCharacterPropertyBridge[row];
    // The outputs start with the character property, whereas the table row has the mode property
    // before it. Both are const char*, so swapping the two would compile and hand each name out in
    // the other's place.
    characterProperty = entry.mCharacterProperty;
    modeProperty = entry.mModeProperty;
    // Nothing checks that the number is a member of the enumeration; the cast relies on the table
    // holding valid ones.
    unit = static_cast<kCharacterPropertyUnit>(entry.mUnit);
    index = entry.mIndex;
    solverName = entry.mSolverName;
}

// Finds the properties behind a solver name by going through the table from the top and comparing
// whole names, case included. "Orientation" gives OrientationDamping with OrientationDampingMode,
// unit 2 and index 0. Nothing is returned to say whether the name was found, and the outputs are
// left untouched if it was not, so the caller has to give them recognisable values beforehand.
void VQmtCharacter::GetVQmtCharacterPropertyFromSMVOduzadod(const char*& characterProperty, const char*& modeProperty,
                                                            kCharacterPropertyUnit& unit, int& index,
                                                            const char* solverName) const
{
    // strcmp cannot take a null pointer, so a null name ends here, with the same outcome for the
    // caller as an unknown name.
    if (solverName == nullptr) {
        return;
    }
    for (const BridgeRow& entry : gSMK2VQmtCharacterPropertyBridge) {
        // The row's name is used without a null test, which holds because every row has a solver
        // name. The name asked for must be the solver's spelling: "Mirror" matches, while
        // "MirrorMode", the property that stores it, does not.
        if (strcmp(entry.mSolverName, solverName) == 0) {
            // This can be null on a successful match. For "Mirror" the setting lives entirely in
            // the mode property, so a caller that tests only the character property would take a
            // found name for an unknown one.
            characterProperty = entry.mCharacterProperty;
            modeProperty = entry.mModeProperty;
            unit = static_cast<kCharacterPropertyUnit>(entry.mUnit);
            // Needed to reach the right part of a vector property: "ChestTOffsetZ" gives
            // ChestTOffset with index 2, the same property that "ChestTOffsetX" gives with index
            // 0.
            index = entry.mIndex;
            // Ends the search at the first match, so if a solver name were entered twice, the
            // lower row would win.
            return;
        }
    }
}

// The lookup in the other direction, from a character property to the solver name and unit.
// "FootContactStiffness" gives "ParamFootContactStiffness" and unit 1. Only the character property
// column is searched, so names that appear solely as mode properties, such as "FootFloorContact",
// are not found. As in the lookup by solver name, a failed search leaves the outputs as the caller
// set them.
void VQmtCharacter::GetSMVOduzadodFromVQmtCharacterProperty(const char*& solverName, kCharacterPropertyUnit& unit,
                                                            const char* characterProperty) const
{
    // A null name must not get as far as the strcmp in the loop, and it must not be taken as a
    // match for the rows whose character property is null.
    if (characterProperty == nullptr) {
        return;
    }
    for (const BridgeRow& entry : gSMK2VQmtCharacterPropertyBridge) {
        // The null test has to come first, because rows without a character property lie between
        // the others. A search for "ScaleCompensation", row 3, already passes row 2, where the
        // column is null and strcmp would fail.
        if (entry.mCharacterProperty != nullptr && strcmp(entry.mCharacterProperty, characterProperty) == 0) {
            // For a vector property this is the name of its first component, since the search
            // stops at the lowest row: "HipsTOffset" gives "HipsTOffsetX" from row 42. There is no
            // index among the outputs, so the Y and Z names can be had only by walking the rows
            // with GetPropertyInfo. The order of these rows in the table is therefore part of the
            // result.
            solverName = entry.mSolverName;
            // The unit comes from the same row as the name. For the two vector properties it does
            // not matter which component was met first, as their three rows carry the same unit,
            // 3.
            unit = static_cast<kCharacterPropertyUnit>(entry.mUnit);
            return;
        }
    }
}
