/*
 * Tests how control points of one geometry are expressed as weighted sums of another's, and how
 * skins, shapes and alternate geometries are carried over with that mapping. The fixture builds
 * small meshes and reads a mapping back as lists of index and weight, which are compared with
 * values worked out by hand or by a brute-force search. A mapping is sized by source points, then
 * destination points, and is filled before clusters or shapes are converted through it. Object
 * counts in the manager reveal temporaries that were not destroyed.
 */
#include "scene/geometry/VQmtGeometryConverter.h"

#include "GeometryTestSupport.h"
#include "scene/geometry/VQmtCluster.h"
#include "scene/geometry/VQmtGeometryWeightedMap.h"
#include "scene/geometry/VQmtMesh.h"
#include "scene/geometry/VQmtNurb.h"
#include "scene/geometry/VQmtNurbsSurface.h"
#include "scene/geometry/VQmtPatch.h"
#include "scene/geometry/VQmtShape.h"
#include "scene/geometry/VQmtSkin.h"
#include "base/surface/VQmtWeightedMapping.h"
#include "scene/graph/VQmtNode.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

typedef VQmtWeightedMapping M;
typedef VQmtLayerElement E;

// A plain copy of one relation, so expected lists can be written as literals. The index names a
// point in the set opposite to the element that was asked for.
struct Rel
{
    int index;
    double weight;
};

class MappingConverterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mManager.reset(VQmtSdkManager::Create());
        mConverter.reset(new VQmtGeometryConverter(mManager.get()));
    }

    // A mesh of the points and triangles, with one normal per point.
    VQmtMesh* Mesh(const std::vector<VQmtVector4>& points, const std::vector<std::vector<int>>& polygons,
                   const std::vector<VQmtVector4>& normals = {})
    {
        VQmtMesh* mesh = VQmtMesh::Create(mManager.get(), "");
        mesh->InitControlPoints(static_cast<int>(points.size()));
        for (size_t i = 0; i < points.size(); ++i) {
            mesh->GetControlPoints()[i] = points[i];
        }
        for (const auto& polygon : polygons) {
            // Polygons may have any number of corners; one test passes four on purpose to have the
            // mesh refused.
            mesh->BeginPolygon(-1, -1, -1, true);
            for (int point : polygon) {
                mesh->AddPolygon(point);
            }
            mesh->EndPolygon();
        }
        // Normals must be set after the control points, because a count of 0 sizes them by the
        // points. The list must not be longer than the point list.
        if (!normals.empty()) {
            mesh->InitNormals(0);
            for (size_t i = 0; i < normals.size(); ++i) {
                mesh->GetNormals()->SetAt(static_cast<int>(i), normals[i]);
            }
        }
        return mesh;
    }

    // Keeps the order in which the mapping stores the relations. The comparison below is by
    // position, so that order is part of what the tests expect.
    static std::vector<Rel> Relations(const M& mapping, M::ESet set, int element)
    {
        std::vector<Rel> relations;
        for (int r = 0; r < mapping.GetRelationCount(set, element); ++r) {
            relations.push_back(
                {mapping.GetRelation(set, element, r).mIndex, mapping.GetRelation(set, element, r).mWeight});
        }
        return relations;
    }

    static void ExpectRelations(const std::vector<Rel>& actual, const std::vector<Rel>& expected, const char* what)
    {
        // A wrong size ends the helper here, before the loop could index past the shorter list. It
        // does not end the calling test.
        ASSERT_EQ(actual.size(), expected.size()) << what;
        for (size_t i = 0; i < actual.size(); ++i) {
            EXPECT_EQ(actual[i].index, expected[i].index) << what << " relation " << i;
            EXPECT_NEAR(actual[i].weight, expected[i].weight, 1e-12) << what << " relation " << i;
        }
    }

    // Counts the manager's objects of one class, to tell an object that was destroyed from one
    // that was merely detached.
    template <class T>
    int CountOf() const
    {
        return CountObjectsOf<T>(*mManager);
    }

    GeometryManagerPtr mManager;
    // Declared after mManager and so destroyed before it, since the converter is built on that
    // manager.
    std::unique_ptr<VQmtGeometryConverter> mConverter;
};

TEST_F(MappingConverterTest, LineAndTriangle)
{
    VQmtVector4 a(0, 0, 0);
    VQmtVector4 b(3, 0, 0);
    VQmtVector4 c(0, 3, 0);
    const struct
    {
        VQmtVector4 point;
        VQmtVector4 direction;
        bool hit;
        double w0;
        double w1;
        double w2;
    } cases[] = {
        {VQmtVector4(1, 1, 2), VQmtVector4(0, 0, -1), true, 1.0 / 3, 1.0 / 3, 1.0 / 3},
        {VQmtVector4(3, 0, 5), VQmtVector4(0, 0, 1), true, 0, 1, 0},  // behind the point: the line still meets it
        {VQmtVector4(1, 1, 2), VQmtVector4(1, 0, 0), false, 0, 0, 0}, // parallel to the plane
        {VQmtVector4(4, 4, 2), VQmtVector4(0, 0, -1), false, 0, 0, 0},
    };
    // The first line meets the plane at (1, 1, 0), which is a + (b - a)/3 + (c - a)/3, so each
    // weight is 1/3. The last meets it at (4, 4, 0), where the weights would be -5/3, 4/3 and 4/3;
    // the negative one puts it outside.
    for (const auto& t : cases) {
        VQmtVector4 point = t.point;
        VQmtVector4 direction = t.direction;
        // No hit in the table has a weight of -1, so this value tells whether the outputs were
        // written.
        double w[3] = {-1, -1, -1};
        ASSERT_EQ(ComputeBarycentricWeight(&point, &direction, &a, &b, &c, &w[0], &w[1], &w[2]), t.hit);
        if (t.hit) {
            EXPECT_NEAR(w[0], t.w0, 1e-12);
            EXPECT_NEAR(w[1], t.w1, 1e-12);
            EXPECT_NEAR(w[2], t.w2, 1e-12);
        } else {
            EXPECT_EQ(w[0], -1) << "nothing written on a miss";
        }
    }
}

TEST_F(MappingConverterTest, MeshPointsTakeTheNearestTriangleInFront)
{
    // Three copies of one triangle along z: far in front, near in front,
    // and behind the destination point at z = 0, which looks along +z.
    std::vector<VQmtVector4> points;
    // Points 0 to 2 form the far triangle, 3 to 5 the near one and 6 to 8 the one behind, which is
    // how the indices expected below name a triangle.
    for (double z : {5.0, 1.0, -1.0}) {
        points.push_back(VQmtVector4(-1, -1, z));
        points.push_back(VQmtVector4(2, -1, z));
        points.push_back(VQmtVector4(-1, 2, z));
    }
    VQmtMesh* source = Mesh(points, {{0, 1, 2}, {3, 4, 5}, {6, 7, 8}});
    // The third point is 1e-7 short of a corner. That corner's weight is 1 - 1e-7/3, which is
    // rounded to exactly 1, and the tiny remainder is dropped.
    VQmtMesh* destination = Mesh({VQmtVector4(0, 0, 0), VQmtVector4(-1, -1, 3), VQmtVector4(2 - 1e-7, -1, 3)},
                                 {{0, 1, 2}}, {VQmtVector4(0, 0, 1), VQmtVector4(0, 0, 1), VQmtVector4(0, 0, -1)});
    // Nine source points and three destination points.
    M mapping(9, 3);
    ASSERT_TRUE(ComputeMeshToMeshControlPointsWeightedMapping(source, destination, &mapping));
    ExpectRelations(Relations(mapping, M::eDESTINATION, 0), {{3, 1.0 / 3}, {4, 1.0 / 3}, {5, 1.0 / 3}}, "centre");
    // Point 1 lies in front of the far triangle only; point 2 looks back
    // onto the near one and meets it within 1e-6 of a corner.
    ExpectRelations(Relations(mapping, M::eDESTINATION, 1), {{0, 1.0}}, "corner of the far triangle");
    ExpectRelations(Relations(mapping, M::eDESTINATION, 2), {{4, 1.0}}, "nearly a corner");

    // A source polygon with four corners is refused, as projection works on triangles.
    VQmtMesh* quads = Mesh(points, {{0, 1, 2, 3}});
    M other(9, 3);
    EXPECT_FALSE(ComputeMeshToMeshControlPointsWeightedMapping(quads, destination, &other));
    // Here the source is valid but the destination has no normals, so there is no direction to
    // project along.
    EXPECT_FALSE(ComputeMeshToMeshControlPointsWeightedMapping(source, Mesh(points, {}), &other)) << "no normals";
}

// Compares the mapping with a plain loop over all triangles, so whatever way the converter finds
// its triangle, it must pick the same one.
TEST_F(MappingConverterTest, ProjectionMatchesATestOfEveryTriangle)
{
    // Two wavy sheets of 2 x 18 x 18 triangles one above the other, and
    // points scattered between and around them looking every way.
    std::vector<VQmtVector4> points;
    std::vector<std::vector<int>> triangles;
    const int side = 19;
    for (int sheet = 0; sheet < 2; ++sheet) {
        const int base = static_cast<int>(points.size());
        for (int y = 0; y < side; ++y) {
            for (int x = 0; x < side; ++x) {
                // The waves stay within 0.7 of heights 0 and 2, so the sheets never touch: the
                // lower ends at 0.7 at most and the upper starts at 1.3 at least. The phase shift
                // keeps the sheets from being copies of each other.
                points.push_back(VQmtVector4(x, y, sheet * 2 + 0.7 * std::sin(x * 0.9 + sheet) * std::cos(y * 0.7)));
            }
        }
        for (int y = 0; y + 1 < side; ++y) {
            for (int x = 0; x + 1 < side; ++x) {
                // The cell's corner with the smallest x and y. For sheet 1, x = 3, y = 2 this is
                // 361 + 2 * 19 + 3 = 402, and both triangles share the diagonal from 402 to 422.
                const int a = base + y * side + x;
                triangles.push_back({a, a + 1, a + side + 1});
                triangles.push_back({a, a + side + 1, a + side});
            }
        }
    }
    VQmtMesh* source = Mesh(points, triangles);
    std::vector<VQmtVector4> targets;
    std::vector<VQmtVector4> directions;
    // A fixed seed repeats the same sequence from run to run, so a failure can be reproduced.
    unsigned state = 12345;
    auto next = [&state]() {
        state = state * 1103515245u + 12345u;
        // Takes 16 bits from the middle of the state and scales them to the range 0 to 1, both
        // ends included.
        return static_cast<double>((state >> 8) & 0xffff) / 65535.0;
    };
    for (int i = 0; i < 400; ++i) {
        // x and y run from -1 to 19 while the sheets span 0 to 18, and z runs from -1.5 to 3.5.
        // Some points therefore lie beside, below or above both sheets, and some between them.
        targets.push_back(VQmtVector4(next() * 20 - 1, next() * 20 - 1, next() * 5 - 1.5));
        directions.push_back(VQmtVector4(next() - 0.5, next() - 0.5, next() * 2 - 1));
    }
    // Without polygons the points have no neighbours, so a point that hits nothing must keep an
    // empty relation list instead of being filled from others.
    VQmtMesh* destination = Mesh(targets, {}, directions);
    M mapping(source->GetControlPointsCount(), 400);
    ASSERT_TRUE(ComputeMeshToMeshControlPointsWeightedMapping(source, destination, &mapping));

    int hits = 0;
    for (int j = 0; j < 400; ++j) {
        double nearest = std::numeric_limits<double>::infinity();
        std::vector<Rel> expected;
        for (const auto& triangle : triangles) {
            double t = 0;
            double u = 0;
            double v = 0;
            // Accepts a triangle only at t >= 0, in front of the point, and only if strictly
            // nearer than the best so far; on a tie the earlier triangle stays. The directions are
            // not unit length, but a common scale on t doesn't change which triangle is nearest.
            if (intersect_triangle(&targets[j][0], &directions[j][0], &points[triangle[0]][0], &points[triangle[1]][0],
                                   &points[triangle[2]][0], &t, &u, &v) &&
                t >= 0 && t < nearest) {
                nearest = t;
                expected.clear();
                // u and v belong to the second and third corners, and the first gets what remains.
                const double weights[3] = {1 - u - v, u, v};
                for (int k = 0; k < 3; ++k) {
                    // Mirrors the rounding expected of the converter: weights up to 1e-6 are left
                    // out and those above 0.999999 become 1. A hit on an edge thus gives two
                    // relations instead of three.
                    if (weights[k] > 1e-6) {
                        expected.push_back({triangle[k], weights[k] > 0.999999 ? 1.0 : weights[k]});
                    }
                }
            }
        }
        hits += expected.empty() ? 0 : 1;
        ExpectRelations(Relations(mapping, M::eDESTINATION, j), expected, "projected point");
    }
    // Without this, a scatter that missed everything would compare empty lists and still pass.
    EXPECT_GT(hits, 100) << "the scatter meets the sheets often";
}

TEST_F(MappingConverterTest, PointsHitByNothingTakeTheirNeighboursNearerFirst)
{
    // Large enough for points 1 and 2 to project inside it, with all three corner weights above
    // zero.
    VQmtMesh* source = Mesh({VQmtVector4(-10, -10, 0), VQmtVector4(10, -10, 0), VQmtVector4(0, 10, 0)}, {{0, 1, 2}});
    // Point 0 looks along the source's plane and hits nothing; its
    // neighbours lie at distances 1 and 3.
    VQmtMesh* destination = Mesh({VQmtVector4(0, 0, 1), VQmtVector4(1, 0, 1), VQmtVector4(-3, 0, 1)}, {{0, 1, 2}},
                                 {VQmtVector4(1, 0, 0), VQmtVector4(0, 0, -1), VQmtVector4(0, 0, -1)});
    M mapping(3, 3);
    ASSERT_TRUE(ComputeMeshToMeshControlPointsWeightedMapping(source, destination, &mapping));
    // Distances 1 and 3 give shares of 0.75 and 0.25. The two lists are joined without merging
    // equal indices, so six relations are expected, the nearer neighbour's first. Point 1 has
    // weights 0.2, 0.3 and 0.5, which contribute 0.15, 0.225 and 0.375.
    std::vector<Rel> expected;
    for (const Rel& r : Relations(mapping, M::eDESTINATION, 1)) {
        expected.push_back({r.index, 0.75 * r.weight});
    }
    for (const Rel& r : Relations(mapping, M::eDESTINATION, 2)) {
        expected.push_back({r.index, 0.25 * r.weight});
    }
    ExpectRelations(Relations(mapping, M::eDESTINATION, 0), expected, "filled point");
}

// The bilinear surface over four points, and a mesh whose corners carry UVs.
class NurbsMappingTest : public MappingConverterTest
{
protected:
    // Order 2 with two points each way. The weights are the products of (1 - u, u) and (1 - v, v),
    // and the points are numbered with u running fastest: 0 and 1 at v = 0, 2 and 3 at v = 1.
    VQmtNurbsSurface* Bilinear()
    {
        VQmtNurbsSurface* surface = VQmtNurbsSurface::Create(mManager.get(), "");
        surface->SetOrder(2, 2);
        surface->InitControlPoints(2, VQmtNurbsSurface::eOPEN, 2, VQmtNurbsSurface::eOPEN);
        // Doubled end knots 0, 0, 1, 1 make the domain 0 to 1 and let the surface reach its corner
        // points.
        for (double* knots : {surface->GetUKnotVector(), surface->GetVKnotVector()}) {
            knots[0] = knots[1] = 0;
            knots[2] = knots[3] = 1;
        }
        return surface;
    }

    // One triangle whose corners name points 0, 1 and 0 again, with UVs 0,
    // 1 and 2.
    VQmtMesh* Sheet(const std::vector<VQmtVector2>& uvs)
    {
        VQmtMesh* mesh = VQmtMesh::Create(mManager.get(), "");
        mesh->InitControlPoints(2);
        // UVs are looked up by polygon corner and not by control point, so point 0 can carry two
        // different UVs.
        mesh->InitTextureUVIndices(E::eByPolygonVertex);
        for (const VQmtVector2& uv : uvs) {
            mesh->AddTextureUV(uv);
        }
        mesh->BeginPolygon(-1, -1, -1, true);
        const int corners[3] = {0, 1, 0};
        for (int c = 0; c < 3; ++c) {
            // The second argument is the UV index, so corner c uses uvs[c] and the caller has to
            // pass three UVs.
            mesh->AddPolygon(corners[c], c);
        }
        mesh->EndPolygon();
        return mesh;
    }
};

TEST_F(NurbsMappingTest, CornerParametersGiveTheBasisWeights)
{
    VQmtNurbsSurface* surface = Bilinear();
    // At (0.25, 0.5) points 0 and 2 get 0.75 * 0.5 = 0.375, and points 1 and 3 get 0.25 * 0.5 =
    // 0.125. The third UV belongs to point 0 again and would put its whole weight on surface point
    // 0 if it were used.
    VQmtMesh* mesh = Sheet({VQmtVector2(0.25, 0.5), VQmtVector2(1, 0.5), VQmtVector2(0, 0)});
    M mapping(4, 2);
    ASSERT_TRUE(mConverter->ComputeNurbToMeshControlPointsWeightedMapping(surface, mesh, &mapping, true, false));
    ExpectRelations(Relations(mapping, M::eDESTINATION, 0), {{0, 0.375}, {1, 0.125}, {2, 0.375}, {3, 0.125}},
                    "point 0 from its first corner only");
    // At u = 1 the parameter sits on the last knot, where a span search must not step past the
    // end. Points 0 and 2 get weight 0 and are left out.
    ExpectRelations(Relations(mapping, M::eDESTINATION, 1), {{1, 0.5}, {3, 0.5}}, "u at the domain's end");

    M swapped(4, 2);
    // The same parameters with u and v exchanged. With the last flag set they are exchanged back,
    // so the weights equal those of the first case.
    VQmtMesh* mirrored = Sheet({VQmtVector2(0.5, 0.25), VQmtVector2(0.5, 1), VQmtVector2(0, 0)});
    ASSERT_TRUE(mConverter->ComputeNurbToMeshControlPointsWeightedMapping(surface, mirrored, &swapped, true, true));
    ExpectRelations(Relations(swapped, M::eDESTINATION, 0), {{0, 0.375}, {1, 0.125}, {2, 0.375}, {3, 0.125}},
                    "swapped");

    // Parameters far outside the knots name no point outside the surface.
    M outside(4, 2);
    VQmtMesh* far = Sheet({VQmtVector2(-7, 30), VQmtVector2(1e9, -1e9), VQmtVector2(0, 0)});
    ASSERT_TRUE(mConverter->ComputeNurbToMeshControlPointsWeightedMapping(surface, far, &outside, false, false));
    // Checks the indices alone; what weights such parameters give is left open.
    for (int d = 0; d < 2; ++d) {
        for (const Rel& r : Relations(outside, M::eDESTINATION, d)) {
            EXPECT_GE(r.index, 0);
            EXPECT_LT(r.index, 4);
        }
    }
}

TEST_F(NurbsMappingTest, SurfacesOfEveryKindCarryTheirSkinToTheMesh)
{
    // A bilinear legacy surface and a linear patch over the same four
    // points; a bone bound to point 0 only.
    VQmtNurb* nurb = VQmtNurb::Create(mManager.get(), "");
    nurb->SetOrder(2, 2);
    nurb->InitControlPoints(2, VQmtNurb::eOpen, 2, VQmtNurb::eOpen);
    for (double* knots : {nurb->GetUKnotVector(), nurb->GetVKnotVector()}) {
        knots[0] = knots[1] = 0;
        knots[2] = knots[3] = 1;
    }
    VQmtPatch* patch = VQmtPatch::Create(mManager.get(), "");
    patch->InitControlPoints(2, VQmtPatch::eLinear, 2, VQmtPatch::eLinear);
    // The list type is spelled out because the elements have different pointer types and none
    // could be deduced. Bilinear() runs once, when the list is built, not on each pass.
    for (VQmtGeometry* source : std::initializer_list<VQmtGeometry*>{nurb, patch, Bilinear()}) {
        VQmtSkin* skin = VQmtSkin::Create(mManager.get(), "skin");
        VQmtCluster* bone = VQmtCluster::Create(mManager.get(), "bone");
        bone->SetLinkMode(VQmtCluster::eADDITIVE);
        bone->AddControlPointIndex(0, 1.0);
        ASSERT_TRUE(skin->AddCluster(bone));
        ASSERT_GE(source->AddDeformer(skin), 0);
        // UV (0, 0) puts mesh point 0 on surface point 0 with weight 1, and (1, 1) puts mesh point
        // 1 on surface point 3. The bone holds only surface point 0, so the carried cluster must
        // bind mesh point 0 alone.
        VQmtMesh* mesh = Sheet({VQmtVector2(0, 0), VQmtVector2(1, 1), VQmtVector2(0, 0)});
        M mapping(4, 2);
        ASSERT_TRUE(mConverter->ComputeGeometryControlPointsWeightedMapping(source, mesh, &mapping, true))
            << source->GetTypeName().Buffer();
        ASSERT_EQ(mesh->GetDeformerCount(VQmtDeformer::eSKIN), 1);
        const VQmtCluster* carried = static_cast<VQmtSkin*>(mesh->GetDeformer(0, VQmtDeformer::eSKIN))->GetCluster(0);
        ASSERT_EQ(carried->GetControlPointIndicesCount(), 1);
        EXPECT_EQ(carried->GetControlPointIndices()[0], 0);
        EXPECT_DOUBLE_EQ(carried->GetControlPointWeights()[0], 1.0);
    }
    // A surface created during any of the three conversions must be gone again, or the count would
    // exceed the one from Bilinear().
    EXPECT_EQ(CountOf<VQmtNurbsSurface>(), 1) << "only the surface made here is left";
}

TEST_F(MappingConverterTest, ClustersFollowTheMappingByAbsoluteWeights)
{
    // Each row gives the old cluster's mode and two weights, then the mode and weights expected
    // after conversion.
    const struct
    {
        VQmtCluster::ELinkMode mode;
        std::vector<double> weights;
        VQmtCluster::ELinkMode newMode;
        std::vector<double> expected;
    } cases[] = {
        {VQmtCluster::eADDITIVE, {0.5, 0.5}, VQmtCluster::eADDITIVE, {0.5, 0.5}},
        {VQmtCluster::eADDITIVE, {0.5, -0.5}, VQmtCluster::eADDITIVE, {0.5, 0.5}},
        // One cluster of total-1 weights: each old point's weights sum to 1.
        {VQmtCluster::eNORMALIZE, {0.2, 0.4}, VQmtCluster::eTOTAL1, {1.0, 1.0}},
    };
    for (const auto& c : cases) {
        VQmtCluster* old = VQmtCluster::Create(mManager.get(), "old");
        old->SetLinkMode(c.mode);
        old->AddControlPointIndex(0, c.weights[0]);
        old->AddControlPointIndex(1, c.weights[1]);
        VArrayTemplate<VQmtCluster*> clusters;
        clusters.Add(old);
        // New point 0 copies old point 0, and new point 1 is half of each old point. With old
        // weights 0.5 and -0.5, new point 1 gets 0.25 + 0.25 = 0.5, where signed weights would
        // cancel to 0. In the normalized row both old weights count as 1, giving 1 and 0.5 + 0.5 =
        // 1.
        M mapping(2, 2);
        mapping.Add(0, 0, 1.0);
        mapping.Add(0, 1, 0.5);
        mapping.Add(1, 1, 0.5);
        VArrayTemplate<VQmtCluster*> converted;
        mConverter->ConvertClusters(clusters, 2, converted, 2, &mapping);
        ASSERT_EQ(converted.GetCount(), 1);
        const VQmtCluster* cluster = converted.GetAt(0);
        EXPECT_EQ(cluster->GetLinkMode(), c.newMode);
        ASSERT_EQ(cluster->GetControlPointIndicesCount(), 2);
        for (int d = 0; d < 2; ++d) {
            EXPECT_EQ(cluster->GetControlPointIndices()[d], d);
            EXPECT_NEAR(cluster->GetControlPointWeights()[d], c.expected[static_cast<size_t>(d)], 1e-12);
        }
    }

    // No cluster: the caller's mapping is left as it was.
    VArrayTemplate<VQmtCluster*> none;
    VArrayTemplate<VQmtCluster*> converted;
    M mapping(1, 1);
    // A total of 4 instead of 1, so that any normalizing of the mapping would show.
    mapping.Add(0, 0, 4.0);
    mConverter->ConvertClusters(none, 1, converted, 1, &mapping);
    EXPECT_EQ(mapping.GetRelation(M::eDESTINATION, 0, 0).mWeight, 4.0);
    EXPECT_EQ(converted.GetCount(), 0);
}

TEST_F(MappingConverterTest, ShapesAreWeightedSumsAndSkinsAreReplaced)
{
    VQmtMesh* source = Mesh({VQmtVector4(0, 0, 0), VQmtVector4(1, 0, 0)}, {});
    VQmtShape* shape = VQmtShape::Create(mManager.get(), "");
    shape->InitControlPoints(2);
    shape->GetControlPoints()[0] = VQmtVector4(4, 0, 8);
    shape->GetControlPoints()[1] = VQmtVector4(0, 4, 0);
    ASSERT_GE(source->AddShape(shape, "lift"), 0);
    VQmtMesh* destination = Mesh({VQmtVector4(0, 0, 0)}, {});
    // Gives the destination a skin beforehand, so the last step can show that converting from a
    // source without one removes it.
    VQmtSkin* formerSkin = VQmtSkin::Create(mManager.get(), "former");
    ASSERT_GE(destination->AddDeformer(formerSkin), 0);

    // The destination point becomes 0.25 * (4, 0, 8) + 0.75 * (0, 4, 0) = (1, 3, 2), with w set to
    // 1.
    M mapping(2, 1);
    mapping.Add(0, 0, 0.25);
    mapping.Add(1, 0, 0.75);
    mConverter->ConvertShapes(source, destination, &mapping);
    ASSERT_EQ(destination->GetShapeCount(), 1);
    EXPECT_STREQ(destination->GetShapeName(0), "lift");
    EXPECT_EQ(destination->GetShape(0)->GetControlPoints()[0], VQmtVector4(1, 3, 2, 1));
    EXPECT_EQ(destination->GetShape(0)->GetControlPoints()[0][3], 1.0);

    // The source has no skin: the destination loses its own.
    mConverter->ConvertClusters(source, destination, &mapping);
    EXPECT_EQ(destination->GetDeformerCount(VQmtDeformer::eSKIN), 0);
    // The former skin is destroyed and not just disconnected from the mesh.
    EXPECT_EQ(CountOf<VQmtSkin>(), 0);
}

TEST_F(MappingConverterTest, AlternateGeometryIsAttachedAndLinked)
{
    VQmtNode* node = VQmtNode::Create(mManager.get(), "node");
    VQmtMesh* geometry = Mesh({VQmtVector4(0, 0, 0)}, {});
    node->SetNodeAttribute(geometry);
    VQmtMesh* plain = Mesh({VQmtVector4(0, 0, 0)}, {});
    // Without a mapping the geometry is attached to the node but gets no weighted map, which is
    // why the animation conversion below has nothing to work with.
    ASSERT_TRUE(mConverter->AddAlternateGeometry(node, geometry, plain, nullptr, true));
    EXPECT_EQ(node->GetNodeAttributeCount(), 2);
    EXPECT_EQ(plain->GetSourceGeometryWeightedMap(), nullptr);
    EXPECT_FALSE(mConverter->AddAlternateGeometry(node, geometry, plain, nullptr, true)) << "already there";
    EXPECT_FALSE(mConverter->ConvertGeometryAnimation(node, geometry, plain)) << "no map";

    VQmtMesh* linked = Mesh({VQmtVector4(0, 0, 0)}, {});
    // Allocated with new because the geometry's map keeps this very object, as the GetValues check
    // shows, and the test never deletes it. A mapping on the stack, as in the other tests, would
    // be the wrong kind of object to hand over.
    M* mapping = new M(1, 1);
    mapping->Add(0, 0, 1.0);
    ASSERT_TRUE(mConverter->AddAlternateGeometry(node, geometry, linked, mapping, true));
    ASSERT_NE(linked->GetSourceGeometryWeightedMap(), nullptr);
    EXPECT_EQ(linked->GetSourceGeometryWeightedMap()->GetSourceGeometry(), geometry);
    EXPECT_EQ(linked->GetSourceGeometryWeightedMap()->GetValues(), mapping);
    // The map's source is geometry, not plain, so the pair doesn't match and the conversion is
    // refused.
    EXPECT_FALSE(mConverter->ConvertGeometryAnimation(node, plain, linked)) << "the map names another source";
}

TEST_F(MappingConverterTest, LegacySurfaceToSurfaceIsRefusedAndTheTemporaryGone)
{
    VQmtNurb* nurb = VQmtNurb::Create(mManager.get(), "");
    nurb->SetOrder(2, 2);
    nurb->InitControlPoints(2, VQmtNurb::eOpen, 2, VQmtNurb::eOpen);
    VQmtNurbsSurface* surface = VQmtNurbsSurface::Create(mManager.get(), "");
    // Counted after the test's own surface exists, so an equal count afterwards means that nothing
    // made during the refused call was left in the manager.
    const int surfaces = CountOf<VQmtNurbsSurface>();
    M mapping(4, 4);
    EXPECT_FALSE(mConverter->ComputeGeometryControlPointsWeightedMapping(nurb, surface, &mapping, true));
    EXPECT_EQ(CountOf<VQmtNurbsSurface>(), surfaces);
    // A null source is reported as failure, like the unsupported pair above.
    EXPECT_FALSE(mConverter->ComputeGeometryControlPointsWeightedMapping(nullptr, surface, &mapping, true));
}

} // namespace
