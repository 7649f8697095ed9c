/*
 * Checks that geometry records survive a trip through the writer and back through the reader, and
 * that records with bad counts, indices or words are refused without spoiling the rest. The
 * fixture's Write() lets a callback emit records into a memory stream, reopens the bytes and
 * leaves the shared reader positioned inside the "Object" block, so a test calls Write() first and
 * the reader's method afterwards. Round trips build objects, write them with the real writer in
 * three stream forms and compare descriptions of both sides. The refusal tests bypass the record
 * writers and put raw fields together with small helpers, then look at what is left in the target
 * object. One test reads a whole file from disk with its own readers instead of the fixture's
 * stream.
 */
#include "SceneComparison.h"

#include "base/core/QmtSdkMemory.h"
#include "base/core/VError.h"
#include "object/VQmtSdkManager.h"
#include "object/datatypes/QmtDataTypes.h"
#include "scene/geometry/VQmtGeometryWeightedMap.h"
#include "scene/geometry/VQmtLayer.h"
#include "scene/geometry/VQmtLayerElementMaterial.h"
#include "scene/geometry/VQmtLayerElementNormal.h"
#include "scene/geometry/VQmtLayerElementPolygonGroup.h"
#include "scene/geometry/VQmtLayerElementSmoothing.h"
#include "scene/geometry/VQmtLayerElementTexture.h"
#include "scene/geometry/VQmtLayerElementUV.h"
#include "scene/geometry/VQmtLayerElementUserData.h"
#include "scene/geometry/VQmtLayerElementVertexColor.h"
#include "scene/geometry/VQmtLayerElementVisibility.h"
#include "scene/geometry/VQmtMesh.h"
#include "scene/geometry/VQmtNurb.h"
#include "scene/geometry/VQmtNurbsCurve.h"
#include "scene/geometry/VQmtNurbsSurface.h"
#include "scene/geometry/VQmtPatch.h"
#include "scene/geometry/VQmtShape.h"
#include "scene/geometry/VQmtTrimNurbsSurface.h"
#include "base/surface/VQmtWeightedMapping.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtScene.h"
#include "scene/shading/VQmtTexture.h"
#include "vqmtio/VQmtStreamOptions.h"
#include "vqmtio/fieldstream/VQmt.h"
#include "vqmtio/qmt6/Qmt6RecordValues.h"
#include "vqmtio/qmt6/VQmtReaderQmt6.h"
#include "vqmtio/qmt6/VQmtWriterQmt6.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {
typedef VQmtLayerElement E;

// The form becomes two flags when the stream is created: binary is set for everything but eAscii,
// and encryption for eEncrypted alone. An encrypted stream is therefore a binary one as well.
enum class Form
{
    eBinary,
    eAscii,
    eEncrypted
};

// Writes records into a memory stream of the chosen form, inside a block
// "Object", then hands the bytes to a reader positioned in that block.
class GeometryReadTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        manager = VQmtSdkManager::Create();
        scene = VQmtScene::Create(manager, "Scene");
        reader.reset(new VQmtReaderQmt6(*manager, nullptr));
    }
    // The order matters: the reader was handed a raw pointer to the stream, so it goes before the
    // stream does. The scene was made from the manager and goes before it for the same reason.
    void TearDown() override
    {
        reader.reset();
        in.reset();
        scene->Destroy();
        manager->Destroy();
    }

    // Results are left in the fixture, not returned: the bytes, the open stream and the reader's
    // position. An ASSERT that fails in here ends just this function, so a caller that must stop
    // as well wraps the call in ASSERT_NO_FATAL_FAILURE. The method can be called repeatedly in
    // one test, and each call replaces the stream of the one before.
    void Write(const std::function<void(VQmtWriterQmt6&, VQmt&)>& write, Form form = Form::eBinary,
               const char* exportVersion = "QMT200900")
    {
        VQmt out;
        ASSERT_TRUE(out.ProjectCreate(nullptr, 0u, form != Form::eAscii, form == Form::eEncrypted, nullptr));
        {
            // This inner scope ends the writer's life before the stream is closed below. The
            // writer is also detached from the stream explicitly, after the block and field around
            // the callback's records have been ended.
            VQmtWriterQmt6 writer(*manager, nullptr);
            // An older version string makes the writer emit the older layout of some records,
            // which the sub-version test uses; the other tests keep the default.
            writer.SetFileExportVersion(exportVersion);
            writer.SetStreamInUse(&out);
            out.FieldWriteBegin("Object");
            out.FieldWriteBlockBegin();
            write(writer, out);
            out.FieldWriteBlockEnd();
            out.FieldWriteEnd();
            writer.SetStreamInUse(nullptr);
        }
        void* buffer = nullptr;
        unsigned long size = 0;
        ASSERT_TRUE(out.ProjectClose(&buffer, &size));
        // The closed stream hands over a buffer that has to be released with QmtSdkFree, so its
        // contents are copied into the fixture first. That copy stays alive as long as the stream
        // opened on it.
        bytes.assign(static_cast<char*>(buffer), static_cast<char*>(buffer) + size);
        QmtSdkFree(buffer);
        in.reset(new VQmt);
        ASSERT_TRUE(in->ProjectOpen(bytes.data(), bytes.size(), false, true, nullptr)) << in->GetLastErrorString();
        // Field and block are entered just as they were written, which puts the reader where an
        // object's own records start. They are not left again: the stream is simply dropped at the
        // next Write() or in TearDown().
        ASSERT_TRUE(in->FieldReadBegin("Object"));
        ASSERT_TRUE(in->FieldReadBlockBegin());
        reader->SetStreamInUse(in.get());
    }

    VQmtSdkManager* manager = nullptr;
    VQmtScene* scene = nullptr;
    std::unique_ptr<VQmtReaderQmt6> reader;
    std::unique_ptr<VQmt> in;
    std::vector<char> bytes;
};

// Point i lies at (i, i / 2, 1 + i), so point 4 is (4, 2, 5) and no two points coincide. Each
// inner list gives one polygon as point numbers, which must be below the point count.
// MakeFullMesh() relies on these positions when it moves points for its shape.
VQmtMesh* MakeMesh(VQmtScene* scene, const char* name, int points, const std::vector<std::vector<int>>& polygons)
{
    VQmtMesh* mesh = VQmtMesh::Create(scene, name);
    mesh->InitControlPoints(points);
    for (int i = 0; i < points; ++i) {
        VQmtVector4 point(i, 0.5 * i, 1.0 + i, 0.0);
        mesh->SetControlPointAt(point, i);
    }
    for (const std::vector<int>& polygon : polygons) {
        mesh->BeginPolygon();
        for (int corner : polygon)
            mesh->AddPolygon(corner);
        mesh->EndPolygon();
    }
    return mesh;
}

// The element is created for the mesh but belongs to no layer yet. The caller fills its arrays to
// suit the two modes and then sets it on a layer.
template <class Element>
Element* AddElement(VQmtMesh* mesh, const char* name, E::EMappingMode mapping, E::EReferenceMode reference)
{
    Element* element = Element::Create(mesh, name);
    element->SetMappingMode(mapping);
    element->SetReferenceMode(reference);
    return element;
}

// The mesh of the round trips: two polygons (a quad and a triangle) with
// per-corner normals, two UV sets (indexed and direct), vertex colours,
// polygon smoothing, two materials by polygon, a texture layer, user
// data, a polygon group, visibility and a shape with normals.
VQmtMesh* MakeFullMesh(VQmtScene* scene, VQmtSdkManager* manager)
{
    // The quad and the triangle share the edge between points 2 and 3. Together they have 4 + 3 =
    // 7 corners, so arrays by corner need 7 entries, arrays by point 5 and arrays by polygon 2.
    VQmtMesh* mesh = MakeMesh(scene, "full", 5, {{0, 1, 2, 3}, {3, 2, 4}});
    VQmtNode* node = VQmtNode::Create(scene, "node");
    scene->GetRootNode()->AddChild(node);
    node->SetNodeAttribute(mesh);
    VQmtTexture* texture = VQmtTexture::Create(scene, "texture");
    node->GetRootProperty().ConnectSrcObject(texture);
    // Layers are added until there are two, whatever number the mesh starts with, because both are
    // fetched just below.
    while (mesh->GetLayerCount() < 2)
        mesh->CreateLayer();
    VQmtLayer* first = mesh->GetLayer(0);
    VQmtLayer* second = mesh->GetLayer(1);

    // Each corner gets a different normal, so a lost or swapped entry shows up in the comparison.
    // Multiples of 0.125 have an exact binary form, which suits a test that compares for equality.
    auto* normals = AddElement<VQmtLayerElementNormal>(mesh, "normals", E::eByPolygonVertex, E::eDirect);
    for (int i = 0; i < 7; ++i)
        normals->GetDirectArray().Add(VQmtVector4(0.0, i * 0.125, 1.0, 0.0));
    first->SetNormals(normals);

    // Seven corner indices choose between two stored values: corner 1 has index 1 and so gets
    // (1.0, 0.25). This is the indexed counterpart of the direct set on the second layer.
    auto* indexedUV = AddElement<VQmtLayerElementUV>(mesh, "indexed", E::eByPolygonVertex, E::eIndexToDirect);
    indexedUV->GetDirectArray().Add(VQmtVector2(0.0, 0.0));
    indexedUV->GetDirectArray().Add(VQmtVector2(1.0, 0.25));
    for (int index : {0, 1, 1, 0, 0, 1, 1})
        indexedUV->GetIndexArray().Add(index);
    first->SetUVs(indexedUV, E::eDiffuseTextures);
    // This set uses the same texture kind as the indexed one. The two can exist side by side
    // because they sit on different layers.
    auto* directUV = AddElement<VQmtLayerElementUV>(mesh, "direct", E::eByVertice, E::eDirect);
    for (int i = 0; i < 5; ++i)
        directUV->GetDirectArray().Add(VQmtVector2(i, -i));
    second->SetUVs(directUV, E::eDiffuseTextures);

    // One index per point into two colours: point 0 has index 1 and so takes the half-transparent
    // (0.0, 0.5, 1.0, 0.5).
    auto* colors = AddElement<VQmtLayerElementVertexColor>(mesh, "colors", E::eByVertice, E::eIndexToDirect);
    colors->GetDirectArray().Add(VQmtColor(1.0, 0.0, 0.0, 1.0));
    colors->GetDirectArray().Add(VQmtColor(0.0, 0.5, 1.0, 0.5));
    for (int index : {1, 0, 0, 1, 1})
        colors->GetIndexArray().Add(index);
    first->SetVertexColors(colors);

    // One value per polygon: 3 for the quad, 0 for the triangle. The sub-version test depends on
    // this being smoothing by polygon, since the older layout holds it by edge.
    auto* smoothing = AddElement<VQmtLayerElementSmoothing>(mesh, "smoothing", E::eByPolygon, E::eDirect);
    smoothing->GetDirectArray().Add(3);
    smoothing->GetDirectArray().Add(0);
    first->SetSmoothing(smoothing);

    // The index array alone is filled here; no material objects are added to the direct array.
    auto* materials = AddElement<VQmtLayerElementMaterial>(mesh, "materials", E::eByPolygon, E::eIndexToDirect);
    materials->GetIndexArray().Add(0);
    materials->GetIndexArray().Add(1);
    first->SetMaterials(materials);

    auto* textures = AddElement<VQmtLayerElementTexture>(mesh, "textures", E::eAllSame, E::eIndexToDirect);
    textures->SetBlendMode(VQmtLayerElementTexture::eModulate);
    textures->SetAlpha(0.75);
    textures->GetDirectArray().Add(texture);
    textures->GetIndexArray().Add(0);
    second->SetTextures(E::eDiffuseTextures, textures);

    // With reference mode eIndex the index array holds the group numbers themselves, 4 for the
    // quad and 2 for the triangle, so there is no direct array to fill.
    auto* groups = AddElement<VQmtLayerElementPolygonGroup>(mesh, "groups", E::eByPolygon, E::eIndex);
    groups->GetIndexArray().Add(4);
    groups->GetIndexArray().Add(2);
    second->SetPolygonGroups(groups);

    auto* visibility = AddElement<VQmtLayerElementVisibility>(mesh, "visibility", E::eByPolygon, E::eDirect);
    visibility->GetDirectArray().Add(true);
    visibility->GetDirectArray().Add(false);
    second->SetVisibility(visibility);

    // Types and names pair up by position, and each column is later fetched with the C++ type that
    // matches its data type: float for column 0, int for column 1. With mapping by polygon each
    // column needs two entries, so the triangle's row is (1.5, -3).
    VArrayTemplate<VQmtDataType> types;
    types.Add(manager->GetQmtDataTypeFromName("Float"));
    types.Add(manager->GetQmtDataTypeFromName("Integer"));
    VArrayTemplate<const char*> names;
    names.Add("weight");
    names.Add("id");
    VQmtLayerElementUserData* user = VQmtLayerElementUserData::Create(mesh, "user", 7, types, names);
    user->SetMappingMode(E::eByPolygon);
    user->SetReferenceMode(E::eDirect);
    user->GetColumn<float>(0)->Add(0.5f);
    user->GetColumn<float>(0)->Add(1.5f);
    user->GetColumn<int>(1)->Add(10);
    user->GetColumn<int>(1)->Add(-3);
    second->SetUserData(user);

    // The shape moves points 1 and 4, and the normals of items 1 and 4 (the
    // items that those points' differences are written for).
    VQmtShape* shape = VQmtShape::Create(manager, "");
    // The shape starts as a full copy of the mesh's points, so the points changed below are the
    // only ones that differ from the mesh.
    shape->InitControlPoints(5);
    for (int i = 0; i < 5; ++i)
        shape->GetControlPoints()[i] = mesh->GetControlPoints()[i];
    // Point 1 goes from (1, 0.5, 2) to (1, 2.5, 2), a move of 2 along y. Point 4 goes from (4, 2,
    // 5) to (4.5, 2, 5), a move of 0.5 along x.
    shape->GetControlPoints()[1] = VQmtVector4(1.0, 2.5, 2.0, 0.0);
    shape->GetControlPoints()[4] = VQmtVector4(4.5, 2.0, 5.0, 0.0);
    shape->CreateLayer();
    auto* shapeNormals = VQmtLayerElementNormal::Create(shape, "");
    shapeNormals->SetMappingMode(E::eByPolygonVertex);
    shapeNormals->GetDirectArray() = normals->GetDirectArray();
    // The positions given here count corners, not points. Item 1 is the quad's corner at point 1,
    // while item 4 is the first corner of the triangle, which lies at point 3.
    shapeNormals->GetDirectArray().SetAt(1, VQmtVector4(1.0, 0.0, 0.0, 0.0));
    shapeNormals->GetDirectArray().SetAt(4, VQmtVector4(0.0, 0.0, -1.0, 0.0));
    shape->GetLayer(0)->SetNormals(shapeNormals);
    // A negative result would mean that the shape was not added. EXPECT is used since an ASSERT
    // macro cannot be used in a function that returns a value.
    EXPECT_GE(mesh->AddShape(shape, "smile"), 0);
    return mesh;
}
} // namespace

// ---- Round trips -------------------------------------------------------------------------

class GeometryRoundTripTest : public GeometryReadTest, public ::testing::WithParamInterface<Form>
{
};

TEST_P(GeometryRoundTripTest, MeshWithEveryElementKindComesBackEqual)
{
    VQmtMesh* mesh = MakeFullMesh(scene, manager);
    // MakeFullMesh() leaves the mesh without edges. Building them before the write means the edge
    // count compared at the end covers real edges instead of matching 0 with 0.
    mesh->BuildMeshEdgeArray();
    Write([&](VQmtWriterQmt6& writer, VQmt&) { writer.WriteVQmtMesh(mesh); }, GetParam());
    VQmtMesh* read = VQmtMesh::Create(manager, "read");
    EXPECT_TRUE(reader->ReadVQmtMesh(*read));
    // The texture element's references come from the node after a whole
    // read; the records carry its index array.
    const std::vector<std::string> expected = qmttest::DescribeGeometry(*mesh);
    const std::vector<std::string> actual = qmttest::DescribeGeometry(*read);
    EXPECT_EQ(qmttest::CompareDescriptions(expected, actual), "");
    EXPECT_EQ(read->GetMeshEdgeCount(), mesh->GetMeshEdgeCount());
    read->Destroy();
}

// Four kinds of geometry go into one stream, each in a named block of its own. The blocks keep
// records of the same name apart: a surface and a curve both have a "Points" record, for instance.
TEST_P(GeometryRoundTripTest, SurfacesCurvesAndPatchesComeBackEqual)
{
    VQmtNurbsSurface* surface = VQmtNurbsSurface::Create(scene, "surface");
    surface->SetOrder(2, 3);
    // Two by three points give the 6 that are filled below. The knot loops ask the surface for its
    // knot counts after the orders and sizes are set, so they follow whatever those settings lead
    // to.
    surface->InitControlPoints(2, VQmtNurbsSurface::eOPEN, 3, VQmtNurbsSurface::eCLOSED);
    // The weights alternate between 0.5 and 2.0, so point 3 is (3, 9, 1) with weight 2.0. They
    // have to stay clearly above zero, because the reader refuses a surface with a tiny weight.
    for (int i = 0; i < 6; ++i)
        surface->GetControlPoints()[i] = VQmtVector4(i, i * i, 1.0, i % 2 == 0 ? 0.5 : 2.0);
    for (int i = 0; i < surface->GetUKnotCount(); ++i)
        surface->GetUKnotVector()[i] = i;
    for (int i = 0; i < surface->GetVKnotCount(); ++i)
        surface->GetVKnotVector()[i] = 0.5 * i;
    surface->SetFlipNormals(true);

    VQmtNurb* nurb = VQmtNurb::Create(scene, "nurb");
    nurb->SetOrder(2, 2);
    nurb->InitControlPoints(2, VQmtNurb::eOpen, 2, VQmtNurb::ePeriodic);
    for (int i = 0; i < 4; ++i)
        nurb->GetControlPoints()[i] = VQmtVector4(i, 1.0, 2.0, 0.25 * (i + 1));
    // Both directions get the multiplicities 1 and 2. As the values differ, the check of entry 1
    // below can tell a kept vector from one that was filled evenly.
    for (int i = 0; i < 2; ++i)
        nurb->GetUMultiplicityVector()[i] = nurb->GetVMultiplicityVector()[i] = i + 1;

    VQmtNurbsCurve* curve = VQmtNurbsCurve::Create(scene, "curve");
    curve->SetOrder(3);
    curve->SetDimension(VQmtNurbsCurve::e3D);
    curve->InitControlPoints(4, VQmtNurbsCurve::ePERIODIC);
    // Point 2 alone has a weight other than 1, namely 3.0. The test does not set a rational flag
    // itself, yet it expects the curve that was read to be rational.
    for (int i = 0; i < 4; ++i)
        curve->GetControlPoints()[i] = VQmtVector4(i, -i, 0.0, i == 2 ? 3.0 : 1.0);
    for (int i = 0; i < curve->GetKnotCount(); ++i)
        curve->GetKnotVector()[i] = i;

    VQmtPatch* patch = VQmtPatch::Create(scene, "patch");
    patch->InitControlPoints(2, VQmtPatch::eBSpline, 2, VQmtPatch::eCardinal);
    for (int i = 0; i < 4; ++i)
        patch->GetControlPoints()[i] = VQmtVector4(i, 2.0 * i, 0.0, 1.0);
    // The two steps differ, and so do the closed flags and the two ends of the U cap, so values
    // mixed up between directions or ends do not go unnoticed.
    patch->SetStep(5, 6);
    patch->SetClosed(true, false);
    patch->SetUCapped(false, true);
    patch->SetVCapped(true, true);

    Write(
        [&](VQmtWriterQmt6& writer, VQmt& out) {
            // The parts capture the local pointers by reference, which holds because Write() runs
            // them before it returns. They are read back below in the same order.
            const std::pair<const char*, std::function<void()>> parts[] = {
                {"Surface", [&] { writer.WriteVQmtNurbsSurface(surface); }},
                {"Nurb", [&] { writer.WriteVQmtNurb(nurb); }},
                {"Curve", [&] { writer.WriteVQmtNurbsCurve(curve); }},
                {"Patch", [&] { writer.WriteVQmtPatch(patch); }},
            };
            for (const auto& part : parts) {
                out.FieldWriteBegin(part.first);
                out.FieldWriteBlockBegin();
                part.second();
                out.FieldWriteBlockEnd();
                out.FieldWriteEnd();
            }
        },
        GetParam());

    // Entering and leaving must balance, so that the search for the next name starts in the
    // "Object" block again and not inside the part just read. An ASSERT that fails here leaves the
    // lambda, not the whole test.
    auto readIn = [&](const char* name, auto read) {
        ASSERT_TRUE(in->FieldReadBegin(name));
        ASSERT_TRUE(in->FieldReadBlockBegin());
        read();
        in->FieldReadBlockEnd();
        in->FieldReadEnd();
    };
    // The targets are created from the manager, not the scene, so the test destroys them itself at
    // the end.
    VQmtNurbsSurface* surface2 = VQmtNurbsSurface::Create(manager, "");
    VQmtNurb* nurb2 = VQmtNurb::Create(manager, "");
    VQmtNurbsCurve* curve2 = VQmtNurbsCurve::Create(manager, "");
    VQmtPatch* patch2 = VQmtPatch::Create(manager, "");
    readIn("Surface", [&] { EXPECT_TRUE(reader->ReadVQmtNurbsSurface(*surface2)); });
    readIn("Nurb", [&] { EXPECT_TRUE(reader->ReadVQmtNurb(*nurb2)); });
    readIn("Curve", [&] { EXPECT_TRUE(reader->ReadVQmtNurbsCurve(*curve2)); });
    readIn("Patch", [&] { EXPECT_TRUE(reader->ReadVQmtPatch(*patch2)); });

    EXPECT_EQ(qmttest::CompareDescriptions(qmttest::DescribeGeometry(*surface), qmttest::DescribeGeometry(*surface2)),
              "")
        << "weights included";
    EXPECT_EQ(surface2->GetUOrder(), 2u);
    EXPECT_EQ(surface2->GetVOrder(), 3u);
    EXPECT_EQ(surface2->GetNurbUType(), VQmtNurbsSurface::eOPEN);
    EXPECT_EQ(surface2->GetNurbVType(), VQmtNurbsSurface::eCLOSED);
    EXPECT_TRUE(surface2->GetFlipNormals());
    // The count has to match before the loop runs, since the loop indexes both knot vectors with
    // the source surface's count.
    ASSERT_EQ(surface2->GetVKnotCount(), surface->GetVKnotCount());
    for (int i = 0; i < surface->GetVKnotCount(); ++i)
        EXPECT_EQ(surface2->GetVKnotVector()[i], surface->GetVKnotVector()[i]);

    EXPECT_EQ(qmttest::CompareDescriptions(qmttest::DescribeGeometry(*nurb), qmttest::DescribeGeometry(*nurb2)), "")
        << "a legacy surface keeps its weights";
    EXPECT_EQ(nurb2->GetVType(), VQmtNurb::ePeriodic);
    EXPECT_EQ(nurb2->GetVMultiplicityVector()[1], 2);

    EXPECT_EQ(qmttest::CompareDescriptions(qmttest::DescribeGeometry(*curve), qmttest::DescribeGeometry(*curve2)), "");
    EXPECT_EQ(curve2->GetType(), VQmtNurbsCurve::ePERIODIC);
    EXPECT_EQ(curve2->GetOrder(), 3);
    EXPECT_TRUE(curve2->GetRational());
    ASSERT_EQ(curve2->GetKnotCount(), curve->GetKnotCount());
    EXPECT_EQ(curve2->GetKnotVector()[curve->GetKnotCount() - 1], curve->GetKnotVector()[curve->GetKnotCount() - 1]);

    EXPECT_EQ(qmttest::CompareDescriptions(qmttest::DescribeGeometry(*patch), qmttest::DescribeGeometry(*patch2)), "");
    EXPECT_EQ(patch2->GetUType(), VQmtPatch::eBSpline);
    EXPECT_EQ(patch2->GetVType(), VQmtPatch::eCardinal);
    EXPECT_EQ(patch2->GetUStep(), 5);
    EXPECT_TRUE(patch2->GetUClosed());
    EXPECT_FALSE(patch2->GetUCappedBottom());
    EXPECT_TRUE(patch2->GetVCappedTop());

    for (VQmtObject* object : std::vector<VQmtObject*>{surface2, nurb2, curve2, patch2})
        object->Destroy();
}

TEST_P(GeometryRoundTripTest, WeightedMapComesBackEqual)
{
    VQmtGeometryWeightedMap* map = VQmtGeometryWeightedMap::Create(scene, "map");
    // Three sources and two destinations: source 0 has two relations, added for destination 1
    // before destination 0, source 1 has none and source 2 has one. That covers several relations,
    // an empty source and a single relation in one map.
    VQmtWeightedMapping* mapping = new VQmtWeightedMapping(3, 2);
    mapping->Add(0, 1, 0.25);
    mapping->Add(0, 0, 0.75);
    mapping->Add(2, 1, 1.0);
    // SetValues() takes the new mapping and returns the one the map had until then, which the
    // caller now has to delete. Deleting a null pointer does nothing, so an empty map needs no
    // extra check.
    delete map->SetValues(mapping);
    Write([&](VQmtWriterQmt6& writer, VQmt&) { writer.WriteVQmtGeometryWeightedMap(map); }, GetParam());
    VQmtGeometryWeightedMap* read = VQmtGeometryWeightedMap::Create(manager, "read");
    ASSERT_TRUE(reader->ReadVQmtGeometryWeightedMap(*read));
    const VQmtWeightedMapping* values = read->GetValues();
    ASSERT_NE(values, nullptr);
    EXPECT_EQ(values->GetElementCount(VQmtWeightedMapping::eSOURCE), 3);
    EXPECT_EQ(values->GetElementCount(VQmtWeightedMapping::eDESTINATION), 2);
    for (int source = 0; source < 3; ++source) {
        const int count = mapping->GetRelationCount(VQmtWeightedMapping::eSOURCE, source);
        ASSERT_EQ(values->GetRelationCount(VQmtWeightedMapping::eSOURCE, source), count);
        // Relations are compared position by position, so their order within a source counts too.
        // For source 1 the expected count is 0 and the loop has nothing to do.
        for (int j = 0; j < count; ++j) {
            EXPECT_EQ(values->GetRelation(VQmtWeightedMapping::eSOURCE, source, j).mIndex,
                      mapping->GetRelation(VQmtWeightedMapping::eSOURCE, source, j).mIndex);
            EXPECT_EQ(values->GetRelation(VQmtWeightedMapping::eSOURCE, source, j).mWeight,
                      mapping->GetRelation(VQmtWeightedMapping::eSOURCE, source, j).mWeight);
        }
    }
    read->Destroy();
}

INSTANTIATE_TEST_SUITE_P(Forms, GeometryRoundTripTest,
                         ::testing::Values(Form::eBinary, Form::eAscii, Form::eEncrypted));

// ---- Older sub-versions ------------------------------------------------------------------

TEST_F(GeometryReadTest, OlderSubVersionGivesPointNormalsAndEdgeSmoothingOnRebuiltEdges)
{
    VQmtMesh* mesh = MakeFullMesh(scene, manager);
    // The mesh must have no edges here, otherwise the checks after the write could not show that
    // edges built during writing are gone again.
    ASSERT_EQ(mesh->GetMeshEdgeCount(), 0);
    Write(
        [&](VQmtWriterQmt6& writer, VQmt&) {
            writer.SetRenamingMode(6);
            // Preprocessing comes before the mesh record and postprocessing after it: the first
            // prepares the scene for the older layout, the second undoes that on the source mesh.
            // Both have to run inside the callback, while the writer is still attached to the
            // stream.
            writer.PreprocessScene(*scene);
            writer.WriteVQmtMesh(mesh);
            writer.PostprocessScene(*scene);
        },
        Form::eBinary, "QMT200602_PL75");
    EXPECT_EQ(mesh->GetMeshEdgeCount(), 0) << "the writer gives the mesh its polygon smoothing back";

    VQmtMesh* read = VQmtMesh::Create(manager, "read");
    EXPECT_TRUE(reader->ReadVQmtMesh(*read));
    const VQmtLayerElementNormal* normals = read->GetLayer(0)->GetNormals();
    ASSERT_NE(normals, nullptr);
    // The source had 7 normals by corner. In the older layout they come back by point, so 5 are
    // expected for the 5 points.
    EXPECT_EQ(normals->GetMappingMode(), E::eByVertice);
    EXPECT_EQ(normals->GetDirectArray().GetCount(), read->GetControlPointsCount());

    // The edge smoothing was written for edges built only for it: the read
    // builds them the same way so that the values land on their edges.
    const VQmtLayerElementSmoothing* smoothing = read->GetLayer(0)->GetSmoothing();
    ASSERT_NE(smoothing, nullptr);
    EXPECT_EQ(smoothing->GetMappingMode(), E::eByEdge);
    // Without this check the comparison of counts below would also pass with no edges and no
    // values at all.
    ASSERT_GT(read->GetMeshEdgeCount(), 0);
    EXPECT_EQ(smoothing->GetDirectArray().GetCount(), read->GetMeshEdgeCount());
    // Smoothing by edge is expected to hold nothing above 1. The value 3 that the quad had as
    // polygon smoothing would fail here if it were copied across unchanged.
    for (int i = 0; i < smoothing->GetDirectArray().GetCount(); ++i)
        EXPECT_LE(smoothing->GetDirectArray().GetAt(i), 1);
    read->Destroy();
}

// ---- Records that do not fit their geometry ------------------------------------------------

namespace {
// The numbers are written as separate values of one field, not as an array value; the tests at the
// end of the file cover arrays.
void WriteInts(VQmt& out, const char* name, std::initializer_list<int> values)
{
    out.FieldWriteBegin(name);
    for (int value : values)
        out.FieldWriteI(value);
    out.FieldWriteEnd();
}

// Whole numbers in the list become doubles before they are written, so even a 0 is stored as a
// double value.
void WriteDoubles(VQmt& out, const char* name, std::initializer_list<double> values)
{
    out.FieldWriteBegin(name);
    for (double value : values)
        out.FieldWriteD(value);
    out.FieldWriteEnd();
}

// A triangle: three points and one polygon.
void WriteTriangle(VQmt& out)
{
    // A polygon's last corner is stored as minus the point number minus one, which marks its end:
    // -3 stands for point 2. The points are (0, 0, 0), (1, 0, 0) and (0, 1, 0).
    WriteDoubles(out, "Vertices", {0, 0, 0, 1, 0, 0, 0, 1, 0});
    WriteInts(out, "PolygonVertexIndex", {0, 1, -3});
}

// The element number is 0 for every record written here, and WriteLayer() refers to such an
// element by its type and index. An empty index list leaves the "NormalsIndex" record out
// altogether, which is what the direct cases want.
void WriteNormalElement(VQmt& out, const char* mapping, const char* reference, std::initializer_list<double> normals,
                        std::initializer_list<int> indices)
{
    out.FieldWriteBegin("LayerElementNormal");
    out.FieldWriteI(0);
    out.FieldWriteBlockBegin();
    out.FieldWriteI("Version", 101);
    out.FieldWriteC("Name", "n");
    out.FieldWriteC("MappingInformationType", mapping);
    out.FieldWriteC("ReferenceInformationType", reference);
    WriteDoubles(out, "Normals", normals);
    if (indices.size() > 0)
        WriteInts(out, "NormalsIndex", indices);
    out.FieldWriteBlockEnd();
    out.FieldWriteEnd();
}

// Writes one layer record with a single entry. The first number says which layer is meant, the
// type and typed index say which element goes there. A test can write several records for one
// layer to place several elements.
void WriteLayer(VQmt& out, int number, const char* type, int typedIndex)
{
    out.FieldWriteBegin("Layer");
    out.FieldWriteI(number);
    out.FieldWriteBlockBegin();
    out.FieldWriteI("Version", 100);
    out.FieldWriteBegin("LayerElement");
    out.FieldWriteBlockBegin();
    out.FieldWriteC("Type", type);
    out.FieldWriteI("TypedIndex", typedIndex);
    out.FieldWriteBlockEnd();
    out.FieldWriteEnd();
    out.FieldWriteBlockEnd();
    out.FieldWriteEnd();
}

// The moves are differences from the mesh's points, three numbers for each index, not finished
// positions. The name is written as "Shape::s" and comes back as plain "s".
void WriteShape(VQmt& out, std::initializer_list<int> indexes, std::initializer_list<double> moves)
{
    out.FieldWriteBegin("Shape");
    out.FieldWriteC("Shape::s");
    out.FieldWriteBlockBegin();
    WriteInts(out, "Indexes", indexes);
    WriteDoubles(out, "Vertices", moves);
    out.FieldWriteBlockEnd();
    out.FieldWriteEnd();
}
} // namespace

TEST_F(GeometryReadTest, RecordsThatDoNotFitTheMeshAreRefused)
{
    // Besides the label and the callback, a case holds what must be left in the mesh after the
    // read: polygons, layers, whether layer 0 has normals, and shapes.
    struct Case
    {
        const char* mWhat;
        std::function<void(VQmt&)> mWrite;
        int mPolygons;
        int mLayers;
        bool mNormals;
        int mShapes;
    };
    const Case cases[] = {
        {"a fitting triangle with normals by point, layer 0 and a shape",
         [](VQmt& out) {
             // This case fits in every respect, so it proves that the helpers write records the
             // reader accepts; without it the refusals below would mean little. The shape moves
             // point 2 from (0, 1, 0) to (0, 1, 1).
             WriteTriangle(out);
             WriteNormalElement(out, "ByVertice", "Direct", {0, 0, 1, 0, 0, 1, 0, 0, 1}, {});
             WriteLayer(out, 0, "LayerElementNormal", 0);
             WriteShape(out, {2}, {0, 0, 1});
         },
         1, 1, true, 1},
        {"a corner outside the points",
         [](VQmt& out) {
             // Six numbers make just two points, so -3, which stands for point 2, points outside.
             // This is the one case that ends with no polygon and no layer.
             WriteDoubles(out, "Vertices", {0, 0, 0, 1, 0, 0});
             WriteInts(out, "PolygonVertexIndex", {0, 1, -3});
         },
         0, 0, false, 0},
        {"an edge outside the corners",
         [](VQmt& out) {
             // The triangle has corners 0 to 2, so the 3 is out of range, and the two valid
             // entries before it are dropped along with it. One layer is expected although no
             // layer record is written.
             WriteTriangle(out);
             WriteInts(out, "Edges", {0, 1, 3});
         },
         1, 1, false, 0},
        {"two normals for three points",
         [](VQmt& out) {
             // Mapping by point needs 3 normals, or 9 numbers, and 6 are given. The element is
             // dropped while the triangle stays.
             WriteTriangle(out);
             WriteNormalElement(out, "ByVertice", "Direct", {0, 0, 1, 0, 0, 1}, {});
             WriteLayer(out, 0, "LayerElementNormal", 0);
         },
         1, 1, false, 0},
        {"a normal index outside the normals",
         [](VQmt& out) {
             // One normal is stored, so 0 is the sole valid index and the 1 at the last corner is
             // out of range.
             WriteTriangle(out);
             WriteNormalElement(out, "ByPolygonVertex", "IndexToDirect", {0, 0, 1}, {0, 0, 1});
             WriteLayer(out, 0, "LayerElementNormal", 0);
         },
         1, 1, false, 0},
        {"a layer number past the next new layer",
         [](VQmt& out) {
             // Layer 0 exists at this point, so the next new one would be number 1. Number 5 is
             // refused instead of being reached by creating the layers between.
             WriteTriangle(out);
             WriteNormalElement(out, "ByVertice", "Direct", {0, 0, 1, 0, 0, 1, 0, 0, 1}, {});
             WriteLayer(out, 5, "LayerElementNormal", 0);
         },
         1, 1, false, 0},
        {"a shape index outside the points",
         [](VQmt& out) {
             // The points are numbered 0 to 2, so index 3 is just one past the end.
             WriteTriangle(out);
             WriteShape(out, {3}, {0, 0, 1});
         },
         1, 1, false, 0},
        {"more shape differences than indexes",
         [](VQmt& out) {
             // One index calls for three numbers and six are given, so the two lists do not belong
             // together and no shape is added.
             WriteTriangle(out);
             WriteShape(out, {0}, {0, 0, 1, 1, 0, 0});
         },
         1, 1, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mWhat);
        Write([&](VQmtWriterQmt6&, VQmt& out) { c.mWrite(out); });
        VQmtMesh* mesh = VQmtMesh::Create(manager, "mesh");
        // The return value is left out of the check on purpose of the table: a case is judged by
        // the mesh that remains.
        reader->ReadVQmtMesh(*mesh);
        EXPECT_EQ(mesh->GetPolygonCount(), c.mPolygons);
        // No case carries a usable edge record, so 0 holds for all of them, including the one
        // whose edges are refused.
        EXPECT_EQ(mesh->GetMeshEdgeCount(), 0);
        EXPECT_EQ(mesh->GetLayerCount(), c.mLayers);
        const VQmtLayer* layer = mesh->GetLayerCount() > 0 ? mesh->GetLayer(0) : nullptr;
        EXPECT_EQ(layer != nullptr && layer->GetNormals() != nullptr, c.mNormals);
        EXPECT_EQ(mesh->GetShapeCount(), c.mShapes);
        if (c.mShapes > 0) {
            EXPECT_STREQ(mesh->GetShapeName(0), "s");
            // The z of point 2 is 0 in the mesh plus the difference 1. The next check shows that
            // point 1, which the shape does not list, keeps the mesh's x of 1.
            EXPECT_EQ(mesh->GetShape(0)->GetControlPoints()[2][2], 1.0);
            EXPECT_EQ(mesh->GetShape(0)->GetControlPoints()[1][0], 1.0);
        }
        mesh->Destroy();
    }
}

TEST_F(GeometryReadTest, WeightedMapRelationsOutsideTheCountsLeaveTheMapAsItWas)
{
    // The list holds a source, its number of relations, then pairs of destination and weight. {0,
    // 1, 5, 0.5} is thus source 0 with one relation to destination 5, where 0 and 1 would be
    // valid. {0, 4, 0, 0.5} announces four relations and brings one pair.
    const std::pair<const char*, std::vector<double>> cases[] = {
        {"destination outside", {0, 1, 5, 0.5}},
        {"source outside", {3, 1, 0, 0.5}},
        {"more relations than values", {0, 4, 0, 0.5}},
        {"a negative relation count", {0, -1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        Write([&](VQmtWriterQmt6&, VQmt& out) {
            WriteInts(out, "SourceCount", {3});
            WriteInts(out, "DestinationCount", {2});
            out.FieldWriteBegin("IndexMapping");
            // The position decides the kind of value: 0 is the source, 1 the count, 2 a
            // destination and 3 its weight. From position 2 on, odd positions are weights. This
            // works because each case describes a single source.
            int position = 0;
            for (double value : c.second) {
                // Indices and counts are integers, weights doubles.
                if (position % 2 == 1 && position > 1)
                    out.FieldWriteD(value);
                else
                    out.FieldWriteI(static_cast<int>(value));
                ++position;
            }
            out.FieldWriteEnd();
        });
        VQmtGeometryWeightedMap* map = VQmtGeometryWeightedMap::Create(manager, "map");
        VQmtWeightedMapping* before = new VQmtWeightedMapping(1, 1);
        map->SetValues(before);
        EXPECT_FALSE(reader->ReadVQmtGeometryWeightedMap(*map));
        // The pointers are compared, not the contents: a failed read must leave the very same
        // mapping in place and not swap in one that was partly filled.
        EXPECT_EQ(map->GetValues(), before);
        map->Destroy();
    }
}

TEST_F(GeometryReadTest, SurfaceDataErrorsAreReportedAndSizesBounded)
{
    // The expected number of points is part of a case because failures differ: some are found
    // after the points were set up, others before. The message matters for the failing cases
    // alone.
    struct Case
    {
        const char* mWhat;
        std::function<void(VQmt&)> mWrite;
        bool mRead;
        int mPoints;
        const char* mMessage;
    };
    const Case cases[] = {
        {"15 values for 2 x 2 points",
         [](VQmt& out) {
             // Two by two points with four numbers each need 16 values, and 15 are written. The
             // points were already set up when the shortage is noticed, so 4 remain.
             WriteInts(out, "NurbsSurfaceOrder", {2, 2});
             WriteInts(out, "Dimensions", {2, 2});
             out.FieldWriteBegin("Points");
             for (int i = 0; i < 15; ++i)
                 out.FieldWriteD(1.0);
             out.FieldWriteEnd();
         },
         false, 4, "Control point definition error (wrong number of data)."},
        {"a weight of 0.00001",
         [](VQmt& out) {
             // The weight is above zero, yet it is refused, so the reader's limit is not exactly
             // zero as the message might suggest.
             WriteInts(out, "NurbsSurfaceOrder", {1, 1});
             WriteInts(out, "Dimensions", {1, 1});
             WriteDoubles(out, "Points", {0, 0, 0, 0.00001});
         },
         false, 1, "Weight of control point must be greater than 0 (invalid data)."},
        {"a lower-case form word",
         [](VQmt& out) {
             // The form words are matched without regard to case. No sizes are written, so the
             // read succeeds with no points.
             out.FieldWriteBegin("Form");
             out.FieldWriteC("periodic");
             out.FieldWriteC("OPEN");
             out.FieldWriteEnd();
         },
         true, 0, ""},
        {"an unknown form word",
         [](VQmt& out) {
             out.FieldWriteBegin("Form");
             out.FieldWriteC("Twisted");
             out.FieldWriteC("Open");
             out.FieldWriteEnd();
         },
         false, 0, "Type of nurbs surface unknown (invalid data)."},
        {"a billion points without their values",
         [](VQmt& out) {
             // 40000 times 40000 is 1.6 billion points, and four numbers for each come to 6.4
             // billion, more than 32 bits hold. With no "Points" record to back them, the read
             // must fail with 0 points set up.
             WriteInts(out, "NurbsSurfaceOrder", {2, 2});
             WriteInts(out, "Dimensions", {40000, 40000});
         },
         false, 0, "Control point definition error (wrong number of data)."},
        {"a huge order",
         [](VQmt& out) {
             // An order of two billion is refused with the same message as an unknown form, and no
             // points are set up.
             WriteInts(out, "NurbsSurfaceOrder", {2000000000, 2});
         },
         false, 0, "Type of nurbs surface unknown (invalid data)."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mWhat);
        Write([&](VQmtWriterQmt6&, VQmt& out) { c.mWrite(out); });
        VQmtNurbsSurface* surface = VQmtNurbsSurface::Create(manager, "surface");
        EXPECT_EQ(reader->ReadVQmtNurbsSurface(*surface), c.mRead);
        EXPECT_EQ(surface->GetControlPointsCount(), c.mPoints);
        if (!c.mRead) {
            // The message is taken from the stream, which Write() creates anew for each case, so
            // text from an earlier case cannot satisfy this check.
            EXPECT_STREQ(in->GetError().GetLastErrorString(), c.mMessage);
        }
        surface->Destroy();
    }
}

TEST_F(GeometryReadTest, CurvePointCountErrorLeavesTheKnotsUnread)
{
    Write([&](VQmtWriterQmt6&, VQmt& out) {
        WriteInts(out, "Order", {2});
        // Ten numbers make two points of four and leave two over. Unlike the surface with 15
        // values, the curve is expected to end with no points at all.
        WriteDoubles(out, "Points", {0, 0, 0, 1, 1, 1, 1, 1, 2, 2});
        WriteDoubles(out, "KnotVector", {0, 1, 2, 3});
    });
    VQmtNurbsCurve* curve = VQmtNurbsCurve::Create(manager, "curve");
    EXPECT_FALSE(reader->ReadVQmtNurbsCurve(*curve));
    EXPECT_EQ(curve->GetControlPointsCount(), 0);
    EXPECT_EQ(in->GetError().GetLastErrorID(), 9);
    curve->Destroy();
}

// ---- Whole files -------------------------------------------------------------------------

// seeds/geometry_ascii.qmt holds "Geometry" objects written by the record
// writers (a mesh with every element kind, a NURBS surface, a NURBS curve);
// the fuzz target of the reader starts from it too.
TEST_F(GeometryReadTest, GeometryObjectsOfAFileAreReadThroughTheObjectDispatch)
{
    const std::string path = std::string(QMT_TEST_DATA_DIR) + "/seeds/geometry_ascii.qmt";
    // This reader opens the file itself and is separate from the fixture's, whose memory stream
    // plays no part in this test. The options it returns have to be destroyed by the caller after
    // the read.
    VQmtReaderQmt6 fileReader(*manager, nullptr);
    ASSERT_TRUE(fileReader.FileOpen(path.c_str()));
    VQmtStreamOptions* options = fileReader.GetReadOptions(true);
    ASSERT_NE(options, nullptr);
    EXPECT_TRUE(fileReader.Read(scene, options));
    options->Destroy();
    fileReader.FileClose();

    // The expected mesh is built in a scene of its own. Building it in the scene that was read
    // would add a second mesh named "full" to the geometries searched below.
    VQmtScene* written = VQmtScene::Create(manager, "written");
    VQmtMesh* expected = MakeFullMesh(written, manager);
    VQmtMesh* mesh = nullptr;
    VQmtNurbsSurface* surface = nullptr;
    VQmtNurbsCurve* curve = nullptr;
    for (int i = 0; i < scene->GetGeometryCount(); ++i) {
        VQmtGeometry* geometry = scene->GetGeometry(i);
        if (std::string(geometry->GetName()) == "full")
            mesh = dynamic_cast<VQmtMesh*>(geometry);
        // The surface and the curve are found by type: a failed cast leaves the pointer null, so
        // the search goes on until the first match and then stops changing it.
        if (surface == nullptr)
            surface = dynamic_cast<VQmtNurbsSurface*>(geometry);
        if (curve == nullptr)
            curve = dynamic_cast<VQmtNurbsCurve*>(geometry);
    }
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(qmttest::CompareDescriptions(qmttest::DescribeGeometry(*expected), qmttest::DescribeGeometry(*mesh)), "");
    // This destroys the expected mesh along with its scene, so it has to come after the
    // comparison.
    written->Destroy();
    ASSERT_NE(surface, nullptr);
    ASSERT_EQ(surface->GetControlPointsCount(), 4);
    EXPECT_EQ(surface->GetControlPoints()[3][3], 0.5);
    ASSERT_NE(curve, nullptr);
    EXPECT_EQ(curve->GetControlPointsCount(), 2);
    EXPECT_EQ(curve->GetKnotCount(), 4);
    EXPECT_EQ(mesh->GetShapeCount(), 1);

    // With the option "SHAPE" off the shape records are passed over.
    VQmtScene* withoutShapes = VQmtScene::Create(manager, "withoutShapes");
    VQmtReaderQmt6 second(*manager, nullptr);
    ASSERT_TRUE(second.FileOpen(path.c_str()));
    options = second.GetReadOptions(true);
    ASSERT_NE(options, nullptr);
    bool shapes = false;
    // The value is passed by address together with its type, so the variable must really be a bool
    // to match eQmtBool.
    options->GetOption("SHAPE").Set(&shapes, eQmtBool);
    EXPECT_TRUE(second.Read(withoutShapes, options));
    options->Destroy();
    second.FileClose();
    // The meshes are counted because the checks inside the loop would pass unnoticed if no mesh
    // had been read.
    int meshes = 0;
    for (int i = 0; i < withoutShapes->GetGeometryCount(); ++i) {
        if (VQmtMesh* other = dynamic_cast<VQmtMesh*>(withoutShapes->GetGeometry(i))) {
            ++meshes;
            EXPECT_EQ(other->GetShapeCount(), 0);
            EXPECT_EQ(other->GetPolygonCount(), 2);
        }
    }
    EXPECT_EQ(meshes, 1);
    withoutShapes->Destroy();
}

namespace {
// Writes a user data element with one column and one value, which fits the single polygon of
// WriteTriangle(). The type is passed as text so that a test can also name one that a column
// cannot hold; the id tells the elements apart afterwards.
void WriteUserData(VQmt& out, const char* type, int id)
{
    out.FieldWriteBegin("LayerElementUserData");
    out.FieldWriteI(0);
    out.FieldWriteBlockBegin();
    out.FieldWriteI("Version", 101);
    out.FieldWriteC("Name", "user");
    out.FieldWriteC("MappingInformationType", "ByPolygon");
    out.FieldWriteC("ReferenceInformationType", "Direct");
    out.FieldWriteI("UserDataId", id);
    out.FieldWriteBegin("UserDataArray");
    out.FieldWriteBlockBegin();
    out.FieldWriteC("UserDataType", type);
    out.FieldWriteC("UserDataName", "column");
    WriteDoubles(out, "UserData", {0.5});
    out.FieldWriteBlockEnd();
    out.FieldWriteEnd();
    out.FieldWriteBlockEnd();
    out.FieldWriteEnd();
}
} // namespace

// User data set on some points only: -1 marks a point without data. An
// index below -1 or past the column still drops the element.
TEST_F(GeometryReadTest, UserDataIndexKeepsPointsWithoutData)
{
    struct Case
    {
        std::vector<int> indices;
        bool kept;
    };
    // The column gets two values, so 0 and 1 are valid along with the -1 mark. In the last case
    // the 2 is one past the end, and that single index costs the whole element.
    const Case cases[] = {{{-1, 0, -1, 1}, true}, {{0, 1, 1, 0}, true}, {{-2, 0, 1, 1}, false}, {{-1, 0, 2, 1}, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.indices));
        VQmtMesh* mesh = MakeMesh(scene, "mesh", 4, {{0, 1, 2, 3}});
        VArrayTemplate<VQmtDataType> types;
        types.Add(DTDouble);
        VArrayTemplate<const char*> names;
        names.Add("weight");
        VQmtLayerElementUserData* user = VQmtLayerElementUserData::Create(mesh, "user", 700, types, names);
        user->SetMappingMode(E::eByVertice);
        user->SetReferenceMode(E::eIndexToDirect);
        user->GetColumn<double>(0)->Add(0.25);
        user->GetColumn<double>(0)->Add(0.75);
        for (int index : c.indices)
            user->GetIndexArray().Add(index);
        if (mesh->GetLayerCount() == 0)
            mesh->CreateLayer();
        mesh->GetLayer(0)->SetUserData(user);
        // A failed ASSERT would merely leave Write(); the macro around it ends the test too, so
        // the reader is not used on a stream that was not opened.
        ASSERT_NO_FATAL_FAILURE(Write([&](VQmtWriterQmt6& writer, VQmt&) { writer.WriteVQmtMesh(mesh); }));
        VQmtMesh* read = VQmtMesh::Create(manager, "read");
        // The read is expected to succeed even in the cases where the element is dropped: bad user
        // data does not make the mesh as a whole fail.
        EXPECT_TRUE(reader->ReadVQmtMesh(*read));
        const VQmtLayerElementUserData* back = read->GetLayerCount() > 0 ? read->GetLayer(0)->GetUserData() : nullptr;
        EXPECT_EQ(back != nullptr, c.kept);
        if (back != nullptr && c.kept) {
            EXPECT_EQ(back->GetId(), 700);
            EXPECT_EQ(back->GetMappingMode(), E::eByVertice);
            ASSERT_EQ(back->GetIndexArray().GetCount(), 4);
            for (int i = 0; i < 4; ++i)
                EXPECT_EQ(back->GetIndexArray().GetAt(i), c.indices[static_cast<size_t>(i)]) << i;
            ASSERT_NE(back->GetColumn<double>(0), nullptr);
            ASSERT_EQ(back->GetColumn<double>(0)->GetCount(), 2);
            EXPECT_EQ(back->GetColumn<double>(0)->GetAt(1), 0.75);
        }
        read->Destroy();
        // The scene is shared by all cases, so each mesh is removed before the next one is made
        // under the same name.
        mesh->Destroy();
    }
}

TEST_F(GeometryReadTest, LayerRecordsPlaceListEntriesAndDefaults)
{
    Write([&](VQmtWriterQmt6&, VQmt& out) {
        WriteTriangle(out);
        // A column type user data cannot hold drops its element from the
        // list: the layer's entry 0 is the next record's element.
        WriteUserData(out, "Vector", 1);
        // This is the element that counts as entry 0, although it is the second record written.
        // Both records carry the element number 0, and the id 2 checked below tells which one was
        // placed.
        WriteUserData(out, DTDouble.GetName(), 2);
        WriteLayer(out, 0, "LayerElementUserData", 0);
        // No material or texture record: entry 0 becomes a default element;
        // another number or kind places nothing.
        WriteLayer(out, 0, "LayerElementMaterial", 0);
        // Number 1 is the next new layer after layer 0, so this record creates it. The records for
        // layer 1 that follow rely on that.
        WriteLayer(out, 1, "LayerElementBumpTextures", 0);
        WriteLayer(out, 1, "LayerElementNormal", 0);
        // A default material comes from entry 0 alone; -1 is no entry, so layer 1 stays without
        // materials.
        WriteLayer(out, 1, "LayerElementMaterial", -1);
        WriteLayer(out, 1, "LayerElementSomething", 0);
        // A layer owns its elements: one named for a second layer stays in
        // the first.
        WriteLayer(out, 1, "LayerElementUserData", 0);
    });
    VQmtMesh* mesh = VQmtMesh::Create(manager, "mesh");
    reader->ReadVQmtMesh(*mesh);
    ASSERT_EQ(mesh->GetLayerCount(), 2);
    const VQmtLayer* first = mesh->GetLayer(0);
    ASSERT_NE(first->GetUserData(), nullptr);
    // Id 2 shows that the refused "Vector" element took no place in the list.
    EXPECT_EQ(first->GetUserData()->GetId(), 2);
    EXPECT_EQ(first->GetUserData()->GetColumn<double>(0)->GetAt(0), 0.5);
    ASSERT_NE(first->GetMaterials(), nullptr);
    EXPECT_EQ(first->GetMaterials()->GetMappingMode(), E::eAllSame);
    EXPECT_EQ(first->GetMaterials()->GetReferenceMode(), E::eDirect);
    const VQmtLayer* second = mesh->GetLayer(1);
    ASSERT_NE(second->GetTextures(E::eBumpTextures), nullptr);
    EXPECT_EQ(second->GetTextures(E::eBumpTextures)->GetMappingMode(), E::eAllSame);
    EXPECT_EQ(second->GetNormals(), nullptr);
    EXPECT_EQ(second->GetMaterials(), nullptr);
    EXPECT_EQ(second->GetUserData(), nullptr);
    mesh->Destroy();
}

// Records read as lists of numbers: single values of every kind, arrays
// among them, and runs longer than the reader's working piece.
TEST_F(GeometryReadTest, RecordNumbersMixValueKindsAndArrays)
{
    for (Form form : {Form::eBinary, Form::eAscii}) {
        SCOPED_TRACE(form == Form::eBinary ? "binary" : "ASCII");
        ASSERT_NO_FATAL_FAILURE(Write(
            [&](VQmtWriterQmt6&, VQmt& out) {
                // Array support is switched on before the first array value is written; both tests
                // that write arrays do this.
                out.Qmt7Support(true);
                // One array: an ASCII record holds the items of one array only.
                const int items[] = {7, 8};
                out.FieldWriteBegin("Mixed");
                out.FieldWriteI(-5);
                out.FieldWriteD(2.5);
                // Two to the power of 40 is 1099511627776. It fits a double exactly but not an
                // int, so the two ways of reading the record must give different results for it.
                out.FieldWriteLL(1LL << 40);
                out.FieldWriteF(1.5f);
                out.FieldWriteArrayI(2, items);
                out.FieldWriteD(-3.0);
                out.FieldWriteD(1.25);
                out.FieldWriteI(2147483647);
                out.FieldWriteEnd();
                out.FieldWriteBegin("Long");
                // The run has 1300 values, and the checks below look at both sides of position 512
                // and at the very end. Each value follows from its position, so a lost or repeated
                // item shows: items 511 and 512 are 533 and 536.
                for (int i = 0; i < 1300; ++i)
                    out.FieldWriteI(i * 3 - 1000);
                out.FieldWriteEnd();
            },
            form));
        std::vector<double> doubles;
        ASSERT_TRUE(qmt6::ReadNamedDoubles(in.get(), "Mixed", doubles));
        const std::vector<double> expected = {-5, 2.5, 1099511627776.0, 1.5, 7, 8, -3, 1.25, 2147483647};
        EXPECT_EQ(doubles, expected);
        std::vector<int> ints;
        // Reading "Mixed" moved the position past it, so it is reset before the same record is
        // read again. "Long" comes after "Mixed" and needs no reset.
        in->FieldReadResetPosition();
        ASSERT_TRUE(qmt6::ReadNamedInts(in.get(), "Mixed", ints));
        // As ints, fractions are cut off, so 2.5 becomes 2 and 1.25 becomes 1. The value too large
        // for an int is held at 2147483647, the same as the largest int, which passes through
        // unchanged.
        EXPECT_EQ(ints, (std::vector<int>{-5, 2, 2147483647, 1, 7, 8, -3, 1, 2147483647}));
        ASSERT_TRUE(qmt6::ReadNamedInts(in.get(), "Long", ints));
        ASSERT_EQ(ints.size(), 1300u);
        EXPECT_EQ(ints[0], -1000);
        EXPECT_EQ(ints[511], 511 * 3 - 1000);
        EXPECT_EQ(ints[512], 512 * 3 - 1000);
        EXPECT_EQ(ints[1299], 1299 * 3 - 1000);
        EXPECT_FALSE(qmt6::ReadNamedInts(in.get(), "Absent", ints));
        // A missing record returns false and also empties the vector, which still held the 1300
        // values of the read before.
        EXPECT_TRUE(ints.empty());
    }
}

TEST_F(GeometryReadTest, ArrayValuesAreReadLikeSeparateValues)
{
    for (Form form : {Form::eBinary, Form::eAscii}) {
        SCOPED_TRACE(form == Form::eBinary ? "binary" : "ASCII");
        ASSERT_NO_FATAL_FAILURE(Write(
            [&](VQmtWriterQmt6&, VQmt& out) {
                out.Qmt7Support(true);
                // Mesh points take three numbers each, so 12 values give 4 points, the last being
                // (1, 1, 0).
                const double points[] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0};
                // The -4 ends the polygon and stands for point 3, which gives the one polygon of
                // four corners checked below.
                const int corners[] = {0, 1, 2, -4};
                out.FieldWriteBegin("Vertices");
                out.FieldWriteArrayD(12, points);
                out.FieldWriteEnd();
                out.FieldWriteBegin("PolygonVertexIndex");
                out.FieldWriteArrayI(4, corners);
                out.FieldWriteEnd();
            },
            form));
        VQmtMesh* mesh = VQmtMesh::Create(manager, "mesh");
        reader->ReadVQmtMesh(*mesh);
        ASSERT_EQ(mesh->GetControlPointsCount(), 4);
        EXPECT_EQ(mesh->GetControlPoints()[2][1], 1.0);
        EXPECT_EQ(mesh->GetControlPoints()[3][0], 1.0);
        ASSERT_EQ(mesh->GetPolygonCount(), 1);
        EXPECT_EQ(mesh->GetPolygonSize(0), 4);
        EXPECT_EQ(mesh->GetPolygonVertex(0, 3), 3);
        mesh->Destroy();
    }
}
