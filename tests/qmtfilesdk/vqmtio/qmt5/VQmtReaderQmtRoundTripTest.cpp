// Content written by the version-5 writer, binary and ASCII, and read back
// by the reader of files before version 6: geometry with its layers,
// shading, cameras and lights come back as the writer was given them.
#include "Qmt5TestFixture.h"
#include "SceneComparison.h"
#include "object/datatypes/QmtTypes.h"
#include "scene/attributes/VQmtCamera.h"
#include "scene/attributes/VQmtLight.h"
#include "scene/geometry/VQmtLayer.h"
#include "scene/geometry/VQmtLayerElementMaterial.h"
#include "scene/geometry/VQmtLayerElementNormal.h"
#include "scene/geometry/VQmtLayerElementTexture.h"
#include "scene/geometry/VQmtLayerElementUV.h"
#include "animation/curvenode/VFCurveNode.h"
#include "animation/fcurve/VFCurve.h"
#include "object/VQmtTakeInfo.h"
#include "scene/geometry/VQmtCluster.h"
#include "scene/geometry/VQmtMesh.h"
#include "scene/geometry/VQmtNurb.h"
#include "scene/geometry/VQmtSkin.h"
#include "scene/characters/VQmtCharacter.h"
#include "scene/characters/VQmtCharacterLink.h"
#include "scene/graph/VQmtGlobalLightSettings.h"
#include "scene/graph/VQmtGlobalTimeSettings.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtScene.h"
#include "scene/shading/VQmtSurfacePhong.h"
#include "scene/shading/VQmtTexture.h"
#include "vqmtio/VQmtStreamOptions.h"
#include "vqmtio/qmt5/VQmtReaderQmt.h"
#include "vqmtio/qmt5/VQmtWriterQmt.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {
// Shortens the layer element scope for the mapping modes and texture channel passed in the mesh
// test, as in E::eByPolygon.
typedef VQmtLayerElement E;

// A round trip is Read(Write(mode, name)): the fixture's scene goes out to a file and comes back
// into a second scene under the same manager. Source and result are therefore alive together, and
// a test can compare them member by member.
class ReaderQmtRoundTripTest : public Qmt5TestFixture
{
protected:
    // Exports the fixture's scene and returns the full path, ready to hand to Read. Failures are
    // recorded with EXPECT because the ASSERT macros return without a value and cannot be used in
    // a function that returns a string; the path is returned even after a failed export.
    std::string Write(VQmtWriterQmt::EExportMode mode, const std::string& name)
    {
        const std::string path = Path(name);
        VQmtWriterQmt writer(*manager, nullptr);
        writer.SetExportMode(mode);
        EXPECT_TRUE(writer.FileCreate(path.c_str()));
        VQmtStreamOptions* options = writer.GetWriteOptions();
        EXPECT_TRUE(writer.Write(scene, options)) << writer.GetLastErrorString();
        // The file has to be closed before returning, since the callers open the same path for
        // reading straight away.
        writer.FileClose();
        options->Destroy();
        return path;
    }
    // Loads the file into a new scene that the caller owns and must destroy. A failed open or read
    // is recorded but the scene is still returned, so the tests check what they find in it before
    // using it.
    VQmtScene* Read(const std::string& path)
    {
        VQmtScene* target = VQmtScene::Create(manager, "Back");
        VQmtReaderQmt reader(*manager, nullptr);
        EXPECT_TRUE(reader.FileOpen(path.c_str())) << reader.GetLastErrorString();
        // The options are used and destroyed only when the reader hands some out.
        if (VQmtStreamOptions* options = reader.GetReadOptions(true)) {
            EXPECT_TRUE(reader.Read(target, options)) << reader.GetLastErrorString();
            options->Destroy();
        }
        reader.FileClose();
        return target;
    }
    // Replaces whatever an Init call left in a layer array. Clear comes first so that the array
    // ends up with exactly the given items, in their order.
    template <class T>
    static void Fill(VQmtLayerElementArrayTemplate<T>& array, const std::vector<T>& items)
    {
        array.Clear();
        for (const T& item : items)
            array.Add(item);
    }
};
} // namespace

// Builds a unit square from two triangles, with normals, two materials and a mapped texture, and
// compares a description of it with that of the mesh read back from each format.
TEST_F(ReaderQmtRoundTripTest, MeshWithItsLayersComesBackEqual)
{
    VQmtNode* node = AddNode("Box");
    VQmtMesh* mesh = VQmtMesh::Create(scene, "Box");
    node->SetNodeAttribute(mesh);
    mesh->InitControlPoints(4);
    const VQmtVector4 points[] = {{0, 0, 0, 0}, {1, 0, 0, 0}, {1, 1, 0, 0}, {0, 1, 0, 0}};
    for (int i = 0; i < 4; ++i)
        mesh->GetControlPoints()[i] = points[i];
    // The triangles share the diagonal from point 0 to point 2, which gives six polygon corners
    // over four control points. The per-corner index list further down needs six entries for that
    // reason.
    for (const std::vector<int>& polygon : {std::vector<int>{0, 1, 2}, std::vector<int>{2, 3, 0}}) {
        mesh->BeginPolygon();
        for (int corner : polygon)
            mesh->AddPolygon(corner);
        mesh->EndPolygon();
    }
    mesh->InitNormals(4);
    VQmtLayerElementArrayTemplate<VQmtVector4>* normals = nullptr;
    ASSERT_TRUE(mesh->GetNormals(&normals));
    // All four normals point along +Z, the side the winding faces: for the first triangle, edges
    // (1,0,0) and (1,1,0) have the cross product (0,0,1).
    for (int i = 0; i < 4; ++i)
        normals->SetAt(i, VQmtVector4(0, 0, 1, 0));

    VQmtSurfacePhong* red = VQmtSurfacePhong::Create(scene, "Red");
    red->DiffuseColor.Set(VQmtSurfaceLambert::Double3(1, 0, 0));
    VQmtSurfacePhong* blue = VQmtSurfacePhong::Create(scene, "Blue");
    blue->DiffuseColor.Set(VQmtSurfaceLambert::Double3(0, 0, 1));
    // The order of these calls decides the material numbers: Red becomes 0 and Blue becomes 1.
    node->AddMaterial(red);
    node->AddMaterial(blue);
    mesh->InitMaterialIndices(E::eByPolygon);
    VQmtLayer* layer = mesh->GetLayer(0);
    // One entry per polygon, so the first triangle is Blue and the second Red. The order is
    // reversed on purpose of contrast: indices merely renumbered as 0, 1 would not match.
    Fill(layer->GetMaterials()->GetIndexArray(), std::vector<int>{1, 0});

    VQmtTexture* wood = VQmtTexture::Create(scene, "Wood");
    wood->SetFileName(Path("wood.png").c_str());
    mesh->AT(wood, 0, E::eDiffuseTextures);
    mesh->InitTextureIndices(E::eByPolygon, E::eDiffuseTextures);
    mesh->InitTextureUVIndices(E::eByPolygonVertex);
    mesh->InitTextureUV(4);
    VQmtLayerElementUV* uvs = layer->GetUVs(E::eDiffuseTextures);
    // Four shared coordinates, each equal to the x and y of the control point with the same
    // number.
    Fill(uvs->GetDirectArray(),
         std::vector<VQmtVector2>{VQmtVector2(0, 0), VQmtVector2(1, 0), VQmtVector2(1, 1), VQmtVector2(0, 1)});
    // One entry per polygon corner, following the corners 0, 1, 2 and 2, 3, 0. The fifth corner,
    // for example, picks entry 3, which is (0, 1), the position of control point 3.
    Fill(uvs->GetIndexArray(), std::vector<int>{0, 1, 2, 2, 3, 0});

    // Described once, before any export, so both formats are held to the same expectation.
    const std::vector<std::string> expected = qmttest::DescribeGeometry(*mesh);
    // Each format gets its own file name, which the trace below also adds to failure messages to
    // show which pass failed.
    for (const auto& [mode, name] :
         {std::pair{VQmtWriterQmt::eBINARY, "binary.qmt"}, std::pair{VQmtWriterQmt::eASCII, "ascii.qmt"}}) {
        SCOPED_TRACE(name);
        VQmtScene* back = Read(Write(mode, name));
        VQmtNode* read = back->GetRootNode()->FindChild("Box", true);
        ASSERT_NE(nullptr, read);
        ASSERT_NE(nullptr, read->GetMesh());
        EXPECT_EQ("", qmttest::CompareDescriptions(expected, qmttest::DescribeGeometry(*read->GetMesh())));
        ASSERT_EQ(2, read->GetMaterialCount());
        // Order matters here as well as the names, because the polygons refer to materials by
        // position.
        EXPECT_STREQ("Red", read->GetMaterial(0)->GetName());
        EXPECT_STREQ("Blue", read->GetMaterial(1)->GetName());
        ASSERT_EQ(1, back->GetTextureCount());
        EXPECT_STREQ("Wood", back->GetTexture(0)->GetName());
        back->Destroy();
    }
}

TEST_F(ReaderQmtRoundTripTest, CamerasAndLightsComeBackWithTheirSettings)
{
    VQmtCamera* camera = VQmtCamera::Create(scene, "Shot");
    camera->SetFormat(VQmtCamera::ePAL);
    camera->SetNearPlane(2.5);
    camera->SetFarPlane(900.0);
    // This value is not set by the test. It is taken after SetFormat so that it holds whatever the
    // camera reports for the chosen format.
    const double pixelRatio = camera->GetPixelRatio();
    AddNode("Shot")->SetNodeAttribute(camera);
    VQmtLight* light = VQmtLight::Create(scene, "Lamp");
    light->SetLightType(VQmtLight::eSpot);
    light->Intensity.Set(42.0);
    light->CastLightOnObject.Set(false);
    AddNode("Lamp")->SetNodeAttribute(light);
    for (const auto& [mode, name] :
         {std::pair{VQmtWriterQmt::eBINARY, "binary.qmt"}, std::pair{VQmtWriterQmt::eASCII, "ascii.qmt"}}) {
        SCOPED_TRACE(name);
        VQmtScene* back = Read(Write(mode, name));
        VQmtCamera* shot = back->GetRootNode()->FindChild("Shot", true)->GetCamera();
        ASSERT_NE(nullptr, shot);
        EXPECT_EQ(VQmtCamera::ePAL, shot->GetFormat());
        EXPECT_DOUBLE_EQ(2.5, shot->GetNearPlane());
        EXPECT_DOUBLE_EQ(900.0, shot->GetFarPlane());
        EXPECT_DOUBLE_EQ(pixelRatio, shot->GetPixelRatio());
        // The source camera still exists in the fixture's scene, so the expected value can be
        // asked of it directly.
        EXPECT_DOUBLE_EQ(camera->GetAspectWidth(), shot->GetAspectWidth());
        VQmtLight* lamp = back->GetRootNode()->FindChild("Lamp", true)->GetLight();
        ASSERT_NE(nullptr, lamp);
        EXPECT_EQ(VQmtLight::eSpot, lamp->GetLightType());
        EXPECT_DOUBLE_EQ(42.0, lamp->Intensity.Get());
        EXPECT_FALSE(lamp->CastLightOnObject.Get());
        back->Destroy();
    }
}

namespace {
// Turns a frame number into a time at 30 frames per second: Frames(12) is 0.4 seconds. The divisor
// is a double, which keeps the fraction that integer division would drop.
VTime Frames(int frames)
{
    VTime time;
    time.SetSecondDouble(frames / 30.0);
    return time;
}
} // namespace

// Covers objects that depend on links or separate storage: a skin cluster tied to a bone, a NURBS
// surface with knots and weights, and an animation curve kept under a named take.
TEST_F(ReaderQmtRoundTripTest, SkinsSurfacesAndTakesComeBack)
{
    VQmtNode* bone = AddNode("Bone");
    VQmtNode* body = AddNode("Body");
    VQmtMesh* mesh = VQmtMesh::Create(scene, "Body");
    body->SetNodeAttribute(mesh);
    mesh->InitControlPoints(3);
    mesh->BeginPolygon();
    for (int corner : {0, 1, 2})
        mesh->AddPolygon(corner);
    mesh->EndPolygon();
    VQmtSkin* skin = VQmtSkin::Create(scene, "");
    mesh->AddDeformer(skin);
    VQmtCluster* cluster = VQmtCluster::Create(scene, "");
    cluster->SetLink(bone);
    // Point 1 is left out, so the second entry holds index 2 rather than its own position, and the
    // check on the read cluster can tell the two apart.
    cluster->AddControlPointIndex(0, 0.25);
    cluster->AddControlPointIndex(2, 0.75);
    skin->AddCluster(cluster);

    VQmtNurb* nurb = VQmtNurb::Create(scene, "Sheet");
    nurb->SetOrder(2, 2);
    nurb->InitControlPoints(2, VQmtNurb::eOpen, 2, VQmtNurb::eOpen);
    // Lays out a two by two grid using integer division for the row. The fourth component differs
    // per point: i = 3 gives (1, 1, 0, 4).
    for (int i = 0; i < 4; ++i)
        nurb->GetControlPoints()[i] = VQmtVector4(i % 2, i / 2, 0, 1.0 + i);
    for (int i = 0; i < nurb->GetUKnotCount(); ++i)
        nurb->GetUKnotVector()[i] = i;
    AddNode("Sheet")->SetNodeAttribute(nurb);

    // CreateTake is given a writable character buffer, so the name lives in a string instead of
    // being passed as a literal.
    std::string walk("Walk");
    ASSERT_TRUE(scene->CreateTake(&walk[0]));
    VFCurveNode* translation = bone->LclTranslation.GetVFCurveNode(true, "Walk");
    ASSERT_NE(nullptr, translation);
    VFCurve* x = translation->Get(0)->FCurveGet();
    // KeyAdd returns the index of the new key, which KeySet then fills. The curve gets 1 at frame
    // 0 and 7 at frame 20.
    x->KeySet(x->KeyAdd(Frames(0)), Frames(0), 1.0f, kVFCURVE_INTERPOLATION_LINEAR);
    x->KeySet(x->KeyAdd(Frames(20)), Frames(20), 7.0f, kVFCURVE_INTERPOLATION_LINEAR);

    for (const auto& [mode, name] :
         {std::pair{VQmtWriterQmt::eBINARY, "binary.qmt"}, std::pair{VQmtWriterQmt::eASCII, "ascii.qmt"}}) {
        SCOPED_TRACE(name);
        VQmtScene* back = Read(Write(mode, name));
        VQmtNode* readBone = back->GetRootNode()->FindChild("Bone", true);
        VQmtMesh* readMesh = back->GetRootNode()->FindChild("Body", true)->GetMesh();
        ASSERT_NE(nullptr, readMesh);
        ASSERT_EQ(1, readMesh->GetDeformerCount(VQmtDeformer::eSKIN));
        // The cast is sound because both the count and the lookup are restricted to skin
        // deformers.
        VQmtSkin* readSkin = static_cast<VQmtSkin*>(readMesh->GetDeformer(0, VQmtDeformer::eSKIN));
        ASSERT_EQ(1, readSkin->GetClusterCount());
        VQmtCluster* readCluster = readSkin->GetCluster(0);
        // Compared with the bone of the scene read back, not the source bone: the link has to
        // resolve to a node inside the new scene.
        EXPECT_EQ(readBone, readCluster->GetLink());
        ASSERT_EQ(2, readCluster->GetControlPointIndicesCount());
        EXPECT_EQ(2, readCluster->GetControlPointIndices()[1]);
        EXPECT_DOUBLE_EQ(0.75, readCluster->GetControlPointWeights()[1]);

        VQmtNurb* readNurb = back->GetRootNode()->FindChild("Sheet", true)->GetNurb();
        ASSERT_NE(nullptr, readNurb);
        EXPECT_EQ(qmttest::DescribeGeometry(*nurb), qmttest::DescribeGeometry(*readNurb));
        EXPECT_EQ(nurb->GetUKnotCount(), readNurb->GetUKnotCount());
        EXPECT_DOUBLE_EQ(nurb->GetUKnotVector()[1], readNurb->GetUKnotVector()[1]);
        // The last control point was written with 1.0 + 3 as its fourth component.
        EXPECT_DOUBLE_EQ(4.0, readNurb->GetControlPoints()[3][3]);

        ASSERT_NE(nullptr, back->GetTakeInfo("Walk"));
        VFCurveNode* readTranslation = readBone->LclTranslation.GetVFCurveNode(false, "Walk");
        ASSERT_NE(nullptr, readTranslation);
        VFCurve* readX = readTranslation->Get(0)->FCurveGet();
        ASSERT_EQ(2, readX->KeyGetCount());
        EXPECT_FLOAT_EQ(7.0f, readX->KeyGetValue(1));
        back->Destroy();
    }
}

TEST_F(ReaderQmtRoundTripTest, CharactersAndSceneSettingsComeBack)
{
    VQmtNode* pelvis = AddNode("Pelvis");
    const int index = scene->CreateCharacter("Hero");
    VQmtCharacter* hero = scene->GetCharacter(index);
    ASSERT_NE(nullptr, hero);
    VQmtCharacter::ECharacterGroupId group = 0;
    int row = -1;
    // Looks up the id by name in two steps: this call fills in the group and row, and the next
    // turns them into the node id used on both the written and the read character.
    ASSERT_TRUE(VQmtCharacter::FindCharacterGroupIndexByName("Hips", true, group, row));
    const VQmtCharacter::ECharacterNodeId hips = VQmtCharacter::GetCharacterGroupElementByIndex(group, row);
    VQmtCharacterLink link;
    link.mNode = pelvis;
    link.mTOffset = VQmtVector4(1, 2, 3);
    ASSERT_TRUE(hero->SetCharacterLink(hips, link, true));

    VQmtGlobalLightSettings* lights = scene->GetGlobalLightSettings();
    // Each channel has a different value, so exchanged channels would show up in the green check.
    lights->SetAmbientColor(VQmtColor(0.25, 0.5, 0.75, 1.0));
    lights->SetFogEnable(true);
    lights->SetFogDensity(0.125);
    VQmtGlobalTimeSettings::VQmtTimeMarker marker;
    marker.mName = "Start";
    marker.mTime = Frames(12);
    scene->GetGlobalTimeSettings()->AddTimeMarker(marker);

    for (const auto& [mode, name] :
         {std::pair{VQmtWriterQmt::eBINARY, "binary.qmt"}, std::pair{VQmtWriterQmt::eASCII, "ascii.qmt"}}) {
        SCOPED_TRACE(name);
        VQmtScene* back = Read(Write(mode, name));
        ASSERT_EQ(1, back->GetCharacterCount());
        VQmtCharacter* read = back->GetCharacter(0);
        EXPECT_STREQ("Hero", read->GetName());
        VQmtCharacterLink readLink;
        ASSERT_TRUE(read->GetCharacterLink(hips, &readLink));
        // As with the bone, the character's link must lead to the Pelvis of the scene read back.
        EXPECT_EQ(back->GetRootNode()->FindChild("Pelvis", true), readLink.mNode);
        // Component 1 of the offset (1, 2, 3).
        EXPECT_DOUBLE_EQ(2.0, readLink.mTOffset[1]);

        VQmtGlobalLightSettings* readLights = back->GetGlobalLightSettings();
        EXPECT_DOUBLE_EQ(0.5, readLights->GetAmbientColor().mGreen);
        EXPECT_TRUE(readLights->GetFogEnable());
        EXPECT_DOUBLE_EQ(0.125, readLights->GetFogDensity());
        ASSERT_EQ(1, back->GetGlobalTimeSettings()->GetTimeMarkerCount());
        back->Destroy();
    }
}
