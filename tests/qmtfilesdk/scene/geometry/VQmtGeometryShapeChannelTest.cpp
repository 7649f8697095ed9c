/*
 * Checks the animation channels that shapes get on the node holding their geometry, and the
 * renaming of those channels between the version 5 and version 6 forms. A channel is reached
 * through a property named after the shape, which exists only once the geometry is on a node.
 * Renaming and cleaning work on one take at a time and change the child channels under that
 * property's curve node. Converting keeps names in temporary lists, so the tests clear these only
 * after every converted take has been reverted.
 */
#include "scene/geometry/VQmtGeometry.h"

#include "GeometryTestSupport.h"
#include "animation/curvenode/VFCurveNode.h"
#include "animation/fcurve/VFCurve.h"
#include "scene/geometry/VQmtMesh.h"
#include "scene/geometry/VQmtNurbsSurface.h"
#include "scene/geometry/VQmtShape.h"
#include "scene/graph/VQmtNode.h"

#include <gtest/gtest.h>

namespace {

// Geometries on a node whose takes are "Default" and "Take 001".
class ShapeChannelTest : public ::testing::Test
{
protected:
    // The take is made before any geometry is attached, so it already exists when the channels are
    // set up.
    void SetUp() override
    {
        mManager.reset(VQmtSdkManager::Create());
        mNode = VQmtNode::Create(mManager.get(), "node");
        ASSERT_NE(mNode, nullptr);
        char take[] = "Take 001";
        ASSERT_NE(mNode->CreateTakeNode(take), nullptr);
    }

    // Uses EXPECT because gtest's fatal assertions cannot be used in a function that returns a
    // value. Returning the argument lets a test create and attach in one step.
    VQmtGeometry* Attach(VQmtGeometry* geometry)
    {
        mNode->SetNodeAttribute(geometry);
        EXPECT_EQ(geometry->GetNode(), mNode);
        return geometry;
    }

    VQmtShape* NewShape() { return VQmtShape::Create(mManager.get(), ""); }

    // The shape's curve node in the take, with a child channel named like
    // the shape, as files before version 6 arrange it.
    VFCurveNode* AddNamedChild(VQmtGeometry* geometry, const char* shapeName, const char* childName)
    {
        // The shape must already be on an attached geometry, since otherwise there is no property
        // to find. Callers check the result for null before they go on.
        VFCurveNode* node = geometry->FindProperty(shapeName, true).GetVFCurveNode(false, "Take 001");
        EXPECT_NE(node, nullptr);
        if (node != nullptr) {
            node->FindOrCreate(childName, true);
        }
        return node;
    }

    GeometryManagerPtr mManager;
    VQmtNode* mNode = nullptr;
};

TEST_F(ShapeChannelTest, ChannelsAppearWithTheNodeAndTakeTheirColour)
{
    VQmtGeometry* mesh = VQmtMesh::Create(mManager.get(), "mesh");
    // Gives indices 0 to 21: 21 is high enough for the colours to repeat, and 22 is the first
    // index out of range.
    for (int i = 0; i < 22; ++i) {
        char name[16];
        snprintf(name, sizeof(name), "s%d", i);
        ASSERT_EQ(mesh->AddShape(NewShape(), name), i);
    }
    EXPECT_FALSE(mesh->FindProperty("s0", true).IsValid()) << "no node, no channel property";
    Attach(mesh);
    VQmtProperty s0 = mesh->FindProperty("s0", true);
    ASSERT_TRUE(s0.IsValid());
    EXPECT_TRUE(s0.GetFlag(QmtPropertyFlags::eAnimatable));
    EXPECT_EQ(mesh->GetDefaultShape(0), 0.0);
    mesh->SetDefaultShape("s0", 0.25);
    EXPECT_EQ(mesh->GetDefaultShape("s0"), 0.25);
    // Setting an unknown shape has no effect, and reading one gives 0.0.
    mesh->SetDefaultShape("missing", 1.0);
    EXPECT_EQ(mesh->GetDefaultShape("missing"), 0.0);

    // This must come before the creating call. It shows that a shape added before attaching has
    // its property but no curve in this take until one is asked for.
    EXPECT_EQ(mesh->GetShapeChannel(21, false, "Take 001"), nullptr);
    VFCurve* curve = mesh->GetShapeChannel(21, true, "Take 001");
    ASSERT_NE(curve, nullptr);
    EXPECT_TRUE(mesh->AddShapeChannel(VString("Take 001"), 21));
    const float* color = curve->GetColor();
    EXPECT_FLOAT_EQ(color[0], 0.0f) << "shape 21 takes the colour of shape 1";
    EXPECT_FLOAT_EQ(color[1], 1.0f);
    EXPECT_FLOAT_EQ(color[2], 0.0f);
    EXPECT_FALSE(mesh->AddShapeChannel(VString("Take 001"), 22));

    // A shape added while attached gets its channel in every take at once.
    ASSERT_EQ(mesh->AddShape(NewShape(), "late"), 22);
    // Passing false means these calls only look, so the curves must have been made by AddShape
    // itself.
    EXPECT_NE(mesh->GetShapeChannel("late", false, "Take 001"), nullptr);
    EXPECT_NE(mesh->GetShapeChannel("late", false, "Default"), nullptr);

    curve->KeyAdd(VTime(0));
    curve->KeyAdd(VTime(VTime::kTicksPerSecond));
    // Removing the channel empties the curve but must not delete it, because the test still reads
    // its key count through the old pointer.
    EXPECT_TRUE(mesh->RemoveShapeChannel(VString("Take 001"), 21));
    EXPECT_EQ(curve->KeyGetCount(), 0);
    EXPECT_FALSE(mesh->RemoveShapeChannel(VString("Nowhere"), 21));
}

TEST_F(ShapeChannelTest, MeshChannelsRenameForVersion5AndBack)
{
    VQmtGeometry* mesh = Attach(VQmtMesh::Create(mManager.get(), "mesh"));
    ASSERT_EQ(mesh->AddShape(NewShape(), "Smile"), 0);
    VFCurveNode* node = AddNamedChild(mesh, "Smile", "Smile");
    ASSERT_NE(node, nullptr);

    mesh->ClearTemporaryShapeNames();
    // On a mesh the shape keeps its own name and just the child channel gains the suffix. Find
    // gives a negative index for a name that is not there.
    mesh->ConvertShapeNamesToV5Format(VString("Take 001"));
    EXPECT_STREQ(mesh->GetShapeName(0), "Smile");
    EXPECT_GE(node->Find("Smile (Shape)"), 0);
    EXPECT_LT(node->Find("Smile"), 0);

    mesh->RevertShapeNamesToV6Format(VString("Take 001"));
    mesh->ClearTemporaryShapeNames();
    EXPECT_GE(node->Find("Smile"), 0);
    EXPECT_LT(node->Find("Smile (Shape)"), 0);

    mesh->CleanShapeChannels(VString("Take 001"));
    EXPECT_GE(node->Find("Smile"), 0) << "meshes are left alone";
}

TEST_F(ShapeChannelTest, OtherGeometriesUseNumberedNamesAndRevertFully)
{
    VQmtGeometry* surface = Attach(VQmtNurbsSurface::Create(mManager.get(), "surface"));
    // Two shapes are needed so that the converted one is not at index 0. The number is the index
    // plus one in two digits, so index 1 becomes "Shape 02".
    ASSERT_EQ(surface->AddShape(NewShape(), "Bulge"), 0);
    ASSERT_EQ(surface->AddShape(NewShape(), "Dent"), 1);
    VFCurveNode* node = AddNamedChild(surface, "Dent", "Dent");
    ASSERT_NE(node, nullptr);

    // Only shape 1 is converted, in two takes: it keeps its own place in the
    // temporary lists, and the second take still finds its channel.
    surface->ConvertShapeNamesToV5Format(VString("Take 001"), 1);
    surface->ConvertShapeNamesToV5Format(VString("Default"), 1);
    EXPECT_STREQ(surface->GetShapeName(0), "Bulge");
    EXPECT_STREQ(surface->GetShapeName(1), "Shape 02");
    EXPECT_GE(node->Find("Shape 02 (Shape)"), 0);

    surface->RevertShapeNamesToV6Format(VString("Take 001"));
    surface->RevertShapeNamesToV6Format(VString("Default"));
    // Clearing has to wait until both takes are reverted, as the number in "Shape 02" says nothing
    // about the name "Dent".
    surface->ClearTemporaryShapeNames();
    EXPECT_STREQ(surface->GetShapeName(1), "Dent");
    EXPECT_GE(node->Find("Dent"), 0);
    EXPECT_LT(node->Find("Shape 02 (Shape)"), 0);
}

TEST_F(ShapeChannelTest, CleaningMovesOldChannelsOntoTheShapeName)
{
    VQmtGeometry* surface = Attach(VQmtNurbsSurface::Create(mManager.get(), "surface"));
    ASSERT_EQ(surface->AddShape(NewShape(), "Bulge"), 0);
    // Index 0 gives the old numbered name "Shape 01 (Shape)", while the property is called
    // "Bulge".
    VFCurveNode* node = AddNamedChild(surface, "Bulge", "Shape 01 (Shape)");
    ASSERT_NE(node, nullptr);
    // An empty channel already holds the wanted name, so cleaning has to settle a clash and not
    // merely rename.
    node->FindOrCreate("Bulge", true);
    // The key marks the old channel. Finding one key under "Bulge" afterwards proves that the old
    // curve took the place of the empty one.
    node->Get(node->Find("Shape 01 (Shape)"))->FCurveGet()->KeyAdd(VTime(5));

    surface->CleanShapeChannels(VString("Take 001"));
    EXPECT_LT(node->Find("Shape 01 (Shape)"), 0);
    ASSERT_GE(node->Find("Bulge"), 0);
    EXPECT_EQ(node->Get(node->Find("Bulge"))->FCurveGet()->KeyGetCount(), 1);
}

} // namespace
