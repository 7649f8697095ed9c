// A mesh with everything the exporter writes of geometry and deformers,
// exported to a file and read back with the version-6 reader.

#include "GeometryTestHost.h"

#include "api/HColor.h"
#include "api/HDoubleArray.h"
#include "api/HFnBlendShapeDeformer.h"
#include "api/HFnIkJoint.h"
#include "api/HStringArray.h"
#include "scene/geometry/VQmtCache.h"
#include "scene/geometry/VQmtCluster.h"
#include "scene/geometry/VQmtLayer.h"
#include "scene/geometry/VQmtLayerElementMaterial.h"
#include "scene/geometry/VQmtLayerElementNormal.h"
#include "scene/geometry/VQmtLayerElementSmoothing.h"
#include "scene/geometry/VQmtLayerElementTexture.h"
#include "scene/geometry/VQmtLayerElementUV.h"
#include "scene/geometry/VQmtLayerElementUserData.h"
#include "scene/geometry/VQmtLayerElementVertexColor.h"
#include "scene/geometry/VQmtShape.h"
#include "scene/geometry/VQmtSkin.h"
#include "scene/geometry/VQmtVertexCacheDeformer.h"
#include "scene/graph/VQmtPose.h"
#include "scene/shading/VQmtSurfaceMaterial.h"
#include "scene/shading/VQmtTexture.h"
#include "host/HostSession.h"
#include "testapi/HoxaTestHost.h"

#include <cmath>
#include <sys/stat.h>

namespace {

using exporttest::GeometryExportTest;
using hoxa::HoxaTestHost;

const std::vector<float> kBodyPoints = {0, 0, 0, 1, 0, 0, 2, 0, 0, 0, 1, 0, 1, 1, 0, 2, 1, 0};

class GeometryRoundTripTest : public GeometryExportTest
{
protected:
    // The body: two quads with two UV sets, a hard edge, a coloured
    // corner, blind data on a vertex, a shader per face and a texture on
    // the second UV set.
    void BuildBody()
    {
        MakeTwoQuads("body");
        HFnMesh mesh(HoxaTestHost::node("bodyShape"));
        HString second("second");
        ASSERT_TRUE(mesh.createUVSet(second));
        const std::vector<std::pair<std::string, float>> sets = {{"map1", 0.0f}, {"second", 0.5f}};
        for (const auto& set : sets) {
            const HString name(set.first.c_str());
            HFloatArray u;
            HFloatArray v;
            for (size_t i = 0; i + 2 < kBodyPoints.size(); i += 3) {
                u.append(kBodyPoints[i] / 2.0f + set.second);
                v.append(kBodyPoints[i + 1]);
            }
            ASSERT_TRUE(mesh.setUVs(u, v, &name));
            HIntArray counts;
            counts.append(4);
            counts.append(4);
            HIntArray ids;
            for (int id : {0, 1, 4, 3, 1, 2, 5, 4})
                ids.append(id);
            ASSERT_TRUE(mesh.assignUVs(counts, ids, &name));
        }
        for (int e = 0; e < mesh.numEdges(); ++e)
            mesh.setEdgeSmoothing(e, true);
        int2 ends = {0, 0};
        for (int e = 0; e < mesh.numEdges(); ++e) {
            mesh.getEdgeVertices(e, ends);
            if ((ends[0] == 1 && ends[1] == 4) || (ends[0] == 4 && ends[1] == 1)) {
                mesh.setEdgeSmoothing(e, false);
                mHardEdge = e;
            }
        }
        ASSERT_TRUE(mesh.setFaceVertexColor(HColor(1.0f, 0.0f, 0.0f, 1.0f), 0, 0));
        ASSERT_TRUE(AddDoubleBlindDataType(mesh, 700, "weight"));
        ASSERT_TRUE(mesh.setDoubleBlindData(2, HFn::kMeshVertComponent, 700, HString("weight"), 0.25));

        ShadeTwoFacesWithTexture("body");
    }

    // Three joints in a chain bound to the body.
    void BindSkin()
    {
        mSkin = BindToJointChain("body");
        // Vertex 0 and 3 to j1, 1 and 4 shared, 2 and 5 to j3.
        ASSERT_TRUE(Run("skinPercent -tv j1 1 " + mSkin + " body.vtx[0] body.vtx[3]"));
        ASSERT_TRUE(Run("skinPercent -tv j1 0.25 -tv j2 0.75 " + mSkin + " body.vtx[1] body.vtx[4]"));
        ASSERT_TRUE(Run("skinPercent -tv j3 1 " + mSkin + " body.vtx[2] body.vtx[5]"));
    }

    // Two targets: every point raised by 1, and point 5 pushed in x.
    void AddBlendShape()
    {
        std::vector<float> up = kBodyPoints;
        for (size_t i = 2; i < up.size(); i += 3)
            up[i] += 1.0f;
        std::vector<float> pushed = kBodyPoints;
        pushed[15] += 0.5f;
        MakeMesh("up", up, {4, 4}, {0, 1, 4, 3, 1, 2, 5, 4});
        MakeMesh("pushed", pushed, {4, 4}, {0, 1, 4, 3, 1, 2, 5, 4});
        MakeBlendShape("bodyShape", {"upShape", "pushedShape"});
    }

    int mHardEdge = -1;
    std::string mSkin;
};

TEST_F(GeometryRoundTripTest, MeshWithSkinShapesAndLayersReadsBackTheSame)
{
    BuildBody();
    BindSkin();
    AddBlendShape();
    mSettings->SetBoolProp("Export|IncludeGrp|Geometry|BlindData", true);
    const std::string before = HoxaTestHost::dump();
    const size_t undoDepth = hoxa::HostSession::instance().undoDepth();
    const std::string path = Path("body.qmt");
    {
        QmtHoxaExport exporter(mManager);
        ASSERT_TRUE(exporter.Export(path.c_str(), WriterId("QMT binary (*.qmt)")));
        // Blind data, vertex 2 only, as written: -1 marks the vertices
        // without data.
        QmtHoxaNode* written = Exported(exporter.mScene, "body");
        ASSERT_NE(written, nullptr);
        const VQmtLayerElementUserData* blind = written->GetMesh()->GetLayer(0)->GetUserData();
        ASSERT_NE(blind, nullptr);
        EXPECT_EQ(blind->GetId(), 700);
        EXPECT_EQ(blind->GetMappingMode(), VQmtLayerElement::eByVertice);
        ASSERT_EQ(blind->GetIndexArray().GetCount(), 6);
        EXPECT_EQ(blind->GetIndexArray().GetAt(2), 0);
        EXPECT_EQ(blind->GetIndexArray().GetAt(0), -1);
        ASSERT_NE(blind->GetColumn<double>(0), nullptr);
        EXPECT_DOUBLE_EQ(blind->GetColumn<double>(0)->GetAt(0), 0.25);
        // The texture on the red polygon only, in layer 0 with the second
        // UV set.
        const VQmtLayerElementTexture* diffuse =
            written->GetMesh()->GetLayer(0)->GetTextures(VQmtLayerElement::eDiffuseTextures);
        ASSERT_NE(diffuse, nullptr);
        EXPECT_EQ(diffuse->GetMappingMode(), VQmtLayerElement::eByPolygon);
        ASSERT_EQ(diffuse->GetIndexArray().GetCount(), 2);
        EXPECT_EQ(diffuse->GetIndexArray().GetAt(0), 0);
        EXPECT_EQ(diffuse->GetIndexArray().GetAt(1), -1);
    }
    // The export leaves the host scene and its undo queue as it found them.
    EXPECT_EQ(HoxaTestHost::dump(), before);
    EXPECT_EQ(hoxa::HostSession::instance().undoDepth(), undoDepth);

    VQmtScene* read = ReadBack(path);
    QmtHoxaNode* body = Exported(read, "body");
    ASSERT_NE(body, nullptr);
    VQmtMesh* mesh = body->GetMesh();
    ASSERT_NE(mesh, nullptr);

    // Points and polygons.
    ASSERT_EQ(mesh->GetControlPointsCount(), 6);
    for (int i = 0; i < 6; ++i) {
        for (int axis = 0; axis < 3; ++axis)
            EXPECT_DOUBLE_EQ(mesh->GetControlPoints()[i][axis], kBodyPoints[static_cast<size_t>(3 * i + axis)]);
    }
    ASSERT_EQ(mesh->GetPolygonCount(), 2);
    const std::vector<int> corners = {0, 1, 4, 3, 1, 2, 5, 4};
    for (int c = 0; c < 8; ++c)
        EXPECT_EQ(mesh->GetPolygonVertex(c / 4, c % 4), corners[static_cast<size_t>(c)]);

    // Normals by corner, edges with one hard edge, one coloured corner.
    VQmtLayer* layer0 = mesh->GetLayer(0);
    ASSERT_NE(layer0, nullptr);
    ASSERT_NE(layer0->GetNormals(), nullptr);
    EXPECT_EQ(layer0->GetNormals()->GetDirectArray().GetCount(), 8);
    ASSERT_NE(layer0->GetSmoothing(), nullptr);
    ASSERT_EQ(mesh->GetMeshEdgeCount(), 7);
    for (int e = 0; e < 7; ++e)
        EXPECT_EQ(layer0->GetSmoothing()->GetDirectArray().GetAt(e) != 0, e != mHardEdge) << e;
    ASSERT_NE(layer0->GetVertexColors(), nullptr);
    const VQmtLayerElementVertexColor* colors = layer0->GetVertexColors();
    ASSERT_EQ(colors->GetIndexArray().GetCount(), 8);
    const int first = colors->GetIndexArray().GetAt(0);
    EXPECT_DOUBLE_EQ(colors->GetDirectArray().GetAt(first).mRed, 1.0);
    // Unset corners point at an unset colour, which the reader clamps.
    EXPECT_DOUBLE_EQ(colors->GetDirectArray().GetAt(colors->GetIndexArray().GetAt(1)).mRed, 0.0);

    // Materials by polygon, the texture on the layer of the second UV set.
    ASSERT_NE(layer0->GetMaterials(), nullptr);
    EXPECT_EQ(layer0->GetMaterials()->GetMappingMode(), VQmtLayerElement::eByPolygon);
    ASSERT_EQ(body->GetMaterialCount(), 2);
    EXPECT_STREQ(body->GetMaterial(layer0->GetMaterials()->GetIndexArray().GetAt(0))->GetName(), "red");
    EXPECT_STREQ(body->GetMaterial(layer0->GetMaterials()->GetIndexArray().GetAt(1))->GetName(), "blue");
    // The reader hands layer textures over to the materials that show them.
    VQmtSurfaceMaterial* red = body->GetMaterial(layer0->GetMaterials()->GetIndexArray().GetAt(0));
    VQmtProperty redDiffuse = red->FindProperty("DiffuseColor");
    ASSERT_EQ(redDiffuse.GetSrcObjectCount(VQmtTexture::ClassId), 1);
    EXPECT_STREQ(redDiffuse.GetSrcObject(VQmtTexture::ClassId, 0)->GetName(), "skinTexture");
    EXPECT_EQ(body->GetMaterial(layer0->GetMaterials()->GetIndexArray().GetAt(1))
                  ->FindProperty("DiffuseColor")
                  .GetSrcObjectCount(VQmtTexture::ClassId),
              0);
    const VQmtLayerElementUV* textured = layer0->GetUVs(VQmtLayerElement::eDiffuseTextures);
    ASSERT_NE(textured, nullptr);
    EXPECT_STREQ(textured->GetName(), "second");
    EXPECT_DOUBLE_EQ(textured->GetDirectArray().GetAt(0)[0], 0.5);
    ASSERT_GE(mesh->GetLayerCount(), 2);
    const VQmtLayerElementUV* plain = mesh->GetLayer(1)->GetUVs(VQmtLayerElement::eDiffuseTextures);
    ASSERT_NE(plain, nullptr);
    EXPECT_STREQ(plain->GetName(), "map1");
    ASSERT_EQ(plain->GetIndexArray().GetCount(), 8);
    EXPECT_EQ(plain->GetIndexArray().GetAt(5), 2);
    EXPECT_DOUBLE_EQ(plain->GetDirectArray().GetAt(2)[0], 1.0);

    // One skin with a cluster per joint, weights as set.
    ASSERT_EQ(mesh->GetDeformerCount(VQmtDeformer::eSKIN), 1);
    auto* skin = static_cast<VQmtSkin*>(mesh->GetDeformer(0, VQmtDeformer::eSKIN));
    ASSERT_EQ(skin->GetClusterCount(), 3);
    const char* const joints[] = {"j1", "j2", "j3"};
    const std::vector<std::vector<std::pair<int, double>>> weights = {
        {{0, 1.0}, {1, 0.25}, {3, 1.0}, {4, 0.25}}, {{1, 0.75}, {4, 0.75}}, {{2, 1.0}, {5, 1.0}}};
    for (int c = 0; c < 3; ++c) {
        VQmtCluster* cluster = skin->GetCluster(c);
        ASSERT_NE(cluster->GetLink(), nullptr);
        EXPECT_STREQ(cluster->GetLink()->GetName(), joints[c]);
        ASSERT_EQ(cluster->GetControlPointIndicesCount(), static_cast<int>(weights[static_cast<size_t>(c)].size()));
        for (int k = 0; k < cluster->GetControlPointIndicesCount(); ++k) {
            EXPECT_EQ(cluster->GetControlPointIndices()[k],
                      weights[static_cast<size_t>(c)][static_cast<size_t>(k)].first);
            EXPECT_DOUBLE_EQ(cluster->GetControlPointWeights()[k],
                             weights[static_cast<size_t>(c)][static_cast<size_t>(k)].second);
        }
        // The link's bind matrix: the joint at its position.
        VQmtXMatrix link;
        cluster->GetTransformLinkMatrix(link);
        EXPECT_NEAR(static_cast<double*>(link)[12], static_cast<double>(c), 1e-9) << joints[c];
    }
    // The bind pose holds the body and the three joints.
    ASSERT_GE(read->GetPoseCount(), 1);
    VQmtPose* pose = read->GetPose(0);
    EXPECT_TRUE(pose->GetIsBindPose());
    EXPECT_EQ(pose->GetEntryCount(), 4);

    // Two shape channels with the targets' deltas; the targets are gone.
    ASSERT_EQ(mesh->GetShapeCount(), 2);
    const VQmtShape* up = mesh->GetShape(0);
    const VQmtShape* pushed = mesh->GetShape(1);
    for (int i = 0; i < 6; ++i) {
        EXPECT_DOUBLE_EQ(up->GetControlPoints()[i][2], 1.0) << i;
        EXPECT_DOUBLE_EQ(pushed->GetControlPoints()[i][0],
                         kBodyPoints[static_cast<size_t>(3 * i)] + (i == 5 ? 0.5 : 0.0));
    }
    EXPECT_EQ(Exported(read, "up"), nullptr);
    EXPECT_EQ(Exported(read, "pushed"), nullptr);
}

} // namespace
