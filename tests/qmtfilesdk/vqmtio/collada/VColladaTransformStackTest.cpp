// Node transform stacks in any order: every point of each node's mesh lands
// where the product of the node's elements, composed apart from the reader,
// puts it, also while the elements are animated; stacks with shear become
// chains of nodes; the host's own stack form keeps its T, R, S, pivots and
// channels.

#include "ColladaFixture.h"
#include "ColladaStackCases.h"

#include "animation/curvenode/VFCurveNode.h"
#include "animation/fcurve/VFCurve.h"
#include "base/time/VTime.h"
#include "scene/geometry/VQmtMesh.h"

#include <functional>
#include <tuple>
#include <vector>

namespace {
namespace sc = stackcases;

// The node below the named node (itself included) that shows the mesh.
VQmtNode* MeshNode(VQmtNode* node)
{
    // Only the first child is followed, so a mesh below a later sibling is not found. A null node,
    // or a leaf without a mesh, ends the walk with null, which ExpectPlaced reports as a failure.
    while (node != nullptr && node->GetMesh() == nullptr)
        node = node->GetChildCount() > 0 ? node->GetChild(0) : nullptr;
    return node;
}

// Expects every point of the mesh shown at or below the node to stand where
// the matrix puts it, at the time (default take when negative).
void ExpectPlaced(VQmtNode* node, const sc::Mat4& world, double seconds, const std::string& what)
{
    VQmtNode* shown = MeshNode(node);
    // A fatal assertion in this helper returns from the helper only; the calling test goes on to
    // its next check or case.
    ASSERT_NE(shown, nullptr) << what;
    char take[] = "Take 001";
    // A negative time leaves the scene's current take as it is, because the default take is read
    // through a call of its own below.
    if (seconds >= 0.0)
        node->GetScene()->SetCurrentTake(take);
    // Adding 0.5 before the cast rounds to the nearest tick. Times such as 0.2 have no exact
    // double, and plain truncation could land one tick early. This holds only for times from zero
    // up, which the negative branch ensures.
    const VQmtXMatrix global =
        seconds < 0.0
            ? shown->GetGlobalFromDefaultTake()
            : shown->GetGlobalFromCurrentTake(VTime(static_cast<long long>(seconds * VTime::kTicksPerSecond + 0.5)));
    const VQmtMesh* mesh = shown->GetMesh();
    // The loop pairs control points and expected points by index, so the counts must agree before
    // any point is read.
    ASSERT_EQ(mesh->GetControlPointsCount(), static_cast<int>(sc::Points().size())) << what;
    for (size_t i = 0; i < sc::Points().size(); ++i) {
        // The expected point comes from sc::Apply and the actual one from the scene's own matrix,
        // so an error in the reader cannot cancel itself out. Only the first three components are
        // compared.
        const VQmtVector4 actual = global.MultT(mesh->GetControlPoints()[i]);
        double expected[3];
        sc::Apply(world, sc::Points()[i].data(), expected);
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(actual[k], expected[k], 1e-6)
                << what << ", point " << i << ", axis " << k << ", at " << seconds;
    }
}

// Counts the nodes from the given one down to the first that shows a mesh: 1 when the node holds
// the mesh itself, 2 when one extra node was put between. The node must not be null. A leaf
// without a mesh also ends the count, so the count alone does not prove that a mesh was reached.
int Links(VQmtNode* node)
{
    int links = 1;
    for (; node->GetMesh() == nullptr && node->GetChildCount() > 0; node = node->GetChild(0))
        ++links;
    return links;
}
} // namespace

// Reads all static cases as one document, then looks up each node by its case's name. That also
// shows that the stacks do not disturb one another.
TEST_F(ColladaFixture, StacksInAnyOrderPlaceEveryPointWhereTheirProductDoes)
{
    const std::vector<sc::Case> cases = sc::StaticCases();
    ASSERT_TRUE(ReadText(sc::StackDocument(cases))) << error << messages;
    for (const sc::Case& c : cases) {
        VQmtNode* node = Find(c.mName.c_str());
        // Links reads through the node without a check, so a missing node has to end the test
        // here.
        ASSERT_NE(node, nullptr) << c.mName;
        ExpectPlaced(node, c.mWorld, -1.0, c.mName);
        // Only a stack with shear needs a chain of nodes, and says so once.
        EXPECT_EQ(Links(node), c.mSheared ? 2 : 1) << c.mName;
        // The colon after the name keeps a case from matching the warning of another case whose
        // name merely begins the same way.
        const std::string warning = "node " + c.mName + ": its transforms can shear it";
        EXPECT_EQ(messages.find(warning) != std::string::npos, c.mSheared) << c.mName << messages;
    }
    // Checked once after the loop, since the messages of the whole document are gathered in one
    // string.
    EXPECT_EQ(messages.find("not supported by QMT: skew"), std::string::npos) << messages;
}

// Takes a stack in the order translate, pivot, joint orientation, rotations, inverse pivot and
// scale, and expects each part to reach its own property of a single node instead of being folded
// into one matrix.
TEST_F(ColladaFixture, TheHostStackFormKeepsItsValuesPivotsAndChannels)
{
    // The two pivot translations are opposites, 0.5 and -0.5, so together they only move the
    // centre of the rotations between them. The Z rotation is split into an orientation of 5
    // degrees and an animated part of 30.
    const std::string elements =
        "<translate sid=\"translate\">1 2 3</translate><translate sid=\"rotatePivot\">0.5 0 0</translate>"
        "<rotate sid=\"jointOrientZ\">0 0 1 5</rotate><rotate sid=\"rotateZ\">0 0 1 30</rotate>"
        "<rotate sid=\"rotateY\">0 1 0 20</rotate><rotate sid=\"rotateX\">1 0 0 10</rotate>"
        "<translate sid=\"rotatePivotInverse\">-0.5 0 0</translate><scale sid=\"scale\">2 1 1</scale>";
    // Each channel's first key equals the value in the element, 30 for the angle and 1 for X, so
    // the animation at time zero agrees with the default take.
    const std::string animations = "<library_animations>" +
                                   sc::Animation("a1", "host/rotateZ.ANGLE", {0, 1}, {30, 60}) +
                                   sc::Animation("a2", "host/translate.X", {0, 1}, {1, 4}) + "</library_animations>";
    ASSERT_TRUE(ReadText(sc::StackDocument({sc::Case{"host", elements, sc::Mat4(), false}}, animations)))
        << error << messages;
    VQmtNode* node = Find("host");
    ASSERT_NE(node, nullptr);
    // No child means that the stack fitted into one node, without the chain that shear calls for.
    EXPECT_EQ(node->GetChildCount(), 0);
    VQmtVector4 t, r, s;
    node->GetDefaultT(t);
    node->GetDefaultR(r);
    node->GetDefaultS(s);
    EXPECT_NEAR(t[0], 1.0, 1e-9);
    // The angle must be 30 and not 35: the 5 degrees of the joint orientation belong in the
    // pre-rotation, checked below. Likewise X of the translation stays 1 and does not take in the
    // pivot's 0.5.
    EXPECT_NEAR(r[2], 30.0, 1e-9);
    EXPECT_NEAR(r[0], 10.0, 1e-9);
    EXPECT_NEAR(s[0], 2.0, 1e-9);
    EXPECT_NEAR(node->GetRotationPivot(VQmtNode::eSourcePivotSet)[0], 0.5, 1e-9);
    EXPECT_NEAR(node->GetPreRotation(VQmtNode::eSourcePivotSet)[2], 5.0, 1e-9);
    // The channels drive the node's own rotation and translation curves.
    VFCurveNode* rotation = node->FindProperty("Lcl Rotation", true).GetVFCurveNode(false);
    ASSERT_NE(rotation, nullptr);
    // Curve 2 is the Z component, the one that rotateZ.ANGLE targets. The key count is asserted
    // first because key 1 is read next.
    ASSERT_EQ(rotation->Get(2)->FCurveGet()->KeyGetCount(), 2);
    EXPECT_FLOAT_EQ(rotation->Get(2)->FCurveGet()->KeyGetValue(1), 60.0f);
    VFCurveNode* translation = node->FindProperty("Lcl Translation", true).GetVFCurveNode(false);
    ASSERT_NE(translation, nullptr);
    EXPECT_FLOAT_EQ(translation->Get(0)->FCurveGet()->KeyGetValue(1), 4.0f);
    // The elements multiplied in document order, with the animated ones at their last keys: X of
    // the translation is 4 instead of 1 and the Z angle 60 instead of 30. The other factors keep
    // their static values.
    const sc::Mat4 at1 = sc::Translate(4, 2, 3) * sc::Translate(0.5, 0, 0) * sc::Turn(2, 5) * sc::Turn(2, 60) *
                         sc::Turn(1, 20) * sc::Turn(0, 10) * sc::Translate(-0.5, 0, 0) * sc::Scale(2, 1, 1);
    ExpectPlaced(node, at1, 1.0, "host at 1 s");
}

// Joins the stacks of all rows in one document and their animations in one library, then samples
// each node at five times against a matrix computed for that same time.
TEST_F(ColladaFixture, AnimatedStacksLandWhereTheFilePutsThemAtEveryFrame)
{
    const std::vector<sc::AnimatedCase> table = sc::AnimatedCases();
    std::vector<sc::Case> cases;
    std::string animations = "<library_animations>";
    for (const sc::AnimatedCase& row : table) {
        cases.push_back(row.mCase);
        animations += row.mAnimations;
    }
    animations += "</library_animations>";
    ASSERT_TRUE(ReadText(sc::StackDocument(cases, animations))) << error << messages;
    // A channel whose target is not recognised would leave its element still; this message names
    // the cause before the placement checks fail.
    EXPECT_EQ(messages.find("unknown animation channel"), std::string::npos) << messages;
    for (const sc::AnimatedCase& row : table) {
        VQmtNode* node = Find(row.mCase.mName.c_str());
        ASSERT_NE(node, nullptr) << row.mCase.mName;
        // The number of nodes depends on whether the row is marked as sheared, and it is a
        // property of the node tree, so it is checked once and not at each time.
        EXPECT_EQ(Links(node), row.mCase.mSheared ? 2 : 1) << row.mCase.mName;
        // mWorld is called anew for each time, so the expected matrix follows the animated
        // elements and is not blended between matrices. The list takes in times between the whole
        // seconds as well as 0 and 1.
        for (double t : {0.0, 0.2, 0.5, 0.9, 1.0})
            ExpectPlaced(node, row.mWorld(t), t, row.mCase.mName);
    }
}

// Targets may name a value by its index in the element's text. A rotate holds its axis and then
// the angle, so rotateZ(3) is the angle; translate(0) is X and scale(2) is Z.
TEST_F(ColladaFixture, ArrayAddressedTargetsDriveTheHostForm)
{
    const std::string elements =
        "<translate sid=\"translate\">0 0 0</translate><rotate sid=\"rotateZ\">0 0 1 0</rotate>"
        "<scale sid=\"scale\">1 1 1</scale>";
    const std::string animations = "<library_animations>" + sc::Animation("a1", "box/rotateZ(3)", {0, 1}, {0, 90}) +
                                   sc::Animation("a2", "box/translate(0)", {0, 1}, {0, 3}) +
                                   sc::Animation("a3", "box/scale(2)", {0, 1}, {1, 2}) + "</library_animations>";
    ASSERT_TRUE(ReadText(sc::StackDocument({sc::Case{"box", elements, sc::Mat4(), false}}, animations)))
        << error << messages;
    VQmtNode* node = Find("box");
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(messages.find("unknown animation channel"), std::string::npos) << messages;
    // Each tuple gives a property, the component that the index should reach and the value of the
    // last key. The tuples need one common type for the braced list to compile, hence the float
    // suffix on every value.
    for (const auto& expected : {std::make_tuple("Lcl Rotation", 2, 90.0f), std::make_tuple("Lcl Translation", 0, 3.0f),
                                 std::make_tuple("Lcl Scaling", 2, 2.0f)}) {
        VFCurveNode* curves = node->FindProperty(std::get<0>(expected), true).GetVFCurveNode(false);
        ASSERT_NE(curves, nullptr) << std::get<0>(expected);
        VFCurve* curve = curves->Get(std::get<1>(expected))->FCurveGet();
        ASSERT_EQ(curve->KeyGetCount(), 2) << std::get<0>(expected);
        EXPECT_FLOAT_EQ(curve->KeyGetValue(1), std::get<2>(expected)) << std::get<0>(expected);
    }
    // Halfway between the keys the values are halfway too: 0 to 3 gives 1.5, 0 to 90 gives 45 and
    // 1 to 2 gives 1.5 on Z alone.
    ExpectPlaced(node, sc::Translate(1.5, 0, 0) * sc::Turn(2, 45) * sc::Scale(1, 1, 1.5), 0.5, "box at 0.5 s");
}

namespace {
// A source of numbers with its accessor of the stride.
std::string Source(const std::string& id, const std::string& numbers, int count, int stride)
{
    // One param without a name for each component, so the number of params agrees with the stride.
    std::string params;
    for (int k = 0; k < stride; ++k)
        params += "<param type=\"float\"/>";
    // The array counts single numbers and the accessor counts whole elements: two control points
    // of stride 2 give an array count of 4 and an accessor count of 2.
    return "<source id=\"" + id + "\"><float_array id=\"" + id + "-a\" count=\"" + std::to_string(count * stride) +
           "\">" + numbers + "</float_array><technique_common><accessor source=\"#" + id + "-a\" count=\"" +
           std::to_string(count) + "\" stride=\"" + std::to_string(stride) + "\">" + params +
           "</accessor></technique_common></source>";
}

// Builds the source of the interpolation names, one name a key. It writes no stride, which Collada
// takes as 1.
std::string Names(const std::string& id, const std::string& names, int count)
{
    return "<source id=\"" + id + "\"><Name_array id=\"" + id + "-a\" count=\"" + std::to_string(count) + "\">" +
           names + "</Name_array><technique_common><accessor source=\"#" + id + "-a\" count=\"" +
           std::to_string(count) + "\"><param type=\"name\"/></accessor></technique_common></source>";
}
} // namespace

// Tangents given as the (time, value) control points of each key: the key's
// slope runs to its control point and its weight is the point's share of
// the segment, so the curve follows the file's Bezier segment.
TEST_F(ColladaFixture, BezierControlPointsSetSlopesAndWeights)
{
    // The keys are (0, 0) and (1, 10). The segment between them uses the first key's out point
    // (0.25, 5) and the second key's in point (0.5, 10). The other two points, at times -0.5 and
    // 1.5, lie outside the segment.
    const std::string animation =
        "<library_animations><animation id=\"a\">" + Source("in", "0 1", 2, 1) + Source("out", "0 10", 2, 1) +
        Source("ti", "-0.5 0 0.5 10", 2, 2) + Source("to", "0.25 5 1.5 10", 2, 2) + Names("ip", "BEZIER BEZIER", 2) +
        "<sampler id=\"s\"><input semantic=\"INPUT\" source=\"#in\"/><input semantic=\"OUTPUT\" source=\"#out\"/>"
        "<input semantic=\"IN_TANGENT\" source=\"#ti\"/><input semantic=\"OUT_TANGENT\" source=\"#to\"/>"
        "<input semantic=\"INTERPOLATION\" source=\"#ip\"/></sampler><channel source=\"#s\" "
        "target=\"box/translate.X\"/></animation></library_animations>";
    const std::string elements = "<translate sid=\"translate\">0 0 0</translate>";
    ASSERT_TRUE(ReadText(sc::StackDocument({sc::Case{"box", elements, sc::Mat4(), false}}, animation)))
        << error << messages;
    // The tangents have two numbers a key and the output has one; that difference must not be
    // reported as a wrong number of outputs.
    EXPECT_EQ(messages.find("Number of outputs"), std::string::npos) << messages;
    VQmtNode* node = Find("box");
    ASSERT_NE(node, nullptr);
    VFCurve* curve = node->FindProperty("Lcl Translation", true).GetVFCurveNode(false)->Get(0)->FCurveGet();
    ASSERT_EQ(curve->KeyGetCount(), 2);
    // From (0, 0) to (0.25, 5) the slope is 5 / 0.25 = 20, and 0.25 of the one second long segment
    // is the weight. At the second key the control point has the key's own value, so the slope is
    // 0, and it lies 0.5 s before the key.
    EXPECT_NEAR(curve->KeyGetRightDerivative(0), 20.0, 1e-4);
    EXPECT_NEAR(curve->KeyGetRightTangeantWeight(0), 0.25, 1e-4);
    EXPECT_NEAR(curve->KeyGetLeftDerivative(1), 0.0, 1e-4);
    EXPECT_NEAR(curve->KeyGetLeftTangeantWeight(1), 0.5, 1e-4);
    // The segment as the file gives it: x(s) and y(s) of the control points
    // (0, 0), (0.25, 5), (0.5, 10), (1, 10), solved for x by bisection.
    for (double t : {0.1, 0.3, 0.5, 0.8}) {
        // The cubic Bezier polynomial for one coordinate. At s = 0.5 it gives x = 0.40625 and y =
        // 6.875, well away from the 4.0625 of a straight line, so a curve that ignored the
        // tangents would fail.
        auto bezier = [](double s, double a, double b, double c, double d) {
            const double u = 1 - s;
            return u * u * u * a + 3 * u * u * s * b + 3 * u * s * s * c + s * s * s * d;
        };
        double low = 0.0, high = 1.0;
        // The x control values 0, 0.25, 0.5 and 1 ascend, so x grows with s and exactly one s
        // belongs to each time. Sixty halvings narrow the interval to the limit of a double.
        for (int k = 0; k < 60; ++k) {
            const double mid = (low + high) / 2;
            (bezier(mid, 0, 0.25, 0.5, 1) < t ? low : high) = mid;
        }
        const double expected = bezier(low, 0, 5, 10, 10);
        EXPECT_NEAR(curve->Evaluate(VTime(static_cast<long long>(t * VTime::kTicksPerSecond))), expected, 1e-3)
            << "at " << t;
    }
}

// Two keys of three components come with two interpolation names, not six. Each name has to be
// applied to the X, Y and Z curves of its key.
TEST_F(ColladaFixture, OneInterpolationAKeyServesEveryComponent)
{
    const std::string animation =
        "<library_animations><animation id=\"a\">" + Source("in", "0 1", 2, 1) + Source("out", "0 0 0 1 2 3", 2, 3) +
        Names("ip", "STEP STEP", 2) +
        "<sampler id=\"s\"><input semantic=\"INPUT\" source=\"#in\"/><input semantic=\"OUTPUT\" source=\"#out\"/>"
        "<input semantic=\"INTERPOLATION\" source=\"#ip\"/></sampler><channel source=\"#s\" "
        "target=\"box/translate\"/></animation></library_animations>";
    const std::string elements = "<translate sid=\"translate\">0 0 0</translate>";
    ASSERT_TRUE(ReadText(sc::StackDocument({sc::Case{"box", elements, sc::Mat4(), false}}, animation)))
        << error << messages;
    EXPECT_EQ(messages.find("Number of outputs"), std::string::npos) << messages;
    VFCurveNode* curves = Find("box")->FindProperty("Lcl Translation", true).GetVFCurveNode(false);
    for (int c = 0; c < 3; ++c) {
        VFCurve* curve = curves->Get(c)->FCurveGet();
        ASSERT_EQ(curve->KeyGetCount(), 2);
        EXPECT_EQ(curve->KeyGetInterpolation(0), kVFCURVE_INTERPOLATION_CONSTANT) << c;
        // The outputs are stored key by key, (0, 0, 0) and then (1, 2, 3), so component c ends at
        // c + 1. A reader that took them component by component would give other values.
        EXPECT_FLOAT_EQ(curve->KeyGetValue(1), static_cast<float>(c + 1));
    }
}

// A stack that would shear at every element makes a chain of bounded length,
// and values whose products overflow make no fault.
TEST_F(ColladaFixture, HostileStacksStayBounded)
{
    // A rotation that follows an uneven scale generally shears, and 200 such pairs ask for far
    // more links than the reader may build.
    std::string sheared;
    for (int i = 0; i < 200; ++i)
        sheared += "<scale>1 2 3</scale><rotate>0 0 1 30</rotate>";
    // The largest values a file's numbers may hold; their products pass
    // what a double holds.
    std::string broken = "<scale>3e38 1 1</scale><rotate>0 0 1 3e38</rotate><skew>89.9999999 0 1 0 1 0 0</skew>";
    // A double ends near 1.8e308, so a product of nine factors of 3e38 already overflows; ten
    // scales pass that on every axis.
    for (int i = 0; i < 10; ++i)
        broken += "<scale>3e38 3e38 3e38</scale>";
    // A lookat whose points coincide gives no direction to look in, and the zero matrix has no
    // inverse.
    broken += "<lookat>0 0 0 0 0 0 0 0 0</lookat><matrix>0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0</matrix>";
    ASSERT_TRUE(ReadText(sc::StackDocument(
        {sc::Case{"deep", sheared, sc::Mat4(), true}, sc::Case{"broken", broken, sc::Mat4(), false}})))
        << error << messages;
    // The limit of 31 shears gives 31 extra nodes and the one that shows the mesh, 32 in all.
    EXPECT_EQ(Links(Find("deep")), 32);
    EXPECT_NE(messages.find("node deep: its transforms shear it more than 31 times"), std::string::npos) << messages;
    // The node only has to exist: with overflowing values there is no placement to compare it
    // with.
    ASSERT_NE(Find("broken"), nullptr);
}
