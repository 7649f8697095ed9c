/*
 * Checks how host plugs are found and connected. Lookups go by plug id or by name, and start from
 * a dependency node, a DAG path or a format node that has been bound to a host path; the plug
 * found is compared with the one the host resolves from text, or by the value it reads. Later
 * tests pick children of a compound by name, build unique plug names and queue connections on an
 * HDGModifier. Queued connections exist only after doIt, so the order of queueing, running and
 * reading matters there.
 */
#include "../PluginTestHost.h"

#include "api/HDGModifier.h"
#include "api/HDagPath.h"
#include "api/HFnDependencyNode.h"
#include "api/HFnTransform.h"
#include "api/HPlugArray.h"
#include "convert/QmtHoxaUtility.h"
#include "core/QmtHoxaNode.h"
#include "core/QmtHoxaSdkManager.h"

#include <cmath>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using hoxa::HoxaTestHost;
using plugintest::PluginTest;

// The nodes in these tests have one parent at most, so the path returned is the only one.
HDagPath PathTo(const char* name)
{
    HDagPath path;
    HDagPath::getAPathTo(HoxaTestHost::node(name), path);
    return path;
}

// The factory returns the base type. The cast relies on the plugin's manager building QmtHoxaNode
// objects behind VQmtNode::Create and gives null otherwise.
QmtHoxaNode* NewNode(const char* name)
{
    return dynamic_cast<QmtHoxaNode*>(VQmtNode::Create(QmtHoxaSdkManager::HoxaSdkManagerPtr(), name));
}

// Every plug id reaches an attribute of the host nodes that carry it (a
// misspelt name would reach none), and no two ids reach the same attribute
// of a node (a repeated name would).
TEST_F(PluginTest, EveryIdReachesItsOwnAttributeOfTheHostNodes)
{
    const char* const types[] = {"transform", "spotLight", "camera",  "aimConstraint", "pointConstraint",
                                 "ikHandle",  "smkEffector", "phong", "bump2d",        "pairBlend"};
    // Shapes (lights, cameras) under a transform of their own.
    const std::set<std::string> shapes = {"spotLight", "camera"};
    // Runs parallel to types: index n names the same node here, in types and in found.
    std::vector<HObject> nodes;
    for (const char* type : types) {
        const std::string name = std::string("probe_") + type;
        // A shape gets a transform of its own as parent, and the probe name stays on the shape so
        // that the lookup below returns the shape and not its transform.
        if (shapes.count(type) != 0) {
            HoxaTestHost::createNode("transform", name + "Parent");
            HoxaTestHost::createNode(type, name, name + "Parent");
        } else {
            HoxaTestHost::createNode(type, name);
        }
        nodes.push_back(HoxaTestHost::node(name));
        // Stops at a type the host could not create; otherwise its ids would be reported as
        // misspelt further down.
        ASSERT_FALSE(nodes.back().isNull()) << type;
    }

    // The stand-in host has no node with the constraint's geometry input nor
    // the deformer's geometry output.
    const std::set<int> absent = {eHoxaPlugConstraintGeometry, eHoxaPlugGeometry};
    // For each node, the ids that matched so far with the plugs they reached.
    std::vector<std::vector<std::pair<int, HPlug>>> found(nodes.size());
    // Walks the ids as plain integers, which needs the enum to run from 0 without gaps up to
    // eHoxaPlugCount.
    for (int id = 0; id < eHoxaPlugCount; ++id) {
        int carriers = 0;
        for (size_t n = 0; n < nodes.size(); ++n) {
            HPlug plug;
            // Not finding an id on one node is normal, since most ids belong to certain node types
            // only; a failure is judged after all nodes were tried.
            if (!QmtHoxaUtility::FindHoxaPlug(HFnDependencyNode(nodes[n]), plug, static_cast<eHoxaPlugId>(id)))
                continue;
            ASSERT_FALSE(plug.isNull()) << "id " << id << " on " << types[n];
            // A new plug is compared with all earlier ones of the same node only; the same id on
            // two different nodes is expected.
            for (const auto& earlier : found[n]) {
                EXPECT_NE(earlier.second, plug) << "ids " << earlier.first << " and " << id << " on " << types[n];
            }
            found[n].emplace_back(id, plug);
            ++carriers;
        }
        // The exempt ids may go without a carrier, but if a node did have one, the duplicate check
        // above would still apply to it.
        if (absent.count(id) == 0) {
            EXPECT_GT(carriers, 0) << "id " << id << " reaches no attribute of the host";
        }
    }
}

// The axis ids reach their own axis: values set in the host by the short
// names come back through the ids.
TEST_F(PluginTest, AxisIdsReadTheirOwnAxisOfATransform)
{
    HoxaTestHost::createNode("transform", "arm");
    // The nine values all differ, so an id that reached a neighbouring axis or another channel
    // would read a wrong number and not pass by chance.
    const struct
    {
        const char* plug;
        eHoxaPlugId id;
        double value;
    } cases[] = {
        {"arm.tx", eHoxaPlugTranslateX, 1.0}, {"arm.ty", eHoxaPlugTranslateY, 2.0}, {"arm.tz", eHoxaPlugTranslateZ, 3.0},
        {"arm.rx", eHoxaPlugRotateX, 0.4},    {"arm.ry", eHoxaPlugRotateY, 0.5},    {"arm.rz", eHoxaPlugRotateZ, 0.6},
        {"arm.sx", eHoxaPlugScaleX, 7.0},     {"arm.sy", eHoxaPlugScaleY, 8.0},     {"arm.sz", eHoxaPlugScaleZ, 9.0},
    };
    // All values are written before the first one is read, so that mixed-up axes show up in either
    // direction.
    for (const auto& c : cases)
        HoxaTestHost::setValue(c.plug, c.value);
    HFnDependencyNode arm(HoxaTestHost::node("arm"));
    for (const auto& c : cases) {
        HPlug plug;
        ASSERT_TRUE(QmtHoxaUtility::FindHoxaPlug(arm, plug, c.id)) << c.plug;
        EXPECT_DOUBLE_EQ(plug.asDouble(), c.value) << c.plug;
    }
    // Visibility is set by its short name as well and read back as a bool.
    HoxaTestHost::setValue("arm.v", 0.0);
    HPlug visibility;
    ASSERT_TRUE(QmtHoxaUtility::FindHoxaPlug(arm, visibility, eHoxaPlugVisibility));
    EXPECT_FALSE(visibility.asBool());
}

TEST_F(PluginTest, PlugsAreFoundByIdAndNameOnPathsAndBoundNodes)
{
    HoxaTestHost::createNode("transform", "arm");
    HoxaTestHost::setValue("arm.rotateX", 0.5);
    HFnDependencyNode arm(HoxaTestHost::node("arm"));

    HPlug plug;
    ASSERT_TRUE(QmtHoxaUtility::FindHoxaPlug(arm, plug, eHoxaPlugRotateX));
    EXPECT_DOUBLE_EQ(plug.asDouble(), 0.5);
    ASSERT_TRUE(QmtHoxaUtility::FindHoxaPlug(arm, plug, eHoxaPlugTranslate));
    EXPECT_TRUE(plug.isCompound());
    EXPECT_TRUE(QmtHoxaUtility::FindPlug(PathTo("arm"), plug, "scaleY"));
    // The scale was never set, so this is the default of 1 read through the path.
    EXPECT_DOUBLE_EQ(plug.asDouble(), 1.0);

    // A missing attribute: failure and a null plug.
    plug = HoxaTestHost::plug("arm.rotateX");
    // A transform has no cone angle. The plug held a valid value before the call, so the null
    // below proves that the failed lookup cleared it.
    EXPECT_FALSE(QmtHoxaUtility::FindPlug(PathTo("arm"), plug, eHoxaPlugConeAngle));
    EXPECT_TRUE(plug.isNull());

    // A format node without a host path leaves the plug as it was.
    QmtHoxaNode* node = NewNode("arm");
    plug = HoxaTestHost::plug("arm.rotateX");
    // Unlike the lookup by path, a lookup on an unbound node returns before it touches the plug,
    // whether by id or by name.
    EXPECT_FALSE(QmtHoxaUtility::FindPlug(*node, plug, eHoxaPlugScaleX));
    EXPECT_FALSE(QmtHoxaUtility::FindPlug(*node, plug, "scaleX"));
    EXPECT_EQ(plug, HoxaTestHost::plug("arm.rotateX"));
    const HDagPath path = PathTo("arm");
    // SetDagPath takes a pointer, and path stays in scope until after the node is destroyed.
    node->SetDagPath(&path);
    EXPECT_TRUE(QmtHoxaUtility::FindPlug(*node, plug, eHoxaPlugScaleX));
    // The plug still held rotateX, so equality with scaleX shows that the lookup now went through
    // the bound path.
    EXPECT_EQ(plug, HoxaTestHost::plug("arm.scaleX"));

    // GetPlug reports a missing attribute by name.
    EXPECT_FALSE(QmtHoxaUtility::GetPlug(arm, "noSuchAttr", plug));
    // Guards the back() call below, which needs at least one message.
    ASSERT_FALSE(Errors().empty());
    EXPECT_NE(Errors().back().find("Plug not found : noSuchAttr"), std::string::npos);
    node->Destroy();
}

TEST_F(PluginTest, FormatNodeIsFoundByItsHostPathAnywhereInTheTree)
{
    HoxaTestHost::createNode("transform", "hip");
    HoxaTestHost::createNode("transform", "knee", "hip");
    QmtHoxaNode* root = NewNode("root");
    QmtHoxaNode* unbound = NewNode("group");
    QmtHoxaNode* hip = NewNode("hip");
    QmtHoxaNode* knee = NewNode("knee");
    // The tree is root, group, hip, knee. Root and group have no host path, so the search has to
    // pass through unbound nodes to reach the bound ones.
    root->AddChild(unbound);
    unbound->AddChild(hip);
    hip->AddChild(knee);
    const HDagPath hipPath = PathTo("hip");
    const HDagPath kneePath = PathTo("knee");
    hip->SetDagPath(&hipPath);
    knee->SetDagPath(&kneePath);

    EXPECT_EQ(GetQmtNodeFromDagPath(root, kneePath), knee);
    EXPECT_EQ(GetQmtNodeFromDagPath(root, hipPath), hip);
    HoxaTestHost::createNode("transform", "elsewhere");
    // The host node exists but no format node is bound to it, which gives null and not the nearest
    // match.
    EXPECT_EQ(GetQmtNodeFromDagPath(root, PathTo("elsewhere")), nullptr);
    root->Destroy(true);
}

TEST_F(PluginTest, CompoundChildIsChosenByItsShortName)
{
    HoxaTestHost::createNode("transform", "box");
    HoxaTestHost::createNode("orientConstraint", "aim", "box");
    // The first element of the constraint's target array is a compound; its children are what the
    // lookup chooses from.
    const HPlug element = HoxaTestHost::plug("aim.target").elementByLogicalIndex(0);
    HPlug out;

    // The index is only a hint for where the child should be, while the short name decides; child
    // is the position expected in the end.
    struct Case
    {
        unsigned int index;
        const char* name;
        bool found;
        unsigned int child;
    };
    // With hint 0 and "tpm", child 0 turns out to be "tr", so the search goes on and finds 1. Hint
    // 9 must not be used as an index, and the search still finds "tw" at 2.
    const Case cases[] = {
        {0, "tr", true, 0},  // the hint is right
        {0, "tpm", true, 1}, // the hint names another child: searched
        {9, "tw", true, 2},  // a hint past the end
        {0, "tt", false, 0}, // no child of that name
    };
    for (const Case& c : cases) {
        // Reset in each pass, so that the failing case cannot be judged by the child found in the
        // pass before.
        out = HPlug();
        EXPECT_EQ(QmtHoxaUtility::GetChildPlugWithNameValidation(element, c.index, c.name, out), c.found) << c.name;
        if (c.found)
            EXPECT_EQ(out, element.child(c.child)) << c.name;
        else
            EXPECT_TRUE(out.isNull());
    }
}

TEST_F(PluginTest, PlugUniqueNameUsesTheDagPathOrTheHostText)
{
    HoxaTestHost::createNode("transform", "group");
    HoxaTestHost::createNode("transform", "arm", "group");
    HString name;
    // Asked with a short attribute name, the result holds the full DAG path and the long attribute
    // name.
    EXPECT_TRUE(QmtHoxaUtility::GetPlugUniqueName(HoxaTestHost::plug("arm.tx"), name));
    EXPECT_STREQ(name.asChar(), "|group|arm.translateX");

    // A pose node is not part of the DAG and has no path, so the name falls back to the text of
    // the plug's own info().
    HoxaTestHost::createNode("dagPose", "pose");
    const HPlug poseMatrix = HoxaTestHost::plug("pose.worldMatrix").elementByLogicalIndex(2);
    EXPECT_TRUE(QmtHoxaUtility::GetPlugUniqueName(poseMatrix, name));
    EXPECT_STREQ(name.asChar(), poseMatrix.info().asChar());
}

TEST_F(PluginTest, ConnectionsAreQueuedOnlyOntoFreeDestinations)
{
    HoxaTestHost::createNode("joint", "upper");
    HoxaTestHost::createNode("joint", "lower", "upper");
    HoxaTestHost::createNode("transform", "ball");
    HoxaTestHost::createNode("pointConstraint", "pin", "ball");
    HFnDependencyNode upper(HoxaTestHost::node("upper"));
    HFnDependencyNode lower(HoxaTestHost::node("lower"));
    HFnDependencyNode ball(HoxaTestHost::node("ball"));

    HDGModifier modifier;
    EXPECT_TRUE(QmtHoxaUtility::ConnectDepNode_DepNode(modifier, upper, "scale", lower, "inverseScale"));
    // An attribute that does not exist at either end gives false, and the connection queued before
    // it still goes through when doIt runs.
    EXPECT_FALSE(QmtHoxaUtility::ConnectDepNode_DepNode(modifier, upper, "noSuchAttr", lower, "visibility"));
    EXPECT_FALSE(QmtHoxaUtility::ConnectDepNode_DepNode(modifier, upper, "scale", lower, "noSuchAttr"));
    // Nothing happens before doIt.
    EXPECT_FALSE(HoxaTestHost::plug("lower.inverseScale").isConnected());
    ASSERT_TRUE(modifier.doIt());
    EXPECT_TRUE(HoxaTestHost::plug("lower.inverseScale").isConnected());

    // The destination now takes its input from upper.scale, so a second source is refused when it
    // is queued, before any doIt.
    HDGModifier again;
    EXPECT_FALSE(QmtHoxaUtility::ConnectDepNode_DepNode(again, ball, "scale", lower, "inverseScale"));

    const HPlug target = HoxaTestHost::plug("pin.target").elementByLogicalIndex(0);
    HDGModifier targets;
    // The last two arguments are the child's short name and its index hint, checked as in
    // GetChildPlugWithNameValidation; "zz" names no child and is refused.
    EXPECT_TRUE(QmtHoxaUtility::ConnectDepNode_ArrayPlug(targets, ball, "translate", target, "tt", 0));
    EXPECT_TRUE(QmtHoxaUtility::ConnectDepNode_ArrayPlug(targets, ball, "rotatePivot", target, "trp", 1));
    EXPECT_FALSE(QmtHoxaUtility::ConnectDepNode_ArrayPlug(targets, ball, "translate", target, "zz", 0));
    // Must run before the lookups below, which read real connections and not queued ones.
    ASSERT_TRUE(targets.doIt());

    HPlug source;
    // With the flags true, false the search follows the incoming side, from the constraint's
    // target child back to the plug that drives it.
    EXPECT_TRUE(QmtHoxaUtility::FindConstrainedPlug(target.child(0), source, true, false));
    EXPECT_EQ(source, HoxaTestHost::plug("ball.translate"));
    EXPECT_TRUE(QmtHoxaUtility::IsVectorPlugConnected(target.child(1)));
    EXPECT_FALSE(QmtHoxaUtility::IsVectorPlugConnected(HoxaTestHost::plug("ball.rotate")));

    // ball.translate feeds one plug; ball.scale feeds none; give it two.
    HoxaTestHost::connect("ball.translateX", "upper.translateX");
    EXPECT_TRUE(QmtHoxaUtility::IsVectorPlugConnected(HoxaTestHost::plug("ball.translate")));
    HoxaTestHost::connect("ball.scaleX", "upper.scaleX");
    HoxaTestHost::connect("ball.scaleX", "upper.scaleY");
    // Emptied so that the null check below shows what the failed call left and not the plug found
    // earlier.
    source = HPlug();
    // With the flags false, true the search follows the outgoing side. scaleX feeds two plugs, so
    // there is no single answer and the result is a failure with no plug.
    EXPECT_FALSE(QmtHoxaUtility::FindConstrainedPlug(HoxaTestHost::plug("ball.scaleX"), source, false, true));
    EXPECT_TRUE(source.isNull());
}

} // namespace
