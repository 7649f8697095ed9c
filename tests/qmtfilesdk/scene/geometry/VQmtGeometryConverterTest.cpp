/*
 * Exercises conversion between the two NURBS surface types, the flips that exchange U and V, and
 * the in-place forms that replace a node's geometry. Helpers build surfaces whose values reveal
 * where they came from, so each test can read from the result which source point, knot or setting
 * arrived at a place. The source, the copy and the object counts of the manager are checked
 * together, because a conversion may go through a temporary flipped copy. The in-place fixture
 * builds on the first one and adds a node with an animated shape, whose keys must follow the
 * geometry to its replacement.
 */
#include "scene/geometry/VQmtGeometryConverter.h"

#include "GeometryTestSupport.h"
#include "animation/fcurve/VFCurve.h"
#include "scene/geometry/VQmtCluster.h"
#include "scene/geometry/VQmtMesh.h"
#include "scene/geometry/VQmtNurb.h"
#include "scene/geometry/VQmtNurbsCurve.h"
#include "scene/geometry/VQmtNurbsSurface.h"
#include "scene/geometry/VQmtShape.h"
#include "scene/geometry/VQmtSkin.h"
#include "scene/graph/VQmtNode.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Surfaces whose control point (u, v) is (u, v, 0) with weight 0.5, whose
// U knots count from 0 and V knots from 100, and whose directions differ in
// every other setting.
class GeometryConverterTest : public ::testing::Test
{
protected:
    // The converter is built from the manager's raw pointer, so the manager has to exist first.
    void SetUp() override
    {
        mManager.reset(VQmtSdkManager::Create());
        mConverter.reset(new VQmtGeometryConverter(mManager.get()));
    }

    // Serves both surface types, which share these method names. Call it after InitControlPoints,
    // with the same counts: it writes into the control point and knot arrays without checking
    // their size. Points lie row by row, U running fastest, so in a 4 by 3 grid (u 1, v 2) is at 2
    // * 4 + 1 = 9.
    template <class T>
    void Fill(T* surface, int uCount, int vCount)
    {
        surface->SetStep(5, 9);
        for (int v = 0; v < vCount; ++v) {
            for (int u = 0; u < uCount; ++u) {
                surface->GetControlPoints()[v * uCount + u] = VQmtVector4(u, v, 0, 0.5);
            }
        }
        for (int i = 0; i < surface->GetUKnotCount(); ++i) {
            surface->GetUKnotVector()[i] = i;
        }
        for (int i = 0; i < surface->GetVKnotCount(); ++i) {
            surface->GetVKnotVector()[i] = 100 + i;
        }
    }

    // Order, knot type, step and count all differ between U and V here, so a conversion that
    // exchanges some settings but forgets another cannot pass unnoticed.
    VQmtNurbsSurface* Surface(int uCount, int vCount)
    {
        VQmtNurbsSurface* surface = VQmtNurbsSurface::Create(mManager.get(), "surface");
        surface->SetOrder(4, 3);
        surface->InitControlPoints(uCount, VQmtNurbsSurface::eOPEN, vCount, VQmtNurbsSurface::ePERIODIC);
        Fill(surface, uCount, vCount);
        return surface;
    }

    // The legacy counterpart of Surface(), with the same orders, types and values. The 3 written
    // to the first V multiplicity marks that direction, so a test can see the multiplicities move
    // with it.
    VQmtNurb* Nurb(int uCount, int vCount)
    {
        VQmtNurb* nurb = VQmtNurb::Create(mManager.get(), "legacy");
        nurb->SetOrder(4, 3);
        nurb->InitControlPoints(uCount, VQmtNurb::eOpen, vCount, VQmtNurb::ePeriodic);
        Fill(nurb, uCount, vCount);
        nurb->GetVMultiplicityVector()[0] = 3;
        return nurb;
    }

    // A skin with one cluster holding the given indices.
    VQmtCluster* Bind(VQmtGeometry* geometry, std::initializer_list<int> indices)
    {
        VQmtSkin* skin = VQmtSkin::Create(mManager.get(), "skin");
        VQmtCluster* cluster = VQmtCluster::Create(mManager.get(), "cluster");
        for (int index : indices) {
            cluster->AddControlPointIndex(index, 1.0);
        }
        // EXPECT rather than ASSERT, because a fatal gtest assertion can be used only in a
        // function returning void, and this one returns the cluster.
        EXPECT_TRUE(skin->AddCluster(cluster));
        EXPECT_GE(geometry->AddDeformer(skin), 0);
        return cluster;
    }

    // Looks at the first cluster of the first skin. A geometry that lost its skin or cluster gives
    // an empty list, so the comparison in the test fails instead of a null pointer being read.
    static std::vector<int> ClusterIndices(VQmtGeometry* geometry)
    {
        const VQmtSkin* skin = dynamic_cast<const VQmtSkin*>(geometry->GetDeformer(0, VQmtDeformer::eSKIN));
        const VQmtCluster* cluster = skin != nullptr ? skin->GetCluster(0) : nullptr;
        if (cluster == nullptr) {
            return {};
        }
        const int* indices = cluster->GetControlPointIndices();
        return std::vector<int>(indices, indices + cluster->GetControlPointIndicesCount());
    }

    // A shape whose point i is (i, 0, 0).
    VQmtShape* AddShape(VQmtGeometry* geometry, const char* name)
    {
        VQmtShape* shape = VQmtShape::Create(mManager.get(), "");
        // The geometry must have its control points by now, since their count decides how many
        // points the shape gets.
        const int count = geometry->GetControlPointsCount();
        for (int i = 0; i < count; ++i) {
            VQmtVector4 point(i, 0, 0);
            shape->SetControlPointAt(point, i);
        }
        EXPECT_GE(geometry->AddShape(shape, name), 0);
        return shape;
    }

    // As AddShape() gives point i the x value i, the list reads as the old index of the point now
    // at each place: {0, 4, 8, ...} means that old point 4 is now point 1. Without a shape the
    // list is empty.
    static std::vector<double> ShapeXs(VQmtGeometry* geometry)
    {
        std::vector<double> xs;
        const VQmtShape* shape = geometry->GetShape(0);
        for (int i = 0; shape != nullptr && i < shape->GetControlPointsCount(); ++i) {
            xs.push_back(shape->GetControlPoints()[i][0]);
        }
        return xs;
    }

    // Used after a conversion to tell whether temporary copies and replaced geometry were
    // destroyed or are still held by the manager.
    template <class T>
    int CountOf() const
    {
        return CountObjectsOf<T>(*mManager);
    }

    // Declared before the converter, so it is destroyed after it: members go in reverse order, and
    // the converter was built from this manager's pointer.
    GeometryManagerPtr mManager;
    std::unique_ptr<VQmtGeometryConverter> mConverter;
};

TEST_F(GeometryConverterTest, LegacySurfaceBecomesSurfaceWithDirectionsExchanged)
{
    VQmtNurb* nurb = Nurb(4, 3);
    VQmtNurbsSurface* surface = mConverter->ConvertNurbToNurbsSurface(nurb);
    ASSERT_NE(surface, nullptr);
    EXPECT_STREQ(surface->GetName(), "legacy");
    EXPECT_EQ(surface->GetUCount(), 3);
    EXPECT_EQ(surface->GetVCount(), 4);
    EXPECT_EQ(surface->GetUOrder(), 3u);
    EXPECT_EQ(surface->GetVOrder(), 4u);
    EXPECT_EQ(surface->GetUStep(), 9);
    EXPECT_EQ(surface->GetVStep(), 5);
    EXPECT_EQ(surface->GetNurbUType(), VQmtNurbsSurface::ePERIODIC);
    EXPECT_EQ(surface->GetNurbVType(), VQmtNurbsSurface::eOPEN);
    // Fatal, since the loop below indexes the knot vector by this count.
    ASSERT_EQ(surface->GetUKnotCount(), nurb->GetVKnotCount());
    for (int i = 0; i < surface->GetUKnotCount(); ++i) {
        EXPECT_EQ(surface->GetUKnotVector()[i], 100 + i);
    }
    for (int i = 0; i < surface->GetVKnotCount(); ++i) {
        EXPECT_EQ(surface->GetVKnotVector()[i], i);
    }
    for (int v = 0; v < 4; ++v) {
        for (int u = 0; u < 3; ++u) {
            // The point now at (u, v) is the old (v, u), and its weight 0.5 comes along. For
            // example index 5 is u 2, v 1 in the new 3 by 4 grid and holds (1, 2, 0).
            EXPECT_EQ(surface->GetControlPoints()[v * 3 + u], VQmtVector4(v, u, 0, 0.5)) << u << "," << v;
        }
    }
    EXPECT_EQ(nurb->GetUCount(), 4) << "the source stays as it was";
    EXPECT_EQ(CountOf<VQmtNurb>(), 1) << "the flipped copy is gone";
}

// Whether the directions are exchanged depends on the surface's flip normals setting: set, the
// grid stays 4 by 3; clear, it becomes 3 by 4. In both cases the legacy surface gets weight 1 in
// place of the source's 0.5.
TEST_F(GeometryConverterTest, SurfaceBecomesLegacySurfaceSwappedUnlessNormalsAreFlipped)
{
    for (bool flipNormals : {true, false}) {
        VQmtNurbsSurface* surface = Surface(4, 3);
        surface->SetFlipNormals(flipNormals);
        surface->SetApplyFlipLinks(true);
        VQmtNurb* nurb = mConverter->ConvertNurbsSurfaceToNurb(surface);
        ASSERT_NE(nurb, nullptr);
        EXPECT_STREQ(nurb->GetName(), "surface");
        EXPECT_TRUE(nurb->GetApplyFlipLinks());
        const int uCount = flipNormals ? 4 : 3;
        ASSERT_EQ(nurb->GetUCount(), uCount) << "flip normals " << flipNormals;
        ASSERT_EQ(nurb->GetControlPointsCount(), 12);
        EXPECT_EQ(nurb->GetUType(), flipNormals ? VQmtNurb::eOpen : VQmtNurb::ePeriodic);
        EXPECT_EQ(nurb->GetUKnotVector()[0], flipNormals ? 0 : 100);
        for (int i = 0; i < 12; ++i) {
            const int u = i % uCount;
            const int v = i / uCount;
            // With flip normals clear, index 5 is u 2, v 1 in the 3 wide grid and must hold the
            // source point (1, 2), which stood at 2 * 4 + 1 = 9.
            const VQmtVector4 expected = flipNormals ? VQmtVector4(u, v, 0, 1) : VQmtVector4(v, u, 0, 1);
            EXPECT_EQ(nurb->GetControlPoints()[i], expected) << "point " << i;
            EXPECT_EQ(nurb->GetControlPoints()[i][3], 1.0) << "point " << i;
        }
        EXPECT_EQ(surface->GetControlPoints()[1][3], 0.5) << "the source keeps its weights";
    }
}

// The two flags work independently: swapUV moves the grid and the shape points, swapLinks
// renumbers the cluster indices. Either can be set without the other, and then just its own part
// changes.
TEST_F(GeometryConverterTest, FlipsMoveClustersShapesAndSurfaceCurvesWithTheirFlags)
{
    // cu = 4, cv = 3: index 5 is (u 1, v 1) and 3 is (u 3, v 0); 12 is
    // outside the grid.
    VQmtNurbsSurface* surface = Surface(4, 3);
    Bind(surface, {5, 3, 12});
    AddShape(surface, "smile");
    const std::vector<double> plainShape = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    // Each new row of three collects one old column: column 0 of the 4 wide grid is 0, 4, 8,
    // column 1 is 1, 5, 9, and so on.
    const std::vector<double> swappedShape = {0, 4, 8, 1, 5, 9, 2, 6, 10, 3, 7, 11};

    struct Case
    {
        bool swapUV;
        bool swapLinks;
        int uCount;
        std::vector<int> indices;
        const std::vector<double>* shape;
    };
    // With swapLinks an index v * 4 + u becomes u * 3 + v: 5 (1, 1) turns into 1 * 3 + 1 = 4, and
    // 3 (3, 0) into 3 * 3 + 0 = 9. Index 12 names no point of the 12 and has to pass through
    // unchanged.
    const Case cases[] = {
        {false, false, 4, {5, 3, 12}, &plainShape},
        {true, false, 3, {5, 3, 12}, &swappedShape},
        {false, true, 4, {4, 9, 12}, &plainShape},
        {true, true, 3, {4, 9, 12}, &swappedShape},
    };
    for (const Case& c : cases) {
        VQmtNurbsSurface* flipped = mConverter->FlipNurbsSurface(surface, c.swapUV, c.swapLinks);
        ASSERT_NE(flipped, nullptr);
        EXPECT_NE(flipped, surface);
        EXPECT_STREQ(flipped->GetName(), "surface");
        EXPECT_EQ(flipped->GetUCount(), c.uCount) << c.swapUV << c.swapLinks;
        EXPECT_EQ(ClusterIndices(flipped), c.indices) << c.swapUV << c.swapLinks;
        EXPECT_EQ(ShapeXs(flipped), *c.shape) << c.swapUV << c.swapLinks;
    }
    EXPECT_EQ(ClusterIndices(surface), std::vector<int>({5, 3, 12})) << "the source keeps its clusters";

    VQmtNurb* nurb = Nurb(4, 3);
    Bind(nurb, {5});
    VQmtNurb* flipped = mConverter->FlipNurb(nurb, true, true);
    ASSERT_NE(flipped, nullptr);
    // Unlike the flipped surface above, the flipped legacy surface does not take over the name of
    // its source.
    EXPECT_STREQ(flipped->GetName(), "");
    EXPECT_EQ(flipped->GetUCount(), 3);
    EXPECT_EQ(flipped->GetUMultiplicityVector()[0], 3) << "multiplicities go with their direction";
    EXPECT_EQ(flipped->GetVMultiplicityVector()[0], 1);
    // Index 1 is now u 1, v 0, which was u 0, v 1 before the flip.
    EXPECT_EQ(flipped->GetControlPoints()[1], VQmtVector4(0, 1, 0, 0.5));
    EXPECT_EQ(ClusterIndices(flipped), std::vector<int>({4}));

    EXPECT_EQ(mConverter->FlipNurbsSurface(nullptr, true, true), nullptr);
    EXPECT_EQ(mConverter->FlipNurb(nullptr, true, true), nullptr);
}

// FlipNurbsCurve changes the curve it is given and returns no copy. For a 2D curve x and y are
// exchanged while z stays; a 3D curve is left as it is, and null is accepted.
TEST_F(GeometryConverterTest, OnlyPlanarCurvesHaveTheirCoordinatesExchanged)
{
    VQmtNurbsCurve* planar = VQmtNurbsCurve::Create(mManager.get(), "planar");
    VQmtNurbsCurve* spatial = VQmtNurbsCurve::Create(mManager.get(), "spatial");
    planar->SetDimension(VQmtNurbsCurve::e2D);
    spatial->SetDimension(VQmtNurbsCurve::e3D);
    for (VQmtNurbsCurve* curve : {planar, spatial}) {
        VQmtVector4 point(1, 2, 3);
        curve->SetControlPointAt(point, 0);
        mConverter->FlipNurbsCurve(curve);
    }
    EXPECT_EQ(planar->GetControlPoints()[0], VQmtVector4(2, 1, 3));
    EXPECT_EQ(spatial->GetControlPoints()[0], VQmtVector4(1, 2, 3));
    mConverter->FlipNurbsCurve(nullptr);

    // A flip works on the copy's curves on surface, never on the source's.
    VQmtNurbsSurface* surface = Surface(2, 2);
    VQmtNode* node = VQmtNode::Create(mManager.get(), "on surface");
    // This curve was already flipped once above and stands at (2, 1, 3), which makes a second flip
    // visible at the end of the test.
    node->SetNodeAttribute(planar);
    ASSERT_TRUE(surface->AddCurveOnSurface(node));
    VQmtNurbsSurface* flipped = mConverter->FlipNurbsSurface(surface, true, false);
    ASSERT_NE(flipped, nullptr);
    EXPECT_EQ(flipped->GetCurveOnSurfaceCount(), 1);
    EXPECT_NE(flipped->GetCurveOnSurface(0), node);
    // Had the flip reached the source's curve, its x and y would have been exchanged back to (1,
    // 2, 3).
    EXPECT_EQ(planar->GetControlPoints()[0], VQmtVector4(2, 1, 3));
}

TEST_F(GeometryConverterTest, FlipControlPointsTransposesWithinThePoints)
{
    VQmtShape* shape = VQmtShape::Create(mManager.get(), "");
    for (int i = 0; i < 6; ++i) {
        VQmtVector4 point(i, 0, 0);
        shape->SetControlPointAt(point, i);
    }
    // Two rows of three become three rows of two.
    mConverter->FlipControlPoints(shape, 2, 3);
    // The point in row r, column c moves from r * 3 + c to c * 2 + r, so point 4 (row 1, column 1)
    // lands at 3.
    const double expected[] = {0, 3, 1, 4, 2, 5};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(shape->GetControlPoints()[i][0], expected[i]) << i;
    }
    // Counts beyond the points leave what they cannot reach.
    mConverter->FlipControlPoints(shape, 4, 4);
    // A zero count and a null geometry must both be harmless. After all these calls the shape
    // still has its six points.
    mConverter->FlipControlPoints(shape, 0, 3);
    mConverter->FlipControlPoints(nullptr, 2, 3);
    EXPECT_EQ(shape->GetControlPointsCount(), 6);
}

// A surface on a node whose takes are "Default" and "Take 001", with one
// shape animated in "Take 001".
class InPlaceConversionTest : public GeometryConverterTest
{
protected:
    // The base SetUp runs first, as it creates the manager that everything here is made in. The
    // take is created and the surface attached before the shape channel for that take is asked
    // for.
    void SetUp() override
    {
        GeometryConverterTest::SetUp();
        mNode = VQmtNode::Create(mManager.get(), "node");
        char take[] = "Take 001";
        ASSERT_NE(mNode->CreateTakeNode(take), nullptr);
        mSurface = Surface(4, 3);
        mNode->SetNodeAttribute(mSurface);
        AddShape(mSurface, "smile");
        VFCurve* curve = mSurface->GetShapeChannel(0, true, "Take 001");
        ASSERT_NE(curve, nullptr);
        curve->KeyAdd(VTime(0));
        curve->KeyAdd(VTime(VTime::kTicksPerSecond));
        // A value on the second key, one second in, lets the tests tell a carried curve from a
        // fresh or empty one.
        curve->KeySetValue(1, 0.75f);
    }

    VQmtNode* mNode = nullptr;
    VQmtNurbsSurface* mSurface = nullptr;
};

// Converts the node's surface and then converts it back, so shape points, shape name and keys have
// to survive two replacements. The member mSurface points to a destroyed object after the first
// conversion; the results are fetched from the node instead.
TEST_F(InPlaceConversionTest, SurfaceIsReplacedAndItsShapeAnimationCarried)
{
    ASSERT_TRUE(mConverter->ConvertNurbsSurfaceToNurbInPlace(mNode));
    VQmtNurb* nurb = mNode->GetNurb();
    ASSERT_NE(nurb, nullptr);
    EXPECT_EQ(mNode->GetNodeAttributeCount(), 1);
    EXPECT_EQ(nurb->GetUCount(), 3);
    EXPECT_EQ(CountOf<VQmtNurbsSurface>(), 0) << "old surface and flipped copy destroyed";
    ASSERT_EQ(nurb->GetShapeCount(), 1);
    EXPECT_STREQ(nurb->GetShapeName(0), "smile");
    EXPECT_EQ(ShapeXs(nurb), std::vector<double>({0, 4, 8, 1, 5, 9, 2, 6, 10, 3, 7, 11}));
    VFCurve* carried = nurb->GetShapeChannel(0, false, "Take 001");
    ASSERT_NE(carried, nullptr);
    ASSERT_EQ(carried->KeyGetCount(), 2);
    EXPECT_EQ(carried->KeyGetTime(1), VTime(VTime::kTicksPerSecond));
    EXPECT_FLOAT_EQ(carried->KeyGetValue(1), 0.75f);

    // And back, through the other in-place form.
    ASSERT_TRUE(mConverter->ConvertNurbToNurbsSurfaceInPlace(mNode));
    VQmtNurbsSurface* surface = mNode->GetNurbsSurface();
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(surface->GetUCount(), 4);
    // The second exchange of directions restores the 4 wide grid, with (1, 1) at index 5 again.
    // The weight remains 1, because the first conversion replaced the original 0.5.
    EXPECT_EQ(surface->GetControlPoints()[5], VQmtVector4(1, 1, 0, 1));
    ASSERT_NE(surface->GetShapeChannel(0, false, "Take 001"), nullptr);
    EXPECT_EQ(surface->GetShapeChannel(0, false, "Take 001")->KeyGetCount(), 2);
    EXPECT_EQ(CountOf<VQmtNurb>(), 0);
}

// A refused conversion returns false and leaves the node's attribute in place, whether the node
// holds the other surface type, a mesh or nothing, or is null itself.
TEST_F(InPlaceConversionTest, NodesOfAnotherKindOrWithoutGeometryAreLeftAlone)
{
    EXPECT_FALSE(mConverter->ConvertNurbToNurbsSurfaceInPlace(mNode));
    EXPECT_EQ(mNode->GetNurbsSurface(), mSurface);

    VQmtNode* meshNode = VQmtNode::Create(mManager.get(), "mesh");
    VQmtMesh* mesh = VQmtMesh::Create(mManager.get(), "mesh");
    meshNode->SetNodeAttribute(mesh);
    EXPECT_FALSE(mConverter->ConvertNurbsSurfaceToNurbInPlace(meshNode));
    EXPECT_EQ(meshNode->GetMesh(), mesh);

    VQmtNode* empty = VQmtNode::Create(mManager.get(), "empty");
    EXPECT_FALSE(mConverter->ConvertNurbsSurfaceToNurbInPlace(empty));
    EXPECT_FALSE(mConverter->ConvertNurbsSurfaceToNurbInPlace(nullptr));
    EXPECT_FALSE(mConverter->CopyAnimationCurves(empty, mesh));
    EXPECT_FALSE(mConverter->CopyAnimationCurves(mNode, nullptr));
    EXPECT_TRUE(mConverter->CopyAnimationCurves(mNode, mSurface)) << "the node's own geometry";
    EXPECT_EQ(mNode->GetNurbsSurface(), mSurface);
}

// Replacing the geometry of one node must not take it from another that shares it. The surface
// also has to keep its 4 wide grid there, which shows that the flip was done on a copy. Converting
// the second node afterwards gives it a legacy surface of its own.
TEST_F(InPlaceConversionTest, SurfaceSharedWithAnotherNodeStaysThere)
{
    VQmtNode* other = VQmtNode::Create(mManager.get(), "other");
    ASSERT_TRUE(other->AddNodeAttribute(mSurface));
    ASSERT_TRUE(mConverter->ConvertNurbsSurfaceToNurbInPlace(mNode));
    EXPECT_NE(mNode->GetNurb(), nullptr);
    EXPECT_EQ(other->GetNurbsSurface(), mSurface);
    EXPECT_EQ(mSurface->GetUCount(), 4);
    ASSERT_TRUE(mConverter->ConvertNurbsSurfaceToNurbInPlace(other));
    EXPECT_NE(other->GetNurb(), nullptr);
    EXPECT_NE(other->GetNurb(), mNode->GetNurb());
}

} // namespace
