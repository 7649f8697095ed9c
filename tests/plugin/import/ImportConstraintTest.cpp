/*
 * Builds constraints in a scene in memory, imports them and reads back what the host then holds:
 * connections, attribute values, keys, node names and log lines. A test fills the scene through
 * AddNode or AddJoint, calls ImportInMemory and then asks the host by plug name, so the names that
 * the import gives its nodes are part of what is checked. DriverOf turns a connection into text
 * that can be compared. The last two tests run no whole import: they tie format nodes to host
 * nodes with BindToHost and call methods of the importer directly. The import settings are shared
 * between tests, so the fixture switches constraints on before a test and off after it.
 */
#include "ImportReportTest.h"
#include "ImportTestCurves.h"

#include "animation/fcurve/VFCurve.h"
#include "animation/fcurve/VFCurveKey.h"
#include "api/HFnAnimCurve.h"
#include "api/HFnDagNode.h"
#include "api/HFnDependencyNode.h"
#include "api/HFnIkHandle.h"
#include "api/HGlobal.h"
#include "api/HPlugArray.h"
#include "scene/attributes/VQmtMarker.h"
#include "scene/attributes/VQmtSkeleton.h"
#include "scene/attributes/VQmtNull.h"
#include "scene/constraints/VQmtConstraintAim.h"
#include "scene/constraints/VQmtConstraintParent.h"
#include "scene/constraints/VQmtConstraintPosition.h"
#include "scene/constraints/VQmtConstraintRotation.h"
#include "scene/constraints/VQmtConstraintScale.h"
#include "scene/constraints/VQmtConstraintSingleChainIK.h"
#include "vqmtio/VQmtIOSettings.h"

#include <string>
#include <vector>

namespace {

using hoxa::HoxaTestHost;
using importtest::ImportReportTest;
using importtest::CurveOf;
using importtest::HostKeys;
using importtest::SetKeys;

// The name of the node that drives the plug; empty when nothing does.
std::string DriverOf(const std::string& plugText)
{
    HPlugArray sources;
    // Asks for the plugs that feed this one, not for those it feeds. The first entry alone makes
    // the answer.
    HoxaTestHost::plug(plugText).connectedTo(sources, true, false);
    if (sources.length() == 0)
        return "";
    // Gives text such as "left.parentMatrix[0]" or
    // "box_pointConstraint1.constraintTranslate.constraintTranslateX": long attribute names with
    // their indices and parent compounds. The expected strings in the tests depend on these flags.
    return std::string(HFnDependencyNode(sources[0].node()).name().asChar()) + "." +
           sources[0].partialName(false, true, false, false, true, true).asChar();
}

class ConstraintTest : public ImportReportTest
{
protected:
    void SetUp() override
    {
        // The base is set up before the option is written, and TearDown puts the options back
        // before the base goes.
        ImportReportTest::SetUp();
        VQmtIOSettings::IOSettingsRef()->SetBoolProp("Import|IncludeGrp|Animation|Constraint", true);
    }
    void TearDown() override
    {
        VQmtIOSettings* settings = VQmtIOSettings::IOSettingsRef();
        // The settings object outlives the test, so a value left here would reach the tests that
        // run after it.
        settings->SetBoolProp("Import|IncludeGrp|Animation|Constraint", false);
        settings->SetEnumProp("Import|IncludeGrp|MergeMode", 0);
        ImportReportTest::TearDown();
    }
    VQmtNode* AddJoint(const char* name, VQmtNode* parent = nullptr)
    {
        // What makes the node a joint of the scene is the limb-node skeleton attribute set below;
        // a null parent is passed on to AddNode as it is.
        VQmtNode* node = AddNode(name, parent);
        VQmtSkeleton* skeleton = VQmtSkeleton::Create(mScene, "");
        skeleton->SetSkeletonType(VQmtSkeleton::eLimbNode);
        node->SetNodeAttribute(skeleton);
        return node;
    }
};

TEST_F(ConstraintTest, PositionConstraintWiresWeightedSourcesAndAffectedAxes)
{
    VQmtNode* box = AddNode("box");
    VQmtNode* left = AddNode("left");
    VQmtNode* right = AddNode("right");
    VQmtConstraintPosition* constraint = VQmtConstraintPosition::Create(mScene, "follow");
    constraint->SetConstrainedObject(box);
    constraint->AddConstraintSource(left, 100.0);
    constraint->AddConstraintSource(right, 50.0);
    constraint->SetAffectY(false);
    // A source's weight is a property of the constraint named after the source node. Once it is
    // keyed, the keys win over the static 50 given above: the host shows 0 and 1, not 0.5.
    VQmtProperty rightWeight = constraint->FindProperty("right.Weight");
    ASSERT_TRUE(rightWeight.IsValid());
    ASSERT_NE(rightWeight.GetVFCurveNode(true), nullptr);
    SetKeys(*rightWeight.GetVFCurve(), {0.0f, 100.0f});

    ASSERT_TRUE(ImportInMemory());

    const std::string name = "box_pointConstraint1";
    EXPECT_EQ(std::string(HFnDagNode(HFnDagNode(HoxaTestHost::node(name)).parent(0)).name().asChar()), "box");
    EXPECT_EQ(DriverOf(name + ".target[0].targetParentMatrix"), "left.parentMatrix[0]");
    EXPECT_EQ(DriverOf(name + ".target[1].targetTranslate"), "right.translate");
    // A static weight and an animated one on the same scale.
    EXPECT_DOUBLE_EQ(HoxaTestHost::getNumber(name + ".target[0].targetWeight"), 1.0);
    HPlugArray weightDrivers;
    HoxaTestHost::plug(name + ".target[1].targetWeight").connectedTo(weightDrivers, true, false);
    ASSERT_EQ(weightDrivers.length(), 1u);
    EXPECT_EQ(HostKeys(name + ".target[1].targetWeight"), (std::vector<double>{0.0, 1.0}));
    EXPECT_EQ(DriverOf("box.translateX"), name + ".constraintTranslate.constraintTranslateX");
    // An axis that is not affected has no driver at all, while X and Z keep theirs. The import
    // must therefore connect single channels; a connection of the whole translate would drive Y
    // too.
    EXPECT_EQ(DriverOf("box.translateY"), "");
    EXPECT_EQ(DriverOf("box.translateZ"), name + ".constraintTranslate.constraintTranslateZ");
    EXPECT_EQ(DriverOf(name + ".constraintParentInverseMatrix"), "box.parentInverseMatrix[0]");
}

// Offsets are degrees in the scene and radians in the host: 90 becomes 1.5708 and 45 becomes
// 0.7854. A static offset arrives as a plain value without keys.
TEST_F(ConstraintTest, OffsetsAreRadiansStaticOrAnimated)
{
    VQmtNode* arm = AddNode("arm");
    VQmtConstraintRotation* still = VQmtConstraintRotation::Create(mScene, "still");
    still->SetConstrainedObject(arm);
    still->AddConstraintSource(AddNode("guide"), 100.0);
    still->SetOffset(VQmtVector4(90.0, 0.0, 0.0));
    VQmtNode* leg = AddNode("leg");
    VQmtConstraintRotation* moving = VQmtConstraintRotation::Create(mScene, "moving");
    moving->SetConstrainedObject(leg);
    moving->AddConstraintSource(AddNode("lead"), 100.0);
    moving->SetOffset(VQmtVector4(0.0, 45.0, 0.0));
    ASSERT_NE(moving->Offset.GetVFCurveNode(true), nullptr);
    SetKeys(*moving->Offset.GetVFCurve("X"), {0.0f, 90.0f});

    ASSERT_TRUE(ImportInMemory());

    EXPECT_NEAR(HoxaTestHost::getNumber("arm_orientConstraint1.offsetX"), 1.5707963267948966, 1e-9);
    EXPECT_TRUE(HostKeys("arm_orientConstraint1.offsetX").empty());
    const std::vector<double> x = HostKeys("leg_orientConstraint1.offsetX");
    ASSERT_EQ(x.size(), 2u);
    EXPECT_NEAR(x[1], 1.5707963267948966, 1e-6);
    // Y was never keyed. As X of the same offset is animated, Y's static 45 degrees arrives as a
    // single key instead of a plain value.
    const std::vector<double> y = HostKeys("leg_orientConstraint1.offsetY");
    ASSERT_EQ(y.size(), 1u);
    EXPECT_NEAR(y[0], 0.7853981633974483, 1e-6);
}

TEST_F(ConstraintTest, ParentConstraintTakesEachParentsOffsets)
{
    VQmtNode* child = AddNode("child");
    VQmtNode* first = AddNode("first");
    VQmtNode* second = AddNode("second");
    VQmtConstraintParent* constraint = VQmtConstraintParent::Create(mScene, "hold");
    constraint->SetConstrainedObject(child);
    constraint->AddConstraintSource(first, 100.0);
    constraint->AddConstraintSource(second, 100.0);
    constraint->SetTranslationOffset(first, VQmtVector4(10.0, 0.0, 0.0));
    constraint->SetRotationOffset(first, VQmtVector4(0.0, 90.0, 0.0));
    constraint->SetTranslationOffset(second, VQmtVector4(0.0, 0.0, 5.0));
    // Translation is cut off on all three axes and rotation left as it is, so that one constraint
    // shows both an undriven channel, translateX, and a driven one, rotateY.
    constraint->SetAffectTranslationX(false);
    constraint->SetAffectTranslationY(false);
    constraint->SetAffectTranslationZ(false);

    ASSERT_TRUE(ImportInMemory());

    const std::string name = "child_parentConstraint1";
    EXPECT_DOUBLE_EQ(HoxaTestHost::getNumber(name + ".target[0].targetOffsetTranslate.targetOffsetTranslateX"), 10.0);
    // The translation offset passes unchanged, 10 to 10, while the rotation offset turns from 90
    // degrees into 1.5708 radians.
    EXPECT_NEAR(HoxaTestHost::getNumber(name + ".target[0].targetOffsetRotate.targetOffsetRotateY"), 1.5707963267948966,
                1e-9);
    EXPECT_DOUBLE_EQ(HoxaTestHost::getNumber(name + ".target[1].targetOffsetTranslate.targetOffsetTranslateZ"), 5.0);
    // No rotation offset was set for the second source, so its target must read 0 and not the 90
    // degrees of the first.
    EXPECT_DOUBLE_EQ(HoxaTestHost::getNumber(name + ".target[1].targetOffsetRotate.targetOffsetRotateY"), 0.0);
    EXPECT_DOUBLE_EQ(HoxaTestHost::getNumber(name + ".interpType"), 2.0);
    EXPECT_EQ(DriverOf("child.translateX"), "");
    EXPECT_EQ(DriverOf("child.rotateY"), name + ".constraintRotate.constraintRotateY");
    EXPECT_EQ(DriverOf(name + ".target[1].targetRotate"), "second.rotate");
}

TEST_F(ConstraintTest, AimConstraintSettingsAndBlocking)
{
    VQmtNode* eye = AddNode("eye");
    // The quote and the semicolon would end the string and the command if they reached the host's
    // script as they are. The import replaces the quote, the semicolon and the space by an
    // underscore each, which gives up___delete, and keeps the colon of the namespace.
    VQmtNode* up = AddNode("ns:up\"; delete");
    VQmtConstraintAim* constraint = VQmtConstraintAim::Create(mScene, "look");
    constraint->SetConstrainedObject(eye);
    constraint->AddConstraintSource(AddNode("goal"), 100.0);
    // The enum value is given as a number because the host's worldUpType is expected to hold the
    // same number.
    constraint->SetWorldUpType(static_cast<VQmtConstraintAim::EAimConstraintWoldUpType>(3));
    constraint->SetWorldUpObject(up);
    constraint->SetAimVector(VQmtVector4(1.0, 0.0, 0.0));
    constraint->SetOffset(VQmtVector4(0.0, 0.0, 45.0));
    // An inactive constraint is still made in the host, with its settings, but is blocked: its
    // nodeState reads 2 and the log names it once.
    constraint->Active.Set(false);

    ASSERT_TRUE(ImportInMemory());

    const std::string name = "eye_aimConstraint1";
    EXPECT_DOUBLE_EQ(HoxaTestHost::getNumber(name + ".worldUpType"), 3.0);
    EXPECT_DOUBLE_EQ(HoxaTestHost::getNumber(name + ".aimVectorX"), 1.0);
    EXPECT_NEAR(HoxaTestHost::getNumber(name + ".offsetZ"), 0.7853981633974483, 1e-9);
    EXPECT_DOUBLE_EQ(HoxaTestHost::getNumber(name + ".nodeState"), 2.0);
    EXPECT_EQ(LogCount("look"), 1);
    // The world-up object's name, as the import made it safe for the host,
    // reaches the command as one string.
    bool escaped = false;
    // Searches everything the host executed for the command that sets the up object. The flag
    // stays false when the command never ran, and the last match decides when it ran more than
    // once.
    for (const std::string& text : HoxaTestHost::executedTexts())
        if (text.rfind("aimConstraint -edit -worldUpObject ", 0) == 0)
            escaped = text == "aimConstraint -edit -worldUpObject \"ns:up___delete\" \"" + name + "\"";
    EXPECT_TRUE(escaped);
}

TEST_F(ConstraintTest, IkHandleTakesTheEffectorsNameTwistBlendAndPoleVector)
{
    VQmtNode* hip = AddJoint("hip");
    VQmtNode* knee = AddJoint("knee", hip);
    VQmtNode* ankle = AddJoint("ankle", knee);
    (void)ankle;
    VQmtNode* effector = AddNode("ns:footGoal");
    VQmtMarker* marker = VQmtMarker::Create(mScene, "");
    // The effector must carry a marker of this type; an effector with another attribute is named
    // in the log, as the test with the null attributes shows.
    marker->SetType(VQmtMarker::eIK_Effector);
    effector->SetNodeAttribute(marker);
    VQmtNode* pole1 = AddNode("pole1");
    VQmtNode* pole2 = AddNode("pole2");
    VQmtConstraintSingleChainIK* constraint = VQmtConstraintSingleChainIK::Create(mScene, "legIk");
    constraint->SetFirstJointObject(hip);
    // The chain handed over runs from hip to knee. The ankle is in the scene as the knee's child
    // and no setting of the constraint names it.
    constraint->SetEndJointObject(knee);
    constraint->SetEffectorObject(effector);
    constraint->SetSolverType(static_cast<VQmtConstraintSingleChainIK::ESolverType>(0));
    constraint->SetTwist(90.0);
    constraint->SetWeight(50.0);
    constraint->SetPoleVectorType(static_cast<VQmtConstraintSingleChainIK::EPoleVectorType>(1));
    constraint->AddPoleVectorObject(pole1, 100.0);
    constraint->AddPoleVectorObject(pole2, 100.0);

    ASSERT_TRUE(ImportInMemory());

    HStatus status;
    // The handle is looked up under the effector's name, namespace included, and not under the
    // constraint's name legIk. The status tells whether the node found there is an IK handle.
    HFnIkHandle handle(HoxaTestHost::node("ns:footGoal"), &status);
    ASSERT_TRUE(status);
    // Twist and blend arrive as one key each though neither was animated: 90 degrees as 1.5708 and
    // the weight 50 as 0.5.
    const std::vector<double> twist = HostKeys("ns:footGoal.twist");
    ASSERT_EQ(twist.size(), 1u);
    EXPECT_NEAR(twist[0], 1.5707963267948966, 1e-6);
    EXPECT_EQ(HostKeys("ns:footGoal.ikBlend"), std::vector<double>{0.5});
    const std::string pole = "ns:footGoal_poleVectorConstraint1";
    EXPECT_EQ(DriverOf(pole + ".target[0].targetTranslate"), "pole1.translate");
    EXPECT_EQ(DriverOf(pole + ".target[1].targetTranslate"), "pole2.translate");
    // The pole vector constraint takes its name from the handle and hangs under it, just as the
    // point constraint hangs under box.
    EXPECT_EQ(std::string(HFnDagNode(HFnDagNode(HoxaTestHost::node(pole)).parent(0)).name().asChar()), "ns:footGoal");
}

TEST_F(ConstraintTest, EffectorsThatAreNoMarkersMissingObjectsAndIdleConstraintsAreReported)
{
    VQmtNode* shoulder = AddJoint("shoulder");
    VQmtNode* elbow = AddJoint("elbow", shoulder);
    for (const char* name : {"armIk", "armIkAgain"}) {
        VQmtNode* goal = AddNode((std::string(name) + "Goal").c_str());
        // A null attribute in place of a marker. Both chains use the same joints, so they differ
        // in nothing but their names and goals.
        goal->SetNodeAttribute(VQmtNull::Create(mScene, ""));
        VQmtConstraintSingleChainIK* ik = VQmtConstraintSingleChainIK::Create(mScene, name);
        ik->SetFirstJointObject(shoulder);
        ik->SetEndJointObject(elbow);
        ik->SetEffectorObject(goal);
    }
    // Neither constrained object nor source: not imported.
    VQmtConstraintScale::Create(mScene, "lonely");
    // Weight 0 blocks the constraint.
    VQmtConstraintScale* idle = VQmtConstraintScale::Create(mScene, "idle");
    idle->SetConstrainedObject(AddNode("sized"));
    idle->AddConstraintSource(AddNode("sizer"), 100.0);
    // Blocking does not keep the constraint out: sized still gets its scale constraint, with
    // nodeState 2, and the log names idle.
    idle->SetWeight(0.0);

    ASSERT_TRUE(ImportInMemory());

    const std::string log = Log();
    const size_t effectors = log.find("The Effector of the following Single Chain IK Constraint(s) : ");
    const size_t notImported = log.find("lonely");
    const size_t blocked = log.find("idle");
    ASSERT_NE(effectors, std::string::npos);
    // Both names stand under one heading, each followed by a comma and a space, hence the comma
    // and the two spaces before "is (are)".
    EXPECT_NE(log.find("armIk, armIkAgain,  is (are) not markers."), std::string::npos);
    ASSERT_NE(notImported, std::string::npos);
    ASSERT_NE(blocked, std::string::npos);
    EXPECT_DOUBLE_EQ(HoxaTestHost::getNumber("sized_scaleConstraint1.nodeState"), 2.0);
}

TEST_F(ConstraintTest, MergeSkipsConstraintsThatConflictWithTheHosts)
{
    // The host already has a point constraint on box.
    HoxaTestHost::createNode("transform", "box");
    HoxaTestHost::createNode("transform", "other");
    // The host constraint is just a child of box with no connections, and that is enough for the
    // import to count box as point constrained.
    HoxaTestHost::createNode("pointConstraint", "box_pointConstraint1", "box");
    VQmtNode* box = AddNode("box");
    VQmtNode* other = AddNode("other");
    VQmtConstraintPosition* point = VQmtConstraintPosition::Create(mScene, "pointAgain");
    point->SetConstrainedObject(box);
    point->AddConstraintSource(other, 100.0);
    VQmtConstraintRotation* orient = VQmtConstraintRotation::Create(mScene, "orientNew");
    orient->SetConstrainedObject(box);
    orient->AddConstraintSource(other, 100.0);
    VQmtIOSettings::IOSettingsRef()->SetEnumProp("Import|IncludeGrp|MergeMode", 0);

    ASSERT_TRUE(ImportInMemory());

    // A constraint of a kind the host already has on the node is skipped and logged once. The
    // orient constraint, of another kind on the same node, is made without a log line.
    EXPECT_EQ(LogCount("pointAgain"), 1);
    EXPECT_EQ(LogCount("orientNew"), 0);
    EXPECT_FALSE(HoxaTestHost::paths("box_orientConstraint1").empty());
}

} // namespace

namespace {

// Points the format node at a host node of the name.
void BindToHost(VQmtNode* node, const char* hostName)
{
    HDagPath path;
    // A failed ASSERT in a helper leaves the helper but not the test, which would run on with the
    // node unbound.
    ASSERT_TRUE(HDagPath::getAPathTo(HoxaTestHost::node(hostName), path));
    // The static cast relies on the scene's nodes having been created as QmtHoxaNode; it checks
    // nothing.
    static_cast<QmtHoxaNode*>(node)->SetDagPath(&path);
}

TEST_F(ConstraintTest, MergeQueriesSeeTheHostsConstraintsAndHandles)
{
    HoxaTestHost::createNode("transform", "turned");
    HoxaTestHost::createNode("orientConstraint", "turned_orientConstraint1", "turned");
    HoxaTestHost::createNode("joint", "root");
    HoxaTestHost::createNode("joint", "mid", "root");
    HoxaTestHost::createNode("joint", "tip", "mid");
    HoxaTestHost::createNode("joint", "free");
    VQmtNode* turned = AddNode("turned");
    VQmtNode* root = AddNode("root");
    VQmtNode* mid = AddNode("mid", root);
    VQmtNode* free = AddNode("free");
    BindToHost(turned, "turned");
    BindToHost(root, "root");
    BindToHost(mid, "|root|mid");
    BindToHost(free, "free");
    QmtHoxaImport importer(mManager);

    // Declared without values, so the query has to write all six flags, on the path with a null
    // node too.
    bool any, aim, point, parent, scale, orient;
    importer.HasHoxaConstraint(static_cast<QmtHoxaNode*>(turned), any, aim, point, parent, scale, orient);
    EXPECT_TRUE(any && orient);
    EXPECT_FALSE(aim || point || parent || scale);
    // Without a host node every kind counts as present.
    importer.HasHoxaConstraint(nullptr, any, aim, point, parent, scale, orient);
    EXPECT_TRUE(any && aim && point && parent && scale && orient);

    QmtHoxaNode* first = static_cast<QmtHoxaNode*>(root);
    QmtHoxaNode* end = static_cast<QmtHoxaNode*>(mid);
    EXPECT_FALSE(importer.HasHoxaIkJoints(first, end));
    HDagPath start;
    HDagPath stop;
    HDagPath::getAPathTo(HoxaTestHost::node("root"), start);
    HDagPath::getAPathTo(HoxaTestHost::node("tip"), stop);
    HFnIkHandle handle;
    handle.create(start, stop);
    // The handle runs from root to tip, yet it counts for the pair root and mid: the end joint
    // asked for is one above the joint where the host's handle stops.
    EXPECT_TRUE(importer.HasHoxaIkJoints(first, end));
    // A handle now exists in the host, but not on this joint, so the query must look at the joints
    // it was given.
    EXPECT_FALSE(importer.HasHoxaIkJoints(static_cast<QmtHoxaNode*>(free), static_cast<QmtHoxaNode*>(free)));
}

} // namespace

namespace {

TEST_F(ConstraintTest, EffectorMarkersGiveTheirHostNodeARadius)
{
    HoxaTestHost::createNode("joint", "hand");
    HoxaTestHost::createNode("joint", "toe");
    const struct
    {
        const char* name;
        VQmtMarker::EType type;
        // Both markers get size 50 below; the radius becomes 0.5 for the IK effector and 1.0 for
        // the FK effector.
        double expected;
    } cases[] = {{"hand", VQmtMarker::eIK_Effector, 0.5}, {"toe", VQmtMarker::eFK_Effector, 1.0}};
    for (const auto& c : cases) {
        VQmtNode* node = AddNode(c.name);
        VQmtMarker* marker = VQmtMarker::Create(mScene, "");
        marker->SetType(c.type);
        marker->SetSize(50.0);
        node->SetNodeAttribute(marker);
        BindToHost(node, c.name);
    }
    QmtHoxaImport importer(mManager);
    // The method is called outside an import, so the test sets the scene that it works on. It is
    // cleared again afterwards, as the scene belongs to the fixture and not to the importer.
    importer.mScene = mScene;
    importer.SMKEffectorPostLoad();
    importer.mScene = nullptr;

    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(HoxaTestHost::getNumber(std::string(c.name) + ".radius"), c.expected) << c.name;
}

} // namespace
