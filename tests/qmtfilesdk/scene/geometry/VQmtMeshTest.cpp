/*
 * Drives a polygon mesh through its calls and compares the polygon table, the material, texture
 * and UV elements of layer 0, the edge list and the clones with values worked out by hand. The
 * fixture supplies a manager and one empty mesh, and tests that need more meshes create them from
 * the same manager. Meshes are filled corner by corner or in bulk, and PolygonTable flattens a
 * mesh into one vector so that the two ways can be compared in a single check. Order matters:
 * per-polygon and per-corner indices are stored only after the matching Init call has mapped the
 * element.
 */
#include "scene/geometry/VQmtMesh.h"

#include "MeshTestSupport.h"
#include "scene/geometry/VQmtLayer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <vector>

namespace {

typedef VQmtLayerElement E;

// A fatal assertion in SetUp keeps the test body from running, so the tests use mMesh without a
// null check of their own. The tests hold meshes by bare pointer and delete none of them.
class MeshTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mManager.reset(VQmtSdkManager::Create());
        mMesh = VQmtMesh::Create(mManager.get(), "mesh");
        ASSERT_NE(mMesh, nullptr);
    }

    VQmtLayer* Layer0() { return mMesh->GetLayer(0); }

    std::vector<int> Indices(VQmtLayerElementArrayTemplate<int>& array)
    {
        // Copying into a vector lets a test compare length and contents in one go, so an index too
        // many fails as surely as a wrong one.
        std::vector<int> values;
        for (int i = 0; i < array.GetCount(); ++i) {
            values.push_back(array.GetAt(i));
        }
        return values;
    }

    GeometryManagerPtr mManager;
    VQmtMesh* mMesh = nullptr;
};

TEST_F(MeshTest, CubeTableHasContiguousPolygonsAndAnEmptyLayer0)
{
    VQmtMesh* cube = BuildCube(mManager.get());
    ASSERT_EQ(cube->GetPolygonCount(), 6);
    EXPECT_EQ(cube->GetPolygonVertexCount(), 24);
    for (int p = 0; p < 6; ++p) {
        EXPECT_EQ(cube->GetPolygonSize(p), 4);
        EXPECT_EQ(cube->GetPolygonVertexIndex(p), 4 * p);
        EXPECT_EQ(cube->GetPolygonGroup(p), -1);
        for (int c = 0; c < 4; ++c) {
            EXPECT_EQ(cube->GetPolygonVertex(p, c), kCubeFaces[p][c]);
            EXPECT_EQ(cube->GetPolygonVertices()[4 * p + c], kCubeFaces[p][c]);
        }
    }
    EXPECT_FALSE(cube->IsTriangleMesh());
    ASSERT_NE(cube->GetLayer(0), nullptr);
    EXPECT_EQ(cube->GetLayer(0)->GetMaterials(), nullptr);
    EXPECT_EQ(cube->GetLayer(0)->GetDiffuseTextures(), nullptr);
    EXPECT_EQ(cube->GetLayer(0)->GetUVs(), nullptr);

    // Queries outside the polygons.
    EXPECT_EQ(cube->GetPolygonVertexIndex(-1), 0);
    // The cube fills slots 0 to 5, so 6 is the first slot past the end. The start index answers 0
    // there, which is also the true start of polygon 0, while size, group and corner queries
    // answer -1. Only the latter tell a bad polygon from a good one.
    EXPECT_EQ(cube->GetPolygonVertexIndex(6), 0);
    EXPECT_EQ(cube->GetPolygonGroup(6), -1);
    EXPECT_EQ(cube->GetPolygonSize(6), -1);
    EXPECT_EQ(cube->GetPolygonVertex(0, 4), -1);
    EXPECT_EQ(cube->GetPolygonVertex(-1, 0), -1);
    // The fixture's mesh has no polygons: its corner pointer is null, and the triangle test holds
    // because there is no polygon to break it.
    EXPECT_EQ(mMesh->GetPolygonVertices(), nullptr);
    EXPECT_TRUE(mMesh->IsTriangleMesh());
}

// The polygon table and layer 0's per-polygon indices of a mesh, to compare
// meshes built in different ways.
std::vector<int> PolygonTable(VQmtMesh* mesh)
{
    // A polygon adds its start, size and group, then its corners. One that starts at 1 with
    // corners 0, 1, 2, 3 and no group adds 1, 4, -1, 0, 1, 2, 3.
    std::vector<int> table;
    for (int p = 0; p < mesh->GetPolygonCount(); ++p) {
        table.push_back(mesh->GetPolygonVertexIndex(p));
        table.push_back(mesh->GetPolygonSize(p));
        table.push_back(mesh->GetPolygonGroup(p));
        for (int c = 0; c < mesh->GetPolygonSize(p); ++c) {
            table.push_back(mesh->GetPolygonVertex(p, c));
        }
    }
    // The marker separates polygon entries from material indices, so a surplus in one part cannot
    // pass for a missing entry in the other.
    table.push_back(-100);
    VQmtLayerElementArrayTemplate<int>* indices = nullptr;
    if (mesh->GetMaterialIndices(&indices)) {
        for (int i = 0; i < indices->GetCount(); ++i) {
            table.push_back(indices->GetAt(i));
        }
    }
    table.push_back(mesh->GetLayerCount());
    return table;
}

TEST_F(MeshTest, AddPolygonsBuildsWhatOneCornerAtATimeBuilds)
{
    // The ten points split into 4 + 3 + 0 + 3 corners. The polygon already in each mesh holds one
    // corner, so 1, 5, 8 and 8 corners come before the four new ones. The empty polygon still
    // counts as a polygon.
    const int points[] = {0, 1, 2, 3, 4, 5, 6, 7, 1, 2};
    const int sizes[] = {4, 3, 0, 3};
    // The plain round leaves the material element unmapped, as BeginPolygon(2) made it. The
    // prepared round maps it by polygon, so the bulk call must also extend the index array.
    for (const bool prepared : {false, true}) {
        VQmtMesh* single = VQmtMesh::Create(mManager.get(), "single");
        VQmtMesh* bulk = VQmtMesh::Create(mManager.get(), "bulk");
        for (VQmtMesh* mesh : {single, bulk}) {
            mesh->InitControlPoints(8);
            // A polygon already there; with per-polygon materials each new
            // polygon stores -1.
            mesh->BeginPolygon(2);
            mesh->AddPolygon(7);
            if (prepared) {
                mesh->InitMaterialIndices(E::eByPolygon);
            }
        }
        // This counter runs on across polygons, since points is one flat list that sizes cuts into
        // pieces.
        int corner = 0;
        for (int size : sizes) {
            single->BeginPolygon();
            for (int k = 0; k < size; ++k) {
                single->AddPolygon(points[corner++]);
            }
            single->EndPolygon();
        }
        ASSERT_TRUE(bulk->AddPolygons(sizes, 4, points));
        EXPECT_EQ(PolygonTable(bulk), PolygonTable(single)) << (prepared ? "prepared" : "plain");
    }
}

// Polygons added in bulk into blocks that earlier arrays gave back holding
// other values build what one corner at a time builds.
TEST_F(MeshTest, AddPolygonsIntoReusedBlocksBuildsWhatOneCornerAtATimeBuilds)
{
    // Enough quads for both the polygon and the corner lists to take large
    // blocks, which are kept for reuse.
    const int quads = 180000;
    std::vector<int> sizes(static_cast<size_t>(quads), 4);
    std::vector<int> points(static_cast<size_t>(quads) * 4);
    for (size_t i = 0; i < points.size(); ++i) {
        points[i] = static_cast<int>((i * 7) % 1000);
    }
    VQmtMesh* single = VQmtMesh::Create(mManager.get(), "single");
    single->InitControlPoints(1000);
    for (int p = 0, corner = 0; p < quads; ++p) {
        single->BeginPolygon();
        for (int k = 0; k < 4; ++k) {
            single->AddPolygon(points[static_cast<size_t>(corner++)]);
        }
        single->EndPolygon();
    }
    // Blocks kept from building the first mesh go first, so that the bulk mesh meets the blocks
    // filled below. The inner scope must close before that mesh is built, because the arrays give
    // their blocks back when they are destroyed.
    VBaseArrayReleaseKept();
    {
        // Blocks of the very sizes of the bulk mesh's two lists.
        VArrayTemplate<int> polygonSized;
        VArrayTemplate<int> cornerSized;
        ASSERT_TRUE(polygonSized.SetCount(quads * 3));
        ASSERT_TRUE(cornerSized.SetCount(quads * 4));
        // No start, size, group or corner expected here is -5, so an entry the bulk call leaves
        // unwritten shows up in the table comparison.
        std::fill(polygonSized.GetArray(), polygonSized.GetArray() + quads * 3, -5);
        std::fill(cornerSized.GetArray(), cornerSized.GetArray() + quads * 4, -5);
    }
    VQmtMesh* bulk = VQmtMesh::Create(mManager.get(), "bulk");
    bulk->InitControlPoints(1000);
    ASSERT_TRUE(bulk->AddPolygons(sizes.data(), quads, points.data()));
    EXPECT_EQ(PolygonTable(bulk), PolygonTable(single));
    VBaseArrayReleaseKept();
}

TEST_F(MeshTest, AddPolygonsRefusesBadSizesWithoutAddingAnything)
{
    const int points[] = {0, 1, 2};
    // The first size is good and the total is 1, so neither a check of the total nor one made
    // while adding would do: the polygon count must still be 0 afterwards.
    const int negative[] = {2, -1};
    EXPECT_FALSE(mMesh->AddPolygons(negative, 2, points));
    // The sum does not fit an int. Only three points exist, so the refusal has to come before any
    // point is read.
    const int huge[] = {INT_MAX, INT_MAX};
    EXPECT_FALSE(mMesh->AddPolygons(huge, 2, points));
    EXPECT_EQ(mMesh->GetPolygonCount(), 0);
    EXPECT_EQ(mMesh->GetPolygonVertexCount(), 0);
    // With a count of zero no size applies, and adding nothing is a success.
    EXPECT_TRUE(mMesh->AddPolygons(negative, 0, points));
}

TEST_F(MeshTest, BeginPolygonStoresOnlyIntoPreparedElements)
{
    // Unprepared: the first polygon with values makes unmapped elements and
    // stores nothing; later polygons make nothing more.
    mMesh->BeginPolygon(2, 1, 0, true);
    VQmtLayerElementMaterial* materials = Layer0()->GetMaterials();
    VQmtLayerElementTexture* textures = Layer0()->GetDiffuseTextures();
    ASSERT_NE(materials, nullptr);
    ASSERT_NE(textures, nullptr);
    EXPECT_EQ(materials->GetMappingMode(), E::eNoMappingInformation);
    EXPECT_EQ(textures->GetMappingMode(), E::eNoMappingInformation);
    EXPECT_EQ(materials->GetIndexArray().GetCount(), 0);
    mMesh->BeginPolygon(3, 1, 0, true);
    EXPECT_EQ(Layer0()->GetMaterials(), materials);
    EXPECT_EQ(Layer0()->GetDiffuseTextures(), textures);
    EXPECT_EQ(mMesh->GetPolygonGroup(1), 0);

    // Prepared by polygon: every value is stored, -1 included.
    VQmtMesh* prepared = VQmtMesh::Create(mManager.get(), "prepared");
    prepared->InitMaterialIndices(E::eByPolygon);
    prepared->InitTextureIndices(E::eByPolygon, E::eDiffuseTextures);
    // The last argument decides whether the texture index counts. Here it is false, so 7 is
    // dropped and polygon 0 reads 0, while 8 still lands at position 1. The material index 5 is
    // stored either way.
    prepared->BeginPolygon(5, 7, 0, false);
    prepared->BeginPolygon(-1, 8, 0, true);
    VQmtLayerElementArrayTemplate<int>* indices = nullptr;
    ASSERT_TRUE(prepared->GetMaterialIndices(&indices));
    EXPECT_EQ(Indices(*indices), (std::vector<int>{5, -1}));
    ASSERT_TRUE(prepared->GetTextureIndices(&indices, E::eDiffuseTextures));
    EXPECT_EQ(Indices(*indices), (std::vector<int>{0, 8})) << "the first polygon was begun without textures";

    // The extended form stores one value per channel.
    VQmtMesh* channels = VQmtMesh::Create(mManager.get(), "channels");
    channels->InitTextureIndices(E::eByPolygon, E::eBumpTextures);
    channels->InitTextureIndices(E::eByPolygon, E::eEmissiveTextures);
    int values[24];
    // Each entry names its own position, so the expected 100 + channel proves that the channel's
    // enumerator picks the entry directly.
    for (int i = 0; i < 24; ++i) {
        values[i] = 100 + i;
    }
    channels->BeginPolygonExt(4, values);
    ASSERT_TRUE(channels->GetTextureIndices(&indices, E::eBumpTextures));
    EXPECT_EQ(Indices(*indices), (std::vector<int>{100 + E::eBumpTextures}));
    ASSERT_TRUE(channels->GetTextureIndices(&indices, E::eEmissiveTextures));
    EXPECT_EQ(Indices(*indices), (std::vector<int>{100 + E::eEmissiveTextures}));
    EXPECT_EQ(channels->GetPolygonGroup(0), -1);
}

TEST_F(MeshTest, CornerUVIndicesNeedAnIndexedPolygonVertexElement)
{
    mMesh->InitControlPoints(3);
    mMesh->BeginPolygon();
    // The 7 is lost because the UV element is not mapped yet. After the Init call, corner 1 stores
    // its 9 at position 1 and position 0 reads 0. Corner 2 passes -1, which adds no entry, so the
    // array stays at two.
    mMesh->AddPolygon(0, 7);
    VQmtLayerElementUV* uvs = Layer0()->GetUVs();
    ASSERT_NE(uvs, nullptr);
    EXPECT_EQ(uvs->GetMappingMode(), E::eNoMappingInformation);
    EXPECT_EQ(uvs->GetIndexArray().GetCount(), 0);

    mMesh->InitTextureUVIndices(E::eByPolygonVertex, E::eDiffuseTextures);
    mMesh->AddPolygon(1, 9);
    mMesh->AddPolygon(2, -1);
    EXPECT_EQ(Indices(uvs->GetIndexArray()), (std::vector<int>{0, 9}));
    EXPECT_EQ(mMesh->GetTextureUVIndex(0, 1), 9);
    EXPECT_EQ(mMesh->GetTextureUVIndex(0, 2), -1) << "past the index array";
    mMesh->SetTextureUVIndex(0, 2, 4);
    EXPECT_EQ(Indices(uvs->GetIndexArray()), (std::vector<int>{0, 9, 4}));
    // Polygon 0 has corners 0 to 2 and there is no polygon 1, so both writes are ignored. The
    // write to corner 2 before them did extend the array, because that corner exists.
    mMesh->SetTextureUVIndex(0, 3, 5);
    mMesh->SetTextureUVIndex(1, 0, 5);
    EXPECT_EQ(uvs->GetIndexArray().GetCount(), 3) << "corners outside the polygons";

    mMesh->InitTextureUV(2);
    mMesh->AddTextureUV(VQmtVector2(0.5, 0.25));
    // Two entries from InitTextureUV plus one appended make three, which puts the new vector at
    // index 2.
    EXPECT_EQ(mMesh->GetTextureUVCount(), 3);
    VQmtLayerElementArrayTemplate<VQmtVector2>* direct = nullptr;
    ASSERT_TRUE(mMesh->GetTextureUV(&direct));
    EXPECT_EQ(direct->GetAt(2)[0], 0.5);
    EXPECT_FALSE(mMesh->GetTextureUV(nullptr));

    // Another channel gets an element of its own beside the diffuse one.
    mMesh->InitTextureUV(4, E::eEmissiveTextures);
    ASSERT_NE(Layer0()->GetEmissiveUV(), nullptr);
    EXPECT_NE(Layer0()->GetEmissiveUV(), uvs);
    EXPECT_EQ(mMesh->GetTextureUVCount(E::eEmissiveTextures), 4);
    EXPECT_EQ(mMesh->GetTextureUVCount(), 3);
    EXPECT_EQ(mMesh->GetUVLayerCount(), 1);
    EXPECT_EQ(mMesh->GetAllChannelUV(0).GetCount(), 2);
    EXPECT_EQ(mMesh->GetAllChannelUV(1).GetCount(), 0);

    // The index array still holds 9 for this corner. The mapping mode alone turns the answer into
    // -1.
    uvs->SetMappingMode(E::eByVertice);
    EXPECT_EQ(mMesh->GetTextureUVIndex(0, 1), -1) << "not mapped by polygon vertex";
}

TEST_F(MeshTest, InitialisingMaterialIndicesFollowsTheMode)
{
    struct Case
    {
        E::EMappingMode mode;
        int points;
        E::EMappingMode mapping;
        int indices;
    };
    // Five points against two polygons make the index count show which one sized the array. By
    // control point needs points, or the element stays unmapped with no indices. By polygon vertex
    // is turned into one index for the whole mesh.
    const Case cases[] = {
        {E::eByVertice, 0, E::eNoMappingInformation, 0},
        {E::eByVertice, 5, E::eByVertice, 5},
        {E::eByPolygon, 5, E::eByPolygon, 2},
        {E::eByPolygonVertex, 5, E::eAllSame, 1},
    };
    for (const Case& c : cases) {
        VQmtMesh* mesh = VQmtMesh::Create(mManager.get(), "materials");
        mesh->InitControlPoints(c.points);
        mesh->BeginPolygon();
        mesh->BeginPolygon();
        mesh->InitMaterialIndices(c.mode);
        const VQmtLayerElementMaterial* materials = mesh->GetLayer(0)->GetMaterials();
        ASSERT_NE(materials, nullptr);
        EXPECT_EQ(materials->GetMappingMode(), c.mapping) << "mode " << c.mode;
        EXPECT_EQ(materials->GetReferenceMode(), E::eIndexToDirect);
        EXPECT_EQ(materials->GetIndexArray().GetCount(), c.indices) << "mode " << c.mode;
    }
}

TEST_F(MeshTest, CopiesKeepPolygonsAndEdgesButNotTheLegacyDescription)
{
    VQmtMesh* cube = BuildCube(mManager.get());
    cube->BuildMeshEdgeArray();
    // These are set to values other than 0 and false so that the clones' 0 and false prove the
    // fields were left out, not copied.
    cube->mUCount = 4;
    cube->mVClosed = true;
    EXPECT_EQ(cube->Clone(nullptr, static_cast<VQmtObject::ECloneType>(3)), nullptr);
    for (VQmtObject::ECloneType type : {VQmtObject::eReferenceClone, VQmtObject::eFullClone}) {
        VQmtMesh* clone = cube->TypedClone(nullptr, type);
        ASSERT_NE(clone, nullptr);
        ASSERT_EQ(clone->GetPolygonCount(), 6);
        EXPECT_EQ(clone->GetPolygonVertex(5, 3), 4);
        EXPECT_EQ(clone->GetControlPointsCount(), 8);
        ASSERT_EQ(clone->GetMeshEdgeCount(), 12);
        // A cube has 12 edges, so 11 is the last one. The edge array must be built before cloning
        // for the clones to have it.
        EXPECT_EQ(clone->mEdgeArray[11], cube->mEdgeArray[11]);
        EXPECT_EQ(clone->mUCount, 0);
        EXPECT_FALSE(clone->mVClosed);
    }
    cube->Reset();
    EXPECT_EQ(cube->GetPolygonCount(), 0);
    EXPECT_EQ(cube->GetMeshEdgeCount(), 0);
    EXPECT_EQ(cube->GetControlPointsCount(), 0);
    EXPECT_EQ(cube->mUCount, 0);
}

} // namespace
