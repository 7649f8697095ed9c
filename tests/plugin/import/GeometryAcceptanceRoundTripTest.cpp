// The geometry scene exported with the export command, read back with the
// version-6 reader, and imported with the import command into an empty
// host: a mesh with two UV sets, normals per face corner, hard and soft
// edges, vertex colours, blind data on some points, two shaders by face and
// a texture, skinned to three joints with a bind pose and carrying a blend
// shape with two targets (one with an in-between) whose weight is animated.

#include "../export/GeometryTestHost.h"

#include "animation/fcurve/VFCurve.h"
#include "api/HColorArray.h"
#include "api/HFnAnimCurve.h"
#include "api/HFnIkJoint.h"
#include "api/HFnNurbsSurface.h"
#include "api/HPointArray.h"
#include "api/HStringArray.h"
#include "api/HVector.h"
#include "scene/geometry/VQmtCluster.h"
#include "scene/geometry/VQmtLayer.h"
#include "scene/geometry/VQmtLayerElementMaterial.h"
#include "scene/geometry/VQmtLayerElementNormal.h"
#include "scene/geometry/VQmtLayerElementSmoothing.h"
#include "scene/geometry/VQmtLayerElementUV.h"
#include "scene/geometry/VQmtLayerElementUserData.h"
#include "scene/geometry/VQmtLayerElementVertexColor.h"
#include "scene/geometry/VQmtNurbsSurface.h"
#include "scene/geometry/VQmtShape.h"
#include "scene/geometry/VQmtSkin.h"
#include "scene/graph/VQmtPose.h"
#include "scene/shading/VQmtSurfaceMaterial.h"
#include "testapi/HoxaTestHost.h"
#include "testapi/SceneComparison.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace {

using exporttest::GeometryExportTest;
using hoxa::HoxaTestHost;
using hoxa::SceneComparison;

// Two quads over six points: 0-1-4-3 and 1-2-5-4.
const std::vector<float> kPoints = {0, 0, 0, 1, 0, 0, 2, 0, 0, 0, 1, 0, 1, 1, 0, 2, 1, 0};
const std::vector<int> kCorners = {0, 1, 4, 3, 1, 2, 5, 4};
// A normal per face corner: the first face flat, the second tilted.
const float kTilt = 0.6f;
// Blind data on points 2 and 4 only.
const std::map<int, double> kBlind = {{2, 0.25}, {4, -1.5}};
// Weights of j1, j2, j3 per point.
const double kWeights[6][3] = {{1, 0, 0}, {0.25, 0.75, 0}, {0, 0, 1}, {1, 0, 0}, {0.25, 0.75, 0}, {0, 0, 1}};

HVector CornerNormal(int face)
{
    return face == 0 ? HVector(0, 0, 1) : HVector(0, kTilt, 0.8);
}

bool HardEdge(int a, int b)
{
    return std::min(a, b) == 1 && std::max(a, b) == 4;
}

class GeometryAcceptanceTest : public GeometryExportTest
{
protected:
    void SetUp() override
    {
        GeometryExportTest::SetUp();
        mFile = Path("geometry.qmt");
    }

    void BuildMesh()
    {
        MakeMesh("body", kPoints, {4, 4}, kCorners);
        HFnMesh mesh(HoxaTestHost::node("bodyShape"));
        HString second("second");
        ASSERT_TRUE(mesh.createUVSet(second));
        for (const auto& set : std::vector<std::pair<std::string, float>>{{"map1", 0.0f}, {"second", 0.5f}}) {
            const HString name(set.first.c_str());
            HFloatArray u;
            HFloatArray v;
            for (size_t i = 0; i + 2 < kPoints.size(); i += 3) {
                u.append(kPoints[i] / 2.0f + set.second);
                v.append(kPoints[i + 1] * (1.0f - set.second));
            }
            ASSERT_TRUE(mesh.setUVs(u, v, &name));
            HIntArray counts;
            counts.append(4);
            counts.append(4);
            HIntArray ids;
            for (int id : kCorners)
                ids.append(id);
            ASSERT_TRUE(mesh.assignUVs(counts, ids, &name));
        }
        for (int c = 0; c < 8; ++c)
            ASSERT_TRUE(mesh.setFaceVertexNormal(CornerNormal(c / 4), c / 4, kCorners[static_cast<size_t>(c)]));
        for (int e = 0; e < mesh.numEdges(); ++e) {
            int2 ends = {0, 0};
            mesh.getEdgeVertices(e, ends);
            mesh.setEdgeSmoothing(e, !HardEdge(ends[0], ends[1]));
        }
        ASSERT_TRUE(mesh.setFaceVertexColor(HColor(1.0f, 0.0f, 0.0f, 1.0f), 0, 0));
        ASSERT_TRUE(mesh.setFaceVertexColor(HColor(0.0f, 0.5f, 1.0f, 0.25f), 1, 5));
        ASSERT_TRUE(AddDoubleBlindDataType(mesh, 700, "weight"));
        for (const auto& blind : kBlind)
            ASSERT_TRUE(
                mesh.setDoubleBlindData(blind.first, HFn::kMeshVertComponent, 700, HString("weight"), blind.second));

        ShadeTwoFacesWithTexture("body");
    }

    void BindSkin()
    {
        const std::string skin = BindToJointChain("body");
        const char* const joints[] = {"j1", "j2", "j3"};
        for (int p = 0; p < 6; ++p) {
            std::string text = "skinPercent";
            for (int j = 0; j < 3; ++j) {
                if (kWeights[p][j] != 0.0)
                    text += std::string(" -tv ") + joints[j] + " " + std::to_string(kWeights[p][j]);
            }
            ASSERT_TRUE(Run(text + " " + skin + " body.vtx[" + std::to_string(p) + "]"));
        }
        ASSERT_TRUE(Run("select -cl"));
    }

    // "up" raises every point by 1, with an in-between at half weight that
    // raises them by 0.25; "pushed" moves point 5 in x. The first weight is
    // keyed from 0 at frame 1 to 1 at frame 10.
    void AddBlendShape()
    {
        MakeMesh("up", Moved(2, 1.0f, -1), {4, 4}, kCorners);
        MakeMesh("half", Moved(2, 0.25f, -1), {4, 4}, kCorners);
        MakeMesh("pushed", Moved(0, 0.5f, 5), {4, 4}, kCorners);
        mBlend = MakeBlendShape("bodyShape", {"upShape", "pushedShape"});
        HFnBlendShapeDeformer blend(HoxaTestHost::node(mBlend));
        const HObject base = HoxaTestHost::node("bodyShape");
        ASSERT_TRUE(blend.addTarget(base, 0, HoxaTestHost::node("halfShape"), 0.5));
        ASSERT_TRUE(Run("setKeyframe -t 1 -v 0 -itt linear -ott linear \"" + mBlend + ".weight[0]\""));
        ASSERT_TRUE(Run("setKeyframe -t 10 -v 1 -itt linear -ott linear \"" + mBlend + ".weight[0]\""));
    }

    // The points moved along one axis by an amount: every point, or one.
    static std::vector<float> Moved(int axis, float by, int only)
    {
        std::vector<float> points = kPoints;
        for (int p = 0; p < 6; ++p) {
            if (only < 0 || p == only)
                points[static_cast<size_t>(3 * p + axis)] += by;
        }
        return points;
    }

    void BuildScene()
    {
        ASSERT_NO_FATAL_FAILURE(BuildMesh());
        ASSERT_NO_FATAL_FAILURE(BindSkin());
        ASSERT_NO_FATAL_FAILURE(AddBlendShape());
        mSettings->SetBoolProp("Export|IncludeGrp|Geometry|BlindData", true);
        mSettings->SetBoolProp("Import|IncludeGrp|Geometry|BlindData", true);
    }

    // Exports with the command, checks the host scene is left as it was,
    // and reads the file back.
    VQmtScene* ExportAndReadBack()
    {
        const std::string before = HoxaTestHost::dump();
        std::string result;
        EXPECT_TRUE(Run("QMTExport -f \"" + mFile + "\"", &result));
        EXPECT_EQ(result, "Success");
        EXPECT_EQ(HoxaTestHost::dump(), before);
        return ReadBack(mFile);
    }

    std::string mFile;
    std::string mBlend;
};

// The export: the scene read back with the version-6 reader holds what the
// host mesh and its deformers hold; the host scene is left as it was.
TEST_F(GeometryAcceptanceTest, ExportedFileReadsBackWithEveryLayerAndDeformer)
{
    ASSERT_NO_FATAL_FAILURE(BuildScene());
    VQmtScene* read = ExportAndReadBack();
    QmtHoxaNode* body = Exported(read, "body");
    ASSERT_NE(body, nullptr);
    VQmtMesh* mesh = body->GetMesh();
    ASSERT_NE(mesh, nullptr);

    // Points and polygons.
    ASSERT_EQ(mesh->GetControlPointsCount(), 6);
    for (int i = 0; i < 18; ++i)
        EXPECT_DOUBLE_EQ(mesh->GetControlPoints()[i / 3][i % 3], kPoints[static_cast<size_t>(i)]) << i;
    ASSERT_EQ(mesh->GetPolygonCount(), 2);
    for (int c = 0; c < 8; ++c)
        EXPECT_EQ(mesh->GetPolygonVertex(c / 4, c % 4), kCorners[static_cast<size_t>(c)]) << c;

    // Both UV sets, each on the layer of its textures.
    std::vector<std::string> sets;
    for (int l = 0; l < mesh->GetLayerCount(); ++l) {
        const VQmtLayerElementUV* uvs = mesh->GetLayer(l)->GetUVs(VQmtLayerElement::eDiffuseTextures);
        if (uvs == nullptr)
            continue;
        sets.push_back(uvs->GetName());
        const float s = sets.back() == "second" ? 0.5f : 0.0f;
        for (int c = 0; c < 8; ++c) {
            const int index = uvs->GetReferenceMode() == VQmtLayerElement::eDirect ? c : uvs->GetIndexArray().GetAt(c);
            const size_t p = static_cast<size_t>(3 * kCorners[static_cast<size_t>(c)]);
            EXPECT_NEAR(uvs->GetDirectArray().GetAt(index)[0], kPoints[p] / 2.0f + s, 1e-6) << uvs->GetName() << c;
            EXPECT_NEAR(uvs->GetDirectArray().GetAt(index)[1], kPoints[p + 1] * (1.0f - s), 1e-6)
                << uvs->GetName() << c;
        }
    }
    std::sort(sets.begin(), sets.end());
    EXPECT_EQ(sets, (std::vector<std::string>{"map1", "second"}));

    VQmtLayer* layer0 = mesh->GetLayer(0);
    // Normals per face corner.
    const VQmtLayerElementNormal* normals = layer0->GetNormals();
    ASSERT_NE(normals, nullptr);
    ASSERT_EQ(normals->GetMappingMode(), VQmtLayerElement::eByPolygonVertex);
    for (int c = 0; c < 8; ++c) {
        const int index =
            normals->GetReferenceMode() == VQmtLayerElement::eDirect ? c : normals->GetIndexArray().GetAt(c);
        const HVector expected = CornerNormal(c / 4);
        for (int axis = 0; axis < 3; ++axis)
            EXPECT_NEAR(normals->GetDirectArray().GetAt(index)[axis], expected[static_cast<unsigned>(axis)], 1e-6)
                << c << " " << axis;
    }
    // Edges: the shared one hard, the others soft.
    const VQmtLayerElementSmoothing* smoothing = layer0->GetSmoothing();
    ASSERT_NE(smoothing, nullptr);
    ASSERT_EQ(mesh->GetMeshEdgeCount(), 7);
    for (int e = 0; e < 7; ++e) {
        int start = -1;
        int end = -1;
        mesh->GetMeshEdgeVertices(e, start, end);
        EXPECT_EQ(smoothing->GetDirectArray().GetAt(e) == 0, HardEdge(start, end)) << start << "-" << end;
    }
    // Colours of two corners.
    const VQmtLayerElementVertexColor* colors = layer0->GetVertexColors();
    ASSERT_NE(colors, nullptr);
    ASSERT_EQ(colors->GetIndexArray().GetCount(), 8);
    const VQmtColor red = colors->GetDirectArray().GetAt(colors->GetIndexArray().GetAt(0));
    EXPECT_DOUBLE_EQ(red.mRed, 1.0);
    EXPECT_DOUBLE_EQ(red.mBlue, 0.0);
    const VQmtColor cyan = colors->GetDirectArray().GetAt(colors->GetIndexArray().GetAt(6));
    EXPECT_DOUBLE_EQ(cyan.mGreen, 0.5);
    EXPECT_DOUBLE_EQ(cyan.mBlue, 1.0);
    EXPECT_DOUBLE_EQ(cyan.mAlpha, 0.25);
    // Blind data on points 2 and 4 only.
    const VQmtLayerElementUserData* blind = layer0->GetUserData();
    ASSERT_NE(blind, nullptr);
    EXPECT_EQ(blind->GetId(), 700);
    ASSERT_EQ(blind->GetIndexArray().GetCount(), 6);
    ASSERT_NE(blind->GetColumn<double>(0), nullptr);
    for (int p = 0; p < 6; ++p) {
        const int index = blind->GetIndexArray().GetAt(p);
        const auto value = kBlind.find(p);
        if (value == kBlind.end()) {
            EXPECT_EQ(index, -1) << p;
            continue;
        }
        ASSERT_GE(index, 0) << p;
        EXPECT_DOUBLE_EQ(blind->GetColumn<double>(0)->GetAt(index), value->second) << p;
    }
    // Materials by polygon.
    const VQmtLayerElementMaterial* materials = layer0->GetMaterials();
    ASSERT_NE(materials, nullptr);
    EXPECT_EQ(materials->GetMappingMode(), VQmtLayerElement::eByPolygon);
    ASSERT_EQ(materials->GetIndexArray().GetCount(), 2);
    EXPECT_STREQ(body->GetMaterial(materials->GetIndexArray().GetAt(0))->GetName(), "red");
    EXPECT_STREQ(body->GetMaterial(materials->GetIndexArray().GetAt(1))->GetName(), "blue");

    // Cluster weights and bind matrices.
    ASSERT_EQ(mesh->GetDeformerCount(VQmtDeformer::eSKIN), 1);
    auto* skin = static_cast<VQmtSkin*>(mesh->GetDeformer(0, VQmtDeformer::eSKIN));
    ASSERT_EQ(skin->GetClusterCount(), 3);
    const char* const joints[] = {"j1", "j2", "j3"};
    for (int j = 0; j < 3; ++j) {
        VQmtCluster* cluster = skin->GetCluster(j);
        ASSERT_NE(cluster->GetLink(), nullptr);
        EXPECT_STREQ(cluster->GetLink()->GetName(), joints[j]);
        std::vector<double> weights(6, 0.0);
        for (int k = 0; k < cluster->GetControlPointIndicesCount(); ++k) {
            const int p = cluster->GetControlPointIndices()[k];
            ASSERT_TRUE(p >= 0 && p < 6);
            weights[static_cast<size_t>(p)] = cluster->GetControlPointWeights()[k];
        }
        for (int p = 0; p < 6; ++p)
            EXPECT_NEAR(weights[static_cast<size_t>(p)], kWeights[p][j], 1e-9) << joints[j] << " " << p;
        VQmtXMatrix link;
        cluster->GetTransformLinkMatrix(link);
        const HMatrix world = HostWorld(joints[j]);
        for (int i = 0; i < 16; ++i)
            EXPECT_NEAR(static_cast<double*>(link)[i],
                        world(static_cast<unsigned>(i / 4), static_cast<unsigned>(i % 4)), 1e-9)
                << joints[j] << " " << i;
    }
    // The bind pose: the mesh and the three joints at their world matrices.
    ASSERT_GE(read->GetPoseCount(), 1);
    VQmtPose* pose = read->GetPose(0);
    EXPECT_TRUE(pose->GetIsBindPose());
    ASSERT_EQ(pose->GetEntryCount(), 4);
    for (int e = 0; e < 4; ++e) {
        const std::string name = pose->GetNode(e)->GetName();
        const HMatrix world = HostWorld(name);
        for (int i = 0; i < 16; ++i)
            EXPECT_NEAR(static_cast<double*>(pose->GetMatrix(e))[i],
                        world(static_cast<unsigned>(i / 4), static_cast<unsigned>(i % 4)), 1e-9)
                << name << " " << i;
    }

    // Shape deltas: the full targets, not the in-between; the target
    // meshes are not exported as nodes of their own.
    ASSERT_EQ(mesh->GetShapeCount(), 2);
    for (int i = 0; i < 18; ++i) {
        const size_t at = static_cast<size_t>(i);
        EXPECT_DOUBLE_EQ(mesh->GetShape(0)->GetControlPoints()[i / 3][i % 3], Moved(2, 1.0f, -1)[at]) << i;
        EXPECT_DOUBLE_EQ(mesh->GetShape(1)->GetControlPoints()[i / 3][i % 3], Moved(0, 0.5f, 5)[at]) << i;
    }
    for (const char* target : {"up", "half", "pushed"})
        EXPECT_EQ(Exported(read, target), nullptr) << target;
    // The first weight's keys, in percent.
    VFCurve* weight = mesh->GetShapeChannel(0, false, nullptr);
    ASSERT_NE(weight, nullptr);
    ASSERT_EQ(weight->KeyGetCount(), 2);
    EXPECT_NEAR(weight->KeyGetValue(0), 0.0, 1e-6);
    EXPECT_NEAR(weight->KeyGetValue(1), 100.0, 1e-4);
}

// The import: the exported file read into an empty host gives the same
// mesh, look, skin, bind pose and blend-shape targets.
TEST_F(GeometryAcceptanceTest, ExportedFileImportsIntoAnEmptyHostTheSame)
{
    ASSERT_NO_FATAL_FAILURE(BuildScene());
    const std::string original = HoxaTestHost::dump();
    std::string result;
    ASSERT_TRUE(Run("QMTExport -f \"" + mFile + "\"", &result));
    ASSERT_EQ(result, "Success");
    EXPECT_EQ(HoxaTestHost::dump(), original) << "the export changed the host scene";
    ASSERT_TRUE(Run("file -new"));
    ASSERT_TRUE(Run("QMTImport -f \"" + mFile + "\"", &result));
    EXPECT_EQ(result, "Success");

    // Every part the comparison knows, the blend shape's full targets
    // among them; the in-between is not carried.
    for (const SceneComparison::Difference& d : SceneComparison::compare(original, HoxaTestHost::dump()))
        ADD_FAILURE() << d.part << ": " << d.text;

    HDagPath path;
    ASSERT_TRUE(HDagPath::getAPathTo(HoxaTestHost::node("body"), path));
    ASSERT_TRUE(path.extendToShape());
    HFnMesh mesh(path);
    ASSERT_EQ(mesh.numPolygons(), 2);
    // Normals per face corner.
    for (int c = 0; c < 8; ++c) {
        HVector normal;
        ASSERT_TRUE(mesh.getFaceVertexNormal(c / 4, kCorners[static_cast<size_t>(c)], normal));
        const HVector expected = CornerNormal(c / 4);
        for (unsigned axis = 0; axis < 3; ++axis)
            EXPECT_NEAR(normal[axis], expected[axis], 1e-6) << c << " " << axis;
        // The flat face's normals are the host's own and follow the
        // deformers; the tilted ones were set and stay.
        EXPECT_EQ(mesh.isNormalLocked(c), c >= 4) << c;
    }
    // Hard edges.
    for (int e = 0; e < mesh.numEdges(); ++e) {
        int2 ends = {0, 0};
        mesh.getEdgeVertices(e, ends);
        EXPECT_EQ(mesh.isEdgeSmooth(e), !HardEdge(ends[0], ends[1])) << ends[0] << "-" << ends[1];
    }
    // Colours: the first corner of face 0 and the third of face 1.
    HColorArray colors;
    mesh.getFaceVertexColors(colors);
    struct Corner
    {
        int face;
        int local;
        HColor color;
    };
    for (const Corner& corner :
         {Corner{0, 0, HColor(1.0f, 0.0f, 0.0f, 1.0f)}, Corner{1, 2, HColor(0.0f, 0.5f, 1.0f, 0.25f)}}) {
        int index = -1;
        ASSERT_TRUE(mesh.getFaceVertexColorIndex(corner.face, corner.local, index));
        ASSERT_TRUE(index >= 0 && static_cast<unsigned>(index) < colors.length());
        const HColor& got = colors[static_cast<unsigned>(index)];
        EXPECT_FLOAT_EQ(got.r, corner.color.r) << corner.face;
        EXPECT_FLOAT_EQ(got.g, corner.color.g) << corner.face;
        EXPECT_FLOAT_EQ(got.b, corner.color.b) << corner.face;
        EXPECT_FLOAT_EQ(got.a, corner.color.a) << corner.face;
    }
    // Blind data on points 2 and 4, none on the others.
    for (int p = 0; p < 6; ++p) {
        const auto value = kBlind.find(p);
        EXPECT_EQ(mesh.hasBlindData(p, HFn::kMeshVertComponent, 700), value != kBlind.end()) << p;
        if (value == kBlind.end())
            continue;
        double got = 0.0;
        ASSERT_TRUE(mesh.getDoubleBlindData(p, HFn::kMeshVertComponent, 700, HString("weight"), got)) << p;
        EXPECT_DOUBLE_EQ(got, value->second) << p;
    }
    // Skin weights per point.
    std::string skin;
    ASSERT_TRUE(Run("ls -type skinCluster", &skin));
    ASSERT_FALSE(skin.empty());
    const char* const joints[] = {"j1", "j2", "j3"};
    for (int p = 0; p < 6; ++p) {
        for (int j = 0; j < 3; ++j) {
            std::string text;
            ASSERT_TRUE(Run(std::string("skinPercent -q -t ") + joints[j] + " -v " + skin + " \"body.vtx[" +
                                std::to_string(p) + "]\"",
                            &text));
            EXPECT_NEAR(std::stod(text), kWeights[p][j], 1e-6) << joints[j] << " " << p;
        }
    }
    // The blend shape: two targets with the full targets' points, the
    // first weight keyed from 0 to 1.
    std::string blendName;
    ASSERT_TRUE(Run("ls -type blendShape", &blendName));
    ASSERT_FALSE(blendName.empty());
    HFnBlendShapeDeformer blend(HoxaTestHost::node(blendName));
    ASSERT_EQ(blend.numWeights(), 2u);
    HIntArray indices;
    blend.weightIndexList(indices);
    ASSERT_EQ(indices.length(), 2u);
    const std::vector<float> expected[] = {Moved(2, 1.0f, -1), Moved(0, 0.5f, 5)};
    for (unsigned w = 0; w < 2; ++w) {
        HObjectArray targets;
        blend.getTargets(path.node(), indices[w], targets);
        ASSERT_EQ(targets.length(), 1u) << w;
        HFloatPointArray points;
        HFnMesh(targets[0]).getPoints(points);
        ASSERT_EQ(points.length(), 6u);
        for (unsigned p = 0; p < 6; ++p) {
            EXPECT_FLOAT_EQ(points[p].x, expected[w][3 * p]) << w << " " << p;
            EXPECT_FLOAT_EQ(points[p].y, expected[w][3 * p + 1]) << w << " " << p;
            EXPECT_FLOAT_EQ(points[p].z, expected[w][3 * p + 2]) << w << " " << p;
        }
    }
    HFnAnimCurve curve(HoxaTestHost::plug(blendName + ".weight[" + std::to_string(indices[0]) + "]"));
    ASSERT_EQ(curve.numKeys(), 2u);
    EXPECT_NEAR(curve.value(0), 0.0, 1e-6);
    EXPECT_NEAR(curve.value(1), 1.0, 1e-6);
}

HDoubleArray Doubles(const std::vector<double>& values)
{
    HDoubleArray array;
    for (double v : values)
        array.append(v);
    return array;
}

// A surface open in both directions, control vertex (u, v) at
// (u, v, u * v), named "sheet" with the shape "sheetShape".
void MakeSheet(int degreeU, const std::vector<double>& knotsU, int degreeV, const std::vector<double>& knotsV)
{
    const int countU = static_cast<int>(knotsU.size()) - degreeU + 1;
    const int countV = static_cast<int>(knotsV.size()) - degreeV + 1;
    HPointArray cvs;
    for (int u = 0; u < countU; ++u) {
        for (int v = 0; v < countV; ++v)
            cvs.append(HPoint(u, v, u * v));
    }
    HFnNurbsSurface surface;
    HStatus status;
    HObject transform = surface.create(cvs, Doubles(knotsU), Doubles(knotsV), static_cast<unsigned>(degreeU),
                                       static_cast<unsigned>(degreeV), HFnNurbsSurface::kOpen, HFnNurbsSurface::kOpen,
                                       false, HObject::kNullObj, &status);
    ASSERT_TRUE(status);
    HFnDagNode node(transform);
    node.setName(HString("sheet"));
    HFnDagNode(node.child(0)).setName(HString("sheetShape"));
}

// A surface exports as a NURBS surface, and with the option set as the
// mesh the host tessellates at the surface's display precision.
TEST_F(GeometryAcceptanceTest, SurfaceExportsAsNurbsAndWithTheOptionAsItsTessellation)
{
    // Bicubic over 4 x 4 vertices: the surface is (3s, 3t, 9st).
    ASSERT_NO_FATAL_FAILURE(MakeSheet(3, {0, 0, 0, 1, 1, 1}, 3, {0, 0, 0, 1, 1, 1}));
    HoxaTestHost::setValue("sheetShape.curvePrecisionShaded", 3.0);
    for (int as : {0, 1}) {
        SCOPED_TRACE(as);
        mSettings->SetEnumProp("Export|IncludeGrp|Geometry|GeometryNurbsSurfaceAs", as);
        VQmtScene* read = ExportAndReadBack();
        QmtHoxaNode* sheet = Exported(read, "sheet");
        ASSERT_NE(sheet, nullptr);
        if (as == 0) {
            VQmtNurbsSurface* surface = sheet->GetNurbsSurface();
            ASSERT_NE(surface, nullptr);
            EXPECT_EQ(sheet->GetMesh(), nullptr);
            EXPECT_EQ(surface->GetUOrder(), 4u);
            ASSERT_EQ(surface->GetUCount(), 4);
            ASSERT_EQ(surface->GetVCount(), 4);
            for (int i = 0; i < 16; ++i) {
                const int u = i % 4;
                const int v = i / 4;
                EXPECT_DOUBLE_EQ(surface->GetControlPoints()[i][0], u) << i;
                EXPECT_DOUBLE_EQ(surface->GetControlPoints()[i][1], v) << i;
                EXPECT_DOUBLE_EQ(surface->GetControlPoints()[i][2], u * v) << i;
            }
            EXPECT_EQ(surface->GetUStep(), 3);
            continue;
        }
        VQmtMesh* mesh = sheet->GetMesh();
        ASSERT_NE(mesh, nullptr);
        EXPECT_EQ(sheet->GetNurbsSurface(), nullptr);
        // Three by three quads over the points (i, j, ij).
        ASSERT_EQ(mesh->GetPolygonCount(), 9);
        ASSERT_EQ(mesh->GetControlPointsCount(), 16);
        std::vector<std::vector<long>> found;
        for (int p = 0; p < 16; ++p) {
            std::vector<long> point;
            for (int axis = 0; axis < 3; ++axis)
                point.push_back(std::lround(mesh->GetControlPoints()[p][axis] * 1000.0));
            found.push_back(point);
            const double x = mesh->GetControlPoints()[p][0];
            const double y = mesh->GetControlPoints()[p][1];
            EXPECT_NEAR(mesh->GetControlPoints()[p][2], x * y, 1e-5) << p;
        }
        std::sort(found.begin(), found.end());
        std::vector<std::vector<long>> expected;
        for (long i = 0; i < 4; ++i) {
            for (long j = 0; j < 4; ++j)
                expected.push_back({1000 * i, 1000 * j, 1000 * i * j});
        }
        EXPECT_EQ(found, expected);
        for (int f = 0; f < 9; ++f)
            EXPECT_EQ(mesh->GetPolygonSize(f), 4) << f;
    }
}

// Knots keep their full precision from the host through the file back to
// a host.
TEST_F(GeometryAcceptanceTest, SurfaceKnotsKeepTheirPrecisionThroughExportAndImport)
{
    const std::vector<double> knotsU = {0, 0, 0, 0.1234567890123, 1, 1, 1};
    const std::vector<double> knotsV = {0, 0.1234567890123, 1};
    ASSERT_NO_FATAL_FAILURE(MakeSheet(3, knotsU, 1, knotsV));
    VQmtScene* read = ExportAndReadBack();
    QmtHoxaNode* sheet = Exported(read, "sheet");
    ASSERT_NE(sheet, nullptr);
    VQmtNurbsSurface* surface = sheet->GetNurbsSurface();
    ASSERT_NE(surface, nullptr);
    ASSERT_EQ(surface->GetUKnotCount(), static_cast<int>(knotsU.size()) + 2);
    ASSERT_EQ(surface->GetVKnotCount(), static_cast<int>(knotsV.size()) + 2);
    for (size_t k = 0; k < knotsU.size(); ++k)
        EXPECT_NEAR(surface->GetUKnotVector()[k + 1], knotsU[k], 1e-12) << k;
    for (size_t k = 0; k < knotsV.size(); ++k)
        EXPECT_NEAR(surface->GetVKnotVector()[k + 1], knotsV[k], 1e-12) << k;

    ASSERT_TRUE(Run("file -new"));
    std::string result;
    ASSERT_TRUE(Run("QMTImport -f \"" + mFile + "\"", &result));
    ASSERT_EQ(result, "Success");
    HDagPath path;
    ASSERT_TRUE(HDagPath::getAPathTo(HoxaTestHost::node("sheet"), path));
    ASSERT_TRUE(path.extendToShape());
    HFnNurbsSurface host(path);
    HDoubleArray u;
    HDoubleArray v;
    ASSERT_TRUE(host.getKnotsInU(u));
    ASSERT_TRUE(host.getKnotsInV(v));
    ASSERT_EQ(u.length(), knotsU.size());
    ASSERT_EQ(v.length(), knotsV.size());
    for (unsigned k = 0; k < u.length(); ++k)
        EXPECT_NEAR(u[k], knotsU[k], 1e-12) << k;
    for (unsigned k = 0; k < v.length(); ++k)
        EXPECT_NEAR(v[k], knotsV[k], 1e-12) << k;
}

} // namespace
