/*
 * Builds small meshes, surfaces, curves, patches, shapes and weighted maps, has the QMT 6 writer
 * write them and compares the records with hand-computed values. Most tests run writer calls
 * inside Write and then walk the result: Next fetches a record by name, Enter and Leave step into
 * and out of a block, and repeated lookups of one name give successive records. Checks therefore
 * follow the order of writing, or reset the read position first. Several tests also look at the
 * source object afterwards, since writing must not change it. The last test writes whole files,
 * binary and ASCII, and opens them again.
 */
#include "GeometryRecordFixture.h"
#include "Qmt6WriterFixture.h"

#include "base/math/VQmtXMatrix.h"
#include "object/datatypes/QmtDataTypes.h"
#include "scene/geometry/VQmtBoundary.h"
#include "scene/geometry/VQmtGeometryWeightedMap.h"
#include "scene/geometry/VQmtLayer.h"
#include "scene/geometry/VQmtLayerElementMaterial.h"
#include "scene/geometry/VQmtLayerElementNormal.h"
#include "scene/geometry/VQmtLayerElementSmoothing.h"
#include "scene/geometry/VQmtLayerElementUV.h"
#include "scene/geometry/VQmtLayerElementUserData.h"
#include "scene/geometry/VQmtLayerElementVertexColor.h"
#include "scene/geometry/VQmtMesh.h"
#include "scene/geometry/VQmtNurb.h"
#include "scene/geometry/VQmtNurbsCurve.h"
#include "scene/geometry/VQmtNurbsSurface.h"
#include "scene/geometry/VQmtPatch.h"
#include "scene/geometry/VQmtShape.h"
#include "scene/geometry/VQmtTrimNurbsSurface.h"
#include "base/surface/VQmtWeightedMapping.h"
#include "scene/geometry/VQmtLayerElementTexture.h"
#include "scene/graph/VQmtNode.h"
#include "scene/shading/VQmtTexture.h"

#include <cmath>
#include <limits>

namespace {
typedef VQmtLayerElement E;
typedef std::vector<double> Numbers;

// Point i lies at (i, 2i, 3i) with w = 1, so point 2 is (2, 4, 6); expected values throughout the
// tests are worked out from this rule. Each inner list holds the control point indices of one
// polygon, in corner order. An empty outer list gives a mesh of points alone.
VQmtMesh* MakeMesh(VQmtScene* scene, int points, const std::vector<std::vector<int>>& polygons)
{
    VQmtMesh* mesh = VQmtMesh::Create(scene, "mesh");
    mesh->InitControlPoints(points);
    for (int i = 0; i < points; ++i) {
        VQmtVector4 point(i, 2.0 * i, 3.0 * i, 1.0);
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

// Puts the geometry on a node below the scene's root. Tests of materials and texture ids need
// this, because material elements of a mesh without a node are not written and texture ids are
// positions among the textures connected to the node.
VQmtNode* AttachToNode(VQmtScene* scene, VQmtNodeAttribute* attribute)
{
    VQmtNode* node = VQmtNode::Create(scene, "node");
    scene->GetRootNode()->AddChild(node);
    node->SetNodeAttribute(attribute);
    return node;
}
} // namespace

// ---- Mesh records ------------------------------------------------------------------------

TEST_F(GeometryRecordFixture, MeshRecordsCarryPivotedPointsAndComplementedPolygonEnds)
{
    VQmtMesh* mesh = MakeMesh(scene, 4, {{0, 1, 2}, {2, 1, 3}});
    VQmtXMatrix pivot;
    // The pivot moves x by 1 in the written points only: point 2, held as (2, 4, 6), is expected
    // as 3, 4, 6.
    pivot.SetT(VQmtVector4(1.0, 0.0, 0.0));
    mesh->SetPivot(pivot);
    // The "Edges" record depends on this call; a mesh whose edge array was not built is written
    // without one.
    mesh->BuildMeshEdgeArray();
    Write([&](VQmtWriterQmt6& writer) { writer.WriteVQmtMesh(mesh); });

    const ReadRecord vertices = Next("Vertices");
    EXPECT_EQ(vertices.mTypes, std::string(12, 'D')) << "separate doubles, w dropped";
    EXPECT_EQ(vertices.mNumbers, (Numbers{1, 0, 0, 2, 2, 3, 3, 4, 6, 4, 6, 9}));
    EXPECT_EQ(mesh->GetControlPoints()[0][0], 0.0) << "the mesh's points are left as they are";

    const ReadRecord corners = Next("PolygonVertexIndex");
    EXPECT_EQ(corners.mTypes, std::string(6, 'I'));
    // The last corner of each polygon is stored as its bitwise complement, -index - 1, which marks
    // where the polygon ends: 2 becomes -3 and 3 becomes -4. Even index 0 would be recognisable as
    // an end, as -1.
    EXPECT_EQ(corners.mNumbers, (Numbers{0, 1, -3, 2, 1, -4}));

    const ReadRecord edges = Next("Edges");
    // The edge count comes from the mesh itself, and a mismatch stops the test before the loop
    // indexes the record.
    ASSERT_EQ(static_cast<int>(edges.mNumbers.size()), mesh->GetMeshEdgeCount());
    for (int i = 0; i < mesh->GetMeshEdgeCount(); ++i)
        EXPECT_EQ(edges.mNumbers[static_cast<size_t>(i)], mesh->GetMeshEdges()[i]);
    EXPECT_EQ(Next("GeometryVersion").mNumbers, Numbers{124});
}

// Control points decide whether anything is written at all: without them even the version and the
// shape are left out. Polygons decide only about the corner record. The quad on points 4 to 7 ends
// in -8, the complement of 7.
TEST_F(GeometryRecordFixture, MeshRecordsPresentAsTheMeshAllows)
{
    struct Case
    {
        const char* mName;
        int mPoints;
        std::vector<std::vector<int>> mPolygons;
        bool mVertices;
        Numbers mCorners; // empty: no "PolygonVertexIndex"
    };
    const Case cases[] = {
        {"no control points", 0, {}, false, {}},
        {"points without polygons", 3, {}, true, {}},
        {"one quad", 8, {{4, 5, 6, 7}}, true, {4, 5, 6, -8}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mName);
        VQmtMesh* mesh = MakeMesh(scene, c.mPoints, c.mPolygons);
        // A layer and a shape do not make an empty mesh write anything.
        mesh->InitNormals();
        mesh->AddShape(VQmtShape::Create(scene, "shape"), "shape");
        Write([&](VQmtWriterQmt6& writer) { writer.WriteVQmtMesh(mesh); });
        EXPECT_EQ(Next("Vertices").mFound, c.mVertices);
        const ReadRecord corners = Next("PolygonVertexIndex");
        EXPECT_EQ(corners.mFound, !c.mCorners.empty());
        // Also holds for the cases without polygons: a record that was not found has an empty
        // number list, equal to the empty expectation.
        EXPECT_EQ(corners.mNumbers, c.mCorners);
        // No case builds the edge array, so not even the quad gets an edge record.
        EXPECT_FALSE(Next("Edges").mFound);
        EXPECT_EQ(Next("GeometryVersion").mFound, c.mVertices);
        EXPECT_EQ(Next("Shape").mFound, c.mVertices);
        mesh->Destroy();
    }
}

// ---- Layer elements and layers -------------------------------------------------------------

// Layer 0: normals by control point, materials mapped all same, a diffuse
// UV element by index (not written). Layer 1: nothing. Layer 2: a diffuse
// UV element by index to direct, a normal-map UV element and vertex colours
// by index (not written).
TEST_F(GeometryRecordFixture, LayerElementsAndLayersOfAMesh)
{
    // The quad uses two points twice, which keeps the two mappings apart: values by control point
    // need two items, values by polygon corner need four.
    VQmtMesh* mesh = MakeMesh(scene, 2, {{0, 1, 1, 0}});
    AttachToNode(scene, mesh);
    mesh->CreateLayer();
    mesh->CreateLayer();
    mesh->CreateLayer();
    VQmtLayer* first = mesh->GetLayer(0);
    VQmtLayer* third = mesh->GetLayer(2);

    VQmtLayerElementNormal* normals = VQmtLayerElementNormal::Create(mesh, "normals");
    normals->SetMappingMode(E::eByVertice);
    normals->GetDirectArray().Add(VQmtVector4(0, 0, 1, 0.5));
    normals->GetDirectArray().Add(VQmtVector4(0, 1, 0, 0.5));
    first->SetNormals(normals);
    VQmtLayerElementMaterial* materials = VQmtLayerElementMaterial::Create(mesh, "materials");
    materials->SetMappingMode(E::eAllSame);
    materials->SetReferenceMode(E::eIndexToDirect);
    // Three indices are supplied on purpose, although the mapping is all same; only the leading 1
    // may reach the record.
    for (int index : {1, 0, 0})
        materials->GetIndexArray().Add(index);
    first->SetMaterials(materials);
    // This element sits in an earlier layer than the written UV element, so it would push that
    // element's number to 1 if elements left out were counted.
    VQmtLayerElementUV* hidden = VQmtLayerElementUV::Create(mesh, "hidden");
    hidden->SetReferenceMode(E::eIndex);
    first->SetUVs(hidden);

    VQmtLayerElementUV* uvs = VQmtLayerElementUV::Create(mesh, "uvs");
    uvs->SetMappingMode(E::eByPolygonVertex);
    uvs->SetReferenceMode(E::eIndexToDirect);
    uvs->GetDirectArray().Add(VQmtVector2(0.25, 0.5));
    uvs->GetDirectArray().Add(VQmtVector2(0.75, 1.0));
    for (int index : {0, 1, 1, 0})
        uvs->GetIndexArray().Add(index);
    third->SetUVs(uvs);
    VQmtLayerElementUV* bumps = VQmtLayerElementUV::Create(mesh, "bumps");
    third->SetUVs(bumps, E::eNormalMapTextures);
    VQmtLayerElementVertexColor* colors = VQmtLayerElementVertexColor::Create(mesh, "colors");
    colors->SetReferenceMode(E::eIndex);
    third->SetVertexColors(colors);

    Write([&](VQmtWriterQmt6& writer) { writer.WriteVQmtMesh(mesh); });

    ReadRecord header;
    // Opened by hand and not with Enter, because the element's number stands before the block and
    // has to be read first.
    ASSERT_TRUE(in.FieldReadBegin("LayerElementNormal"));
    EXPECT_EQ(in.FieldReadI(), 0);
    ASSERT_TRUE(in.FieldReadBlockBegin());
    EXPECT_EQ(Next("Version").mNumbers, Numbers{101});
    EXPECT_EQ(Next("Name").mWords, std::vector<std::string>{"normals"});
    EXPECT_EQ(Next("MappingInformationType").mWords, std::vector<std::string>{"ByVertice"});
    EXPECT_EQ(Next("ReferenceInformationType").mWords, std::vector<std::string>{"Direct"});
    // Two normals give six numbers: the w of 0.5 set on each of them is dropped.
    EXPECT_EQ(Next("Normals").mNumbers, (Numbers{0, 0, 1, 0, 1, 0}));
    EXPECT_FALSE(Next("NormalsIndex").mFound);
    Leave();

    ASSERT_TRUE(Enter("LayerElementUV"));
    EXPECT_EQ(Next("Name").mWords, std::vector<std::string>{"uvs"});
    EXPECT_EQ(Next("UV").mNumbers, (Numbers{0.25, 0.5, 0.75, 1.0}));
    EXPECT_EQ(Next("UVIndex").mNumbers, (Numbers{0, 1, 1, 0}));
    Leave();
    EXPECT_FALSE(Next("LayerElementUV").mFound) << "the UV element by index is not written";
    // The failed search above has gone past the UV record, so the position is reset before the
    // record's number is read. Its layer has index 2, but the number is 0.
    in.FieldReadResetPosition();
    EXPECT_EQ(Next("LayerElementUV").mNumbers, Numbers{0}) << "UV numbers count the written elements only";
    EXPECT_FALSE(Next("LayerElementColor").mFound);

    ASSERT_TRUE(Enter("LayerElementMaterial"));
    EXPECT_EQ(Next("MappingInformationType").mWords, std::vector<std::string>{"AllSame"});
    EXPECT_EQ(Next("ReferenceInformationType").mWords, std::vector<std::string>{"IndexToDirect"});
    EXPECT_EQ(Next("Materials").mNumbers, Numbers{1}) << "mapped all same: the first index only";
    Leave();

    // Layers 0 and 2 hold elements and are written as "Layer" 0 and 1.
    const std::vector<std::vector<std::pair<std::string, int>>> expected = {
        {{"LayerElementNormal", 0}, {"LayerElementMaterial", 0}, {"LayerElementUV", 0}},
        {{"LayerElementUV", 0}, {"LayerElementNormalMapUV", 0}, {"LayerElementColor", 0}},
    };
    // A layer also lists elements that have no record of their own: the UV element by index in the
    // first one and the vertex colours in the second, both with number 0. The empty layer between
    // them is left out, which is why the third layer of the mesh is read as number 1.
    for (size_t layer = 0; layer < expected.size(); ++layer) {
        ASSERT_TRUE(in.FieldReadBegin("Layer"));
        EXPECT_EQ(in.FieldReadI(), static_cast<int>(layer));
        ASSERT_TRUE(in.FieldReadBlockBegin());
        EXPECT_EQ(Next("Version").mNumbers, Numbers{100});
        std::vector<std::pair<std::string, int>> listed;
        // Ends when the block holds no further "LayerElement". The at(0) calls inside throw when a
        // record is missing, so an incomplete entry fails the test instead of being read out of
        // range.
        while (Enter("LayerElement")) {
            const std::string type = Next("Type").mWords.at(0);
            listed.emplace_back(type, static_cast<int>(Next("TypedIndex").mNumbers.at(0)));
            Leave();
        }
        EXPECT_EQ(listed, expected[layer]);
        Leave();
    }
    EXPECT_FALSE(Next("Layer").mFound);
}

// The items of a layer element array are written whatever lock its caller
// holds, except under a write lock, which keeps them out as a read one by
// one would; the array is left with the lock and status those reads leave.
TEST_F(GeometryRecordFixture, LayerElementItemsUnderTheLocksOfTheirArray)
{
    using A = VQmtLayerElementArray;
    struct Case
    {
        const char* mHeld;
        A::ELockMode mMode; // eReadWriteLock stands for none here
        Numbers mNormals;
        int mStatus;
    };
    const Case cases[] = {
        {"none", A::eReadWriteLock, Numbers{0, 0, 1, 0, 1, 0, 1, 0, 0}, A::eSuccess},
        {"a read lock", A::eReadLock, Numbers{0, 0, 1, 0, 1, 0, 1, 0, 0}, A::eSuccess},
        {"a write lock", A::eWriteLock, Numbers{}, A::eWriteLocked},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mHeld);
        VQmtMesh* mesh = MakeMesh(scene, 2, {{0, 1, 1, 0}});
        AttachToNode(scene, mesh);
        mesh->CreateLayer();
        // Three normals are added for a mesh of two control points. All nine numbers are expected,
        // so the array is written whole and not cut to the number of points.
        VQmtLayerElementNormal* normals = VQmtLayerElementNormal::Create(mesh, "normals");
        normals->SetMappingMode(E::eByVertice);
        VQmtLayerElementArrayTemplate<VQmtVector4>& direct = normals->GetDirectArray();
        for (const VQmtVector4& normal : {VQmtVector4(0, 0, 1, 0), VQmtVector4(0, 1, 0, 0), VQmtVector4(1, 0, 0, 0)})
            direct.Add(normal);
        mesh->GetLayer(0)->SetNormals(normals);

        // Keeps the pointer the write lock hands out, which is needed again to release that same
        // lock.
        VQmtVector4* held = nullptr;
        if (c.mMode == A::eReadLock)
            EXPECT_EQ(direct.ReadLock(), 1);
        else if (c.mMode == A::eWriteLock)
            held = direct.GetLocked(A::eWriteLock);
        Write([&](VQmtWriterQmt6& writer) { writer.WriteVQmtMesh(mesh); });
        // Read before the caller's lock is given back, so that it shows the status left by the
        // writer and not one left by the unlocking.
        EXPECT_EQ(direct.GetStatus(), c.mStatus);
        if (c.mMode == A::eReadLock)
            EXPECT_EQ(direct.ReadUnlock(), 0) << "the caller's lock is the only one left";
        else if (c.mMode == A::eWriteLock)
            direct.Release(&held);

        // The element's block is expected under a write lock too; only its normals come out
        // without numbers.
        ASSERT_TRUE(Enter("LayerElementNormal"));
        EXPECT_EQ(Next("Normals").mNumbers, c.mNormals);
        Leave();
        mesh->Destroy();
    }
}

TEST_F(GeometryRecordFixture, MaterialsOfAGeometryWithoutNodeAreNotWritten)
{
    VQmtMesh* mesh = MakeMesh(scene, 3, {{0, 1, 2}});
    // The mesh is deliberately not attached to a node; that is the only reason its material
    // element gets no record here.
    mesh->InitMaterialIndices(E::eByPolygon);
    Write([&](VQmtWriterQmt6& writer) { writer.WriteVQmtMesh(mesh); });
    EXPECT_FALSE(Next("LayerElementMaterial").mFound);
    // The layer list is built independently of the element records, so a reader can meet an entry
    // whose element does not exist in the file.
    ASSERT_TRUE(Enter("Layer"));
    ASSERT_TRUE(Enter("LayerElement"));
    EXPECT_EQ(Next("Type").mWords, std::vector<std::string>{"LayerElementMaterial"});
    EXPECT_EQ(Next("TypedIndex").mNumbers, Numbers{0}) << "listed although not written";
}

// The two older export versions store smoothing by edge, the newer one keeps the values by
// polygon. For the older ones the writer has to convert, and it must do so without touching the
// mesh: its element stays by polygon and its edge array stays unbuilt.
TEST_F(GeometryRecordFixture, SmoothingFollowsTheExportVersion)
{
    struct Case
    {
        const char* mVersion;
        int mRecordVersion;
        const char* mMapping;
        bool mPolygonValues;
    };
    const Case cases[] = {
        {"QMT200611", 101, "ByEdge", false},
        {"QMT200602_PL75", 101, "ByEdge", false},
        {"QMT200900", 102, "ByPolygon", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mVersion);
        VQmtMesh* mesh = MakeMesh(scene, 4, {{0, 1, 2}, {2, 1, 3}});
        mesh->CreateLayer();
        VQmtLayerElementSmoothing* smoothing = VQmtLayerElementSmoothing::Create(mesh, "smooth");
        smoothing->SetMappingMode(E::eByPolygon);
        smoothing->GetDirectArray().Add(0);
        smoothing->GetDirectArray().Add(5);
        mesh->GetLayer(0)->SetSmoothing(smoothing);
        Write([&](VQmtWriterQmt6& writer) { writer.WriteVQmtMesh(mesh); }, c.mVersion);
        ASSERT_TRUE(Enter("LayerElementSmoothing"));
        EXPECT_EQ(Next("Version").mNumbers, Numbers{static_cast<double>(c.mRecordVersion)});
        Next("Name");
        EXPECT_EQ(Next("MappingInformationType").mWords, std::vector<std::string>{c.mMapping});
        const Numbers values = Next("Smoothing").mNumbers;
        if (c.mPolygonValues) {
            EXPECT_EQ(values, (Numbers{0, 5}));
        } else {
            // The two triangles share the edge between points 1 and 2, so there are 3 + 3 - 1 = 5
            // edges. The values become plain flags, so the group value 5 must not show up among
            // them.
            EXPECT_EQ(values.size(), 5u) << "one value per edge of the two triangles";
            for (double value : values)
                EXPECT_TRUE(value == 0 || value == 1) << value;
        }
        // The mesh is left as it was.
        EXPECT_EQ(smoothing->GetMappingMode(), E::eByPolygon);
        // A conversion done in place would leave five edge values here instead of the two polygon
        // values.
        EXPECT_EQ(smoothing->GetDirectArray().GetCount(), 2);
        EXPECT_EQ(smoothing->GetDirectArray().GetAt(1), 5);
        // Edges are needed to find the five values, but the mesh had none before the write and
        // must have none after it.
        EXPECT_EQ(mesh->GetMeshEdgeCount(), 0);
        mesh->Destroy();
    }
}

TEST_F(GeometryRecordFixture, UserDataColumnsByTheirType)
{
    VQmtMesh* mesh = MakeMesh(scene, 2, {});
    mesh->CreateLayer();
    VArrayTemplate<VQmtDataType> types;
    VArrayTemplate<const char*> names;
    // Types and names are parallel lists: column i takes its type from one and its name from the
    // other, so both need the same length and order.
    for (const VQmtDataType& type : {DTBool, DTInteger, DTFloat, DTDouble})
        types.Add(type);
    for (const char* name : {"flag", "count", "weight", "length"})
        names.Add(name);
    VQmtLayerElementUserData* data = VQmtLayerElementUserData::Create(mesh, "data", 7, types, names);
    data->SetMappingMode(E::eByVertice);
    // Each column gets two entries, one per control point, before any is set. Below, one entry per
    // column is given a value and the other is expected to be written as 0.
    for (int column = 0; column < 4; ++column)
        data->GetColumn(column)->SetCount(2);
    data->GetColumn<bool>(0)->SetAt(1, true);
    data->GetColumn<int>(1)->SetAt(0, -3);
    data->GetColumn<float>(2)->SetAt(1, 0.5f);
    data->GetColumn<double>(3)->SetAt(0, 2.25);
    mesh->GetLayer(0)->SetUserData(data);
    Write([&](VQmtWriterQmt6& writer) { writer.WriteVQmtMesh(mesh); });

    ASSERT_TRUE(Enter("LayerElementUserData"));
    EXPECT_EQ(Next("UserDataId").mNumbers, Numbers{7});
    // The second member spells the type of each stored value: booleans are written as integers,
    // "II", while float and double columns keep their own precision as "FF" and "DD".
    const struct
    {
        const char* mName;
        std::string mTypes;
        Numbers mValues;
    } columns[] = {
        {"flag", "II", {0, 1}}, {"count", "II", {-3, 0}}, {"weight", "FF", {0, 0.5}}, {"length", "DD", {2.25, 0}}};
    // The column blocks share one name and are told apart by order alone, which is the order the
    // columns were declared in.
    for (const auto& column : columns) {
        ASSERT_TRUE(Enter("UserDataArray"));
        EXPECT_EQ(Next("UserDataName").mWords, std::vector<std::string>{column.mName});
        const ReadRecord values = Next("UserData");
        EXPECT_EQ(values.mTypes, column.mTypes) << column.mName;
        EXPECT_EQ(values.mNumbers, column.mValues) << column.mName;
        Leave();
    }
    EXPECT_FALSE(Next("UserDataIndex").mFound) << "direct reference";
}

TEST_F(GeometryRecordFixture, TextureIdsNameTheTexturesConnectedToTheNode)
{
    VQmtMesh* mesh = MakeMesh(scene, 3, {{0, 1, 2}, {0, 2, 1}, {1, 2, 0}});
    VQmtNode* node = AttachToNode(scene, mesh);
    VQmtTexture* textures[3];
    // The order of connecting fixes the ids: texture i becomes position i among the node's
    // textures.
    for (int i = 0; i < 3; ++i) {
        textures[i] = VQmtTexture::Create(scene, ("texture" + std::to_string(i)).c_str());
        ASSERT_TRUE(node->GetRootProperty().ConnectSrcObject(textures[i]));
    }
    mesh->CreateLayer();
    mesh->CreateLayer();
    VQmtLayerElementTexture* diffuse = VQmtLayerElementTexture::Create(mesh, "diffuse");
    diffuse->SetMappingMode(E::eByPolygon);
    diffuse->SetReferenceMode(E::eIndexToDirect);
    diffuse->SetBlendMode(VQmtLayerElementTexture::eAdd);
    diffuse->SetAlpha(0.5);
    // Listed in another order than they were connected in, so that an index and the id it leads to
    // differ. Index 0 reaches texture 2 and gives id 2, index 1 reaches texture 0 and gives id 0,
    // and -1 stays -1 for a polygon without a texture.
    diffuse->GetDirectArray().Add(textures[2]);
    diffuse->GetDirectArray().Add(textures[0]);
    for (int index : {0, 1, -1})
        diffuse->GetIndexArray().Add(index);
    // Placed in layer 1 while layer 0 has no diffuse textures, so the element's number, 0, differs
    // from the index of its layer.
    mesh->GetLayer(1)->SetTextures(E::eDiffuseTextures, diffuse);
    VQmtLayerElementTexture* emissive = VQmtLayerElementTexture::Create(mesh, "emissive");
    emissive->SetReferenceMode(E::eIndex);
    // Entry 4 lies beyond the three connected textures. It must still be written as 4, since
    // entries used by index are not looked up among the node's textures.
    for (int index : {4, 1})
        emissive->GetIndexArray().Add(index);
    mesh->GetLayer(0)->SetTextures(E::eEmissiveTextures, emissive);
    Write([&](VQmtWriterQmt6& writer) { writer.WriteVQmtMesh(mesh); });

    ASSERT_TRUE(in.FieldReadBegin("LayerElementTexture"));
    EXPECT_EQ(in.FieldReadI(), 0) << "rank among the layers holding a diffuse texture element";
    ASSERT_TRUE(in.FieldReadBlockBegin());
    EXPECT_EQ(Next("BlendMode").mWords, std::vector<std::string>{"Add"});
    EXPECT_EQ(Next("TextureAlpha").mNumbers, Numbers{0.5});
    EXPECT_EQ(Next("TextureId").mNumbers, (Numbers{2, 0, -1})) << "positions among the node's textures";
    Leave();
    ASSERT_TRUE(Enter("LayerElementEmissive_Textures"));
    // No blend mode was set on this element, so the word comes from its default.
    EXPECT_EQ(Next("BlendMode").mWords, std::vector<std::string>{"Translucent"});
    EXPECT_EQ(Next("TextureId").mNumbers, (Numbers{4, 1})) << "by index: the entries as they are";
    Leave();
}

TEST_F(GeometryRecordFixture, AllGeometriesWritesTheStorableOnesAsObjects)
{
    VQmtMesh* mesh = MakeMesh(scene, 3, {{0, 1, 2}});
    AttachToNode(scene, mesh);
    VQmtNurbsCurve* curve = VQmtNurbsCurve::Create(scene, "curve");
    curve->SetOrder(2);
    curve->InitControlPoints(2, VQmtNurbsCurve::eOPEN);
    int looked = 0;
    Write([&](VQmtWriterQmt6& writer) { looked = writer.WriteAllGeometries(*scene); });
    // The result counts both geometries that were examined, although only the curve becomes an
    // object.
    EXPECT_EQ(looked, 2);
    ASSERT_TRUE(in.FieldReadBegin("Geometry"));
    // Searches for the name inside the string, so the object's name may carry other text around it
    // in the file.
    EXPECT_NE(std::string(in.FieldReadC()).find("curve"), std::string::npos);
    ASSERT_TRUE(in.FieldReadBlockBegin());
    EXPECT_EQ(Next("Type").mWords, std::vector<std::string>{"NurbsCurve"});
    Leave();
    EXPECT_FALSE(Next("Geometry").mFound) << "a mesh is written inside its node";
}

// ---- Parametric kinds ------------------------------------------------------------------------

TEST_F(GeometryRecordFixture, NurbsSurfacesKeepTheirWeights)
{
    VQmtNurb* nurb = VQmtNurb::Create(scene, "nurb");
    nurb->SetOrder(2, 2);
    nurb->InitControlPoints(2, VQmtNurb::eOpen, 2, VQmtNurb::ePeriodic);
    VQmtNurbsSurface* surface = VQmtNurbsSurface::Create(scene, "surface");
    surface->SetOrder(2, 2);
    surface->InitControlPoints(2, VQmtNurbsSurface::eCLOSED, 2, VQmtNurbsSurface::eOPEN);
    for (int i = 0; i < 4; ++i) {
        // A weight other than 1 makes it visible whether the fourth component is really written.
        VQmtVector4 point(i, 0, 0, 0.5);
        nurb->SetControlPointAt(point, i);
        surface->SetControlPointAt(point, i);
    }
    for (VQmtGeometry* geometry : std::vector<VQmtGeometry*>{nurb, surface}) {
        SCOPED_TRACE(geometry->GetName());
        Write([&](VQmtWriterQmt6& writer) { writer.WriteGeometryRecords(geometry); });
        const bool legacy = geometry == nurb;
        EXPECT_EQ(Next(legacy ? "NurbVersion" : "NurbsSurfaceVersion").mNumbers, Numbers{legacy ? 200.0 : 100.0});
        EXPECT_EQ(Next(legacy ? "NurbOrder" : "NurbsSurfaceOrder").mNumbers, (Numbers{2, 2}));
        EXPECT_EQ(Next("Dimensions").mNumbers, (Numbers{2, 2}));
        EXPECT_EQ(Next("Form").mWords, legacy ? (std::vector<std::string>{"Open", "Periodic"})
                                              : (std::vector<std::string>{"Closed", "Open"}));
        const ReadRecord points = Next("Points");
        // Four points with x, y, z and weight give 16 numbers; the weights are at positions 3, 7,
        // 11 and 15. A shorter record must stop the test before the loop reads those positions.
        ASSERT_EQ(points.mNumbers.size(), 16u);
        for (size_t w = 3; w < 16; w += 4)
            EXPECT_EQ(points.mNumbers[w], 0.5) << "weight " << w / 4;
        EXPECT_EQ(Next("KnotVectorU").mNumbers.size(),
                  static_cast<size_t>(legacy ? nurb->GetUKnotCount() : surface->GetUKnotCount()));
        EXPECT_EQ(Next("MultiplicityU").mFound, legacy);
        EXPECT_EQ(Next("GeometryVersion").mNumbers, Numbers{124});
        EXPECT_EQ(Next("FlipNormals").mFound, !legacy);
    }
}

TEST_F(GeometryRecordFixture, FlippedSurfaceIsWrittenFromACopy)
{
    VQmtNurbsSurface* surface = VQmtNurbsSurface::Create(scene, "surface");
    surface->SetOrder(2, 2);
    // Different counts in u and v make the flip visible: 2 by 3 is written as 3 by 2.
    surface->InitControlPoints(2, VQmtNurbsSurface::eOPEN, 3, VQmtNurbsSurface::eOPEN);
    surface->SetApplyFlipUV(true);
    Write([&](VQmtWriterQmt6& writer) { writer.WriteVQmtNurbsSurface(surface); });
    EXPECT_EQ(Next("Dimensions").mNumbers, (Numbers{3, 2}));
    // Flipping the surface in place would leave 3 here. The flag is checked as well, because the
    // surface must still ask for the flip at its next write.
    EXPECT_EQ(surface->GetUCount(), 2) << "the surface itself stays unflipped";
    EXPECT_TRUE(surface->GetApplyFlipUV());
}

TEST_F(GeometryRecordFixture, PatchTypeWordsAndFlags)
{
    VQmtPatch* patch = VQmtPatch::Create(scene, "patch");
    // The cast makes a value that matches no patch type with a word. The record then holds just
    // the v direction's word, so a reader cannot count on two.
    patch->InitControlPoints(2, static_cast<VQmtPatch::EPatchType>(7), 2, VQmtPatch::eBSpline);
    patch->SetClosed(true, false);
    patch->SetUCapped(false, true);
    Write([&](VQmtWriterQmt6& writer) { writer.WriteVQmtPatch(patch); });
    EXPECT_EQ(Next("PatchType").mWords, std::vector<std::string>{"BSpline"}) << "no word for an unknown type";
    // The two flags of each pair are set to opposite values, and the pairs to opposite orders, so
    // swapped directions or swapped records would show.
    EXPECT_EQ(Next("Closed").mNumbers, (Numbers{1, 0}));
    EXPECT_EQ(Next("UCapped").mNumbers, (Numbers{0, 1}));
    const ReadRecord points = Next("Points");
    // Two by two points with three numbers each; unlike the surfaces above, a patch stores no
    // weight.
    EXPECT_EQ(points.mNumbers.size(), 12u) << "x, y and z only";
}

TEST_F(GeometryRecordFixture, CurveTrimmedSurfaceAndBoundary)
{
    VQmtNurbsCurve* curve = VQmtNurbsCurve::Create(scene, "curve");
    curve->SetOrder(2);
    curve->InitControlPoints(2, VQmtNurbsCurve::ePERIODIC);
    // The weight differs from 1 to show that x, y and z are written as set, 1, 2, 3, and are not
    // multiplied by it.
    VQmtVector4 weighted(1, 2, 3, 2.0);
    curve->SetControlPointAt(weighted, 1);
    Write([&](VQmtWriterQmt6& writer) { writer.WriteVQmtNurbsCurve(curve); });
    EXPECT_EQ(Next("GeometryVersion").mNumbers, Numbers{124}) << "the curve's block comes first";
    EXPECT_EQ(Next("Type").mWords, std::vector<std::string>{"NurbsCurve"});
    EXPECT_EQ(Next("Form").mWords, std::vector<std::string>{"Periodic"});
    EXPECT_EQ(Next("Rational").mNumbers, Numbers{1});
    const Numbers points = Next("Points").mNumbers;
    ASSERT_EQ(points.size(), 8u);
    // Skips the first point, whose coordinates were not set, and compares only the four numbers of
    // the second.
    EXPECT_EQ(Numbers(points.begin() + 4, points.end()), (Numbers{1, 2, 3, 2}));
    EXPECT_EQ(Next("KnotVector").mNumbers.size(), static_cast<size_t>(curve->GetKnotCount()));

    // A boundary without curves, and a trimmed surface whose boundary has
    // none, write nothing.
    VQmtBoundary* boundary = VQmtBoundary::Create(scene, "boundary");
    VQmtTrimNurbsSurface* trimmed = VQmtTrimNurbsSurface::Create(scene, "trimmed");
    VQmtNurbsSurface* surface = VQmtNurbsSurface::Create(scene, "surface");
    trimmed->SetNurbsSurface(surface);
    trimmed->AddBoundary(boundary);
    // Starting at -1 means a 0 found later was really returned by the writer. Both calls run in
    // one Write, so a single lookup shows that neither left a version record.
    int results[2] = {-1, -1};
    Write([&](VQmtWriterQmt6& writer) {
        results[0] = writer.WriteVQmtBoundary(boundary);
        results[1] = writer.WriteVQmtTrimNurbsSurface(trimmed);
    });
    EXPECT_EQ(results[0], 0);
    EXPECT_EQ(results[1], 0);
    EXPECT_FALSE(Next("GeometryVersion").mFound);

    // The boundary is already part of the trimmed surface, so this one curve makes both of them
    // writable.
    boundary->AddCurve(curve);
    trimmed->SetFlipNormals(true);
    trimmed->AddShape(VQmtShape::Create(scene, "shape"), "shape");
    Write([&](VQmtWriterQmt6& writer) {
        results[0] = writer.WriteVQmtTrimNurbsSurface(trimmed);
        results[1] = writer.WriteVQmtBoundary(boundary);
    });
    EXPECT_EQ(results[0], 1);
    EXPECT_EQ(results[1], 1);
    EXPECT_EQ(Next("TrimmedNurbVersion").mNumbers, Numbers{100});
    EXPECT_EQ(Next("Type").mWords, std::vector<std::string>{"TrimNurbsSurface"});
    EXPECT_EQ(Next("FlipNormals").mNumbers, Numbers{1});
    // The second lookup of "Type" reaches the boundary's record, because the trimmed surface was
    // written first. Swapping the two writer calls above would break these checks.
    EXPECT_EQ(Next("Type").mWords, std::vector<std::string>{"Boundary"});
    EXPECT_EQ(Next("BoundaryVersion").mNumbers, Numbers{100});
    // Either property record name is accepted. The second lookup happens only if the first finds
    // nothing.
    EXPECT_TRUE(Next("Properties70").mFound || Next("Properties60").mFound);
    // Without the reset the search would cover only what follows the properties, and a shape
    // written with the trimmed surface, earlier on, would be missed.
    in.FieldReadResetPosition();
    EXPECT_FALSE(Next("Shape").mFound) << "a trimmed surface writes no shape";
}

// ---- Shapes --------------------------------------------------------------------------------

TEST_F(GeometryRecordFixture, ShapeDifferences)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case
    {
        const char* mName;
        std::vector<VQmtVector4> mShapePoints; // the mesh's points are (i, 2i, 3i, 1)
        double mPivotScale;
        Numbers mIndexes;
        Numbers mVertices;
    };
    const Case cases[] = {
        {"equal", {{0, 0, 0, 1}, {1, 2, 3, 1}, {2, 4, 6, 1}}, 1, {0}, {0, 0, 0}},
        {"w only", {{0, 0, 0, 7}, {1, 2, 3, 7}, {2, 4, 6, 7}}, 1, {0}, {0, 0, 0}},
        {"other count", {{5, 5, 5, 1}}, 1, {0}, {0, 0, 0}},
        {"one up, scaled pivot", {{0, 0, 0, 1}, {1, 2, 4, 1}, {2, 4, 6, 1}}, 2, {1}, {0, 0, 2}},
        {"two moved", {{1, 0, 0, 1}, {1, 2, 3, 1}, {2, 5, 6, 1}}, 1, {0, 2}, {1, 0, 0, 0, 1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mName);
        VQmtMesh* mesh = MakeMesh(scene, 3, {{0, 1, 2}});
        VQmtXMatrix pivot;
        pivot.SetS(VQmtVector4(c.mPivotScale, c.mPivotScale, c.mPivotScale));
        mesh->SetPivot(pivot);
        VQmtShape* shape = VQmtShape::Create(scene, "shape");
        shape->InitControlPoints(static_cast<int>(c.mShapePoints.size()));
        for (size_t i = 0; i < c.mShapePoints.size(); ++i)
            shape->SetControlPointAt(const_cast<VQmtVector4&>(c.mShapePoints[i]), static_cast<int>(i));
        Write([&](VQmtWriterQmt6& writer) { writer.WriteVQmtShape(shape, "target", mesh); });
        ASSERT_TRUE(in.FieldReadBegin("Shape"));
        // The record carries the name passed to the writer, not the shape's own name.
        EXPECT_STREQ(in.FieldReadC(), "target");
        ASSERT_TRUE(in.FieldReadBlockBegin());
        EXPECT_EQ(Next("Indexes").mNumbers, c.mIndexes);
        EXPECT_EQ(Next("Vertices").mNumbers, c.mVertices);
        // Normals run parallel to the indices, three numbers for each, even when neither geometry
        // has any.
        EXPECT_EQ(Next("Normals").mNumbers, Numbers(c.mIndexes.size() * 3, 0.0)) << "no normals: zeros";
        Leave();
        shape->Destroy();
        mesh->Destroy();
    }

    // A NaN counts as a difference.
    const VQmtVector4 base[2] = {{0, 0, 0, 1}, {1, 1, 1, 1}};
    const VQmtVector4 moved[2] = {{0, 0, 0, 1}, {1, nan, 1, 1}};
    std::vector<int> indexes;
    // Every ordered comparison with NaN is false, so a test of the form "difference greater than a
    // limit" would miss this point. The function is static and is called directly, without a scene
    // or a file.
    VQmtWriterQmt6::FindShapeValidIndices(base, moved, 2, indexes);
    EXPECT_EQ(indexes, std::vector<int>{1});
}

// Normal offsets are written only for points the shape moves, here point 1. By control point it
// takes item 1, giving z = 1. By corner it is corner 1 of the triangle, whose index 3 leads to
// item 3, giving z = 3. Normals by polygon cannot be tied to a point and give zeros.
TEST_F(GeometryRecordFixture, ShapeNormalDifferencesLeaveTheShapesNormals)
{
    struct Case
    {
        const char* mName;
        E::EMappingMode mMapping;
        bool mIndexed;
        Numbers mNormals; // of point 1, the one the shape moves
    };
    const Case cases[] = {
        {"by control point", E::eByVertice, false, {0, 0, 1}},
        {"by corner through indices", E::eByPolygonVertex, true, {0, 0, 3}},
        {"by polygon", E::eByPolygon, false, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mName);
        VQmtMesh* mesh = MakeMesh(scene, 3, {{0, 1, 2}});
        VQmtShape* shape = VQmtShape::Create(scene, "shape");
        shape->InitControlPoints(3);
        for (int i = 0; i < 3; ++i) {
            VQmtVector4 point = mesh->GetControlPoints()[i];
            // Raising only point 1 limits the record to one index, so exactly one normal offset is
            // expected.
            point[2] += i == 1 ? 1.0 : 0.0;
            shape->SetControlPointAt(point, i);
        }
        // Mesh and shape get elements of the same mapping, reference mode and indices, so the
        // offsets come from the items alone.
        for (VQmtGeometryBase* owner : std::vector<VQmtGeometryBase*>{mesh, shape}) {
            owner->CreateLayer();
            VQmtLayerElementNormal* normals = VQmtLayerElementNormal::Create(owner, "");
            normals->SetMappingMode(c.mMapping);
            normals->SetReferenceMode(c.mIndexed ? E::eIndexToDirect : E::eDirect);
            // Items 0 to 3; the shape's differ by (0, 0, item) from the mesh's.
            for (int item = 0; item < 4; ++item)
                normals->GetDirectArray().Add(VQmtVector4(1, 0, owner == shape ? item : 0, 0));
            if (c.mIndexed) {
                for (int index : {0, 3, 1})
                    normals->GetIndexArray().Add(index);
            }
            owner->GetLayer(0)->SetNormals(normals);
        }
        Write([&](VQmtWriterQmt6& writer) { writer.WriteVQmtShape(shape, "target", mesh); });
        ASSERT_TRUE(Enter("Shape"));
        EXPECT_EQ(Next("Indexes").mNumbers, Numbers{1});
        EXPECT_EQ(Next("Normals").mNumbers, c.mNormals);
        Leave();
        EXPECT_EQ(shape->GetLayer(0)->GetNormals()->GetDirectArray().GetAt(3)[2], 3.0)
            << "the shape keeps its own normals";
        shape->Destroy();
        mesh->Destroy();
    }
}

// ---- Weighted maps -------------------------------------------------------------------------

TEST_F(GeometryRecordFixture, WeightedMapRecordsSkipSourcesWithoutRelations)
{
    VQmtGeometryWeightedMap* map = VQmtGeometryWeightedMap::Create(scene, "map");
    VQmtWeightedMapping* mapping = new VQmtWeightedMapping(3, 4);
    mapping->Add(0, 3, 0.25);
    mapping->Add(2, 1, 0.5);
    mapping->Add(2, 0, 1.0);
    // SetValues hands back the mapping held before, which the caller has to delete; the new one
    // stays with the map and must not be deleted here. Deleting a null pointer does nothing, so a
    // map without an earlier mapping needs no check.
    delete map->SetValues(mapping);
    int sources = -1;
    Write([&](VQmtWriterQmt6& writer) { sources = writer.WriteVQmtGeometryWeightedMap(map); });
    EXPECT_EQ(sources, 3);
    EXPECT_EQ(Next("Version").mNumbers, Numbers{100});
    EXPECT_EQ(Next("SourceCount").mNumbers, Numbers{3});
    EXPECT_EQ(Next("DestinationCount").mNumbers, Numbers{4});
    const ReadRecord first = Next("IndexMapping");
    EXPECT_EQ(first.mTypes, "IIID");
    EXPECT_EQ(first.mNumbers, (Numbers{0, 1, 3, 0.25}));
    EXPECT_EQ(Next("IndexMapping").mNumbers, (Numbers{2, 2, 1, 0.5, 0, 1.0}));
    EXPECT_FALSE(Next("IndexMapping").mFound);

    VQmtGeometryWeightedMap* empty = VQmtGeometryWeightedMap::Create(scene, "empty");
    // Leaves the map without a mapping. It is still written, with a source count of 0, and does
    // not count as an error.
    delete empty->SetValues(nullptr);
    Write([&](VQmtWriterQmt6& writer) { sources = writer.WriteVQmtGeometryWeightedMap(empty); });
    EXPECT_EQ(sources, 0);
    EXPECT_EQ(Next("SourceCount").mNumbers, Numbers{0});
}

// A fixture for whole files in place of single records. It needs a name of its own because
// GoogleTest requires the tests of one suite to share one fixture class.
class GeometryWriteTest : public Qmt6WriterFixture
{
};

TEST_F(GeometryWriteTest, WeightedMapsAreObjectsOfTheObjectsSection)
{
    VQmtGeometryWeightedMap* map = VQmtGeometryWeightedMap::Create(scene, "map");
    VQmtWeightedMapping* mapping = new VQmtWeightedMapping(2, 2);
    // Only source 1 has a relation, so the first "IndexMapping" in the file belongs to it and not
    // to source 0.
    mapping->Add(1, 0, 0.75);
    delete map->SetValues(mapping);
    for (VQmtWriterQmt6::EExportMode mode : {VQmtWriterQmt6::eBINARY, VQmtWriterQmt6::eASCII}) {
        // Each mode gets its own file, while the checks below are the same for both: the binary
        // and the text form must read back alike.
        const std::string path = Path(mode == VQmtWriterQmt6::eBINARY ? "map.qmt" : "map_ascii.qmt");
        ASSERT_TRUE(WriteFile(scene, path, mode));
        VQmt file;
        ASSERT_TRUE(Open(file, path));
        ASSERT_TRUE(file.FieldReadBegin("Objects") && file.FieldReadBlockBegin());
        ASSERT_TRUE(file.FieldReadBegin("GeometryWeightedMap"));
        EXPECT_NE(std::string(file.FieldReadC()).find("map"), std::string::npos);
        ASSERT_TRUE(file.FieldReadBlockBegin());
        // The default of -1 tells a missing record from a count that was written.
        EXPECT_EQ(file.FieldReadI("SourceCount", -1), 2);
        ASSERT_TRUE(file.FieldReadBegin("IndexMapping"));
        // The values are read one after another in stored order: source 1, one relation,
        // destination 0 and then its weight. Each read moves on to the next value, so these lines
        // cannot be rearranged.
        EXPECT_EQ(file.FieldReadI(), 1);
        EXPECT_EQ(file.FieldReadI(), 1);
        EXPECT_EQ(file.FieldReadI(), 0);
        EXPECT_DOUBLE_EQ(file.FieldReadD(), 0.75);
    }
}
