// Patches, NURBS, trimmed surfaces, boundaries and curves, deformers and
// caches in version-7 files; and records whose data do not fit their
// object, which the reader passes over with a warning.
#include "Qmt7GeometryFixture.h"

#include "base/files/PathFunctions.h"
#include "base/math/VQmtXMatrix.h"
#include "scene/geometry/VQmtBoundary.h"
#include "scene/geometry/VQmtCache.h"
#include "scene/geometry/VQmtCluster.h"
#include "scene/geometry/VQmtGeometryWeightedMap.h"
#include "scene/geometry/VQmtNurb.h"
#include "scene/geometry/VQmtNurbsCurve.h"
#include "scene/geometry/VQmtNurbsSurface.h"
#include "scene/geometry/VQmtPatch.h"
#include "scene/geometry/VQmtSkin.h"
#include "scene/geometry/VQmtTrimNurbsSurface.h"
#include "scene/geometry/VQmtVertexCacheDeformer.h"
#include "vqmtio/qmt7/VQmtReaderQmt7Impl.h"

#include "base/surface/VQmtWeightedMapping.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>

namespace {

// The round-trip tests loop over these three encodings of the same scene and append the mode's
// number to the file name, so each encoding gets a file of its own and SCOPED_TRACE tells which
// one failed.
const VQmtWriterQmt7::EExportMode kSurfaceModes[] = {VQmtWriterQmt7::eBINARY, VQmtWriterQmt7::eASCII,
                                                    VQmtWriterQmt7::eENCRYPTED};

// The helpers here let a test compare geometry by value: Attach puts an object under a named node
// before writing, Shown finds its counterpart by that name after reading, and Values and Points
// copy raw arrays into vectors that EXPECT_EQ can compare.
class Qmt7SurfaceTest : public Qmt7GeometryFixture
{
protected:
    // The geometry of the node of that name in the scene.
    template <class T>
    static T* Shown(VQmtScene& target, const char* name)
    {
        // A node that is not found, a node without an attribute and an attribute of another class
        // all give null, so callers assert on the result before they use it.
        VQmtNode* node = target.GetRootNode()->FindChild(name, true, false);
        return node != nullptr ? dynamic_cast<T*>(node->GetNodeAttribute()) : nullptr;
    }

    // Comparing the raw pointers would compare addresses. The copy carries its length too, so two
    // arrays of different counts come out unequal instead of being read past the shorter one. A
    // null array or a count of zero gives an empty vector.
    template <class T>
    static std::vector<T> Values(const T* values, int count)
    {
        return values != nullptr && count > 0 ? std::vector<T>(values, values + count) : std::vector<T>();
    }

    // Component c of point i lands at 4 * i + c, so the weight in the fourth component is compared
    // along with the position. The comparison is exact, without a tolerance; the tests use values
    // such as 0.25 and 0.5 that a double holds exactly.
    static std::vector<double> Points(const VQmtGeometryBase& geometry)
    {
        std::vector<double> values;
        for (int i = 0; i < geometry.GetControlPointsCount(); ++i) {
            for (int c = 0; c < 4; ++c)
                values.push_back(geometry.GetControlPoints()[i][c]);
        }
        return values;
    }

    // The node's name is the key by which Shown finds the geometry in the scene read back. Handing
    // the pointer back lets a test create, attach and keep an object in one expression.
    template <class T>
    T* Attach(T* geometry, const char* name)
    {
        AddNode(name)->SetNodeAttribute(geometry);
        return geometry;
    }
};

// A patch, a legacy NURBS, a NURBS surface, a trimmed surface with two
// boundaries and a NURBS curve come back with their orders, forms, knots,
// multiplicities and weights.
TEST_F(Qmt7SurfaceTest, SurfacesAndCurvesReadBackWithTheirKnotsWeightsAndOrders)
{
    VQmtPatch* patch = Attach(VQmtPatch::Create(scene, "Patch"), "Patch");
    // This sizes the grid to 4 by 4, so it has to come before the loop that writes points 0 to 15.
    patch->InitControlPoints(4, VQmtPatch::eBSpline, 4, VQmtPatch::eBSpline);
    // Point 6, for example, is (2, 1, 1.5, 1): column 6 % 4, row 6 / 4 and height 0.25 * 6. No two
    // points are alike, so a changed order would show.
    for (int i = 0; i < 16; ++i)
        patch->GetControlPoints()[i] = VQmtVector4(i % 4, i / 4, 0.25 * i, 1.0);
    patch->SetStep(5, 6);
    // U and V get different values, here and in the steps, so that a reader swapping the two
    // directions fails the checks.
    patch->SetClosed(true, false);
    // The first argument is the bottom and the second the top: the checks after reading expect the
    // U top capped and the U bottom not.
    patch->SetUCapped(false, true);
    patch->SetVCapped(true, true);

    VQmtNurb* nurb = Attach(VQmtNurb::Create(scene, "Nurb"), "Nurb");
    // The order goes in ahead of the points, and the knot loops further down ask for the knot
    // counts after both calls, so their bounds match the final layout.
    nurb->SetOrder(2, 3);
    nurb->InitControlPoints(3, VQmtNurb::eOpen, 4, VQmtNurb::eClosed);
    // The weights run from 0.25 at point 0 to 3.0 at point 11. They are all different and none is
    // zero, so a lost or shifted weight is noticed.
    for (int i = 0; i < 12; ++i)
        nurb->GetControlPoints()[i] = VQmtVector4(i, 1.0, 2.0, 0.25 * (i + 1));
    // U gets the multiplicities 1, 2, 3 and V gets 4, 3, 2, 1: one rises and the other falls, so
    // neither a swap nor a reversal can pass.
    for (int i = 0; i < 3; ++i)
        nurb->GetUMultiplicityVector()[i] = i + 1;
    for (int i = 0; i < 4; ++i)
        nurb->GetVMultiplicityVector()[i] = 4 - i;
    // U knots are 0.5 apart and V knots 0.25 apart, which keeps the two vectors distinguishable
    // after reading.
    for (int i = 0; i < nurb->GetUKnotCount(); ++i)
        nurb->GetUKnotVector()[i] = 0.5 * i;
    for (int i = 0; i < nurb->GetVKnotCount(); ++i)
        nurb->GetVKnotVector()[i] = 0.25 * i;

    VQmtNurbsSurface* surface = Attach(VQmtNurbsSurface::Create(scene, "Surface"), "Surface");
    // Orders 3 and 2, counts 4 and 5 and the two different types set the directions apart; the
    // grid has 4 * 5 = 20 points.
    surface->SetOrder(3, 2);
    surface->InitControlPoints(4, VQmtNurbsSurface::ePERIODIC, 5, VQmtNurbsSurface::eOPEN);
    // Weights alternate between 0.5 and 2.0; point 3 is (3, 9, 1, 2).
    for (int i = 0; i < 20; ++i)
        surface->GetControlPoints()[i] = VQmtVector4(i, i * i, 1.0, i % 2 == 0 ? 0.5 : 2.0);
    for (int i = 0; i < surface->GetUKnotCount(); ++i)
        surface->GetUKnotVector()[i] = i;
    for (int i = 0; i < surface->GetVKnotCount(); ++i)
        surface->GetVKnotVector()[i] = 0.125 * i;
    surface->SetFlipNormals(true);

    VQmtNurbsCurve* curve = Attach(VQmtNurbsCurve::Create(scene, "Curve"), "Curve");
    curve->SetOrder(3);
    curve->SetDimension(VQmtNurbsCurve::e3D);
    curve->InitControlPoints(5, VQmtNurbsCurve::eOPEN);
    // Point 2 is (2, -2, 0, 3). Its weight of 3 is the one that differs from 1 and makes the curve
    // rational, which the reading side checks with IsRational.
    for (int i = 0; i < 5; ++i)
        curve->GetControlPoints()[i] = VQmtVector4(i, -i, 0.0, i == 2 ? 3.0 : 1.0);
    for (int i = 0; i < curve->GetKnotCount(); ++i)
        curve->GetKnotVector()[i] = i;

    // The trimmed surface: its own NURBS surface, an outer and an inner
    // boundary, each of one curve; surface, boundaries and curves are
    // objects of their own, tied by connections.
    VQmtNurbsSurface* untrimmed = VQmtNurbsSurface::Create(scene, "Untrimmed");
    untrimmed->SetOrder(2, 2);
    untrimmed->InitControlPoints(2, VQmtNurbsSurface::eOPEN, 2, VQmtNurbsSurface::eOPEN);
    // The four points are the corners of the unit square in the order (0, 0), (1, 0), (0, 1), (1,
    // 1).
    for (int i = 0; i < 4; ++i)
        untrimmed->GetControlPoints()[i] = VQmtVector4(i % 2, i / 2, 0.0, 1.0);
    // One loop bounded by the U knot count fills both vectors. That works because the two
    // directions have the same order, count and type; giving them different ones would need a loop
    // for each. The first two knots are 0 and the rest 1.
    for (int i = 0; i < untrimmed->GetUKnotCount(); ++i)
        untrimmed->GetUKnotVector()[i] = untrimmed->GetVKnotVector()[i] = i < 2 ? 0.0 : 1.0;
    VQmtTrimNurbsSurface* trimmed = Attach(VQmtTrimNurbsSurface::Create(scene, "Trimmed"), "Trimmed");
    // The inner surface gets no node of its own, so after reading it is reached through the
    // trimmed surface.
    trimmed->SetNurbsSurface(untrimmed);
    trimmed->SetFlipNormals(true);
    const char* loops[] = {"Outer", "Inner"};
    for (int b = 0; b < 2; ++b) {
        VQmtNurbsCurve* loop = VQmtNurbsCurve::Create(scene, (std::string(loops[b]) + "Curve").c_str());
        loop->SetOrder(2);
        loop->InitControlPoints(3, VQmtNurbsCurve::eCLOSED);
        // For the outer loop b is 0 and x stays at 0.5; for the inner loop x runs 0.5, 0.75, 1.0.
        // The two curves therefore differ, and mixing up the boundaries would fail the point
        // comparison.
        for (int i = 0; i < 3; ++i)
            loop->GetControlPoints()[i] = VQmtVector4(0.5 + 0.25 * b * i, 0.25 * i, 0.0, 1.0);
        for (int i = 0; i < loop->GetKnotCount(); ++i)
            loop->GetKnotVector()[i] = i;
        VQmtBoundary* boundary = VQmtBoundary::Create(scene, loops[b]);
        boundary->AddCurve(loop);
        // Set takes the address of the value together with its type, so the flag needs a named
        // bool rather than a temporary.
        const bool outer = b == 0;
        boundary->FindProperty("OuterBoundary").Set(&outer, eQmtBool);
        // The region is opened once, before the first boundary, and closed after the loop. Both
        // boundaries thus belong to region 0, as the count of 2 checked after reading requires;
        // opening it on each pass would split them.
        if (b == 0)
            trimmed->BeginTrimRegion();
        trimmed->AddBoundary(boundary);
    }
    trimmed->EndTrimRegion();

    for (VQmtWriterQmt7::EExportMode mode : kSurfaceModes) {
        SCOPED_TRACE(mode);
        const std::string path = Path("surfaces" + std::to_string(mode) + ".qmt");
        ASSERT_TRUE(WriteFile(scene, path, mode)) << lastError;
        VQmtScene* target = NewScene();
        ASSERT_TRUE(ReadFile(path, target)) << lastError;
        // The comparison gives its findings as text, and an empty text means no difference. The
        // checks below then look at single fields, so a failure there names the exact value.
        EXPECT_EQ(qmttest::CompareScenes(*scene, *target), "");
        // The scene is consistent, so no geometry record may be passed over in any of the
        // encodings.
        EXPECT_TRUE(TakeWarnings(VQmtReaderQmt7Impl::eGeometryDataEntry).empty());

        VQmtPatch* readPatch = Shown<VQmtPatch>(*target, "Patch");
        ASSERT_NE(readPatch, nullptr);
        EXPECT_EQ(readPatch->GetUType(), VQmtPatch::eBSpline);
        EXPECT_EQ(readPatch->GetVCount(), 4);
        EXPECT_EQ(readPatch->GetUStep(), 5);
        EXPECT_TRUE(readPatch->GetUClosed());
        EXPECT_FALSE(readPatch->GetVClosed());
        EXPECT_TRUE(readPatch->GetUCappedTop());
        EXPECT_FALSE(readPatch->GetUCappedBottom());
        EXPECT_TRUE(readPatch->GetVCappedBottom());
        EXPECT_EQ(Points(*readPatch), Points(*patch));

        VQmtNurb* readNurb = Shown<VQmtNurb>(*target, "Nurb");
        ASSERT_NE(readNurb, nullptr);
        EXPECT_EQ(readNurb->GetUOrder(), 2u);
        EXPECT_EQ(readNurb->GetVOrder(), 3u);
        EXPECT_EQ(readNurb->GetVType(), VQmtNurb::eClosed);
        EXPECT_EQ(Points(*readNurb), Points(*nurb));
        // Each side is copied with its own count, so a wrong count fails the comparison as well as
        // a wrong value.
        EXPECT_EQ(Values(readNurb->GetUMultiplicityVector(), readNurb->GetUCount()),
                  Values(nurb->GetUMultiplicityVector(), nurb->GetUCount()));
        EXPECT_EQ(Values(readNurb->GetVMultiplicityVector(), readNurb->GetVCount()),
                  Values(nurb->GetVMultiplicityVector(), nurb->GetVCount()));
        EXPECT_EQ(Values(readNurb->GetUKnotVector(), readNurb->GetUKnotCount()),
                  Values(nurb->GetUKnotVector(), nurb->GetUKnotCount()));
        EXPECT_EQ(Values(readNurb->GetVKnotVector(), readNurb->GetVKnotCount()),
                  Values(nurb->GetVKnotVector(), nurb->GetVKnotCount()));

        VQmtNurbsSurface* readSurface = Shown<VQmtNurbsSurface>(*target, "Surface");
        ASSERT_NE(readSurface, nullptr);
        EXPECT_EQ(readSurface->GetUOrder(), 3u);
        EXPECT_EQ(readSurface->GetVOrder(), 2u);
        EXPECT_EQ(readSurface->GetNurbUType(), VQmtNurbsSurface::ePERIODIC);
        EXPECT_TRUE(readSurface->GetFlipNormals());
        EXPECT_EQ(Points(*readSurface), Points(*surface));
        EXPECT_EQ(Values(readSurface->GetUKnotVector(), readSurface->GetUKnotCount()),
                  Values(surface->GetUKnotVector(), surface->GetUKnotCount()));
        EXPECT_EQ(Values(readSurface->GetVKnotVector(), readSurface->GetVKnotCount()),
                  Values(surface->GetVKnotVector(), surface->GetVKnotCount()));

        VQmtNurbsCurve* readCurve = Shown<VQmtNurbsCurve>(*target, "Curve");
        ASSERT_NE(readCurve, nullptr);
        EXPECT_EQ(readCurve->GetOrder(), 3);
        EXPECT_EQ(readCurve->GetType(), VQmtNurbsCurve::eOPEN);
        EXPECT_TRUE(readCurve->IsRational());
        EXPECT_EQ(Points(*readCurve), Points(*curve));
        EXPECT_EQ(Values(readCurve->GetKnotVector(), readCurve->GetKnotCount()),
                  Values(curve->GetKnotVector(), curve->GetKnotCount()));

        VQmtTrimNurbsSurface* readTrimmed = Shown<VQmtTrimNurbsSurface>(*target, "Trimmed");
        ASSERT_NE(readTrimmed, nullptr);
        EXPECT_TRUE(readTrimmed->GetFlipNormals());
        ASSERT_NE(readTrimmed->GetNurbsSurface(), nullptr);
        EXPECT_EQ(Points(*readTrimmed->GetNurbsSurface()), Points(*untrimmed));
        // The region and boundary counts are asserted first because the loop below indexes region
        // 0 and boundaries 0 and 1 directly.
        ASSERT_EQ(readTrimmed->GetTrimRegionCount(), trimmed->GetTrimRegionCount());
        ASSERT_EQ(readTrimmed->GetBoundaryCount(0), 2);
        for (int b = 0; b < 2; ++b) {
            const VQmtBoundary* boundary = readTrimmed->GetBoundary(b, 0);
            ASSERT_NE(boundary, nullptr);
            // The boundaries must come back in the order in which they were added, outer before
            // inner.
            EXPECT_EQ(std::string(boundary->GetName()), loops[b]);
            ASSERT_EQ(boundary->GetCurveCount(), 1);
            EXPECT_EQ(Points(*boundary->GetCurve(0)), Points(*trimmed->GetBoundary(b, 0)->GetCurve(0)));
        }
    }
}

TEST_F(Qmt7SurfaceTest, SurfaceRecordsAndTheirDataErrors)
{
    // A patch whose "Points" were cut short: the points without values
    // are (0, 0, 0, 1); a NURBS surface with one value missing: an error
    // with the reason, the knots still read.
    VQmtPatch* patch = Attach(VQmtPatch::Create(scene, "Patch"), "Patch");
    patch->InitControlPoints(4, VQmtPatch::eBezier, 4, VQmtPatch::eLinear);
    // Each point is (1, 2, 3, 1), so a point filled in by the reader as (0, 0, 0, 1) can be told
    // from one that was read.
    for (int i = 0; i < 16; ++i)
        patch->GetControlPoints()[i] = VQmtVector4(1.0, 2.0, 3.0, 1.0);
    VQmtNurbsSurface* surface = Attach(VQmtNurbsSurface::Create(scene, "Surface"), "Surface");
    surface->SetOrder(2, 2);
    surface->InitControlPoints(4, VQmtNurbsSurface::eOPEN, 5, VQmtNurbsSurface::eOPEN);
    for (int i = 0; i < 20; ++i)
        surface->GetControlPoints()[i] = VQmtVector4(i, 0.0, 0.0, 1.0);
    // The U knots are 0, 2, 4, 6 and so on; knot 3, which is 6, is the one looked at after the
    // read.
    for (int i = 0; i < surface->GetUKnotCount(); ++i)
        surface->GetUKnotVector()[i] = 2.0 * i;
    const std::string path = Path("surfaces.qmt");
    // ASCII is needed here because the arrays are shortened by editing the file as text.
    ASSERT_TRUE(WriteFile(scene, path, VQmtWriterQmt7::eASCII));

    VQmt file;
    // This makes sure the file holds a geometry object that can be entered, and closes it again
    // before its bytes are rewritten.
    ASSERT_TRUE(EnterObject(file, path, "Geometry"));
    file.ProjectClose();
    // Cut the arrays in the text: 30 of the patch's 48 values, 79 of the
    // surface's 80.
    std::vector<char> bytes = Bytes(path);
    std::string text(bytes.begin(), bytes.end());
    // Shortens the first "Points" array after the object's name to its first keep values and
    // writes the matching count in front. Count and data still agree, so the reader meets a
    // well-formed array that is too short for its object, not broken syntax. A failed ASSERT
    // leaves the lambda alone, not the test around it.
    const auto cut = [&text](const char* object, int keep) {
        // If the object's name is missing, the inner find gives npos, a search from npos finds
        // nothing, and the assertion on the next line catches both cases.
        const size_t star = text.find("Points: *", text.find(object));
        ASSERT_NE(star, std::string::npos) << object;
        const size_t open = text.find("a: ", star) + 3;
        size_t end = open;
        // Each pass moves end just past the next comma. With "1,2,3,4" and keep 2 it stops before
        // the 3, and the length end - open - 1 leaves "1,2" without the trailing comma. A value
        // must follow the last one kept, so keep has to be smaller than the array's length.
        for (int i = 0; i < keep; ++i)
            end = text.find(',', end) + 1;
        // The offsets all refer to the text as it was; the right-hand side is built in full before
        // it replaces the text.
        const size_t close = text.find('}', open);
        text = text.substr(0, star) + "Points: *" + std::to_string(keep) + " {\na: " +
               text.substr(open, end - open - 1) + "\n" + text.substr(close);
    };
    // The patch stores three values a point, 16 * 3 = 48, so 30 values cover points 0 to 9
    // completely.
    cut("\"Geometry::Patch\"", 30);
    // The surface stores four values a point, 20 * 4 = 80, so 79 leaves the last point without its
    // weight.
    cut("\"Geometry::Surface\"", 79);
    SaveBytes(path, std::vector<char>(text.begin(), text.end()));

    VQmtScene* target = NewScene();
    ASSERT_TRUE(ReadFile(path, target)) << lastError;
    VQmtPatch* readPatch = Shown<VQmtPatch>(*target, "Patch");
    ASSERT_NE(readPatch, nullptr);
    ASSERT_EQ(readPatch->GetControlPointsCount(), 16);
    // Point 9 takes values 27 to 29, the last ones kept. Its weight is not in the file and comes
    // back as 1.
    EXPECT_EQ(readPatch->GetControlPoints()[9][2], 3.0);
    EXPECT_EQ(readPatch->GetControlPoints()[9][3], 1.0);
    // Point 10 is the first one without values.
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ(readPatch->GetControlPoints()[10][c], c == 3 ? 1.0 : 0.0);
    VQmtNurbsSurface* readSurface = Shown<VQmtNurbsSurface>(*target, "Surface");
    ASSERT_NE(readSurface, nullptr);
    EXPECT_EQ(readSurface->GetUKnotVector()[3], 6.0) << "the knots are read after the error";
    const std::vector<std::string> warnings = TakeWarnings(VQmtReaderQmt7Impl::eGeometryDataEntry);
    // The short patch raises no warning, so the single entry belongs to the surface.
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("Surface"), std::string::npos) << warnings[0];
    EXPECT_NE(warnings[0].find("Control point definition error (wrong number of data)."), std::string::npos);
}

// ---- Deformers and caches --------------------------------------------------------------------

TEST_F(Qmt7SurfaceTest, SkinClustersAndVertexCacheReadBackEqual)
{
    VQmtMesh* mesh = MakeMesh("Skinned", 4, {{0, 1, 2, 3}});
    VQmtNode* bone = AddNode("Bone");
    VQmtNode* model = AddNode("Model");
    VQmtSkin* skin = VQmtSkin::Create(scene, "Skin");
    skin->SetDeformAccuracy(25.0);
    mesh->AddDeformer(skin);
    // The first mode goes to the cluster "Arm" and the second to "Empty". Normalize is the one
    // written without a "Mode" record, so the pair covers both forms.
    const VQmtCluster::ELinkMode modes[] = {VQmtCluster::eNORMALIZE, VQmtCluster::eTOTAL1};
    for (int c = 0; c < 2; ++c) {
        VQmtCluster* cluster = VQmtCluster::Create(scene, c == 0 ? "Arm" : "Empty");
        cluster->SetLinkMode(modes[c]);
        cluster->SetLink(bone);
        if (c == 0) {
            // Indexes 1 and 3 lie within the mesh's four points, and their weights add up to 1.
            cluster->AddControlPointIndex(1, 0.25);
            cluster->AddControlPointIndex(3, 0.75);
            // Besides being tested itself, this pair serves further down to recognise the record
            // of "Arm".
            cluster->SetUserData("id", "text");
            cluster->SetAssociateModel(model);
            VQmtXMatrix parent;
            parent.SetTRS(VQmtVector4(0, 1, 0), VQmtVector4(0, 0, 45), VQmtVector4(1, 1, 1));
            // The parent matrix is set on "Arm" alone; the record checks expect "TransformParent"
            // there and not in "Empty".
            cluster->SetTransformParentMatrix(parent);
        }
        VQmtXMatrix link;
        VQmtXMatrix transform;
        link.SetTRS(VQmtVector4(1, 2, 3), VQmtVector4(0, 90, 0), VQmtVector4(2, 2, 2));
        transform.SetTRS(VQmtVector4(5, 0, 0), VQmtVector4(30, 0, 0), VQmtVector4(1, 1, 1));
        cluster->SetTransformLinkMatrix(link);
        cluster->SetTransformMatrix(transform);
        // Kept for a cluster with an associate model only.
        if (c == 0)
            cluster->SetTransformAssociateModelMatrix(transform);
        // The order of adding counts: the checks after reading take "Arm" as cluster 0 and "Empty"
        // as cluster 1.
        skin->AddCluster(cluster);
    }
    VQmtMesh* cached = MakeMesh("Cached", 3, {{0, 1, 2}});
    VQmtVertexCacheDeformer* deformer = VQmtVertexCacheDeformer::Create(scene, "Vertices");
    cached->AddDeformer(deformer);
    VQmtCache* cache = VQmtCache::Create(scene, "Cache");
    // The absolute name points into a directory that is not expected to exist, so the relative
    // name is the part checked after reading.
    cache->SetCacheFileName("cache.mc", "/nowhere/cache.mc");
    deformer->SetCache(cache);

    for (VQmtWriterQmt7::EExportMode mode : kSurfaceModes) {
        SCOPED_TRACE(mode);
        const std::string path = Path("deformers" + std::to_string(mode) + ".qmt");
        ASSERT_TRUE(WriteFile(scene, path, mode)) << lastError;
        VQmtScene* target = NewScene();
        ASSERT_TRUE(ReadFile(path, target)) << lastError;
        EXPECT_EQ(qmttest::CompareScenes(*scene, *target), "");
        VQmtMesh* readMesh = Shown<VQmtMesh>(*target, "Skinned");
        ASSERT_NE(readMesh, nullptr);
        ASSERT_EQ(readMesh->GetDeformerCount(VQmtDeformer::eSKIN), 1);
        // The lookup is filtered by deformer type and the count has just been asserted, which is
        // what makes the static_cast valid.
        VQmtSkin* readSkin = static_cast<VQmtSkin*>(readMesh->GetDeformer(0, VQmtDeformer::eSKIN));
        EXPECT_EQ(readSkin->GetDeformAccuracy(), 25.0);
        ASSERT_EQ(readSkin->GetClusterCount(), 2);
        EXPECT_EQ(readSkin->GetCluster(1)->GetControlPointIndicesCount(), 0);
        EXPECT_EQ(readSkin->GetCluster(1)->GetLinkMode(), VQmtCluster::eTOTAL1);
        EXPECT_TRUE(readSkin->GetCluster(0)->IsTransformParentSet());
        VQmtMesh* readCached = Shown<VQmtMesh>(*target, "Cached");
        ASSERT_NE(readCached, nullptr);
        ASSERT_EQ(readCached->GetDeformerCount(VQmtDeformer::eVERTEX_CACHE), 1);
        auto* readDeformer =
            static_cast<VQmtVertexCacheDeformer*>(readCached->GetDeformer(0, VQmtDeformer::eVERTEX_CACHE));
        ASSERT_NE(readDeformer->GetCache(), nullptr);
        VString relative;
        VString absolute;
        readDeformer->GetCache()->GetCacheFileName(relative, absolute);
        EXPECT_EQ(std::string(relative.Buffer()), "cache.mc");
    }

    // The records: skins before clusters before vertex-cache deformers; a
    // cluster in mode 0 has no "Mode"; the empty cluster has empty arrays.
    const std::string path = Path("deformers.qmt");
    ASSERT_TRUE(WriteFile(scene, path, VQmtWriterQmt7::eBINARY));
    const auto records = Records(path, "Objects", "Deformer");
    // One skin, two clusters and one vertex-cache deformer make four.
    ASSERT_EQ(records.size(), 4u);
    // The definitions count the records of each kind: clusters are
    // deformer records, shapes have none of their own.
    {
        VQmt file;
        file.Qmt7Support(true);
        ASSERT_TRUE(file.ProjectOpen(path.c_str(), false, true));
        ASSERT_TRUE(file.FieldReadBegin("Definitions") && file.FieldReadBlockBegin());
        std::map<std::string, int> counts;
        // The loop ends when no further "ObjectType" field is found. A field opened is closed on
        // each pass, and its block is closed only if there was one, so the position stays right
        // for the next search.
        while (file.FieldReadBegin("ObjectType")) {
            const std::string type = file.FieldReadC();
            if (file.FieldReadBlockBegin()) {
                // The default of -1 makes a missing "Count" differ from any real number of
                // records.
                counts[type] = file.FieldReadI("Count", -1);
                file.FieldReadBlockEnd();
            }
            file.FieldReadEnd();
        }
        EXPECT_EQ(counts["Deformer"], 4);
        // Looking this key up with count() does not insert it, whereas operator[] would add it
        // with a value of 0.
        EXPECT_EQ(counts.count("SubDeformer"), 0u);
        // The expected number comes from the object records themselves, so the definitions are
        // checked against what the file really holds.
        EXPECT_EQ(counts["Geometry"], static_cast<int>(Records(path, "Objects", "Geometry").size()));
    }
    EXPECT_EQ(records[0].at(2), "Skin");
    EXPECT_EQ(records[1].at(2), "Cluster");
    EXPECT_EQ(records[2].at(2), "Cluster");
    EXPECT_EQ(records[3].at(2), "VertexCacheDeformer");
    // Deformer records 1 and 2 are the clusters; record 0 is the skin.
    for (int n = 1; n <= 2; ++n) {
        VQmt file;
        ASSERT_TRUE(EnterObject(file, path, "Deformer", n));
        // Which of the two records is "Arm" is told from its user data and not from its position.
        // The position is then reset so that the next fields are searched for from the start of
        // the object again.
        const bool arm = Next(file, "UserData").mWords == std::vector<std::string>{"id", "text"};
        file.FieldReadResetPosition();
        EXPECT_EQ(Next(file, "Mode").mWords, arm ? std::vector<std::string>{} : std::vector<std::string>{"Total1"});
        // The parentheses around the braced vectors are required: the preprocessor would otherwise
        // split the macro's arguments at the comma inside the braces.
        EXPECT_EQ(Next(file, "Indexes").mNumbers, arm ? (std::vector<double>{1, 3}) : std::vector<double>{});
        EXPECT_EQ(Next(file, "Weights").mNumbers, arm ? (std::vector<double>{0.25, 0.75}) : std::vector<double>{});
        // A 4 by 4 matrix is written as 16 numbers.
        EXPECT_EQ(Next(file, "Transform").mNumbers.size(), 16u);
        EXPECT_EQ(Next(file, "AssociateModel").mFound, arm);
        EXPECT_EQ(Next(file, "TransformParent").mFound, arm);
    }
}

// The file is written with an absolute cache name that leads nowhere while a file of the relative
// name lies in the same directory. After reading, the relative name must be unchanged and the
// absolute one must lead to the file beside the scene.
TEST_F(Qmt7SurfaceTest, ACacheMissingAtItsAbsoluteNameIsFoundBesideTheFile)
{
    VQmtCache* cache = VQmtCache::Create(scene, "Cache");
    cache->SetCacheFileName("points.mc", "/nowhere/points.mc");
    const std::string path = Path("cached.qmt");
    const std::string beside = Path("points.mc");
    // One byte is enough, since the test looks at the resolved names and not at the cache's
    // content.
    SaveBytes(beside, std::vector<char>{'x'});
    ASSERT_TRUE(WriteFile(scene, path, VQmtWriterQmt7::eBINARY));
    VQmtScene* target = NewScene();
    ASSERT_TRUE(ReadFile(path, target));
    // No deformer owns this cache, so it is fetched from the scene's root property by class; the
    // class filter makes the cast valid, and a null result stays null for the assertion.
    VQmtCache* read =
        static_cast<VQmtCache*>(target->GetRootProperty().GetSrcObject(VQmtCache::ClassId, 0));
    ASSERT_NE(read, nullptr);
    VString relative;
    VString absolute;
    read->GetCacheFileName(relative, absolute);
    EXPECT_EQ(std::string(relative.Buffer()), "points.mc");
    // The expected path goes through VCleanPath so that both sides are spelled in the same form.
    EXPECT_EQ(std::string(absolute.Buffer()), VCleanPath(beside.c_str()).Buffer());
}

// ---- Data that does not fit ------------------------------------------------------------------

// A scene whose geometry contradicts itself is written as it is; on
// reading, each record that does not fit its mesh is passed over with a
// warning naming the mesh, and the rest of the mesh and of the file is read.
TEST_F(Qmt7SurfaceTest, RecordsThatDoNotFitTheirMeshArePassedOverWithAWarning)
{
    // mName is at once the name of the mesh, the key for Shown and the text searched for in the
    // warnings, so no case's name may contain another's. mSpoil changes a mesh of three points
    // without polygons before writing, and mKept tells whether the mesh read back is in the
    // expected state.
    struct Case
    {
        const char* mName;
        std::function<void(VQmtMesh*)> mSpoil;
        std::function<bool(VQmtMesh*)> mKept;
    };
    const std::vector<Case> cases = {
        {"corner past the points",
         [](VQmtMesh* mesh) {
             // With three points the valid corners are 0 to 2. The single corner 99 costs the
             // whole polygon, hence the polygon count of 0 after reading.
             mesh->BeginPolygon();
             for (int corner : {0, 1, 99})
                 mesh->AddPolygon(corner);
             mesh->EndPolygon();
         },
         [](VQmtMesh* mesh) { return mesh->GetPolygonCount() == 0; }},
        {"normals short of their corners",
         [](VQmtMesh* mesh) {
             // The mesh has no polygons and therefore no polygon corners, so one normal mapped by
             // corner does not match.
             auto* normals = AddElement<VQmtLayerElementNormal>(mesh, "n", E::eByPolygonVertex, E::eDirect);
             normals->GetDirectArray().Add(VQmtVector4(0, 0, 1, 0));
             Layer(mesh, 0)->SetNormals(normals);
         },
         [](VQmtMesh* mesh) { return mesh->GetLayer(0) == nullptr || mesh->GetLayer(0)->GetNormals() == nullptr; }},
        {"UV index past the UVs",
         [](VQmtMesh* mesh) {
             // There are three indexes for three points, so the count is right; but with a single
             // UV only index 0 is valid, and 7 is what makes the element unfit.
             auto* uvs = AddElement<VQmtLayerElementUV>(mesh, "u", E::eByVertice, E::eIndexToDirect);
             uvs->GetDirectArray().Add(VQmtVector2(0, 0));
             for (int index : {0, 0, 7})
                 uvs->GetIndexArray().Add(index);
             Layer(mesh, 0)->SetUVs(uvs);
         },
         [](VQmtMesh* mesh) { return mesh->GetLayer(0) == nullptr || mesh->GetLayer(0)->GetUVs() == nullptr; }},
        {"colours of too many polygons",
         [](VQmtMesh* mesh) {
             // Five colours by polygon meet a mesh that has no polygons. As in the cases above,
             // the check accepts a missing layer as well as a layer without the element, and tests
             // the layer first so that null is not followed.
             auto* colors = AddElement<VQmtLayerElementVertexColor>(mesh, "c", E::eByPolygon, E::eDirect);
             for (int i = 0; i < 5; ++i)
                 colors->GetDirectArray().Add(VQmtColor(1, 1, 1, 1));
             Layer(mesh, 0)->SetVertexColors(colors);
         },
         [](VQmtMesh* mesh) {
             return mesh->GetLayer(0) == nullptr || mesh->GetLayer(0)->GetVertexColors() == nullptr;
         }},
        {"shape of another point count",
         [](VQmtMesh* mesh) {
             VQmtShape* shape = VQmtShape::Create(mesh->GetScene(), "Wide");
             shape->InitControlPoints(3);
             mesh->AddShape(shape, "Wide");
         },
         [](VQmtMesh* mesh) { return mesh->GetShapeCount() == 1; }},
    };
    // The spoiled meshes share one scene and one file, which shows that passing over one record
    // does not stop the reader from going on to the next mesh.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mName);
        VQmtMesh* mesh = MakeMesh(c.mName, 3, {});
        c.mSpoil(mesh);
    }
    const std::string path = Path("spoiled.qmt");
    ASSERT_TRUE(WriteFile(scene, path, VQmtWriterQmt7::eBINARY));
    VQmtScene* target = NewScene();
    // The read as a whole must succeed: records that do not fit lead to warnings, not to a failed
    // read.
    ASSERT_TRUE(ReadFile(path, target)) << lastError;
    const std::vector<std::string> warnings = TakeWarnings(VQmtReaderQmt7Impl::eGeometryDataEntry);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mName);
        VQmtMesh* read = Shown<VQmtMesh>(*target, c.mName);
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->GetControlPointsCount(), 3) << "the points are read";
        EXPECT_TRUE(c.mKept(read));
        // Counting the warnings that mention the mesh, rather than looking for one, also catches a
        // record reported twice.
        int named = 0;
        for (const std::string& warning : warnings)
            named += warning.find(c.mName) != std::string::npos ? 1 : 0;
        // The shape differing in its point count is written as no
        // difference at all, which fits.
        EXPECT_EQ(named, std::string(c.mName) == "shape of another point count" ? 0 : 1);
    }
}

// ---- Fuzz seeds ------------------------------------------------------------------------------

// The geometry files under seeds/ were written by the version-7 writer; the
// fuzz target starts from them. With QMT_WRITE_SEEDS set in the
// environment, the test writes them again first.
TEST_F(Qmt7SurfaceTest, GeometrySeedFilesReadBack)
{
    const std::string seeds = std::string(QMT_TEST_DATA_DIR) + "/seeds/";
    // The positions matter when the seeds are written: names 0 and 1 take the mesh scene in two
    // encodings, and name 2 takes the surfaces scene.
    const char* const names[] = {"geometry_binary.qmt", "geometry_ascii.qmt", "surfaces_binary.qmt"};
    // Without the variable the test goes straight to the reading loop at the end and leaves the
    // stored files untouched.
    if (getenv("QMT_WRITE_SEEDS") != nullptr) {
        // By the reproducible-builds convention this variable fixes the time used in generated
        // output, so that seeds written again need not differ by the clock.
        setenv("SOURCE_DATE_EPOCH", "1700000000", 1);
        // A small mesh with an element of every kind, a shape, a skin and a
        // weighted map.
        VQmtMesh* mesh = MakeMesh("Mesh", 5, {{0, 1, 2}, {2, 1, 3, 4}});
        // The edges are built before the smoothing element is filled, since the loop over
        // GetMeshEdgeCount needs them.
        mesh->BuildMeshEdgeArray();
        VQmtLayer* layer = Layer(mesh, 0);
        auto* normals = AddElement<VQmtLayerElementNormal>(mesh, "n", E::eByVertice, E::eDirect);
        auto* uvs = AddElement<VQmtLayerElementUV>(mesh, "u", E::eByPolygonVertex, E::eIndexToDirect);
        auto* colors = AddElement<VQmtLayerElementVertexColor>(mesh, "c", E::eByVertice, E::eDirect);
        auto* smoothing = AddElement<VQmtLayerElementSmoothing>(mesh, "s", E::eByEdge, E::eDirect);
        auto* materials = AddElement<VQmtLayerElementMaterial>(mesh, "m", E::eByPolygon, E::eIndexToDirect);
        auto* groups = AddElement<VQmtLayerElementPolygonGroup>(mesh, "g", E::eByPolygon, E::eIndex);
        auto* visibility = AddElement<VQmtLayerElementVisibility>(mesh, "v", E::eByPolygon, E::eDirect);
        // The elements mapped by point need one entry for each of the five points.
        for (int i = 0; i < 5; ++i) {
            normals->GetDirectArray().Add(VQmtVector4(0, 0, 1, 0));
            colors->GetDirectArray().Add(VQmtColor(0.25 * i, 0.5, 1, 1));
        }
        uvs->GetDirectArray().Add(VQmtVector2(0, 0));
        uvs->GetDirectArray().Add(VQmtVector2(1, 0.5));
        // The seven corners get the indexes 0, 1, 0, 1, 0, 1, 0, which stay within the two UVs.
        for (int i = 0; i < mesh->GetPolygonVertexCount(); ++i)
            uvs->GetIndexArray().Add(i % 2);
        for (int i = 0; i < mesh->GetMeshEdgeCount(); ++i)
            smoothing->GetDirectArray().Add(i % 2);
        // One entry for each of the two polygons: materials 0 and 1, groups 3 and 4, the first
        // polygon visible and the second hidden.
        for (int i = 0; i < 2; ++i) {
            materials->GetIndexArray().Add(i);
            groups->GetIndexArray().Add(i + 3);
            visibility->GetDirectArray().Add(i == 0);
        }
        layer->SetNormals(normals);
        layer->SetUVs(uvs);
        layer->SetVertexColors(colors);
        layer->SetSmoothing(smoothing);
        layer->SetMaterials(materials);
        layer->SetPolygonGroups(groups);
        layer->SetVisibility(visibility);
        VArrayTemplate<VQmtDataType> types;
        types.Add(manager->GetQmtDataTypeFromName("Integer"));
        VArrayTemplate<const char*> columns;
        columns.Add("id");
        // The data types and the column names are parallel arrays with one entry per column; here
        // there is one integer column called "id".
        VQmtLayerElementUserData* user = VQmtLayerElementUserData::Create(mesh, "d", 2, types, columns);
        user->SetMappingMode(E::eByPolygon);
        // The two values, 7 and 8, match the two polygons of the mapping mode set above.
        user->GetColumn<int>(0)->Add(7);
        user->GetColumn<int>(0)->Add(8);
        layer->SetUserData(user);
        VQmtShape* shape = VQmtShape::Create(scene, "Up");
        shape->InitControlPoints(5);
        // The shape repeats the mesh's points except for point 3, which is raised by 1 in y.
        for (int i = 0; i < 5; ++i)
            shape->GetControlPoints()[i] = mesh->GetControlPoints()[i] + VQmtVector4(0, i == 3 ? 1.0 : 0.0, 0, 0);
        mesh->AddShape(shape, "Up");
        VQmtSkin* skin = VQmtSkin::Create(scene, "Skin");
        mesh->AddDeformer(skin);
        VQmtCluster* cluster = VQmtCluster::Create(scene, "Cluster");
        cluster->AddControlPointIndex(1, 0.5);
        cluster->SetLink(AddNode("Bone"));
        skin->AddCluster(cluster);
        VQmtGeometryWeightedMap* map = VQmtGeometryWeightedMap::Create(scene, "Map");
        // The table is 5 by 5 because source and destination are both the five-point mesh; the one
        // entry links point 1 to point 2 with weight 0.5.
        VQmtWeightedMapping* mapping = new VQmtWeightedMapping(5, 5);
        mapping->Add(1, 2, 0.5);
        // What is deleted is the pointer that SetValues hands back, not the new mapping, which the
        // map still needs when the scene is written. Deleting null does nothing.
        delete map->SetValues(mapping);
        // The same mesh is connected as source and as destination, so the map leads from the mesh
        // to itself.
        map->GetRootProperty().ConnectSrcObject(mesh);
        map->GetRootProperty().ConnectDstObject(mesh);
        ASSERT_TRUE(WriteFile(scene, seeds + names[0], VQmtWriterQmt7::eBINARY));
        ASSERT_TRUE(WriteFile(scene, seeds + names[1], VQmtWriterQmt7::eASCII));

        // Surfaces and curves in a scene of their own.
        VQmtScene* surfaces = NewScene("Surfaces");
        // Attach puts its nodes into the fixture's own scene, so this does the same job for the
        // separate scene.
        const auto show = [&](VQmtNodeAttribute* attribute, const char* name) {
            AddNode(name, nullptr, surfaces)->SetNodeAttribute(attribute);
        };
        VQmtPatch* patch = VQmtPatch::Create(surfaces, "Patch");
        patch->InitControlPoints(2, VQmtPatch::eBezier, 2, VQmtPatch::eLinear);
        show(patch, "Patch");
        VQmtNurb* nurb = VQmtNurb::Create(surfaces, "Nurb");
        nurb->SetOrder(2, 2);
        nurb->InitControlPoints(2, VQmtNurb::eOpen, 2, VQmtNurb::eOpen);
        show(nurb, "Nurb");
        VQmtNurbsSurface* surface = VQmtNurbsSurface::Create(surfaces, "Surface");
        surface->SetOrder(2, 2);
        surface->InitControlPoints(2, VQmtNurbsSurface::eOPEN, 2, VQmtNurbsSurface::eOPEN);
        // The list's type is spelled out because the two pointers are of different classes and no
        // common element type would be deduced. Both objects have 2 * 2 = 4 points, which is what
        // the inner loop relies on.
        for (VQmtGeometryBase* weighted : std::initializer_list<VQmtGeometryBase*>{nurb, surface}) {
            for (int i = 0; i < 4; ++i)
                weighted->GetControlPoints()[i] = VQmtVector4(i % 2, i / 2, 0, 1);
        }
        VQmtTrimNurbsSurface* trimmed = VQmtTrimNurbsSurface::Create(surfaces, "Trimmed");
        // The surface, and below it the boundary and its curve, get no nodes; they belong to the
        // scene through the trimmed surface that is shown.
        trimmed->SetNurbsSurface(surface);
        VQmtNurbsCurve* curve = VQmtNurbsCurve::Create(surfaces, "Curve");
        curve->SetOrder(2);
        curve->InitControlPoints(3, VQmtNurbsCurve::eCLOSED);
        for (int i = 0; i < 3; ++i)
            curve->GetControlPoints()[i] = VQmtVector4(0.25 * i, 0.5, 0, 1);
        VQmtBoundary* boundary = VQmtBoundary::Create(surfaces, "Boundary");
        boundary->AddCurve(curve);
        trimmed->BeginTrimRegion();
        trimmed->AddBoundary(boundary);
        trimmed->EndTrimRegion();
        show(trimmed, "Trimmed");
        ASSERT_TRUE(WriteFile(surfaces, seeds + names[2], VQmtWriterQmt7::eBINARY));
        // The variable is removed once the last seed is written, so that later tests in the same
        // process do not run with the fixed time.
        unsetenv("SOURCE_DATE_EPOCH");
    }
    for (const char* name : names) {
        SCOPED_TRACE(name);
        VQmtScene* target = NewScene();
        EXPECT_TRUE(ReadFile(seeds + name, target)) << lastError;
        // A read that succeeds but brings no geometry would otherwise pass unnoticed.
        EXPECT_GT(target->GetGeometryCount(), 0);
        EXPECT_TRUE(TakeWarnings(VQmtReaderQmt7Impl::eGeometryDataEntry).empty());
    }
}

// Geometry files cut short or with bytes changed are refused, or read in
// part with a reason or with warnings, never a crash (the sanitizers watch
// every read).
TEST_F(Qmt7SurfaceTest, DamagedGeometryFilesAreReadWithoutHarm)
{
    const std::string seeds = std::string(QMT_TEST_DATA_DIR) + "/seeds/";
    for (const char* name : {"geometry_binary.qmt", "geometry_ascii.qmt", "surfaces_binary.qmt"}) {
        SCOPED_TRACE(name);
        const std::vector<char> bytes = Bytes(seeds + name);
        // An empty or stunted seed stops the test here. Above 1000 bytes the 50 offsets are also
        // at least 20 bytes apart, so no two steps damage the same place.
        ASSERT_GT(bytes.size(), 1000u);
        const std::string damaged = Path(std::string("damaged_") + name);
        for (int step = 0; step < 50; ++step) {
            SCOPED_TRACE(step);
            // With 5000 bytes, step 7 gives offset 700. Step 0 gives an empty cut file, and step
            // 49 gives 4900, which is still inside the file.
            const size_t at = bytes.size() * static_cast<size_t>(step) / 50;
            // Cut at the offset, then the whole file with the bytes there
            // changed.
            SaveBytes(damaged, std::vector<char>(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(at)));
            // The result is deliberately not checked, since both a refusal and a partial read are
            // acceptable; a crash is what would fail the test.
            ReadFile(damaged, NewScene());
            // Each step starts from a fresh copy of the seed, so the damage does not add up from
            // one step to the next.
            std::vector<char> changed = bytes;
            // Up to four bytes are changed, with the bound keeping the loop inside the file. An
            // XOR with a value other than zero alters the byte whatever it was, so the damage is
            // real at each offset.
            for (size_t k = at; k < std::min(changed.size(), at + 4); ++k)
                changed[k] = static_cast<char>(changed[k] ^ (k % 2 == 0 ? 0x5a : 0x7f));
            SaveBytes(damaged, changed);
            ReadFile(damaged, NewScene());
        }
        // Warnings are allowed for damaged files, so they are taken here and dropped without a
        // check.
        TakeWarnings(VQmtReaderQmt7Impl::eGeometryDataEntry);
    }
}

} // namespace
