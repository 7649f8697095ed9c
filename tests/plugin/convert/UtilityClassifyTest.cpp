/*
 * Checks how attributes are sorted for animation export and what constraints and characters a
 * scene holds. The export type is 0 for nothing to export, 1 for a curve whose keys are taken over
 * and 2 for motion that has to be baked. It depends on what feeds the plug, on the node's place in
 * an IK chain or character rig, and on two options in the shared IO settings. The later tests scan
 * whole scenes by node type and walk connections from one node to the next.
 */
#include "../PluginTestHost.h"

#include "api/HFnAnimCurve.h"
#include "api/HFnDependencyNode.h"
#include "convert/QmtHoxaUtility.h"
#include "vqmtio/VQmtIOSettings.h"

#include <cstring>
#include <string>

namespace {

using hoxa::HoxaTestHost;
using plugintest::PluginTest;

class ClassifyTest : public PluginTest
{
protected:
    // Writes to the shared settings, and this fixture does not put them back. A test therefore has
    // to set both options before it asks for an export type, or it depends on what ran earlier.
    static void Options(bool constraints, bool characters)
    {
        VQmtIOSettings::IOSettingsRef()->SetBoolProp("Export|IncludeGrp|Animation|Constraint", constraints);
        VQmtIOSettings::IOSettingsRef()->SetBoolProp("Export|IncludeGrp|Animation|Character", characters);
    }
    // Creates a curve on the plug with keys at times 1, 2 and so on and values 0, 2, 4. With keys
    // at 0 the curve is still there but empty, a case of its own for the classification.
    static void Animate(const char* plug, int keys)
    {
        HFnAnimCurve curve;
        HStatus status;
        curve.create(HoxaTestHost::plug(plug), nullptr, &status);
        // A failure returns from this helper only, so the message names the plug to make the later
        // mismatch traceable.
        ASSERT_TRUE(status) << plug;
        for (int k = 0; k < keys; ++k)
            curve.addKey(HTime(k + 1.0), k * 2.0);
    }
    static int Type(const char* plug) { return QmtHoxaUtility::PlugExportType(HoxaTestHost::plug(plug)); }
};

TEST_F(ClassifyTest, CurvesConstraintsAndOtherDrivers)
{
    HoxaTestHost::createNode("transform", "keyed");
    HoxaTestHost::createNode("transform", "bare");
    HoxaTestHost::createNode("transform", "pinned");
    HoxaTestHost::createNode("pointConstraint", "pin", "pinned");
    HoxaTestHost::createNode("transform", "driven");
    Animate("keyed.translateX", 2);
    Animate("bare.translateX", 0);
    HoxaTestHost::connect("pin.constraintTranslateX", "pinned.translateX");
    // A direct connection from another transform, with neither curve nor constraint between them.
    HoxaTestHost::connect("keyed.rotateY", "driven.translateY");

    struct Case
    {
        const char* plug;
        bool constraints;
        int expected;
    };
    // Only the constrained plug depends on the option: with constraints on it gives 0, with them
    // off it must be baked and gives 2. The plug driven by another transform gives 2 both ways,
    // and a curve without keys counts like no curve at all.
    const Case cases[] = {
        {"keyed.translateX", false, 1},  {"keyed.translateY", false, 0},  {"bare.translateX", false, 0},
        {"pinned.translateX", true, 0},  {"pinned.translateX", false, 2}, {"driven.translateY", true, 2},
        {"driven.translateY", false, 2},
    };
    for (const Case& c : cases) {
        Options(c.constraints, false);
        EXPECT_EQ(Type(c.plug), c.expected) << c.plug << " constraints " << c.constraints;
    }
    Options(false, false);
    EXPECT_TRUE(QmtHoxaUtility::IsAnimated(HFnDependencyNode(HoxaTestHost::node("keyed"))));
    // The empty curve on bare.translateX does not make its node animated.
    EXPECT_FALSE(QmtHoxaUtility::IsAnimated(HFnDependencyNode(HoxaTestHost::node("bare"))));

    // Children 0, 2, 1 give the first non-zero: 2.
    HoxaTestHost::createNode("transform", "mixed");
    HoxaTestHost::connect("keyed.rotateY", "mixed.scaleY");
    Animate("mixed.scaleZ", 1);
    // scaleX has no input and gives 0, scaleY is driven and gives 2, and that ends the search
    // before the keyed scaleZ with its 1 is reached. Swapping the inputs of Y and Z would change
    // the answer.
    EXPECT_EQ(QmtHoxaUtility::VectorPlugExportType(HoxaTestHost::plug("mixed.scale")), 2);
}

// A curve keyed over another attribute's values (a driven key), or over
// whatever feeds its input, is baked: its keys' inputs are no times.
TEST_F(ClassifyTest, DrivenKeysAreBakedNotCopied)
{
    HoxaTestHost::createNode("transform", "driver");
    HoxaTestHost::createNode("transform", "follower");
    struct Case
    {
        const char* plug;
        HFnAnimCurve::AnimCurveType type;
        // The curve's plug a connection feeds, if any.
        const char* fed;
        int expected;
    };
    // A UL curve is baked with or without an input, since its keys lie over plain numbers. TL and
    // TU curves lie over time and keep their keys, unless something feeds their input plug.
    const Case cases[] = {
        {"follower.translateX", HFnAnimCurve::kAnimCurveUL, "input", 2},
        {"follower.translateY", HFnAnimCurve::kAnimCurveUL, nullptr, 2},
        {"follower.translateZ", HFnAnimCurve::kAnimCurveTL, "input", 2},
        {"follower.scaleX", HFnAnimCurve::kAnimCurveTU, nullptr, 1},
        // A time curve with another of its plugs fed is still keyed over time.
        {"follower.scaleY", HFnAnimCurve::kAnimCurveTL, "caching", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.plug);
        HFnAnimCurve curve;
        HStatus status;
        const HObject node = curve.create(HoxaTestHost::plug(c.plug), c.type, nullptr, &status);
        ASSERT_TRUE(status);
        // The two kinds of curve need different key overloads: a UL curve takes a plain number as
        // the key's position, the others take an HTime.
        if (c.type == HFnAnimCurve::kAnimCurveUL)
            curve.addKey(0.5, 1.0);
        else
            curve.addKey(HTime(1.0), 1.0);
        // The curve got its name when it was created, so the target plug is built from the name
        // read back from the node.
        if (c.fed != nullptr)
            HoxaTestHost::connect(std::string("driver.") + (std::strcmp(c.fed, "input") == 0 ? "rotateY" : "visibility"),
                                  std::string(HFnDependencyNode(node).name().asChar()) + "." + c.fed);
        // Among these cases type 2 comes from a driven key and from nothing else, so the two
        // answers must agree.
        EXPECT_EQ(QmtHoxaUtility::IsDrivenKey(curve), c.expected == 2);
        // Neither setting of the constraint option may change the result, unlike for a plug fed by
        // a constraint.
        for (bool constraints : {false, true}) {
            Options(constraints, false);
            EXPECT_EQ(Type(c.plug), c.expected) << "constraints " << constraints;
        }
    }
}

TEST_F(ClassifyTest, IkChainsCharactersAndGeometryConstraintsOverride)
{
    HoxaTestHost::createNode("joint", "root");
    HoxaTestHost::createNode("joint", "mid", "root");
    HoxaTestHost::createNode("ikHandle", "ik");
    // Only the start joint is connected to the handle; mid counts as part of the chain because it
    // lies below that joint.
    HoxaTestHost::connect("root.message", "ik.startJoint");
    Animate("mid.rotateY", 2);
    EXPECT_TRUE(QmtHoxaUtility::IsInIkChain(HoxaTestHost::node("mid")));
    Options(false, false);
    // rotateY has two keys and would be 1 by itself. Being in an IK chain turns it into 2 while
    // constraints are not exported, and with the option on it is 1 again.
    EXPECT_EQ(Type("mid.rotateY"), 2);
    EXPECT_EQ(Type("mid.rotate"), 0); // the compound is not a rotation child
    Options(true, false);
    EXPECT_EQ(Type("mid.rotateY"), 1);

    HoxaTestHost::createNode("joint", "spine");
    HoxaTestHost::createNode("smkHandle", "rig");
    HoxaTestHost::connect("spine.message", "rig.joints[0]");
    Animate("spine.translateZ", 1);
    // For a joint of a character rig the character option decides: with constraints on and
    // characters off, the keyed translateZ is still baked. It returns to 1 only once characters
    // are exported as well.
    Options(true, false);
    EXPECT_EQ(Type("spine.translateZ"), 2);
    Options(true, true);
    EXPECT_EQ(Type("spine.translateZ"), 1);
    HDagPath handle;
    // Goes from the joint back to the handle it is connected to and returns that handle's dag
    // path.
    ASSERT_TRUE(QmtHoxaUtility::FindSmkHandle(HoxaTestHost::node("spine"), false, handle));
    EXPECT_STREQ(handle.fullPathName().asChar(), "|rig");

    HoxaTestHost::createNode("transform", "stuck");
    HoxaTestHost::createNode("mesh", "stuckShape", "stuck");
    HoxaTestHost::createNode("geometryConstraint", "glue", "stuck");
    HoxaTestHost::connect("stuckShape.worldMesh[0]", "glue.target[0].targetGeometry");
    // Gives the transform the attribute that the next connection ends on; the constraint is
    // recognized through that connection.
    HoxaTestHost::addAttributes("stuck", "geometry/geo:message");
    HoxaTestHost::connect("glue.message", "stuck.geometry");
    Options(true, true);
    EXPECT_TRUE(QmtHoxaUtility::IsDrivenByGeometryConstraint(HoxaTestHost::node("stuck")));
    // translateY has no curve and no input of its own. It is baked because the geometry constraint
    // moves the node as a whole, even with both options on, while the compound translate stays 0.
    EXPECT_EQ(Type("stuck.translateY"), 2);
    EXPECT_EQ(Type("stuck.translate"), 0);
}

// Each node type alone under a transform, and what the scene then holds.
// A pole vector constraint is also a point constraint, and a look-at is an
// aim constraint that does not count.
TEST_F(ClassifyTest, SceneConstraintContentsByNodeType)
{
    struct Case
    {
        const char* type;
        bool supported;
        bool unsupported;
        bool characters;
    };
    // The flags are independent of each other: poleVectorConstraint sets both constraint flags,
    // and the smk types count as characters without being constraints. An ikHandle counts as a
    // supported constraint.
    const Case cases[] = {
        {"transform", false, false, false},         {"lookAt", false, false, false},
        {"aimConstraint", true, false, false},      {"pointConstraint", true, false, false},
        {"orientConstraint", true, false, false},   {"scaleConstraint", true, false, false},
        {"parentConstraint", true, false, false},   {"ikHandle", true, false, false},
        {"normalConstraint", false, true, false},   {"geometryConstraint", false, true, false},
        {"tangentConstraint", false, true, false},  {"poleVectorConstraint", true, true, false},
        {"pointOnPolyConstraint", false, true, false}, {"smkHandle", false, false, true},
        {"smkEffector", false, false, true},
    };
    for (const Case& c : cases) {
        // Without the reset, the probes of earlier cases would stay in the scene and keep their
        // flags set.
        HoxaTestHost::reset();
        HoxaTestHost::createNode("transform", "box");
        HoxaTestHost::createNode(c.type, "probe", "box");
        const QmtHoxaUtility::SceneConstraintContents contents = QmtHoxaUtility::SceneConstraintContentsOf();
        EXPECT_EQ(contents.supportedConstraints, c.supported) << c.type;
        EXPECT_EQ(contents.unsupportedConstraints, c.unsupported) << c.type;
        EXPECT_EQ(contents.characters, c.characters) << c.type;
        // The three single questions must give the same answers as the combined scan above.
        EXPECT_EQ(QmtHoxaUtility::SceneContainsContraintsSupportedByQMT(), c.supported) << c.type;
        EXPECT_EQ(QmtHoxaUtility::SceneContainsContraintsNotSupportedByQMT(), c.unsupported) << c.type;
        EXPECT_EQ(QmtHoxaUtility::SceneContainsCharacters(), c.characters) << c.type;
    }

    // Nodes of each kind deep in separate branches are all found.
    HoxaTestHost::reset();
    // The three hits lie in different branches: rig below a and b, tan below c and d, par below e.
    // A scan that stopped at the first hit, or gave up on c because of its lookAt, would leave a
    // flag unset.
    HoxaTestHost::createNode("transform", "a");
    HoxaTestHost::createNode("transform", "b", "a");
    HoxaTestHost::createNode("smkHandle", "rig", "b");
    HoxaTestHost::createNode("transform", "c");
    HoxaTestHost::createNode("lookAt", "look", "c");
    HoxaTestHost::createNode("transform", "d", "c");
    HoxaTestHost::createNode("tangentConstraint", "tan", "d");
    HoxaTestHost::createNode("transform", "e");
    HoxaTestHost::createNode("parentConstraint", "par", "e");
    const QmtHoxaUtility::SceneConstraintContents all = QmtHoxaUtility::SceneConstraintContentsOf();
    EXPECT_TRUE(all.supportedConstraints);
    EXPECT_TRUE(all.unsupportedConstraints);
    EXPECT_TRUE(all.characters);
}

// Many nodes of the same types before the one constraint of the scene, and
// the same scene without it: what a type counts as is not carried over to
// another type.
TEST_F(ClassifyTest, TheOneConstraintAfterManyNodesOfOtherTypesIsFound)
{
    for (const bool withConstraint : {false, true}) {
        SCOPED_TRACE(withConstraint);
        HoxaTestHost::reset();
        for (int i = 0; i < 20; ++i) {
            const std::string name = "node" + std::to_string(i);
            HoxaTestHost::createNode("transform", name);
            HoxaTestHost::createNode("lookAt", name + "Look", name);
        }
        // node19 already has a lookAt child, so the aim constraint sits next to a related type
        // that does not count. It is also created last, after forty other nodes.
        if (withConstraint)
            HoxaTestHost::createNode("aimConstraint", "aim", "node19");
        const QmtHoxaUtility::SceneConstraintContents contents = QmtHoxaUtility::SceneConstraintContentsOf();
        EXPECT_EQ(contents.supportedConstraints, withConstraint);
        EXPECT_FALSE(contents.unsupportedConstraints);
        EXPECT_FALSE(contents.characters);
    }
}

TEST_F(ClassifyTest, SceneTestsAndGraphWalks)
{
    HoxaTestHost::createNode("transform", "box");
    HoxaTestHost::createNode("lookAt", "look", "box");
    EXPECT_FALSE(QmtHoxaUtility::SceneContainsContraintsSupportedByQMT());
    EXPECT_FALSE(QmtHoxaUtility::SceneContainsContraintsNotSupportedByQMT());
    EXPECT_FALSE(QmtHoxaUtility::SceneContainsCharacters());
    HoxaTestHost::createNode("poleVectorConstraint", "pole", "box");
    // From here on nodes are added to the same scene without a reset, so every check sees the
    // earlier ones too and the order of the steps matters.
    EXPECT_TRUE(QmtHoxaUtility::SceneContainsContraintsNotSupportedByQMT());
    HoxaTestHost::createNode("aimConstraint", "aim", "box");
    EXPECT_TRUE(QmtHoxaUtility::SceneContainsContraintsSupportedByQMT());
    HoxaTestHost::createNode("smkHandle", "rig");
    EXPECT_TRUE(QmtHoxaUtility::SceneContainsCharacters());

    // Downstream of the box: two dag poses, the nearer one first.
    HoxaTestHost::createNode("dagPose", "near");
    HoxaTestHost::createNode("dagPose", "far");
    HoxaTestHost::connect("box.message", "near.members[0]");
    HoxaTestHost::connect("near.message", "far.members[0]");
    HObject found;
    // The argument after the found object sets the direction, and 0 follows the connections
    // downstream: from box.message to near, and from there to far.
    EXPECT_TRUE(QmtHoxaUtility::GetDependencyOfThisTypeAndName(HoxaTestHost::node("box"), HFn::kDagPose, "near", found,
                                                               0, HFn::kInvalid));
    // The walk ends at the first node of the wanted type and only then compares the name. It meets
    // near first, so asking for far fails although far lies further down the same chain.
    EXPECT_FALSE(QmtHoxaUtility::GetDependencyOfThisTypeAndName(HoxaTestHost::node("box"), HFn::kDagPose, "far", found,
                                                                0, HFn::kInvalid));
    // near is the only node either call can have reported, the failed search included.
    EXPECT_EQ(found, HoxaTestHost::node("near"));
    // With 1 as the direction, the same start and type find nothing, because the box feeds the
    // poses and is not fed by them.
    EXPECT_FALSE(
        QmtHoxaUtility::GetDependencyOfThisType(HoxaTestHost::node("box"), HFn::kDagPose, found, 1, HFn::kInvalid));
}

} // namespace
