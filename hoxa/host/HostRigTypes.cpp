/*
 * Adds the rigging and deformation schema to a type registry that already holds the core types:
 * some new node types, and further attributes on existing ones. The schema is written as compact
 * spec strings, which the small helpers hand to the registry or to the attribute parser. New types
 * are registered first, then core types gain top-level attributes, and the constraint passes also
 * reach inside an existing compound. No error is returned to the caller: a table entry that is
 * refused is printed and ends the process. Nothing is kept here between calls, so all the state
 * lives in the registry passed in.
 */
#include "host/HostRigTypes.h"

#include "api/HFn.h"
#include "host/HostAttribute.h"
#include "host/HostAttributeSpec.h"
#include "host/HostNodeType.h"
#include "host/HostTypeRegistry.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace hoxa {

namespace {

// Ends the process for a table that the registry or the parser refused. Callers rely on it not
// returning: addChildren uses its parent pointer straight after the null check, with no return of
// its own. Any new path through this function must end the program too, since returning from a
// noreturn function is undefined behaviour.
[[noreturn]] void broken(const std::string& what, const std::string& error)
{
    // The tables below are part of the program: a fault in them is a bug.
    std::fprintf(stderr, "hoxa: rig types: %s: %s\n", what.c_str(), error.c_str());
    // abort runs no destructors and no atexit handlers, so the message has to be written before
    // it. A half-extended registry is therefore never handed back to the caller.
    std::abort();
}

// Registers one node type, despite the plural name, and aborts if the registry says no. The two
// bools sit side by side, dag first and abstract second, so swapping them at a call still compiles
// and gives a different kind of type. An empty spec means that the type brings no attributes of
// its own.
void addTypes(HostTypeRegistry& registry, const char* name, int code, const char* base, bool dag, bool abstract,
              const char* spec)
{
    std::string error;
    if (!registry.registerNodeType(name, code, base, dag, abstract, spec, &error)) {
        broken(name, error);
    }
}

// Appends the attributes of a spec to a type that is looked up by name. It may be called several
// times for one type, as extend does for smkHandle and parentConstraint, and each call adds to
// what the earlier ones declared. The helper takes no compound name; children for an existing
// compound go through addChildren.
void addAttributes(HostTypeRegistry& registry, const char* type, const char* spec)
{
    std::string error;
    if (!registry.addAttributes(type, spec, &error)) {
        broken(type, error);
    }
}

// Adds children to a compound attribute that a core type declares.
void addChildren(HostTypeRegistry& registry, const char* type, const char* compound, const char* spec)
{
    HostNodeType* t = registry.findType(type);
    // An unknown type and a known type without the compound both leave parent null, so both end
    // with the same "no attribute" message. When it appears, check the type name as well as the
    // compound name.
    std::shared_ptr<HostAttribute> parent = t ? t->findAttribute(compound) : nullptr;
    if (!parent) {
        broken(type, std::string("no attribute ") + compound);
    }
    std::string error;
    auto children = HostAttributeSpec::parse(spec, &error);
    // The error text is the only sign of failure looked at here, so the string must start empty
    // and be tested before the parsed children are used. A partly parsed list is never attached to
    // the parent.
    if (!error.empty()) {
        broken(type, error);
    }
    for (auto& child : children) {
        // The search covers the compound's whole tree, so a child already declared at any depth is
        // kept as it is and the one from the spec is dropped, along with its type and default.
        // This makes the call repeatable: a second pass with the same spec adds nothing. It also
        // means that changing an entry here has no effect where the core type already declares
        // that name.
        if (!parent->findInTree(child->name)) {
            parent->addChild(child);
        }
    }
}

} // namespace

// Must run after the core types are registered: the constraint loop aborts unless orientConstraint
// and parentConstraint exist and have a "target" compound. Defaults in the tables matter beyond
// new nodes. HostScene::setValue stores no number that equals the default, so changing a default
// also changes what a node reads where that value was set explicitly.
void HostRigTypes::extend(HostTypeRegistry& registry)
{
    // Registered as abstract because HostScene::createNode refuses such types: it serves as the
    // base that the two concrete solvers below name, which is why it comes before them. The
    // iteration default, 2147483647, is the largest value a 32-bit signed int holds, so it cannot
    // be raised without changing the attribute's type.
    addTypes(registry, "ikSolver", HFn::kIkSolver, "dependNode", false, true,
             "maxIterations/mxi:int=2147483647;tolerance/tol:double=1e-05");
    // The two solvers add no attributes, so their name and HFn code are what set them apart from
    // each other. A setting meant for both belongs in the ikSolver spec.
    addTypes(registry, "ikSCsolver", HFn::kIkSCsolver, "ikSolver", false, false, "");
    addTypes(registry, "ikRPsolver", HFn::kIkRPsolver, "ikSolver", false, false, "");
    addTypes(registry, "groupId", HFn::kGroupId, "dependNode", false, false, "groupId/id:int");
    // Adjacent literals join into one string with nothing between them, so each piece but the last
    // has to end with its own semicolon. Without the one after ir2, the parser would meet
    // "angle3weight/w:double=1" as one run of text. The weight needs its explicit 1, because a
    // plain number without a default reads as 0 in HostScene::fallbackValue.
    addTypes(registry, "pairBlend", HFn::kPairBlend, "dependNode", false, false,
             "inTranslate1/it1:distance3;inRotate1/ir1:angle3;inTranslate2/it2:distance3;inRotate2/ir2:angle3;"
             "weight/w:double=1!k;rotInterpolation/ri:enum{euler,quaternion};"
             "outTranslate/ot:distance3!r;outRotate/or:angle3!r");
    // Both switches default to 1, so a cacheFile on which nothing was set reads as enabled and in
    // range. The four times have no default and read as 0 until they are set, which makes start
    // and end equal on a fresh node.
    addTypes(registry, "cacheFile", HFn::kCacheFile, "dependNode", false, false,
             "cachePath/cp:string;cacheName/cn:string;format/fm:string;enable/en:bool=1;channel/ch:string[];"
             "startFrame/sf:time;endFrame/ef:time;sourceStart/ss:time;sourceEnd/se:time;"
             "inRange/ir:bool=1;outCacheData/ocd:generic[]!r");

    // An array, because HostScene::connect refuses a destination that already has a source.
    // Several nodes can be connected to one set only by each taking its own element, such as ub[0]
    // and ub[1].
    addAttributes(registry, "objectSet", "usedBy/ub:message[]");
    // The ranges are angles while the strengths are plain doubles, so unit handling applies to the
    // first and not to the second. Keep that difference when adding to the list.
    addAttributes(registry, "joint",
                  "minRotDampRange/mnrd:angle3;minRotDampStrength/mnrs:double3;maxRotDampRange/mxrd:angle3;"
                  "maxRotDampStrength/mxrs:double3;smkJointName/sjn:string!h");
    addAttributes(registry, "ikHandle", "handleDirty/hdt:bool!h;snapEnable/snp:bool=1");
    // The -1 keeps an effectorID that was never set apart from an effector whose id is 0; without
    // it, an unset id would read as 0 as well.
    addAttributes(registry, "smkEffector",
                  "effectorID/ei:int=-1;pivots/pvt:message[];auxEffector/aux:bool;handle/hnd:message[]");
    // smkHandle is extended in two calls, and this one holds its links and general switches, with
    // short names that differ from the long ones. The solver settings in the next call repeat one
    // name on both sides of the slash, so a setting has the same spelling whichever form is asked
    // for.
    addAttributes(registry, "smkHandle",
                  "effectors/efs:message[];fkjoints/fkj:message[];stancePoseMatrix/spm:matrix[];expertMode/exm:bool;"
                  "usingPL55Rig/upl:bool;"
                  "activate/act:bool=1;stancePose/stp:string!h");
    // The character solver's settings (percentages as fractions) and the
    // on/off switches of those that have one: the names that the
    // characterize query answers.
    addAttributes(registry, "smkHandle",
                  "pullIterationCount/pullIterationCount:double!k;posture/posture:int;"
                  "forceActorSpaceMode/forceActorSpaceMode:bool;scaleCompensation/scaleCompensation:double!k;"
                  "scaleCompensationMode/scaleCompensationMode:bool;"
                  "hipsHeightCompensation/hipsHeightCompensation:double!k;"
                  "hipsHeightCompensationMode/hipsHeightCompensationMode:bool;"
                  "ankleHeightCompensation/ankleHeightCompensation:double!k;"
                  "ankleHeightCompensationMode/ankleHeightCompensationMode:bool;"
                  "ankleProximityCompensation/ankleProximityCompensation:double!k;"
                  "ankleProximityCompensationMode/ankleProximityCompensationMode:bool;"
                  "massCenterCompensation/massCenterCompensation:double!k;applyLimitsMode/applyLimitsMode:bool;"
                  "chestReduction/chestReduction:double!k;collarReduction/collarReduction:double!k;"
                  "neckReduction/neckReduction:double!k;headReduction/headReduction:double!k;"
                  "paramFootContactStiffness/paramFootContactStiffness:double!k;"
                  "paramHandContactStiffness/paramHandContactStiffness:double!k;"
                  "paramFootFingerContactRollStiffness/paramFootFingerContactRollStiffness:double!k;"
                  "paramHandFingerContactRollStiffness/paramHandFingerContactRollStiffness:double!k;"
                  "reachActorLeftAnkle/reachActorLeftAnkle:double!k;reachActorRightAnkle/reachActorRightAnkle:double!k;"
                  "reachActorLeftKnee/reachActorLeftKnee:double!k;reachActorRightKnee/reachActorRightKnee:double!k;"
                  "reachActorChest/reachActorChest:double!k;reachActorHead/reachActorHead:double!k;"
                  "reachActorLeftWrist/reachActorLeftWrist:double!k;reachActorRightWrist/reachActorRightWrist:double!k;"
                  "reachActorLeftElbow/reachActorLeftElbow:double!k;reachActorRightElbow/reachActorRightElbow:double!k;"
                  "reachActorRightFingerBase/reachActorRightFingerBase:double!k;"
                  "reachActorLeftFingerBase/reachActorLeftFingerBase:double!k;"
                  "reachActorRightToesBase/reachActorRightToesBase:double!k;"
                  "reachActorLeftToesBase/reachActorLeftToesBase:double!k;"
                  "reachActorRightFingerBaseRotation/reachActorRightFingerBaseRotation:double!k;"
                  "reachActorLeftFingerBaseRotation/reachActorLeftFingerBaseRotation:double!k;"
                  "reachActorRightToesBaseRotation/reachActorRightToesBaseRotation:double!k;"
                  "reachActorLeftToesBaseRotation/reachActorLeftToesBaseRotation:double!k;"
                  "reachActorLeftAnkleRotationRotation/reachActorLeftAnkleRotationRotation:double!k;"
                  "reachActorRightAnkleRotation/reachActorRightAnkleRotation:double!k;"
                  "reachActorHeadRotation/reachActorHeadRotation:double!k;"
                  "reachActorLeftWristRotation/reachActorLeftWristRotation:double!k;"
                  "reachActorRightWristRotation/reachActorRightWristRotation:double!k;"
                  "reachActorChestRotation/reachActorChestRotation:double!k;"
                  "reachActorLowerChestRotation/reachActorLowerChestRotation:double!k;"
                  "hipsTOffsetX/hipsTOffsetX:double!k;hipsTOffsetY/hipsTOffsetY:double!k;"
                  "hipsTOffsetZ/hipsTOffsetZ:double!k;chestTOffsetX/chestTOffsetX:double!k;"
                  "chestTOffsetY/chestTOffsetY:double!k;chestTOffsetZ/chestTOffsetZ:double!k;"
                  "leftUpLegRoll/leftUpLegRoll:double!k;leftUpLegRollMode/leftUpLegRollMode:bool;"
                  "leftLegRoll/leftLegRoll:double!k;leftLegRollMode/leftLegRollMode:bool;"
                  "rightUpLegRoll/rightUpLegRoll:double!k;rightUpLegRollMode/rightUpLegRollMode:bool;"
                  "rightLegRoll/rightLegRoll:double!k;rightLegRollMode/rightLegRollMode:bool;"
                  "leftArmRoll/leftArmRoll:double!k;leftArmRollMode/leftArmRollMode:bool;"
                  "leftForeArmRoll/leftForeArmRoll:double!k;leftForeArmRollMode/leftForeArmRollMode:bool;"
                  "rightArmRoll/rightArmRoll:double!k;rightArmRollMode/rightArmRollMode:bool;"
                  "rightForeArmRoll/rightForeArmRoll:double!k;rightForeArmRollMode/rightForeArmRollMode:bool;"
                  "floorContactMode/floorContactMode:bool;automaticToesMode/automaticToesMode:bool;"
                  "rollExtractionMode/rollExtractionMode:int;floorPivot/floorPivot:int;"
                  "footBottomToAnkle/footBottomToAnkle:double!k;footBackToAnkle/footBackToAnkle:double!k;"
                  "footMiddleToAnkle/footMiddleToAnkle:double!k;footFrontToMiddle/footFrontToMiddle:double!k;"
                  "footInToAnkle/footInToAnkle:double!k;footOutToAnkle/footOutToAnkle:double!k;"
                  "contactSize/contactSize:double!k;handFloorContactMode/handFloorContactMode:bool;"
                  "automaticFingersMode/automaticFingersMode:bool;handFloorPivot/handFloorPivot:int;"
                  "handBottomToWrist/handBottomToWrist:double!k;handBackToWrist/handBackToWrist:double!k;"
                  "handMiddleToWrist/handMiddleToWrist:double!k;handFrontToMiddle/handFrontToMiddle:double!k;"
                  "handInToWrist/handInToWrist:double!k;handOutToWrist/handOutToWrist:double!k;"
                  "handContactSize/handContactSize:double!k;leftHandThumbTip/leftHandThumbTip:double!k;"
                  "leftHandIndexTip/leftHandIndexTip:double!k;leftHandMiddleTip/leftHandMiddleTip:double!k;"
                  "leftHandRingTip/leftHandRingTip:double!k;leftHandPinkyTip/leftHandPinkyTip:double!k;"
                  "leftHandExtraFingerTip/leftHandExtraFingerTip:double!k;rightHandThumbTip/rightHandThumbTip:double!k;"
                  "rightHandIndexTip/rightHandIndexTip:double!k;rightHandMiddleTip/rightHandMiddleTip:double!k;"
                  "rightHandRingTip/rightHandRingTip:double!k;rightHandPinkyTip/rightHandPinkyTip:double!k;"
                  "rightHandExtraFingerTip/rightHandExtraFingerTip:double!k;leftFootThumbTip/leftFootThumbTip:double!k;"
                  "leftFootIndexTip/leftFootIndexTip:double!k;leftFootMiddleTip/leftFootMiddleTip:double!k;"
                  "leftFootRingTip/leftFootRingTip:double!k;leftFootPinkyTip/leftFootPinkyTip:double!k;"
                  "leftFootExtraFingerTip/leftFootExtraFingerTip:double!k;rightFootThumbTip/rightFootThumbTip:double!k;"
                  "rightFootIndexTip/rightFootIndexTip:double!k;rightFootMiddleTip/rightFootMiddleTip:double!k;"
                  "rightFootRingTip/rightFootRingTip:double!k;rightFootPinkyTip/rightFootPinkyTip:double!k;"
                  "rightFootExtraFingerTip/rightFootExtraFingerTip:double!k;fingerSolvingMode/fingerSolvingMode:bool;"
                  "footFingerContactMode/footFingerContactMode:bool;footContactType/footContactType:int;"
                  "handFingerContactMode/handFingerContactMode:bool;handContactType/handContactType:int;"
                  "ctrlPullLeftToeBase/ctrlPullLeftToeBase:double!k;ctrlPullLeftFoot/ctrlPullLeftFoot:double!k;"
                  "ctrlPullLeftKnee/ctrlPullLeftKnee:double!k;ctrlPullRightToeBase/ctrlPullRightToeBase:double!k;"
                  "ctrlPullRightFoot/ctrlPullRightFoot:double!k;ctrlPullRightKnee/ctrlPullRightKnee:double!k;"
                  "ctrlPullLeftFingerBase/ctrlPullLeftFingerBase:double!k;ctrlPullLeftHand/ctrlPullLeftHand:double!k;"
                  "ctrlPullLeftElbow/ctrlPullLeftElbow:double!k;"
                  "ctrlPullRightFingerBase/ctrlPullRightFingerBase:double!k;"
                  "ctrlPullRightHand/ctrlPullRightHand:double!k;ctrlPullRightElbow/ctrlPullRightElbow:double!k;"
                  "ctrlChestPullLeftHand/ctrlChestPullLeftHand:double!k;"
                  "ctrlChestPullRightHand/ctrlChestPullRightHand:double!k;ctrlPullHead/ctrlPullHead:double!k;"
                  "ctrlResistHipsPosition/ctrlResistHipsPosition:double!k;"
                  "ctrlEnforceGravity/ctrlEnforceGravity:double!k;"
                  "ctrlResistHipsOrientation/ctrlResistHipsOrientation:double!k;"
                  "ctrlResistChestPosition/ctrlResistChestPosition:double!k;"
                  "ctrlResistChestOrientation/ctrlResistChestOrientation:double!k;"
                  "ctrlResistLeftCollar/ctrlResistLeftCollar:double!k;"
                  "ctrlResistRightCollar/ctrlResistRightCollar:double!k;ctrlResistLeftKnee/ctrlResistLeftKnee:double!k;"
                  "ctrlResistMaximumExtensionLeftKnee/ctrlResistMaximumExtensionLeftKnee:double!k;"
                  "ctrlResistCompressionFactorLeftKnee/ctrlResistCompressionFactorLeftKnee:double!k;"
                  "ctrlResistRightKnee/ctrlResistRightKnee:double!k;"
                  "ctrlResistMaximumExtensionRightKnee/ctrlResistMaximumExtensionRightKnee:double!k;"
                  "ctrlResistCompressionFactorRightKnee/ctrlResistCompressionFactorRightKnee:double!k;"
                  "ctrlResistLeftElbow/ctrlResistLeftElbow:double!k;"
                  "ctrlResistMaximumExtensionLeftElbow/ctrlResistMaximumExtensionLeftElbow:double!k;"
                  "ctrlResistCompressionFactorLeftElbow/ctrlResistCompressionFactorLeftElbow:double!k;"
                  "ctrlResistRightElbow/ctrlResistRightElbow:double!k;"
                  "ctrlResistMaximumExtensionRightElbow/ctrlResistMaximumExtensionRightElbow:double!k;"
                  "ctrlResistCompressionFactorRightElbow/ctrlResistCompressionFactorRightElbow:double!k;"
                  "paramCtrlSpineStiffness/paramCtrlSpineStiffness:double!k;"
                  "paramCtrlNeckStiffness/paramCtrlNeckStiffness:double!k;mirrorMode/mirrorMode:bool;"
                  "shoulderCorrection/shoulderCorrection:double!k;leftKneeKillPitchMode/leftKneeKillPitchMode:bool;"
                  "rightKneeKillPitchMode/rightKneeKillPitchMode:bool;"
                  "leftElbowKillPitchMode/leftElbowKillPitchMode:bool;"
                  "rightElbowKillPitchMode/rightElbowKillPitchMode:bool;hipsTranslationMode/hipsTranslationMode:int;"
                  "writeReferenceMode/writeReferenceMode:bool;syncModeMode/syncModeMode:bool;damping/damping:double!k;"
                  "orientation/orientation:double!k;orientationMode/orientationMode:bool;"
                  "displacement/displacement:double!k;displacementMode/displacementMode:bool;"
                  "displacementMemory/displacementMemory:double!k;displacementMemoryMode/displacementMemoryMode:bool;"
                  "hipsDisplacementDamping/hipsDisplacementDamping:double!k;"
                  "hipsDisplacementDampingMode/hipsDisplacementDampingMode:bool;"
                  "ankleDisplacementDamping/ankleDisplacementDamping:double!k;"
                  "ankleDisplacementDampingMode/ankleDisplacementDampingMode:bool;"
                  "wristDisplacementDamping/wristDisplacementDamping:double!k;"
                  "wristDisplacementDampingMode/wristDisplacementDampingMode:bool;stabilization/stabilization:double!k;"
                  "ankleStabilizationTime/ankleStabilizationTime:double!k;"
                  "ankleStabilizationTimeMode/ankleStabilizationTimeMode:bool;"
                  "ankleStabilizationPerimeter/ankleStabilizationPerimeter:double!k;"
                  "ankleStabilizationPerimeterMode/ankleStabilizationPerimeterMode:bool;"
                  "ankleStabilizationAngularPerimeter/ankleStabilizationAngularPerimeter:double!k;"
                  "ankleStabilizationAngularPerimeterMode/ankleStabilizationAngularPerimeterMode:bool;"
                  "ankleStabilizationFloorProximity/ankleStabilizationFloorProximity:double!k;"
                  "ankleStabilizationFloorProximityMode/ankleStabilizationFloorProximityMode:bool;"
                  "ankleStabilizationDamping/ankleStabilizationDamping:double!k;"
                  "ankleStabilizationDampingMode/ankleStabilizationDampingMode:bool;"
                  "ankleStabilizationRecoveryTime/ankleStabilizationRecoveryTime:double!k;"
                  "ankleStabilizationRecoveryTimeMode/ankleStabilizationRecoveryTimeMode:bool;"
                  "contactBehaviour/contactBehaviour:bool");
    addAttributes(registry, "skinCluster", "bindPose/bp:message;deformUserNormals/dun:bool=1");
    addAttributes(registry, "cluster",
                  "weightedNode/wn:message;bindState/bs:int;clusterXforms/x:message;geomMatrix/gm:matrix[]");
    // Commas separate the children inside parentheses, and semicolons separate top-level
    // attributes. The two brackets after the component list close inputTargetItem and
    // inputTargetGroup, so baseWeights is a child of inputTarget, beside the groups and not within
    // them. For geometry 0, group 2 and item 5, the shape is at it[0].itg[2].iti[5].igt while the
    // base weight of that group is at it[0].bw[2]. Moving one bracket changes these paths.
    addAttributes(registry, "blendShape",
                  "inputTarget/it:compound[](inputTargetGroup/itg:compound[](inputTargetItem/iti:compound[]("
                  "inputGeomTarget/igt:generic,inputPointsTarget/ipt:pointArray,"
                  "inputComponentsTarget/ict:componentList)),baseWeights/bw:float[]);origin/or:enum{world,local}");

    // Constraints: the rotate order and joint orient of targets and of the
    // constrained object, and the pole vector's pivot.
    for (const char* type : {"orientConstraint", "parentConstraint"}) {
        // These go inside the existing target compound, so the rotate order and joint orient are
        // held for each target; the call after it puts the constrained object's own pair at the
        // top level of the node. An enum's value is a number, so the six orders must stay in the
        // same sequence in both lists and in the aimConstraint table, or one number would mean
        // different orders.
        addChildren(registry, type, "target",
                    "targetRotateOrder/tro:enum{xyz,yzx,zxy,xzy,yxz,zyx};targetJointOrient/tjo:angle3");
        addAttributes(registry, type,
                      "constraintRotateOrder/cro:enum{xyz,yzx,zxy,xzy,yxz,zyx};constraintJointOrient/cjo:angle3");
    }
    // The default of 1 is explicit because an enum without one reads as 0, which would select a
    // different entry of the list.
    addAttributes(registry, "parentConstraint",
                  "interpType/int:enum{noFlip,average,shortest,longest,cache}=1;"
                  "constraintRotatePivot/crp:distance3;constraintRotateTranslate/crt:distance3");
    // aimConstraint is left out of the loop above: it gets the rotate order and joint orient of
    // the constrained object, but no such pair for its targets.
    addAttributes(registry, "aimConstraint",
                  "constraintRotatePivot/crp:distance3;constraintRotateTranslate/crt:distance3;"
                  "constraintTranslate/ct:distance3;constraintRotateOrder/cro:enum{xyz,yzx,zxy,xzy,yxz,zyx};"
                  "constraintJointOrient/cjo:angle3");
    addAttributes(registry, "pointConstraint",
                  "constraintRotatePivot/crp:distance3;constraintRotateTranslate/crt:distance3");
    addAttributes(registry, "poleVectorConstraint", "pivotSpace/ps:matrix");

    // The sign of a point constraint's offset, and the rest position that
    // constraints hold for the axes they drive.
    addAttributes(registry, "pointConstraint", "constraintOffsetPolarity/cop:double=1!k");
    // parentConstraint drives both translation and rotation, so it appears in this loop and in the
    // next one. It gets enableRestPosition here, together with the rest translation.
    for (const char* type : {"pointConstraint", "parentConstraint"})
        addAttributes(registry, type, "enableRestPosition/erp:bool;restTranslate/rst:distance3");
    for (const char* type : {"orientConstraint", "parentConstraint", "aimConstraint"}) {
        // Skips the switch that the previous loop has already given to parentConstraint, so no
        // type is handed enableRestPosition twice. In the end orientConstraint and aimConstraint
        // have the switch and restRotate, pointConstraint has the switch and restTranslate, and
        // parentConstraint has all three. The std::string makes this a comparison of text; two
        // const char pointers would be compared by address.
        if (std::string(type) != "parentConstraint")
            addAttributes(registry, type, "enableRestPosition/erp:bool");
        addAttributes(registry, type, "restRotate/rsrr:angle3");
    }
}

} // namespace hoxa
