// A host scene with what the other round trips leave out: a NURBS surface
// with a textured material, a weighted cluster, an IK handle with a pole
// vector constraint, a driven key and a blend shape with a static weight.
// Written with the export command (the host scene stays as it was), read
// back with the library's reader, and imported into an empty host scene,
// where the scene comparison finds everything back but the driven key,
// which a file cannot carry.
#include "../PluginTestHost.h"
#include "IkLegScene.h"

#include "animation/fcurve/VFCurve.h"
#include "api/HAnimControl.h"
#include "api/HDagPath.h"
#include "api/HDoubleArray.h"
#include "api/HFloatPointArray.h"
#include "api/HFnAnimCurve.h"
#include "api/HFnBlendShapeDeformer.h"
#include "api/HFnDagNode.h"
#include "api/HFnMesh.h"
#include "api/HFnNurbsSurface.h"
#include "api/HPointArray.h"
#include "core/QmtHoxaSdkManager.h"
#include "host/HostNodeType.h"
#include "host/HostScene.h"
#include "object/properties/VQmtProperty.h"
#include "scene/constraints/VQmtConstraintSingleChainIK.h"
#include "scene/geometry/VQmtCluster.h"
#include "scene/geometry/VQmtLayer.h"
#include "scene/geometry/VQmtLayerElementMaterial.h"
#include "scene/geometry/VQmtMesh.h"
#include "scene/geometry/VQmtNurbsSurface.h"
#include "scene/geometry/VQmtSkin.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtScene.h"
#include "scene/shading/VQmtSurfaceMaterial.h"
#include "testapi/SceneComparison.h"
#include "vqmtio/VQmtImporter.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using hoxa::HoxaTestHost;
using hoxa::SceneComparison;
using plugintest::PluginFolderTest;

using commandtest::PathTo;

HDoubleArray Doubles(const std::vector<double>& values)
{
    HDoubleArray array;
    for (double v : values)
        array.append(v);
    return array;
}

// A bicubic surface over 4 x 4 vertices, "sheet" with the shape
// "sheetShape", shaded by a Lambert whose colour is a file texture.
void BuildTexturedSurface()
{
    HPointArray cvs;
    for (int u = 0; u < 4; ++u) {
        for (int v = 0; v < 4; ++v)
            cvs.append(HPoint(u, v, 0.25 * u * v));
    }
    HFnNurbsSurface surface;
    HStatus status;
    const std::vector<double> knots = {0, 0, 0, 1, 1, 1};
    HObject transform = surface.create(cvs, Doubles(knots), Doubles(knots), 3, 3, HFnNurbsSurface::kOpen,
                                       HFnNurbsSurface::kOpen, false, HObject::kNullObj, &status);
    ASSERT_TRUE(status);
    HFnDagNode node(transform);
    node.setName(HString("sheet"));
    HFnDagNode(node.child(0)).setName(HString("sheetShape"));
}

const char* const kShadingScript = R"hxl(
shadingNode -asShader lambert -n "sheetMat";
setAttr "sheetMat.diffuse" 0.6;
shadingNode -asTexture file -n "sheetTex";
setAttr -type "string" "sheetTex.fileTextureName" "textures/checker.bmp";
connectAttr "sheetTex.outColor" "sheetMat.color";
sets -renderable true -noSurfaceShader true -empty -name "sheetSG";
connectAttr "sheetMat.outColor" "sheetSG.surfaceShader";
sets -e -forceElement "sheetSG" "sheet";
select -cl;
)hxl";

// The planes are shaded too, as the importer shades every mesh.
const char* const kPlainShadingScript = R"hxl(
shadingNode -asShader lambert -n "plainMat";
sets -renderable true -noSurfaceShader true -empty -name "plainSG";
connectAttr "plainMat.outColor" "plainSG.surfaceShader";
sets -e -forceElement "plainSG" "pad" "face";
select -cl;
)hxl";

// A plane of four points; a cluster on three of them, one at a quarter.
const char* const kClusterScript = R"hxl(
polyPlane -w 2 -h 2 -sx 1 -sy 1 -n "pad";
cluster -n "padCluster" "pad.vtx[0:2]";
percent -v 0.25 "padCluster" "pad.vtx[1]";
select -cl;
)hxl";

// A leg of three joints with an IK handle whose pole vector follows "knee
// goal" through a pole vector constraint of weight 1.
void BuildPoleVector()
{
    commandtest::BuildIkLeg(0.3);
    HoxaTestHost::createNode("transform", "kneeGoal");
    HoxaTestHost::setValue("kneeGoal.translateZ", 3.0);
    HoxaTestHost::createNode("poleVectorConstraint", "legPole", "legHandle");
    HoxaTestHost::connect("kneeGoal.translate", "legPole.target[0].targetTranslate");
    HoxaTestHost::connect("kneeGoal.parentMatrix[0]", "legPole.target[0].targetParentMatrix");
    HoxaTestHost::setValue("legPole.target[0].targetWeight", 1.0);
    for (const char* axis : {"X", "Y", "Z"})
        HoxaTestHost::connect(std::string("legPole.constraintTranslate") + axis,
                              std::string("legHandle.poleVector") + axis);
    HoxaTestHost::connect("legHandle.parentInverseMatrix[0]", "legPole.constraintParentInverseMatrix");
}

// "follower" moves up as "driver" moves along x, by keys over the driver's
// translate X (a driven key); the driver is keyed over time.
void BuildDrivenKey()
{
    HoxaTestHost::createNode("transform", "driver");
    HoxaTestHost::createNode("transform", "follower");
    HFnAnimCurve driverCurve;
    HStatus status;
    driverCurve.create(HoxaTestHost::plug("driver.translateX"), nullptr, &status);
    ASSERT_TRUE(status);
    driverCurve.addKey(HTime(1.0, HTime::kFilm), 0.0, HFnAnimCurve::kTangentLinear, HFnAnimCurve::kTangentLinear);
    driverCurve.addKey(HTime(10.0, HTime::kFilm), 2.0, HFnAnimCurve::kTangentLinear, HFnAnimCurve::kTangentLinear);
    HoxaTestHost::addDrivenKey("driver.translateX", "follower.translateY", {{0.0, 0.0}, {1.0, 3.0}, {2.0, 4.0}});
}

// A plane "face" with a blend shape towards "smile" (every point raised by
// one), its weight left at 0.4 without keys.
void BuildStaticBlendShape()
{
    ASSERT_TRUE(HGlobal::executeCommand(HString("polyPlane -w 2 -h 2 -sx 1 -sy 1 -n \"face\"")));
    ASSERT_TRUE(HGlobal::executeCommand(HString("polyPlane -w 2 -h 2 -sx 1 -sy 1 -n \"smile\"")));
    HDagPath smile = PathTo("smile");
    ASSERT_TRUE(smile.extendToShape());
    HFnMesh target(smile);
    HFloatPointArray points;
    target.getPoints(points);
    for (unsigned int p = 0; p < points.length(); ++p)
        points[p].y += 1.0f;
    ASSERT_TRUE(target.setPoints(points));
    HDagPath face = PathTo("face");
    ASSERT_TRUE(face.extendToShape());
    HFnBlendShapeDeformer blend;
    HStatus status;
    blend.create(face.node(), HFnBlendShapeDeformer::kLocalOrigin, &status);
    ASSERT_TRUE(status);
    ASSERT_TRUE(blend.addTarget(face.node(), 0, smile.node(), 1.0));
    HoxaTestHost::setValue(std::string(blend.name().asChar()) + ".weight[0]", 0.4);
}

std::string FileText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The value of a plug at frames 1 to 12.
std::vector<double> ValuesAtFrames(const std::string& plug)
{
    std::vector<double> out;
    for (int frame = 1; frame <= 12; ++frame) {
        HAnimControl::setCurrentTime(HTime(frame, HTime::kFilm));
        out.push_back(HoxaTestHost::getNumber(plug));
    }
    HAnimControl::setCurrentTime(HTime(1.0, HTime::kFilm));
    return out;
}

bool HasCurve(const std::string& plug)
{
    HStatus status;
    HFnAnimCurve curve(HoxaTestHost::plug(plug), &status);
    return static_cast<bool>(status);
}

class SceneContentRoundTripTest : public PluginFolderTest
{
protected:
    void SetUp() override
    {
        PluginFolderTest::SetUp();
        mFile = mFolder + "/content.qmt";
    }

    void BuildScene()
    {
        ASSERT_TRUE(Run("currentUnit -time film; playbackOptions -min 1 -max 48 -ast 1 -aet 48; currentTime 1"));
        ASSERT_NO_FATAL_FAILURE(BuildTexturedSurface());
        std::string result;
        ASSERT_TRUE(Run(kShadingScript, &result)) << result;
        ASSERT_TRUE(Run(kClusterScript, &result)) << result;
        ASSERT_NO_FATAL_FAILURE(BuildPoleVector());
        ASSERT_NO_FATAL_FAILURE(BuildDrivenKey());
        ASSERT_NO_FATAL_FAILURE(BuildStaticBlendShape());
        ASSERT_TRUE(Run(kPlainShadingScript, &result)) << result;
        ASSERT_TRUE(Run("QMTExportConstraints -v true; QMTImportConstraints -v true"));
    }

    // Exports with the command; the host scene is left exactly as it was.
    void Export()
    {
        const std::string before = HoxaTestHost::dump();
        std::string result;
        ASSERT_TRUE(Run("QMTExport -f \"" + mFile + "\" -exportFormat \"QMT binary (*.qmt)\"", &result));
        EXPECT_EQ(result, "Success");
        EXPECT_EQ(HoxaTestHost::dump(), before) << "the export changed the host scene";
    }

    VQmtScene* ReadBack()
    {
        VQmtImporter* importer = VQmtImporter::Create(QmtHoxaSdkManager::HoxaSdkManagerRef(), "");
        VQmtScene* scene = VQmtScene::Create(QmtHoxaSdkManager::HoxaSdkManagerRef(), "ReadBack");
        EXPECT_TRUE(importer->Initialize(mFile.c_str()) && importer->Import(scene, nullptr))
            << importer->GetLastErrorString();
        importer->Destroy();
        return scene;
    }

    std::string mFile;
};

TEST_F(SceneContentRoundTripTest, ExportedFileHoldsTheSurfacesMaterialTheClusterAndThePoleWeight)
{
    ASSERT_NO_FATAL_FAILURE(BuildScene());
    ASSERT_NO_FATAL_FAILURE(Export());
    VQmtScene* scene = ReadBack();
    VQmtNode* root = scene->GetRootNode();

    // The surface's material and texture, for the whole surface on layer 0.
    VQmtNode* sheet = root->FindChild("sheet", true);
    ASSERT_NE(sheet, nullptr);
    VQmtNurbsSurface* surface = sheet->GetNurbsSurface();
    ASSERT_NE(surface, nullptr);
    ASSERT_GE(sheet->GetMaterialCount(), 1);
    EXPECT_STREQ(sheet->GetMaterial(0)->GetName(), "sheetMat");
    ASSERT_GE(surface->GetLayerCount(), 1);
    const VQmtLayerElementMaterial* materials = surface->GetLayer(0)->GetMaterials();
    ASSERT_NE(materials, nullptr);
    EXPECT_EQ(materials->GetMappingMode(), VQmtLayerElement::eAllSame);
    // The file carries the texture as the material's diffuse source.
    const VQmtProperty diffuse = sheet->GetMaterial(0)->FindProperty(VQmtSurfaceMaterial::sDiffuse);
    ASSERT_TRUE(diffuse.IsValid());
    ASSERT_EQ(diffuse.GetSrcObjectCount(), 1);
    EXPECT_STREQ(diffuse.GetSrcObject(0)->GetName(), "sheetTex");

    // The cluster: its three points with their weights, linked to its
    // handle, at the handle's bind matrix.
    VQmtNode* pad = root->FindChild("pad", true);
    ASSERT_NE(pad, nullptr);
    ASSERT_NE(pad->GetMesh(), nullptr);
    ASSERT_EQ(pad->GetMesh()->GetDeformerCount(VQmtDeformer::eSKIN), 1);
    auto* skin = static_cast<VQmtSkin*>(pad->GetMesh()->GetDeformer(0, VQmtDeformer::eSKIN));
    ASSERT_EQ(skin->GetClusterCount(), 1);
    VQmtCluster* cluster = skin->GetCluster(0);
    ASSERT_NE(cluster->GetLink(), nullptr);
    EXPECT_STREQ(cluster->GetLink()->GetName(), "padClusterHandle");
    EXPECT_EQ(cluster->GetLinkMode(), VQmtCluster::eADDITIVE);
    ASSERT_EQ(cluster->GetControlPointIndicesCount(), 3);
    const double weights[] = {1.0, 0.25, 1.0};
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(cluster->GetControlPointIndices()[k], k);
        EXPECT_NEAR(cluster->GetControlPointWeights()[k], weights[k], 1e-6) << k;
    }

    // The pole vector object's weight in percent, as other constraints
    // write their sources' weights.
    VQmtProperty sceneRoot = scene->GetRootProperty();
    ASSERT_EQ(sceneRoot.GetSrcObjectCount(VQmtConstraintSingleChainIK::ClassId), 1);
    auto* ik = dynamic_cast<VQmtConstraintSingleChainIK*>(
        sceneRoot.GetSrcObject(VQmtConstraintSingleChainIK::ClassId, 0));
    ASSERT_NE(ik, nullptr);
    ASSERT_EQ(ik->GetConstraintPoleVectorCount(), 1);
    VQmtObject* goal = ik->GetPoleVectorObject(0);
    ASSERT_NE(goal, nullptr);
    EXPECT_STREQ(goal->GetName(), "kneeGoal");
    EXPECT_NEAR(ik->GetPoleVectorObjectWeight(goal), 100.0, 1e-9);
    scene->Destroy();
}

TEST_F(SceneContentRoundTripTest, ImportedIntoAnEmptySceneEverythingButTheDrivenKeyComesBack)
{
    ASSERT_NO_FATAL_FAILURE(BuildScene());
    const std::string original = HoxaTestHost::dump();
    ASSERT_NO_FATAL_FAILURE(Export());
    // Without baking the driven key is left out, and the user is told.
    const std::string log = FileText(mFolder + "/qmthoxalog.txt");
    EXPECT_NE(log.find("(driven keys)"), std::string::npos) << log;
    EXPECT_NE(log.find("|follower.translateY"), std::string::npos) << log;

    ASSERT_TRUE(Run("file -new"));
    std::string result;
    ASSERT_TRUE(Run("QMTImport -f \"" + mFile + "\"", &result));
    EXPECT_EQ(result, "Success");
    EXPECT_FALSE(HasCurve("follower.translateY")) << "a driven key came back keyed over time";

    bool drivenKeyMissed = false;
    for (const SceneComparison::Difference& d : SceneComparison::compare(original, HoxaTestHost::dump())) {
        if ((d.part == "animation" || d.part == "transforms") && d.text.find(": |follower") != std::string::npos) {
            drivenKeyMissed = true;
            continue;
        }
        const bool held = d.part == "animation" && commandtest::IsIkHandleHeldInKeys(d.text);
        if (!held)
            ADD_FAILURE() << d.part << ": " << d.text;
    }
    EXPECT_TRUE(drivenKeyMissed) << "the comparison does not see the driven key";
}

TEST_F(SceneContentRoundTripTest, WithBakingTheDrivenKeyComesBackAsItsValuesOverTime)
{
    ASSERT_NO_FATAL_FAILURE(BuildScene());
    const std::vector<double> expected = ValuesAtFrames("follower.translateY");
    ASSERT_TRUE(Run("QMTExportBakeComplexAnimation -v true; QMTExportBakeComplexStart -v 1; "
                    "QMTExportBakeComplexEnd -v 12; QMTExportBakeComplexStep -v 1"));
    ASSERT_NO_FATAL_FAILURE(Export());
    EXPECT_EQ(FileText(mFolder + "/qmthoxalog.txt").find("(driven keys)"), std::string::npos);

    ASSERT_TRUE(Run("file -new"));
    std::string result;
    ASSERT_TRUE(Run("QMTImport -f \"" + mFile + "\"", &result));
    EXPECT_EQ(result, "Success");
    ASSERT_TRUE(HasCurve("follower.translateY"));
    const std::vector<double> imported = ValuesAtFrames("follower.translateY");
    ASSERT_EQ(imported.size(), expected.size());
    for (size_t f = 0; f < expected.size(); ++f)
        EXPECT_NEAR(imported[f], expected[f], 1e-5) << "frame " << f + 1;
}

} // namespace
