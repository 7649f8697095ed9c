// Collada files as other programs and people write them: numbers with a
// decimal comma, nodes instanced from anywhere in the document, joints that
// carry the skinned mesh, and documents that leave something out. Each
// scene read is compared with what the file means: its nodes, faces and
// joints, and where its points stand in the world.

#include "ColladaFixture.h"

#include "animation/curvenode/VFCurveNode.h"
#include "animation/fcurve/VFCurve.h"
#include "base/math/VQmtSystemUnit.h"
#include "scene/attributes/VQmtCamera.h"
#include "scene/attributes/VQmtLight.h"
#include "scene/attributes/VQmtSkeleton.h"
#include "scene/geometry/VQmtCluster.h"
#include "scene/geometry/VQmtMesh.h"
#include "scene/geometry/VQmtSkin.h"
#include "scene/graph/VQmtAxisSystem.h"
#include "scene/graph/VQmtGlobalSettings.h"

#include <cmath>
#include <vector>

class ColladaForeignFiles : public ColladaFixture
{
protected:
    static std::string Foreign(const std::string& name) { return Fixture("foreign/" + name); }

    // Where a point of the node's mesh stands in the world.
    static VQmtVector4 WorldPoint(VQmtNode* node, int index)
    {
        const VQmtVector4 local = node->GetMesh()->GetControlPoints()[index];
        return node->GetGlobalFromDefaultTake().MultT(local);
    }

    static void ExpectNear(const VQmtVector4& actual, double x, double y, double z, double tolerance = 1e-5)
    {
        EXPECT_NEAR(actual[0], x, tolerance);
        EXPECT_NEAR(actual[1], y, tolerance);
        EXPECT_NEAR(actual[2], z, tolerance);
    }

    static VQmtVector4 WorldPosition(VQmtNode* node) { return node->GetGlobalFromDefaultTake().GetT(); }

    // The keys of a component's curve of a property (0 when it has none).
    static int Keys(VQmtObject* owner, const char* property, int component)
    {
        VQmtProperty found = owner->FindProperty(property);
        VFCurveNode* curves = found.IsValid() ? found.GetVFCurveNode(false) : nullptr;
        VFCurveNode* child = curves != nullptr ? curves->Get(component) : nullptr;
        return child != nullptr && child->FCurveGet() != nullptr ? child->FCurveGet()->KeyGetCount() : 0;
    }

    // Every node below the node, depth first.
    static void Collect(VQmtNode* node, std::vector<VQmtNode*>& out)
    {
        for (int i = 0; i < node->GetChildCount(); ++i) {
            out.push_back(node->GetChild(i));
            Collect(node->GetChild(i), out);
        }
    }

    static size_t Occurrences(const std::string& text, const std::string& part)
    {
        size_t count = 0;
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
            ++count;
        return count;
    }
};

// A document written under a comma locale reads with its fractions: the
// unit is centimetres, the node stands at (1.450607, 26.647949, 0) turned by
// 45.5 degrees and scaled twice, and the points keep their fractions. One
// warning names the first such number and its element.
TEST_F(ColladaForeignFiles, DecimalCommasReadAsDecimalPointsWithOneWarning)
{
    ASSERT_TRUE(Read(Foreign("decimal_comma.dae"))) << messages;
    EXPECT_NEAR(scene->GetGlobalSettings()->GetSystemUnit().GetScaleFactor(), 1.0, 1e-6);
    EXPECT_EQ(messages.find("Meter conversion factor"), std::string::npos) << messages;
    EXPECT_EQ(Occurrences(messages, "decimal comma"), 1u) << messages;
    EXPECT_NE(messages.find("\"0,010000\" in <unit>"), std::string::npos) << messages;

    VQmtNode* box = Find("box");
    ASSERT_NE(box, nullptr);
    ASSERT_NE(box->GetMesh(), nullptr);
    EXPECT_EQ(box->GetMesh()->GetPolygonCount(), 1);
    const double angle = 45.5 * M_PI / 180.0;
    const double tx = 1.450607, ty = 26.647949;
    ExpectNear(WorldPoint(box, 0), tx, ty, 0.0);
    // (1.5, 0, 0) scaled by 2, then turned about Y.
    ExpectNear(WorldPoint(box, 1), tx + 3.0 * std::cos(angle), ty, -3.0 * std::sin(angle));
    // (0, 2.25, -0.5) scaled by 2, then turned about Y.
    ExpectNear(WorldPoint(box, 2), tx - 1.0 * std::sin(angle), ty + 4.5, -1.0 * std::cos(angle));

    // The first such number of a document without a unit is named with its
    // element: here the float array.
    std::string text;
    {
        std::ifstream in(Foreign("decimal_comma.dae"), std::ios::binary);
        text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    text.erase(text.find("<unit"), text.find("<up_axis>") - text.find("<unit"));
    ASSERT_TRUE(ReadText(text)) << messages;
    EXPECT_EQ(Occurrences(messages, "decimal comma"), 1u) << messages;
    EXPECT_NE(messages.find("\"0,000000\" in <float_array id=\"tri-pa\">"), std::string::npos) << messages;
}

// A node that the visual scene defines is found by <instance_node> from
// anywhere in the document, also before its definition; each instance is a
// copy of its own, with the copy's children, where the instance stands.
// The animation of the node and of its light reaches the node built where
// the document defines it; a node that instances itself is cut there.
TEST_F(ColladaForeignFiles, InstanceNodesFindNodesOfTheVisualSceneAndEachGetsItsCopy)
{
    ASSERT_TRUE(Read(Foreign("instance_node_in_scene.dae"))) << messages;
    VQmtNode* root = scene->GetRootNode();
    ASSERT_EQ(root->GetChildCount(), 3);
    VQmtNode* copies = root->GetChild(0);
    VQmtNode* teapot = root->GetChild(1);
    VQmtNode* loop = root->GetChild(2);
    ASSERT_EQ(copies->GetChildCount(), 2);
    VQmtNode* firstCopy = copies->GetChild(0);
    VQmtNode* second = copies->GetChild(1);
    ASSERT_EQ(second->GetChildCount(), 1);
    VQmtNode* secondCopy = second->GetChild(0);

    // Three teapots, each with its triangle, its lamp and its spout, where
    // its instance puts it.
    const struct
    {
        VQmtNode* mNode;
        double mZ;
    } teapots[] = {{teapot, 0.0}, {firstCopy, 5.0}, {secondCopy, 6.0}};
    for (const auto& t : teapots) {
        SCOPED_TRACE(t.mZ);
        ASSERT_NE(t.mNode->GetMesh(), nullptr);
        EXPECT_EQ(t.mNode->GetMesh()->GetPolygonCount(), 1);
        ExpectNear(WorldPoint(t.mNode, 1), 2.0, 0.0, t.mZ);
        ASSERT_EQ(t.mNode->GetChildCount(), 2);
        EXPECT_NE(t.mNode->GetChild(0)->GetLight(), nullptr);
        ExpectNear(WorldPosition(t.mNode->GetChild(1)), 1.0, 1.0, t.mZ);
    }
    EXPECT_NE(firstCopy->GetMesh(), teapot->GetMesh());
    // The copies share one mesh.
    EXPECT_EQ(firstCopy->GetMesh(), secondCopy->GetMesh());
    std::vector<VQmtNode*> all;
    Collect(root, all);
    EXPECT_EQ(all.size(), 13u); // copies, second, loop, inner and three teapots of three nodes each

    // The keys reach the teapot and the lamp that the document defines.
    EXPECT_EQ(Keys(teapot, "Lcl Translation", 0), 2);
    EXPECT_EQ(Keys(firstCopy, "Lcl Translation", 0), 0);
    EXPECT_EQ(Keys(secondCopy, "Lcl Translation", 0), 0);
    EXPECT_EQ(Keys(teapot->GetChild(0)->GetLight(), "Color", 0), 2);
    EXPECT_EQ(Keys(firstCopy->GetChild(0)->GetLight(), "Color", 0), 0);

    // The loop keeps its node, without the instance of itself.
    ASSERT_EQ(loop->GetChildCount(), 1);
    EXPECT_EQ(loop->GetChild(0)->GetChildCount(), 0);
    EXPECT_EQ(Occurrences(messages, "<instance_node> of node loop stands inside node loop itself"), 1u) << messages;
    EXPECT_EQ(messages.find("ERROR"), std::string::npos) << messages;
}

// A joint that instances a skin controller (the root) or a geometry (a
// leaf) stays a joint of its skeleton; what it instances goes on a child
// node of its own, named after the joint and the instanced id. Every
// cluster links a joint, and the joints stand where the file puts them.
TEST_F(ColladaForeignFiles, JointsThatInstanceGeometryStayJoints)
{
    ASSERT_TRUE(Read(Foreign("joint_with_skin.dae"))) << messages;
    VQmtNode* hip = Find("hip");
    VQmtNode* spine = Find("spine");
    VQmtNode* head = Find("head");
    ASSERT_NE(hip, nullptr);
    ASSERT_NE(spine, nullptr);
    ASSERT_NE(head, nullptr);
    const struct
    {
        VQmtNode* mJoint;
        double mY;
    } joints[] = {{hip, 1.0}, {spine, 2.0}, {head, 3.0}};
    for (const auto& j : joints) {
        SCOPED_TRACE(j.mJoint->GetName());
        EXPECT_NE(j.mJoint->GetSkeleton(), nullptr);
        EXPECT_EQ(j.mJoint->GetMesh(), nullptr);
        ExpectNear(WorldPosition(j.mJoint), 0.0, j.mY, 0.0);
    }

    VQmtNode* skinned = Find("hip_skin");
    ASSERT_NE(skinned, nullptr);
    EXPECT_EQ(skinned->GetParent(), hip);
    ASSERT_NE(skinned->GetMesh(), nullptr);
    EXPECT_EQ(skinned->GetMesh()->GetPolygonCount(), 2);
    ExpectNear(WorldPosition(skinned), 0.0, 1.0, 0.0);
    VQmtSkin* skin = dynamic_cast<VQmtSkin*>(skinned->GetMesh()->GetDeformer(0));
    ASSERT_NE(skin, nullptr);
    ASSERT_EQ(skin->GetClusterCount(), 3);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(skin->GetCluster(i)->GetLink(), joints[i].mJoint);
    }

    VQmtNode* hand = Find("head_body");
    ASSERT_NE(hand, nullptr);
    EXPECT_EQ(hand->GetParent(), head);
    ASSERT_NE(hand->GetMesh(), nullptr);
    ExpectNear(WorldPoint(hand, 2), 1.0, 6.0, 0.0);
    EXPECT_EQ(messages.find("ERROR"), std::string::npos) << messages;
}

// What a document leaves out does not stop the read: the rest is read with
// a warning that names the element and the id. A document that is still
// refused says why in the reader's error.
TEST_F(ColladaForeignFiles, DocumentsThatLeaveSomethingOutAreReadWithAWarning)
{
    const std::string node = "<node id=\"box\"><translate>1 2 3</translate><instance_geometry url=\"#g\"/></node>";
    std::string withoutAsset = Document("<library_geometries>" + Triangle("g") + "</library_geometries>", node);
    withoutAsset.erase(withoutAsset.find("<asset/>"), 8);
    const struct
    {
        const char* mName;
        std::string mText;
        const char* mWarning;
    } cases[] = {
        {"no asset", withoutAsset, "the document has no <asset>: it is read with Y up and in metres."},
        {"a camera that is not there",
         Document("<library_geometries>" + Triangle("g") + "</library_geometries>",
                  "<node id=\"box\"><translate>1 2 3</translate><instance_geometry url=\"#g\"/>"
                  "<instance_camera url=\"#nocamera\"/></node>"),
         "<instance_camera url=\"#nocamera\"> of node box names nothing in the document: the node is read without "
         "it."},
        {"a light that is not there",
         Document("<library_geometries>" + Triangle("g") + "</library_geometries>",
                  "<node id=\"box\"><translate>1 2 3</translate><instance_light url=\"#nolight\"/>"
                  "<instance_geometry url=\"#g\"/></node>"),
         "<instance_light url=\"#nolight\"> of node box names nothing in the document"},
        {"an empty first definition",
         Document("<library_geometries><geometry id=\"g\"/>" + Triangle("g") + "</library_geometries>", node),
         "id \"g\" is defined more than once (<geometry>): the first definition that holds content is read."},
        {"two definitions",
         Document("<library_geometries>" + Triangle("g") + Triangle("g", "triangles", "0 1 2 2 1 0") +
                      "</library_geometries>",
                  node),
         "id \"g\" is defined more than once (<geometry>)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mName);
        scene->Clear();
        ASSERT_TRUE(ReadText(c.mText)) << messages;
        EXPECT_NE(messages.find("Warning: " + std::string(c.mWarning)), std::string::npos) << messages;
        EXPECT_EQ(messages.find("ERROR"), std::string::npos) << messages;
        VQmtNode* box = Find("box");
        ASSERT_NE(box, nullptr);
        ASSERT_NE(box->GetMesh(), nullptr);
        EXPECT_EQ(box->GetMesh()->GetPolygonCount(), 1);
        ExpectNear(WorldPoint(box, 1), 2.0, 2.0, 3.0);
        EXPECT_EQ(box->GetCamera(), nullptr);
        EXPECT_EQ(box->GetLight(), nullptr);
    }
    // Without an asset: Y up, metres (100 centimetres).
    scene->Clear();
    ASSERT_TRUE(ReadText(withoutAsset)) << messages;
    int sign = 0;
    EXPECT_EQ(scene->GetGlobalSettings()->GetAxisSystem().GetUpVector(sign), VQmtAxisSystem::YAxis);
    EXPECT_EQ(scene->GetGlobalSettings()->GetSystemUnit().GetScaleFactor(), 100.0);

    // An instance of a definition that holds nothing leaves the node without it.
    scene->Clear();
    ASSERT_TRUE(ReadText(Document("<library_cameras><camera id=\"c\"/></library_cameras>",
                                  "<node id=\"eye\"><instance_camera url=\"#c\"/></node>")))
        << messages;
    EXPECT_NE(messages.find("<camera id=\"c\"> holds nothing and is left out."), std::string::npos) << messages;
    ASSERT_NE(Find("eye"), nullptr);
    EXPECT_EQ(Find("eye")->GetCamera(), nullptr);

    // A refused document: the reason names what the reader could not take.
    scene->Clear();
    EXPECT_FALSE(ReadText(Document("", "<node id=\"n\"><wobble/></node>")));
    EXPECT_EQ(error, "Unable to parse xml/dae file: structure wobble unknown");
    EXPECT_NE(messages.find("ERROR: Unable to parse xml/dae file: structure wobble unknown\n"), std::string::npos)
        << messages;
    EXPECT_FALSE(ReadText(Document("", "<node id=\"n\"><instance_geometry url=\"#nothing\"/></node>")));
    EXPECT_EQ(error, "Unable to parse xml/dae file: Library not found: #nothing");
}
