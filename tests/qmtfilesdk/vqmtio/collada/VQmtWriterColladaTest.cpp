#include "ColladaFixture.h"
#include "ColladaSchemaCheck.h"
#include "SceneComparison.h"
#include "animation/fcurve/VFCurve.h"
#include "scene/attributes/VQmtCamera.h"
#include "scene/attributes/VQmtLight.h"
#include "scene/attributes/VQmtMarker.h"
#include "scene/attributes/VQmtNull.h"
#include "scene/attributes/VQmtSkeleton.h"
#include "scene/constraints/VQmtConstraintAim.h"
#include "scene/geometry/VQmtCluster.h"
#include "object/VQmtDocumentInfo.h"
#include "scene/geometry/VQmtGeometryConverter.h"
#include "scene/geometry/VQmtLayer.h"
#include "scene/geometry/VQmtLayerElementTexture.h"
#include "scene/geometry/VQmtNurb.h"
#include "scene/geometry/VQmtPatch.h"
#include "scene/geometry/VQmtShape.h"
#include "scene/geometry/VQmtSkin.h"
#include "scene/graph/VQmtGlobalLightSettings.h"
#include "scene/geometry/VQmtLayerElementArrayTemplate.h"
#include "scene/geometry/VQmtLayerElementUV.h"
#include "scene/geometry/VQmtMesh.h"
#include "scene/shading/VQmtSurfacePhong.h"
#include "scene/shading/VQmtTexture.h"
#include "vqmtio/collada/VQmtWriterCollada.h"
#include "base/math/VQmtXMatrix.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>

namespace {
// The number of times the text holds the part.
size_t Occurrences(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

typedef VQmtLayerElement E;

std::string Get(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A parent turned and moved, with a child cube face pair: two quads on two
// materials, normals and UVs per point.
void BuildScene(VQmtScene* scene)
{
    VQmtNode* parent = VQmtNode::Create(scene, "parent");
    scene->GetRootNode()->AddChild(parent);
    parent->LclTranslation.Set(qmtVectorTemplate3<double>(1.0, 2.0, 3.0));
    parent->LclRotation.Set(qmtVectorTemplate3<double>(0.0, 0.0, 45.0));
    VQmtNode* node = VQmtNode::Create(scene, "faces");
    parent->AddChild(node);
    VQmtMesh* mesh = VQmtMesh::Create(scene, "");
    node->SetNodeAttribute(mesh);
    mesh->InitControlPoints(6);
    for (int i = 0; i < 6; ++i)
        mesh->GetControlPoints()[i] = VQmtVector4(i % 3, i / 3, 0.0, 1.0);
    if (mesh->GetLayer(0) == nullptr)
        mesh->CreateLayer();
    mesh->InitNormals(0);
    VQmtLayerElementArrayTemplate<VQmtVector4>* normals = nullptr;
    mesh->GetNormals(&normals);
    normals->SetCount(6);
    for (int i = 0; i < 6; ++i)
        normals->SetAt(i, VQmtVector4(0.0, 0.0, 1.0, 0.0));
    VQmtLayerElementUV* uvs = VQmtLayerElementUV::Create(mesh, "");
    uvs->SetMappingMode(E::eByVertice);
    uvs->SetReferenceMode(E::eDirect);
    for (int i = 0; i < 6; ++i)
        uvs->GetDirectArray().Add(VQmtVector2(i % 3 / 2.0, i / 3));
    mesh->GetLayer(0)->SetUVs(uvs);
    mesh->InitMaterialIndices(E::eByPolygon);
    const int quads[2][4] = {{0, 1, 4, 3}, {1, 2, 5, 4}};
    for (int p = 0; p < 2; ++p) {
        mesh->BeginPolygon(p);
        for (int corner : quads[p])
            mesh->AddPolygon(corner);
        mesh->EndPolygon();
    }
    for (const char* name : {"red", "blue"}) {
        VQmtSurfacePhong* material = VQmtSurfacePhong::Create(scene, name);
        material->DiffuseColor.Set(qmtVectorTemplate3<double>(0.5, 0.25, 0.125));
        mesh->AM(material, 0, node);
    }
}

class ColladaWriterTest : public ColladaFixture
{
protected:

    bool Validate(const std::string& path, std::string& lint) { return qmttest::ColladaSchemaValid(path, folder, lint); }

    // Writes the scene with the boolean options given; false with the
    // writer's error in error; its messages in written.
    bool Write(const std::string& path, bool withOptions = true, const std::vector<const char*>& set = {})
    {
        VQmtWriterCollada writer(*manager);
        error.clear();
        if (!writer.FileCreate(path.c_str())) {
            error = writer.GetLastErrorString();
            return false;
        }
        VQmtStreamOptions* options = writer.GetWriteOptions();
        bool on = true;
        for (const char* name : set)
            options->GetOption(name).Set(&on, eQmtBool);
        const bool written = writer.Write(scene, withOptions ? options : nullptr);
        VString text;
        writer.GetMessage(text);
        writerMessages = static_cast<const char*>(text);
        if (!written)
            error = writer.GetLastErrorString();
        options->Destroy();
        writer.FileClose();
        return written;
    }

    // Reads the file into a new scene, leaving the written one aside; the
    // written scene comes back by Restore.
    bool ReadBack(const std::string& path)
    {
        written = scene;
        scene = VQmtScene::Create(manager, "Scene");
        return Read(path);
    }
    void Restore()
    {
        scene->Destroy();
        scene = written;
    }

    // A camera on a node of that name, in the take "Take 001", made current.
    VQmtCamera* TakeCamera(const char* name)
    {
        char take[] = "Take 001";
        scene->CreateTake(take);
        scene->SetCurrentTake(take);
        VQmtNode* node = VQmtNode::Create(scene, name);
        scene->GetRootNode()->AddChild(node);
        VQmtCamera* camera = VQmtCamera::Create(scene, "");
        node->SetNodeAttribute(camera);
        return camera;
    }

    std::string writerMessages;
    VQmtScene* written = nullptr;
};
} // namespace

TEST_F(ColladaWriterTest, WritesAValidDocumentTheSameTwiceWithoutChangingTheScene)
{
    BuildScene(scene);
    const std::vector<std::string> before = qmttest::DescribeScene(*scene);
    const std::string first = folder + "/first.dae";
    const std::string second = folder + "/second.dae";
    ASSERT_TRUE(Write(first)) << error;
    ASSERT_TRUE(Write(second)) << error;
    EXPECT_EQ(Get(first), Get(second));
    EXPECT_EQ(qmttest::CompareDescriptions(before, qmttest::DescribeScene(*scene)), "");
    std::string lint;
    EXPECT_TRUE(Validate(first, lint)) << lint << Get(first);
    const std::string text = Get(first);
    EXPECT_NE(text.find("<polylist material=\"red\" count=\"1\">"), std::string::npos) << text;
    EXPECT_NE(text.find("<polylist material=\"blue\" count=\"1\">"), std::string::npos) << text;
    EXPECT_NE(text.find("<rotate sid=\"rotateZ\">0 0 1 45.000000</rotate>"), std::string::npos) << text;
}

// The files written of the fixtures and of a built scene are, byte for
// byte, those the writer wrote when it formatted its whole document in
// memory before writing it. Among them are every element kind the writer
// makes: asset, images, effects and materials, geometries of each
// primitive kind, skins and morphs, animations, cameras and lights, nodes
// and the scene.
TEST_F(ColladaWriterTest, WritesTheBytesOfItsGoldenFiles)
{
    for (const std::string name : {"animation", "cameras_lights", "morph", "primitives", "skin", "built"}) {
        scene->Destroy();
        scene = VQmtScene::Create(manager, "Scene");
        if (name == "built")
            BuildScene(scene);
        else
            ASSERT_TRUE(Read(Fixture(name + ".dae"))) << name << ": " << error;
        const std::string path = folder + "/" + name + ".dae";
        ASSERT_TRUE(Write(path)) << name << ": " << error;
        const std::string golden = Get(Fixture("written/" + name + ".dae"));
        EXPECT_FALSE(golden.empty()) << name;
        // Images are named by their absolute path: the golden files name the
        // fixtures' folder by a mark, wherever the tree stands.
        std::string written = Get(path);
        const std::string folderPath = Fixture("");
        for (size_t at = written.find(folderPath); at != std::string::npos; at = written.find(folderPath, at))
            written.replace(at, folderPath.size(), "@FIXTURES@/");
        EXPECT_TRUE(written == golden) << name;
    }
}

TEST_F(ColladaWriterTest, ReadsBackWhatItWrote)
{
    BuildScene(scene);
    const std::string path = folder + "/scene.dae";
    ASSERT_TRUE(Write(path)) << error;
    VQmtScene* written = scene;
    scene = VQmtScene::Create(manager, "Scene");
    ASSERT_TRUE(Read(path)) << error;
    VQmtNode* parent = Find("parent");
    VQmtNode* faces = Find("faces");
    ASSERT_NE(parent, nullptr);
    ASSERT_NE(faces, nullptr);
    EXPECT_EQ(faces->GetParent(), parent);
    const qmtVectorTemplate3<double> t = parent->LclTranslation.Get();
    EXPECT_NEAR(t[0], 1.0, 1e-6);
    EXPECT_NEAR(t[2], 3.0, 1e-6);
    EXPECT_NEAR(parent->LclRotation.Get()[2], 45.0, 1e-5);
    ASSERT_NE(faces->GetMesh(), nullptr);
    EXPECT_EQ(faces->GetMesh()->GetControlPointsCount(), 6);
    EXPECT_EQ(faces->GetMesh()->GetPolygonCount(), 2);
    EXPECT_EQ(faces->GetMaterialCount(), 2);
    scene->Destroy();
    scene = written;
}

TEST_F(ColladaWriterTest, AFailedWriteKeepsTheOldFile)
{
    BuildScene(scene);
    const std::string path = Put("old.dae", "old content");
    EXPECT_FALSE(Write(path, false));
    EXPECT_STREQ(error.c_str(), "Stream options not set");
    EXPECT_EQ(Get(path), "old content");
    EXPECT_FALSE(Write(folder + "/missing/folder/new.dae"));
    EXPECT_NE(error.find("File not opened"), std::string::npos) << error;
}

TEST_F(ColladaWriterTest, DatesComeFromTheGivenTime)
{
    EXPECT_EQ(VQmtWriterCollada::DateText(0), "1970-01-01T00:00:00Z");
    EXPECT_EQ(VQmtWriterCollada::DateText(1700000000), "2023-11-14T22:13:20Z");
}

// The asset's dates: SOURCE_DATE_EPOCH when it is set, else the time of the
// write (never the epoch).
TEST_F(ColladaWriterTest, AssetDatesAreTheTimeOfTheWriteUnlessSourceDateEpochIsSet)
{
    BuildScene(scene);
    const std::string path = folder + "/dated.dae";
    ASSERT_TRUE(Write(path)) << error;
    EXPECT_NE(Get(path).find("<created>2023-11-14T22:13:20Z</created>"), std::string::npos) << Get(path);
    EXPECT_NE(Get(path).find("<modified>2023-11-14T22:13:20Z</modified>"), std::string::npos);
    unsetenv("SOURCE_DATE_EPOCH");
    const long long before = static_cast<long long>(std::time(nullptr));
    ASSERT_TRUE(Write(path)) << error;
    const long long after = static_cast<long long>(std::time(nullptr));
    const std::string text = Get(path);
    const size_t at = text.find("<created>");
    ASSERT_NE(at, std::string::npos) << text;
    const std::string created = text.substr(at + 9, 20);
    EXPECT_TRUE(created == VQmtWriterCollada::DateText(before) || created == VQmtWriterCollada::DateText(after))
        << created;
    EXPECT_NE(text.find("<modified>" + created + "</modified>"), std::string::npos) << text;
}

// Every warning of the writer reaches its list of warnings, its message text
// and the user notification's read/write entry; the write succeeds.
TEST_F(ColladaWriterTest, WarningsReachTheWriterWarningsAndTheUserNotification)
{
    BuildScene(scene);
    VQmtNode* marker = VQmtNode::Create(scene, "flag");
    scene->GetRootNode()->AddChild(marker);
    marker->SetNodeAttribute(VQmtMarker::Create(scene, ""));
    VQmtNode* empty = VQmtNode::Create(scene, "empty");
    scene->GetRootNode()->AddChild(empty);
    empty->SetNodeAttribute(VQmtNull::Create(scene, ""));
    VQmtNode* faces = Find("faces");
    faces->GetMesh()->GetControlPoints()[0][1] = std::nan("");

    ASSERT_NE(VQmtUserNotification::Create(manager, VString(""), VString("Export: test")), nullptr);
    VQmtWriterCollada writer(*manager);
    const std::string path = folder + "/warned.dae";
    ASSERT_TRUE(writer.FileCreate(path.c_str()));
    VQmtStreamOptions* options = writer.GetWriteOptions();
    EXPECT_TRUE(writer.Write(scene, options)) << writer.GetLastErrorString();
    options->Destroy();
    writer.FileClose();

    const std::vector<std::string> expected = {
        "Marker not supported by COLLADA. Node flag will lose its geometric information. The node transforms will "
        "be saved.",
        "Node faces has 1 point whose position is not finite: each coordinate that is not finite is written as "
        "0 (point 0, 0 nan 0, is written at 0.000000 0.000000 0.000000), and every point keeps its own vertex."};
    const std::vector<std::string>& warnings = writer.GetWarnings();
    VString message;
    writer.GetMessage(message);
    std::vector<std::string> details;
    const AccumulatorEntry* entry = manager->GetUserNotification()->GetEntry(6);
    ASSERT_NE(entry, nullptr);
    for (int i = 0; i < entry->GetDetailsCount(); ++i)
        details.push_back(static_cast<const char*>(*entry->GetDetail(i)));
    for (const std::string& text : expected) {
        EXPECT_NE(std::find(warnings.begin(), warnings.end(), text), warnings.end()) << text;
        EXPECT_NE(std::string(message).find("Warning: " + text + "\n"), std::string::npos) << message;
        EXPECT_NE(std::find(details.begin(), details.end(), "Warning: " + text), details.end()) << text;
    }
    // A plain group node (a null) is a node without an instance: nothing is lost.
    EXPECT_EQ(std::string(message).find("Node empty"), std::string::npos) << message;
    VQmtUserNotification::Destroy(manager);
}

// The camera's aspect ratio is the film's width over its height on both
// sides: a film twice as wide as high writes 2 and reads back as 2, and a
// file's aspect ratio of 2 comes back as written.
TEST_F(ColladaWriterTest, TheCameraAspectRatioComesBackAsWritten)
{
    VQmtNode* node = VQmtNode::Create(scene, "eye");
    scene->GetRootNode()->AddChild(node);
    VQmtCamera* camera = VQmtCamera::Create(scene, "");
    node->SetNodeAttribute(camera);
    camera->SetApertureMode(VQmtCamera::eHorizontal);
    camera->SetApertureHeight(0.5);
    camera->SetApertureWidth(1.0);
    const std::string path = folder + "/aspect.dae";
    ASSERT_TRUE(Write(path)) << error;
    EXPECT_NE(Get(path).find("<aspect_ratio>2.000000</aspect_ratio>"), std::string::npos) << Get(path);
    ASSERT_TRUE(ReadBack(path)) << error;
    ASSERT_NE(Find("eye"), nullptr);
    const VQmtCamera* read = Find("eye")->GetCamera();
    ASSERT_NE(read, nullptr);
    EXPECT_NEAR(read->GetApertureWidth() / read->GetApertureHeight(), 2.0, 1e-4);
    EXPECT_NEAR(read->AspectWidth.Get() / read->AspectHeight.Get(), 2.0, 1e-9);
    Restore();

    // A file of another writer, without the film's sizes.
    const std::string foreign = Put(
        "foreign.dae",
        Document("<library_cameras><camera id=\"c\"><optics><technique_common><perspective><xfov>40</xfov>"
                 "<aspect_ratio>2</aspect_ratio><znear>1</znear><zfar>100</zfar></perspective></technique_common>"
                 "</optics></camera></library_cameras>",
                 "<node id=\"lens\"><instance_camera url=\"#c\"/></node>"));
    ASSERT_TRUE(ReadBack(foreign)) << error;
    ASSERT_TRUE(Write(path)) << error;
    EXPECT_NE(Get(path).find("<aspect_ratio>2.000000</aspect_ratio>"), std::string::npos) << Get(path);
    Restore();
}

// Cameras and lights: valid, with the texts given, and read back with the
// same values and post-rotations (the turn between Collada's view axis and
// ours is added by the writer and taken back by the reader).
TEST_F(ColladaWriterTest, CamerasAndLightsComeBackAsWritten)
{
    VQmtNode* cameraNode = VQmtNode::Create(scene, "eye");
    scene->GetRootNode()->AddChild(cameraNode);
    VQmtCamera* camera = VQmtCamera::Create(scene, "");
    cameraNode->SetNodeAttribute(camera);
    camera->SetApertureMode(VQmtCamera::eHorizontal);
    camera->SetDefaultFieldOfView(40.0);
    // Post-rotations count only while the rotation is active.
    cameraNode->SetPostRotation(VQmtNode::eSourcePivotSet, VQmtVector4(0.0, 10.0, 0.0, 0.0));
    cameraNode->SetRotationActive(true);
    struct Case
    {
        const char* mName;
        VQmtLight::ELightType mType;
        double mPostX;
    };
    const Case cases[] = {{"bulb", VQmtLight::ePoint, 0.0}, {"sun", VQmtLight::eInfinite, 0.0}, {"spot", VQmtLight::eSpot, 5.0}};
    for (const Case& c : cases) {
        VQmtNode* node = VQmtNode::Create(scene, c.mName);
        scene->GetRootNode()->AddChild(node);
        VQmtLight* light = VQmtLight::Create(scene, "");
        node->SetNodeAttribute(light);
        light->SetLightType(c.mType);
        light->SetDefaultColor(VQmtColor(1.0, 0.5, 0.25, 1.0));
        light->SetDefaultIntensity(150.0);
        light->SetDefaultConeAngle(30.0);
        node->SetPostRotation(VQmtNode::eSourcePivotSet, VQmtVector4(c.mPostX, 0.0, 0.0, 0.0));
        node->SetRotationActive(true);
    }
    scene->GetGlobalLightSettings()->SetAmbientColor(VQmtColor(0.25, 0.25, 0.25, 1.0));
    const std::vector<std::string> before = qmttest::DescribeScene(*scene);
    const std::string path = folder + "/lights.dae";
    ASSERT_TRUE(Write(path)) << error;
    ASSERT_TRUE(Write(folder + "/again.dae")) << error;
    EXPECT_EQ(Get(path), Get(folder + "/again.dae"));
    EXPECT_EQ(qmttest::CompareDescriptions(before, qmttest::DescribeScene(*scene)), "");
    std::string lint;
    EXPECT_TRUE(Validate(path, lint)) << lint << Get(path);
    const std::string text = Get(path);
    for (const char* expected : {"<xfov sid=\"xfov\">40.000000</xfov>", "<intensity sid=\"intensity\">1.500000</intensity>",
                                 "<falloff_angle sid=\"angle\">30.000000</falloff_angle>", "<light id=\"SceneAmbient-lib\"",
                                 "<rotate sid=\"post-rotationY\">0 1 0 -10.000000</rotate>",
                                 "<node id=\"eye-View\" name=\"eye-View\">\n          <rotate sid=\"view\">0 1 0 -90.000000",
                                 "<node id=\"spot-View\" name=\"spot-View\">\n          <rotate sid=\"view\">1 0 0 -90.000000"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
    EXPECT_EQ(text.find("yfov"), std::string::npos);
    // A point light has no view axis to turn.
    EXPECT_EQ(text.find("bulb-View"), std::string::npos);

    VQmtScene* written = scene;
    scene = VQmtScene::Create(manager, "Scene");
    ASSERT_TRUE(Read(path)) << error;
    ASSERT_NE(Find("eye"), nullptr);
    ASSERT_NE(Find("eye")->GetCamera(), nullptr);
    EXPECT_NEAR(Find("eye")->GetCamera()->GetDefaultFieldOfView(), 40.0, 1e-5);
    EXPECT_NEAR(Find("eye")->GetPostRotation(VQmtNode::eSourcePivotSet)[1], 10.0, 1e-5);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mName);
        VQmtNode* node = Find(c.mName);
        ASSERT_NE(node, nullptr);
        ASSERT_NE(node->GetLight(), nullptr);
        EXPECT_EQ(node->GetLight()->GetLightType(), c.mType);
        EXPECT_NEAR(node->GetLight()->GetDefaultIntensity(), 150.0, 1e-4);
        VQmtColor colour;
        node->GetLight()->GetDefaultColor(colour);
        EXPECT_NEAR(colour[1], 0.5, 1e-6);
        EXPECT_NEAR(node->GetPostRotation(VQmtNode::eSourcePivotSet)[0], c.mPostX, 1e-5);
    }
    EXPECT_NEAR(scene->GetGlobalLightSettings()->GetAmbientColor()[0], 0.25, 1e-6);
    scene->Destroy();
    scene = written;
}

// A mesh with two shapes under a skin of two joints: a morph controller
// whose targets are geometries only, a skin over it, valid, and read back
// with its shapes, weights, joints and influences.
TEST_F(ColladaWriterTest, SkinsAndMorphsComeBackAsWritten)
{
    BuildScene(scene);
    VQmtNode* faces = Find("faces");
    VQmtMesh* mesh = faces->GetMesh();
    for (const char* name : {"smile", "frown"}) {
        VQmtShape* shape = VQmtShape::Create(scene, name);
        shape->InitControlPoints(6);
        for (int i = 0; i < 6; ++i)
            shape->GetControlPoints()[i] = VQmtVector4(i % 3, i / 3, name[0] == 's' ? 1.0 : -1.0, 1.0);
        ASSERT_GE(mesh->AddShape(shape, name), 0);
    }
    mesh->SetDefaultShape(1, 75.0); // percent
    VQmtSkin* skin = VQmtSkin::Create(scene, "");
    mesh->AddDeformer(skin);
    for (const char* name : {"hip", "knee"}) {
        VQmtNode* joint = VQmtNode::Create(scene, name);
        scene->GetRootNode()->AddChild(joint);
        joint->SetNodeAttribute(VQmtSkeleton::Create(scene, ""));
        VQmtCluster* cluster = VQmtCluster::Create(scene, "");
        cluster->SetLink(joint);
        for (int i = 0; i < 6; ++i)
            if ((i % 3 == 0) == (name[0] == 'h') || i == 1)
                cluster->AddControlPointIndex(i, i == 1 ? 0.5 : 1.0);
        skin->AddCluster(cluster);
    }
    // Triangulated, the mesh is written from a copy with copies of its skin
    // and shapes, which go when the write ends; the scene keeps its own.
    const std::vector<std::string> before = qmttest::DescribeScene(*scene);
    ASSERT_TRUE(Write(folder + "/triangles.dae", true, {"TRIANGULATE"})) << error;
    EXPECT_EQ(qmttest::CompareDescriptions(before, qmttest::DescribeScene(*scene)), "");
    std::string triangles;
    EXPECT_TRUE(Validate(folder + "/triangles.dae", triangles)) << triangles;
    const std::string path = folder + "/deformed.dae";
    ASSERT_TRUE(Write(path)) << error;
    std::string lint;
    EXPECT_TRUE(Validate(path, lint)) << lint << Get(path);
    const std::string text = Get(path);
    EXPECT_NE(text.find("<instance_controller url=\"#facesController\">"), std::string::npos) << text;
    EXPECT_NE(text.find("<skin source=\"#faces-lib-morph\">"), std::string::npos) << text;
    EXPECT_NE(text.find("<vcount>1 2 1 1 1 1</vcount>"), std::string::npos) << text;
    // Collada's weights are fractions.
    const size_t weights = text.find("-morph-weights-array");
    ASSERT_NE(weights, std::string::npos) << text;
    const std::string weightText = text.substr(weights, text.find("</float_array>", weights) - weights);
    EXPECT_NE(weightText.find("0.000000 0.750000"), std::string::npos) << weightText;

    VQmtScene* written = scene;
    scene = VQmtScene::Create(manager, "Scene");
    ASSERT_TRUE(Read(path)) << error;
    EXPECT_EQ(Find("smile"), nullptr) << "morph targets are geometries, not nodes";
    VQmtNode* read = Find("faces");
    ASSERT_NE(read, nullptr);
    ASSERT_NE(read->GetMesh(), nullptr);
    ASSERT_EQ(read->GetMesh()->GetShapeCount(), 2);
    EXPECT_STREQ(read->GetMesh()->GetShapeName(1), "frown");
    EXPECT_EQ(read->GetMesh()->GetShape(0)->GetControlPoints()[0][2], 1.0);
    double weight = 0.0;
    read->GetMesh()->FindProperty("frown").Get(&weight, eQmtDouble);
    EXPECT_EQ(weight, 75.0);
    VQmtSkin* readSkin = dynamic_cast<VQmtSkin*>(read->GetMesh()->GetDeformer(0, VQmtDeformer::eSKIN));
    ASSERT_NE(readSkin, nullptr);
    ASSERT_EQ(readSkin->GetClusterCount(), 2);
    EXPECT_EQ(readSkin->GetCluster(1)->GetLink(), Find("knee"));
    EXPECT_EQ(readSkin->GetCluster(1)->GetControlPointIndicesCount(), 4);
    scene->Destroy();
    scene = written;
}

// The keys of the current take: an animated X translation of a node at the
// origin (its "translate" is written though zero), a rotation about Z, a
// one-key curve that is not written and a morph weight in percent. Read
// back, the curves hold the same keys.
TEST_F(ColladaWriterTest, KeysComeBackAsWritten)
{
    BuildScene(scene);
    char take[] = "Take 001";
    scene->SetCurrentTake(take);
    VQmtNode* faces = Find("faces");
    VQmtMesh* mesh = faces->GetMesh();
    VQmtShape* shape = VQmtShape::Create(scene, "smile");
    shape->InitControlPoints(6);
    ASSERT_GE(mesh->AddShape(shape, "smile"), 0);
    const long long second = 46186158000LL;
    auto key = [&](VFCurve* curve, const std::vector<std::pair<double, float>>& keys) {
        ASSERT_NE(curve, nullptr);
        for (const auto& k : keys) {
            const int index = curve->KeyInsert(VTime(static_cast<long long>(k.first * second)));
            curve->KeySetValue(index, k.second);
            curve->KeySetInterpolation(index, kVFCURVE_INTERPOLATION_LINEAR);
        }
    };
    VQmtProperty t = faces->FindProperty("Lcl Translation");
    ASSERT_NE(t.GetVFCurveNode(true, take), nullptr);
    key(t.GetVFCurve("X", take), {{0.0, 0.0f}, {1.0, 4.0f}, {2.0, -2.0f}});
    key(t.GetVFCurve("Y", take), {{0.0, 7.0f}});
    VQmtProperty r = faces->FindProperty("Lcl Rotation");
    ASSERT_NE(r.GetVFCurveNode(true, take), nullptr);
    key(r.GetVFCurve("Z", take), {{0.0, 0.0f}, {1.0, 90.0f}});
    key(mesh->GetShapeChannel(0, true, take), {{0.0, 0.0f}, {2.0, 50.0f}});
    VQmtNode* lamp = VQmtNode::Create(scene, "lamp");
    scene->GetRootNode()->AddChild(lamp);
    VQmtLight* light = VQmtLight::Create(scene, "");
    lamp->SetNodeAttribute(light);
    light->SetLightType(VQmtLight::eSpot);
    ASSERT_NE(light->Intensity.GetVFCurveNode(true, take), nullptr);
    key(light->Intensity.GetVFCurve(nullptr, take), {{0.0, 100.0f}, {1.0, 150.0f}});
    ASSERT_NE(faces->Visibility.GetVFCurveNode(true, take), nullptr);
    key(faces->Visibility.GetVFCurve(nullptr, take), {{0.0, 1.0f}, {1.0, 0.0f}});
    // A node whose name is the id of a source: every id stays unique.
    scene->GetRootNode()->AddChild(VQmtNode::Create(scene, "faces-translate-animation-inputX"));

    const std::string path = folder + "/keys.dae";
    ASSERT_TRUE(Write(path)) << error;
    std::string lint;
    EXPECT_TRUE(Validate(path, lint)) << lint << Get(path);
    const std::string text = Get(path);
    for (const char* expected : {"<translate sid=\"translate\">0.000000 0.000000 0.000000</translate>",
                                 "target=\"faces/translate.X\"", "target=\"faces/rotateZ.ANGLE\"",
                                 "target=\"faces-lib-morph-weights(0)\"", "target=\"lamp-lib/intensity\"",
                                 "1.000000 1.500000</float_array>", "<source id=\"faces-translate-animation-inputX_1\">",
                                 "<source id=\"faces-translate-animation-outputX\">",
                                 "<source id=\"faces-translate-animation-intanX\">",
                                 "<source id=\"faces-translate-animation-outtanX\">",
                                 "<source id=\"faces-translate-animation-interpolationX\">",
                                 "<sampler id=\"faces-translate-animationX\">",
                                 "<source id=\"faces-rotateZ-animation-inputANGLE\">",
                                 "<source id=\"faces-visibility-animation-input\">", "target=\"faces/visibility\"",
                                 "<source id=\"lamp-lib-intensity-animation-input\">"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
    // A curve of one key holds its key's value all along, which the
    // element (the property's value, 0) does not.
    EXPECT_NE(text.find("target=\"faces/translate.Y\""), std::string::npos) << "a curve of one key is written";
    std::set<std::string> ids;
    for (size_t at = text.find(" id=\""); at != std::string::npos; at = text.find(" id=\"", at + 1)) {
        const size_t end = text.find('"', at + 5);
        EXPECT_TRUE(ids.insert(text.substr(at + 5, end - at - 5)).second) << text.substr(at + 5, end - at - 5);
    }

    VQmtScene* written = scene;
    scene = VQmtScene::Create(manager, "Scene");
    ASSERT_TRUE(Read(path)) << error;
    VQmtNode* read = Find("faces");
    ASSERT_NE(read, nullptr);
    VFCurve* x = read->FindProperty("Lcl Translation").GetVFCurve("X", "Take 001");
    ASSERT_NE(x, nullptr);
    ASSERT_EQ(x->KeyGetCount(), 3);
    EXPECT_EQ(x->KeyGetValue(2), -2.0f);
    EXPECT_DOUBLE_EQ(x->KeyGetTime(1).GetSecondDouble(), 1.0);
    VFCurve* y = read->FindProperty("Lcl Translation").GetVFCurve("Y", "Take 001");
    ASSERT_NE(y, nullptr);
    for (double seconds : {0.0, 1.0, 2.0})
        EXPECT_EQ(y->Evaluate(Seconds(seconds)), 7.0f) << "at " << seconds << " s";
    VFCurve* z = read->FindProperty("Lcl Rotation").GetVFCurve("Z", "Take 001");
    ASSERT_NE(z, nullptr);
    EXPECT_EQ(z->KeyGetValue(1), 90.0f);
    ASSERT_NE(read->GetMesh(), nullptr);
    VFCurve* weight = read->GetMesh()->GetShapeChannel(0, false, "Take 001");
    ASSERT_NE(weight, nullptr);
    ASSERT_EQ(weight->KeyGetCount(), 2);
    EXPECT_EQ(weight->KeyGetValue(1), 50.0f);
    ASSERT_NE(Find("lamp"), nullptr);
    ASSERT_NE(Find("lamp")->GetLight(), nullptr);
    VFCurve* intensity = Find("lamp")->GetLight()->Intensity.GetVFCurve(nullptr, "Take 001");
    ASSERT_NE(intensity, nullptr);
    ASSERT_EQ(intensity->KeyGetCount(), 2);
    EXPECT_EQ(intensity->KeyGetValue(1), 150.0f);
    scene->Destroy();
    scene = written;
}

// A take whose curves hold no key but a value of their own all along (a
// motion file's channel that never moves) gives the node that value at
// every time: written as a key, where the element holds the property's
// value; a curve that holds the property's value adds nothing.
TEST_F(ColladaWriterTest, AValueTheTakeHoldsAllAlongComesBackAtEveryTime)
{
    char take[] = "Take 001";
    scene->CreateTake(take);
    scene->SetCurrentTake(take);
    VQmtNode* hips = VQmtNode::Create(scene, "hips");
    scene->GetRootNode()->AddChild(hips);
    VQmtNode* finger = VQmtNode::Create(scene, "finger");
    hips->AddChild(finger);
    finger->LclTranslation.Set(qmtVectorTemplate3<double>(0.0, 5.0, 0.0));
    struct Held
    {
        VQmtNode* node;
        const char* property;
        const char* channel;
        float value;
    } held[] = {{hips, "Lcl Translation", "X", -3.0f}, {hips, "Lcl Translation", "Y", 6.0f},
                {hips, "Lcl Translation", "Z", 5.0f},  {finger, "Lcl Rotation", "Z", 7.1f},
                {finger, "Lcl Translation", "Y", 5.0f}};
    for (const Held& h : held) {
        VQmtProperty property = h.node->FindProperty(h.property);
        ASSERT_NE(property.GetVFCurveNode(true, take), nullptr);
        ASSERT_NE(property.GetVFCurve(h.channel, take), nullptr);
        property.GetVFCurve(h.channel, take)->SetValue(h.value);
    }
    const std::string path = folder + "/held.dae";
    ASSERT_TRUE(Write(path)) << error;
    std::string lint;
    EXPECT_TRUE(Validate(path, lint)) << lint;
    const std::string text = Get(path);
    for (const char* target : {"hips/translate.X", "hips/translate.Y", "hips/translate.Z", "finger/rotateZ.ANGLE"})
        EXPECT_NE(text.find(std::string("target=\"") + target + "\""), std::string::npos) << target << "\n" << text;
    EXPECT_EQ(text.find("finger/translate.Y"), std::string::npos) << "the element holds the value";

    ASSERT_TRUE(ReadBack(path)) << error;
    scene->SetCurrentTake(take);
    for (const Held& h : held) {
        VQmtNode* node = Find(h.node->GetName());
        ASSERT_NE(node, nullptr) << h.node->GetName();
        const int axis = h.channel[0] - 'X';
        for (double seconds : {0.0, 0.5, 2.0}) {
            const VTime time = Seconds(seconds);
            const VQmtVector4 value = std::string(h.property) == "Lcl Rotation"
                                          ? node->GetLocalRFromCurrentTake(time)
                                          : node->GetLocalTFromCurrentTake(time);
            EXPECT_NEAR(value[axis], h.value, 1e-5)
                << h.node->GetName() << " " << h.property << " " << h.channel << " at " << seconds << " s";
        }
    }
    Restore();
}

// A camera's roll turns its view node about the line of sight, keys and
// all, and comes back as the camera's roll; an animated property that
// Collada cannot hold (the focal length of a camera whose field of view is
// given) is named once in the writer's warnings, those written never.
TEST_F(ColladaWriterTest, TheRollIsWrittenAndAnAnimationLeftOutIsNamed)
{
    char take[] = "Take 001";
    VQmtCamera* camera = TakeCamera("eye");
    VQmtNode* eye = Find("eye");
    camera->SetApertureMode(VQmtCamera::eVertical);
    camera->Roll.Set(10.0);
    auto key = [&](VQmtProperty& property, const char* channel, float first, float second) {
        ASSERT_NE(property.GetVFCurveNode(true, take), nullptr);
        VFCurve* curve = property.GetVFCurve(channel, take);
        ASSERT_NE(curve, nullptr);
        for (int k = 0; k < 2; ++k) {
            const int index = curve->KeyInsert(VTime(k * 46186158000LL));
            curve->KeySetValue(index, k == 0 ? first : second);
            curve->KeySetInterpolation(index, kVFCURVE_INTERPOLATION_LINEAR);
        }
    };
    key(camera->Roll, nullptr, 10.0f, 45.0f);
    key(camera->FocalLength, nullptr, 30.0f, 60.0f);
    key(eye->LclTranslation, "X", 0.0f, 5.0f);

    const std::string path = folder + "/roll.dae";
    VQmtWriterCollada writer(*manager);
    ASSERT_TRUE(writer.FileCreate(path.c_str()));
    VQmtStreamOptions* options = writer.GetWriteOptions();
    ASSERT_TRUE(writer.Write(scene, options)) << writer.GetLastErrorString();
    options->Destroy();
    writer.FileClose();
    std::string lint;
    EXPECT_TRUE(Validate(path, lint)) << lint;
    const std::string text = Get(path);
    // The roll turns about +Z by the negated angle, keys and all.
    const std::string rollKeys = "<float_array id=\"eye-View-roll-animation-outputANGLE-array\" count=\"2\">\n\n"
                                 "-10.000000 -45.000000</float_array>";
    for (const std::string& expected :
         {std::string("<node id=\"eye-View\" name=\"eye-View\">\n          <rotate sid=\"view\">0 1 0 "
                      "-90.000000</rotate>\n          <rotate sid=\"roll\">0 0 1 -10.000000</rotate>\n"
                      "          <instance_camera url=\"#eye-lib\"/>\n        </node>\n      </node>"),
          std::string("target=\"eye-View/roll.ANGLE\""), std::string("target=\"eye/translate.X\""), rollKeys})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
    int focal = 0;
    for (const std::string& warning : writer.GetWarnings()) {
        focal += warning.find("FocalLength") != std::string::npos;
        EXPECT_EQ(warning.find("Roll"), std::string::npos) << warning;
        EXPECT_EQ(warning.find("Lcl Translation"), std::string::npos) << warning;
    }
    EXPECT_EQ(focal, 1);

    // Our earlier files turned about -Z by the angle itself: both forms
    // come back as the camera's roll.
    std::string older = text;
    const std::string newRoll = "<rotate sid=\"roll\">0 0 1 -10.000000</rotate>";
    older.replace(older.find(newRoll), newRoll.size(), "<rotate sid=\"roll\">0 0 -1 10.000000</rotate>");
    older.replace(older.find(rollKeys), rollKeys.size(),
                  "<float_array id=\"eye-View-roll-animation-outputANGLE-array\" count=\"2\">\n\n"
                  "10.000000 45.000000</float_array>");
    const std::string olderPath = Put("roll_older.dae", older);
    for (const std::string& file : {path, olderPath}) {
        SCOPED_TRACE(file);
        ASSERT_TRUE(ReadBack(file)) << error;
        VQmtNode* read = Find("eye");
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(Find("eye-View"), nullptr);
        ASSERT_NE(read->GetCamera(), nullptr);
        EXPECT_DOUBLE_EQ(read->GetCamera()->Roll.Get(), 10.0);
        VFCurve* roll = read->GetCamera()->Roll.GetVFCurve(nullptr, take);
        ASSERT_NE(roll, nullptr);
        ASSERT_EQ(roll->KeyGetCount(), 2);
        EXPECT_EQ(roll->KeyGetValue(0), 10.0f);
        EXPECT_EQ(roll->KeyGetValue(1), 45.0f);
        Restore();
    }
}

// A roll whose curve holds one key (a target camera's) still has its
// element, which the channel targets; it reads back without a warning.
TEST_F(ColladaWriterTest, AOneKeyRollHasTheElementItsChannelTargets)
{
    char take[] = "Take 001";
    VQmtCamera* camera = TakeCamera("eye");
    ASSERT_NE(camera->Roll.GetVFCurveNode(true, take), nullptr);
    VFCurve* curve = camera->Roll.GetVFCurve(nullptr, take);
    ASSERT_NE(curve, nullptr);
    curve->KeySetValue(curve->KeyInsert(VTime(0)), 0.0f);
    const std::string path = folder + "/roll_one_key.dae";
    ASSERT_TRUE(Write(path)) << error;
    const std::string text = Get(path);
    EXPECT_NE(text.find("<rotate sid=\"roll\">0 0 1 0.000000</rotate>"), std::string::npos) << text;
    EXPECT_NE(text.find("target=\"eye-View/roll.ANGLE\""), std::string::npos) << text;
    ASSERT_TRUE(ReadBack(path)) << error;
    EXPECT_EQ(messages.find("unknown animation channel"), std::string::npos) << messages;
    ASSERT_NE(Find("eye"), nullptr);
    ASSERT_NE(Find("eye")->GetCamera(), nullptr);
    VFCurve* roll = Find("eye")->GetCamera()->Roll.GetVFCurve(nullptr, take);
    ASSERT_NE(roll, nullptr);
    EXPECT_EQ(roll->KeyGetCount(), 1);
    Restore();
}

// A diffuse texture on every polygon: one image (its absolute path as a
// "file:///" URI), the texture in place of the diffuse colour of both
// materials' effects, valid, and read back with its file and wrap.
TEST_F(ColladaWriterTest, TexturesComeBackAsWritten)
{
    BuildScene(scene);
    VQmtNode* faces = Find("faces");
    VQmtMesh* mesh = faces->GetMesh();
    VQmtTexture* texture = VQmtTexture::Create(scene, "wood");
    texture->SetFileName("/textures/wood.png");
    texture->SetWrapMode(VQmtTexture::eWrapClamp, VQmtTexture::eWrapRepeat);
    texture->SetMaterialUse(VQmtTexture::eMaterialUseModel);
    mesh->InitTextureIndices(E::eAllSame, E::eDiffuseTextures);
    ASSERT_GE(mesh->AT(texture, 0, E::eDiffuseTextures), 0);
    mesh->GetLayer(0)->GetTextures(E::eDiffuseTextures)->GetIndexArray().Add(0);
    const std::string path = folder + "/textured.dae";
    ASSERT_TRUE(Write(path)) << error;
    std::string lint;
    EXPECT_TRUE(Validate(path, lint)) << lint << Get(path);
    const std::string text = Get(path);
    EXPECT_NE(text.find("<init_from>file:///textures/wood.png</init_from>"), std::string::npos) << text;
    size_t bound = 0;
    for (size_t at = text.find("<texture texture=\"wood-image-sampler\""); at != std::string::npos;
         at = text.find("<texture texture=\"wood-image-sampler\"", at + 1))
        ++bound;
    EXPECT_EQ(bound, 2u) << text;
    // Each effect names the image through a surface and a sampler of its
    // own, as readers of the standard find it.
    EXPECT_EQ(Occurrences(text, "<newparam sid=\"wood-image-surface\">\n          <surface type=\"2D\">\n"
                                "            <init_from>wood-image</init_from>"),
              2u)
        << text;
    EXPECT_EQ(Occurrences(text, "<newparam sid=\"wood-image-sampler\">\n          <sampler2D>\n"
                                "            <source>wood-image-surface</source>"),
              2u)
        << text;

    VQmtScene* written = scene;
    scene = VQmtScene::Create(manager, "Scene");
    ASSERT_TRUE(Read(path)) << error;
    VQmtNode* read = Find("faces");
    ASSERT_NE(read, nullptr);
    ASSERT_NE(read->GetMesh(), nullptr);
    VQmtTexture* readTexture = read->GetMesh()->GT(0, 0, E::eDiffuseTextures);
    ASSERT_NE(readTexture, nullptr);
    EXPECT_STREQ(readTexture->GetFileName(), "/textures/wood.png");
    EXPECT_EQ(readTexture->GetWrapModeU(), VQmtTexture::eWrapClamp);
    scene->Destroy();
    scene = written;
}

namespace {
const long long kSecond = 46186158000LL;

// Linear keys (time in seconds, value) on a curve.
void Keys(VFCurve* curve, const std::vector<std::pair<double, float>>& keys)
{
    ASSERT_NE(curve, nullptr);
    for (const auto& k : keys) {
        const int index = curve->KeyInsert(VTime(static_cast<long long>(k.first * kSecond)));
        curve->KeySetValue(index, k.second);
        curve->KeySetInterpolation(index, kVFCURVE_INTERPOLATION_LINEAR);
    }
}

// The curve of a property's channel in the take, made when missing.
VFCurve* Curve(VQmtProperty property, const char* channel, const char* take = "Take 001")
{
    if (property.GetVFCurveNode(true, take) == nullptr)
        return nullptr;
    return property.GetVFCurve(channel, take);
}

void ExpectSameMatrix(const VQmtXMatrix& a, const VQmtXMatrix& b, const char* what)
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(a.Get(r, c), b.Get(r, c), 1e-4) << what << " row " << r << " column " << c;
}
} // namespace

// In single-matrix mode an animated node writes its local matrix once a
// frame (the last key included) as one matrix channel, and no channel per
// component; a camera and a directional light keep the turn between
// Collada's view axis and ours on view nodes of their own, out of their
// matrices. Read back, every node
// stands where it stood, at every time, and the scene written is untouched.
TEST_F(ColladaWriterTest, SingleMatrixSamplesTheLocalMatrixOnceAFrame)
{
    char take[] = "Take 001";
    scene->SetCurrentTake(take);
    VQmtNode* arm = VQmtNode::Create(scene, "arm");
    scene->GetRootNode()->AddChild(arm);
    arm->LclRotation.Set(qmtVectorTemplate3<double>(0.0, 20.0, 0.0));
    Keys(Curve(arm->LclTranslation, "X"), {{0.0, 0.0f}, {1.0, 3.0f}});
    Keys(Curve(arm->LclRotation, "Z"), {{0.0, 0.0f}, {1.0, 60.0f}});
    VQmtNode* eye = VQmtNode::Create(scene, "eye");
    arm->AddChild(eye);
    eye->SetNodeAttribute(VQmtCamera::Create(scene, ""));
    eye->LclTranslation.Set(qmtVectorTemplate3<double>(0.0, 1.0, 2.0));
    eye->LclRotation.Set(qmtVectorTemplate3<double>(10.0, 0.0, 30.0));
    eye->SetPostRotation(VQmtNode::eSourcePivotSet, VQmtVector4(0.0, 10.0, 0.0, 0.0));
    VQmtNode* sun = VQmtNode::Create(scene, "sun");
    scene->GetRootNode()->AddChild(sun);
    VQmtLight* light = VQmtLight::Create(scene, "");
    light->SetLightType(VQmtLight::eInfinite);
    sun->SetNodeAttribute(light);
    sun->LclRotation.Set(qmtVectorTemplate3<double>(-45.0, 15.0, 0.0));

    const std::vector<std::string> before = qmttest::DescribeScene(*scene);
    const std::string path = folder + "/matrix.dae";
    ASSERT_TRUE(Write(path, true, {"SINGLE MATRIX"})) << error;
    ASSERT_TRUE(Write(folder + "/again.dae", true, {"SINGLE MATRIX"})) << error;
    EXPECT_EQ(Get(path), Get(folder + "/again.dae"));
    EXPECT_EQ(qmttest::CompareDescriptions(before, qmttest::DescribeScene(*scene)), "");
    std::string lint;
    EXPECT_TRUE(Validate(path, lint)) << lint << Get(path);
    const std::string text = Get(path);
    // Thirty frames a second from 0 to 1 second, both ends included.
    for (const char* expected : {"target=\"arm/matrix\"", "<float_array id=\"arm-Matrix-animation-input-array\" count=\"31\">",
                                 "count=\"31\" stride=\"16\"", "<matrix sid=\"matrix\">"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
    for (const char* absent : {"translate.X", "rotateZ.ANGLE", "<translate", "<rotate sid=\"rotate", "<rotate sid=\"post"})
        EXPECT_EQ(text.find(absent), std::string::npos) << absent;
    EXPECT_NE(text.find("<node id=\"sun-View\""), std::string::npos);

    std::vector<std::pair<std::string, std::vector<VQmtXMatrix>>> globals;
    const double times[] = {0.0, 0.5, 1.0};
    for (const char* name : {"arm", "eye", "sun"}) {
        std::vector<VQmtXMatrix> matrices;
        for (double t : times)
            matrices.push_back(Find(name)->GetGlobalFromCurrentTake(VTime(static_cast<long long>(t * kSecond))));
        globals.emplace_back(name, matrices);
    }
    ASSERT_TRUE(ReadBack(path)) << error;
    scene->SetCurrentTake(take);
    for (const auto& global : globals) {
        VQmtNode* node = Find(global.first.c_str());
        ASSERT_NE(node, nullptr) << global.first;
        for (size_t i = 0; i < 3; ++i)
            ExpectSameMatrix(node->GetGlobalFromCurrentTake(VTime(static_cast<long long>(times[i] * kSecond))),
                             global.second[i], (global.first + " at " + std::to_string(times[i])).c_str());
    }
    Restore();
}

// The node's visibility, one channel of a light's colour, both fields of
// view of a camera that has both, and a focal-length curve (written as the
// horizontal field of view, with a warning): valid, and read back onto the
// same properties.
// Steps come back holding their own key's value; a step that takes the
// next key's value has no Collada form: it is written as a step of its
// own value, and the writer says so for its curve alone.
TEST_F(ColladaWriterTest, StepsComeBackHoldingTheirValue)
{
    char take[] = "Take 001";
    scene->SetCurrentTake(take);
    VQmtNode* box = VQmtNode::Create(scene, "box");
    scene->GetRootNode()->AddChild(box);
    for (const char* channel : {"X", "Y"}) {
        VFCurve* curve = Curve(box->LclTranslation, channel);
        Keys(curve, {{0.0, 0.0f}, {0.5, 10.0f}, {1.0, 0.0f}});
        for (int k = 0; k < 3; ++k) {
            curve->KeySetInterpolation(k, kVFCURVE_INTERPOLATION_CONSTANT);
            curve->KeySetConstantMode(k, kVFCURVE_CONSTANT_STANDARD);
        }
    }
    Curve(box->LclTranslation, "Y")->KeySetConstantMode(1, kVFCURVE_CONSTANT_NEXT);
    const std::string path = folder + "/steps.dae";
    ASSERT_TRUE(Write(path)) << error;
    const std::string said = "has steps that take the next key's value";
    EXPECT_NE(writerMessages.find("The animation box/translate.Y " + said), std::string::npos) << writerMessages;
    EXPECT_EQ(writerMessages.find("translate.X " + said), std::string::npos) << writerMessages;
    ASSERT_TRUE(ReadBack(path)) << error;
    VQmtNode* back = scene->GetRootNode()->FindChild("box", true, false);
    ASSERT_NE(back, nullptr);
    for (const char* channel : {"X", "Y"}) {
        VFCurve* curve = back->LclTranslation.GetVFCurve(channel, "Take 001");
        ASSERT_NE(curve, nullptr) << channel;
        const std::vector<std::pair<double, float>> held = {{0.25, 0.0f}, {0.5, 10.0f}, {0.75, 10.0f}, {1.0, 0.0f}};
        for (const auto& at : held)
            EXPECT_EQ(curve->Evaluate(VTime(static_cast<long long>(at.first * kSecond))), at.second)
                << channel << " at " << at.first << " s";
    }
}

TEST_F(ColladaWriterTest, VisibilityColourAndFieldOfViewCurvesComeBack)
{
    char take[] = "Take 001";
    scene->SetCurrentTake(take);
    VQmtNode* lamp = VQmtNode::Create(scene, "lamp");
    scene->GetRootNode()->AddChild(lamp);
    VQmtLight* light = VQmtLight::Create(scene, "");
    lamp->SetNodeAttribute(light);
    Keys(Curve(light->Color, "Y"), {{0.0, 0.25f}, {1.0, 0.75f}});
    Keys(Curve(lamp->Visibility, nullptr), {{0.0, 1.0f}, {2.0, 0.0f}});
    VQmtNode* wide = VQmtNode::Create(scene, "wide");
    scene->GetRootNode()->AddChild(wide);
    VQmtCamera* both = VQmtCamera::Create(scene, "");
    wide->SetNodeAttribute(both);
    both->SetApertureMode(VQmtCamera::eHorizAndVert);
    Keys(Curve(both->FieldOfViewX, nullptr), {{0.0, 40.0f}, {1.0, 50.0f}});
    Keys(Curve(both->FieldOfViewY, nullptr), {{0.0, 30.0f}, {1.0, 35.0f}});
    VQmtNode* zoom = VQmtNode::Create(scene, "zoom");
    scene->GetRootNode()->AddChild(zoom);
    VQmtCamera* lens = VQmtCamera::Create(scene, "");
    zoom->SetNodeAttribute(lens);
    lens->SetApertureMode(VQmtCamera::eFocalLength);
    Keys(Curve(lens->FocalLength, nullptr), {{0.0, 35.0f}, {1.0, 70.0f}});

    const std::string path = folder + "/curves.dae";
    ASSERT_TRUE(Write(path)) << error;
    std::string lint;
    EXPECT_TRUE(Validate(path, lint)) << lint << Get(path);
    const std::string text = Get(path);
    for (const char* expected : {"target=\"lamp/visibility\"", "target=\"lamp-lib/color.G\"", "target=\"wide-lib/xfov\"",
                                 "target=\"wide-lib/yfov\"", "target=\"zoom-lib/xfov\""})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
    for (const char* absent : {"color.R", "zoom-lib/yfov"})
        EXPECT_EQ(text.find(absent), std::string::npos) << absent;
    EXPECT_NE(writerMessages.find("Warning: Camera Focal Length converted to Field Of View"), std::string::npos)
        << writerMessages;
    const double near = lens->ComputeFieldOfView(35.0), far = lens->ComputeFieldOfView(70.0);

    ASSERT_TRUE(ReadBack(path)) << error;
    struct Case
    {
        const char* mWhat;
        VFCurve* mCurve;
        float mFirst, mLast;
    };
    ASSERT_NE(Find("lamp"), nullptr);
    ASSERT_NE(Find("lamp")->GetLight(), nullptr);
    ASSERT_NE(Find("wide"), nullptr);
    ASSERT_NE(Find("wide")->GetCamera(), nullptr);
    ASSERT_NE(Find("zoom"), nullptr);
    ASSERT_NE(Find("zoom")->GetCamera(), nullptr);
    VFCurve* red = Find("lamp")->GetLight()->Color.GetVFCurve("X", take);
    EXPECT_TRUE(red == nullptr || red->KeyGetCount() == 0) << "an unanimated channel stays so";
    const Case cases[] = {
        {"colour", Find("lamp")->GetLight()->Color.GetVFCurve("Y", take), 0.25f, 0.75f},
        {"visibility", Find("lamp")->Visibility.GetVFCurve(nullptr, take), 1.0f, 0.0f},
        {"x", Find("wide")->GetCamera()->FieldOfViewX.GetVFCurve(nullptr, take), 40.0f, 50.0f},
        {"y", Find("wide")->GetCamera()->FieldOfViewY.GetVFCurve(nullptr, take), 30.0f, 35.0f},
        {"focal", Find("zoom")->GetCamera()->FieldOfView.GetVFCurve(nullptr, take), static_cast<float>(near),
         static_cast<float>(far)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mWhat);
        ASSERT_NE(c.mCurve, nullptr);
        ASSERT_EQ(c.mCurve->KeyGetCount(), 2);
        EXPECT_NEAR(c.mCurve->KeyGetValue(0), c.mFirst, 1e-5);
        EXPECT_NEAR(c.mCurve->KeyGetValue(1), c.mLast, 1e-5);
    }
    Restore();
}

// A focal-length curve becomes a field-of-view curve key for key; a user
// tangent becomes the slope of the field of view over the tangent's step.
TEST_F(ColladaWriterTest, AFocalLengthCurveBecomesAFieldOfViewCurve)
{
    VQmtCamera* camera = VQmtCamera::Create(scene, "");
    VFCurve focal;
    focal.SetValue(50.0f);
    for (int i = 0; i < 3; ++i) {
        const int key = focal.KeyAdd(VTime(i * kSecond));
        focal.KeySet(key, VTime(i * kSecond), 20.0f + 30.0f * static_cast<float>(i), kVFCURVE_INTERPOLATION_CUBIC,
                     kVFCURVE_TANGEANT_USER);
    }
    for (int i = 0; i < 3; ++i) {
        focal.KeySetBreak(i, true);
        focal.KeySetRightDerivative(i, 10.0f);
        focal.KeySetLeftDerivative(i, 5.0f);
    }
    VFCurve angle;
    EXPECT_EQ(VQmtWriterCollada::ConvertFocalLengthCurveToFOV(angle, focal, *camera), 3);
    EXPECT_NEAR(angle.GetValue(), camera->ComputeFieldOfView(50.0), 1e-4);
    ASSERT_EQ(angle.KeyGetCount(), 3);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const double v = 20.0 + 30.0 * i;
        EXPECT_NEAR(angle.KeyGetValue(i), camera->ComputeFieldOfView(v), 1e-4);
        EXPECT_EQ(angle.KeyGetTime(i).Get(), i * kSecond);
        if (i < 2) {
            const double h = focal.KeyGetRightTangeantWeight(i);
            const double slope = focal.KeyGetRightDerivative(i);
            ASSERT_NE(slope, 0.0);
            EXPECT_NEAR(angle.KeyGetRightDerivative(i),
                        (camera->ComputeFieldOfView(v + slope * h) - camera->ComputeFieldOfView(v)) / h, 1e-3);
        }
        if (i > 0) {
            const double h = focal.KeyGetLeftTangeantWeight(i);
            const double slope = focal.KeyGetLeftDerivative(i);
            ASSERT_NE(slope, 0.0);
            EXPECT_NEAR(angle.KeyGetLeftDerivative(i),
                        (camera->ComputeFieldOfView(v) - camera->ComputeFieldOfView(v - slope * h)) / h, 1e-3);
        }
    }
}

// Quads are written as they are, or as triangles with TRIANGULATE; patches
// and NURBS are always written as triangles, with a warning. The scene keeps
// its own geometry.
TEST_F(ColladaWriterTest, SurfacesAndAskedForMeshesAreWrittenAsTriangles)
{
    BuildScene(scene);
    VQmtGeometryConverter converter(manager);
    VQmtPatch* patch = VQmtPatch::Create(scene, "");
    patch->InitControlPoints(3, VQmtPatch::eLinear, 2, VQmtPatch::eLinear);
    patch->SetStep(1, 1);
    for (int i = 0; i < 6; ++i)
        patch->GetControlPoints()[i] = VQmtVector4(i % 3, i / 3, 0.5 * (i % 2), 1.0);
    VQmtNode* sheet = VQmtNode::Create(scene, "sheet");
    scene->GetRootNode()->AddChild(sheet);
    sheet->SetNodeAttribute(patch);
    VQmtNode* hull = VQmtNode::Create(scene, "hull");
    scene->GetRootNode()->AddChild(hull);
    hull->SetNodeAttribute(converter.CreateNurbFromPatch(patch));
    ASSERT_NE(hull->GetNodeAttribute(), nullptr);
    const std::vector<std::string> before = qmttest::DescribeScene(*scene);

    struct Case
    {
        bool mTriangulate;
        int mFacesPolygons;
    };
    for (const Case& c : {Case{false, 2}, Case{true, 4}}) {
        SCOPED_TRACE(c.mTriangulate);
        const std::string path = folder + "/surfaces.dae";
        ASSERT_TRUE(Write(path, true, c.mTriangulate ? std::vector<const char*>{"TRIANGULATE"}
                                                     : std::vector<const char*>{}))
            << error;
        EXPECT_EQ(qmttest::CompareDescriptions(before, qmttest::DescribeScene(*scene)), "");
        std::string lint;
        EXPECT_TRUE(Validate(path, lint)) << lint << Get(path);
        for (const char* name : {"sheet", "hull"}) {
            const std::string warning =
                std::string("Warning: Nurbs and Patches not supported by COLLADA. Node ") + name + " will be triangulated.";
            EXPECT_NE(writerMessages.find(warning), std::string::npos) << writerMessages;
        }
        ASSERT_TRUE(ReadBack(path)) << error;
        for (const char* name : {"faces", "sheet", "hull"}) {
            SCOPED_TRACE(name);
            ASSERT_NE(Find(name), nullptr);
            VQmtMesh* mesh = Find(name)->GetMesh();
            ASSERT_NE(mesh, nullptr);
            ASSERT_GT(mesh->GetPolygonCount(), 0);
            if (std::string(name) == "faces") {
                EXPECT_EQ(mesh->GetPolygonCount(), c.mFacesPolygons);
            }
            const bool triangles = c.mTriangulate || std::string(name) != "faces";
            for (int p = 0; p < mesh->GetPolygonCount(); ++p)
                EXPECT_EQ(mesh->GetPolygonSize(p) == 3, triangles) << p;
        }
        EXPECT_EQ(Find("faces")->GetMaterialCount(), 2);
        Restore();
    }
}

// The document's texts go into the asset in the schema's order, escaped
// and in UTF-8, and come back as they were.
TEST_F(ColladaWriterTest, TheDocumentsTextsComeBack)
{
    BuildScene(scene);
    VQmtDocumentInfo* info = VQmtDocumentInfo::Create(manager, "");
    info->mTitle = "Bolts & <Nuts>";
    info->mAuthor = "Ann \"Smith\"";
    info->mSubject = "caf\xe9";
    info->mKeywords = "bolt nut";
    info->mRevision = "7";
    info->mComment = "first\nsecond";
    scene->SetDocumentInfo(info);
    const std::string path = folder + "/info.dae";
    ASSERT_TRUE(Write(path)) << error;
    std::string lint;
    EXPECT_TRUE(Validate(path, lint)) << lint << Get(path);
    const std::string text = Get(path);
    for (const char* expected : {"<title>Bolts &amp; &lt;Nuts&gt;</title>", "<subject>caf\xc3\xa9</subject>",
                                 "<author>Ann \"Smith\"</author>"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;

    ASSERT_TRUE(ReadBack(path)) << error;
    VQmtDocumentInfo* read = scene->GetDocumentInfo();
    ASSERT_NE(read, nullptr);
    EXPECT_STREQ(read->mTitle, "Bolts & <Nuts>");
    EXPECT_STREQ(read->mAuthor, "Ann \"Smith\"");
    EXPECT_STREQ(read->mSubject, "caf\xc3\xa9");
    EXPECT_STREQ(read->mKeywords, "bolt nut");
    EXPECT_STREQ(read->mRevision, "7");
    EXPECT_STREQ(read->mComment, "first\nsecond");
    Restore();
}

// A texture on the second layer is read through that layer's coordinate
// set: its effect names "CHANNEL1", the material binds that name to the
// set, and the reader puts the texture back on the second layer.
TEST_F(ColladaWriterTest, TexturesOfOtherLayersUseTheirLayersCoordinates)
{
    BuildScene(scene);
    VQmtMesh* mesh = Find("faces")->GetMesh();
    VQmtTexture* wood = VQmtTexture::Create(scene, "wood");
    wood->SetFileName("/textures/wood.png");
    wood->SetMaterialUse(VQmtTexture::eMaterialUseModel);
    mesh->InitTextureIndices(E::eAllSame, E::eDiffuseTextures);
    ASSERT_GE(mesh->AT(wood, 0, E::eDiffuseTextures), 0);
    mesh->GetLayer(0)->GetTextures(E::eDiffuseTextures)->GetIndexArray().SetAt(0, 0);
    while (mesh->GetLayerCount() < 2)
        mesh->CreateLayer();
    VQmtLayer* second = mesh->GetLayer(1);
    VQmtLayerElementUV* uvs = VQmtLayerElementUV::Create(mesh, "");
    uvs->SetMappingMode(E::eByVertice);
    uvs->SetReferenceMode(E::eDirect);
    for (int i = 0; i < 6; ++i)
        uvs->GetDirectArray().Add(VQmtVector2(0.25 * i, 0.5));
    second->SetUVs(uvs);
    VQmtTexture* dirt = VQmtTexture::Create(scene, "dirt");
    dirt->SetFileName("/textures/dirt.png");
    dirt->SetMaterialUse(VQmtTexture::eMaterialUseModel);
    VQmtLayerElementTexture* element = VQmtLayerElementTexture::Create(mesh, "");
    second->SetTextures(E::eAmbientTextures, element);
    mesh->InitTextureIndices(element, E::eAllSame);
    element->GetDirectArray().Add(dirt);
    element->GetIndexArray().SetAt(0, 0);

    const std::string path = folder + "/layers.dae";
    ASSERT_TRUE(Write(path)) << error;
    std::string lint;
    EXPECT_TRUE(Validate(path, lint)) << lint << Get(path);
    const std::string text = Get(path);
    for (const char* expected : {"<texture texture=\"dirt-image-sampler\" texcoord=\"CHANNEL1\">",
                                 "<texture texture=\"wood-image-sampler\" texcoord=\"CHANNEL0\">",
                                 "<input semantic=\"TEXCOORD\" offset=\"3\" set=\"1\" source=\"#faces-lib-UV1\"/>",
                                 "<bind_vertex_input semantic=\"CHANNEL1\" input_semantic=\"TEXCOORD\" input_set=\"1\"/>"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;

    ASSERT_TRUE(ReadBack(path)) << error;
    VQmtMesh* read = Find("faces") != nullptr ? Find("faces")->GetMesh() : nullptr;
    ASSERT_NE(read, nullptr);
    ASSERT_GE(read->GetLayerCount(), 2);
    ASSERT_NE(read->GetLayer(1)->GetUVs(E::eDiffuseTextures), nullptr);
    EXPECT_EQ(read->GetLayer(1)->GetUVs(E::eDiffuseTextures)->GetDirectArray().GetCount(), 6);
    ASSERT_NE(read->GT(0, 1, E::eAmbientTextures), nullptr);
    EXPECT_STREQ(read->GT(0, 1, E::eAmbientTextures)->GetFileName(), "/textures/dirt.png");
    ASSERT_NE(read->GT(0, 0, E::eDiffuseTextures), nullptr);
    EXPECT_STREQ(read->GT(0, 0, E::eDiffuseTextures)->GetFileName(), "/textures/wood.png");
    EXPECT_EQ(read->GT(0, 0, E::eAmbientTextures), nullptr);
    Restore();
}

// Values that are not finite numbers are written as 0, with one warning
// that counts them; the document stays valid.
TEST_F(ColladaWriterTest, ValuesThatAreNotNumbersAreWrittenAsZeroWithAWarning)
{
    BuildScene(scene);
    Find("parent")->LclScaling.Set(qmtVectorTemplate3<double>(1.0, std::nan(""), 1.0));
    VQmtNode* lamp = VQmtNode::Create(scene, "lamp");
    scene->GetRootNode()->AddChild(lamp);
    VQmtLight* light = VQmtLight::Create(scene, "");
    lamp->SetNodeAttribute(light);
    light->SetDefaultIntensity(HUGE_VAL);
    const std::string path = folder + "/numbers.dae";
    ASSERT_TRUE(Write(path)) << error;
    std::string lint;
    EXPECT_TRUE(Validate(path, lint)) << lint << Get(path);
    const std::string text = Get(path);
    for (const char* absent : {"nan", "inf"})
        EXPECT_EQ(text.find(absent), std::string::npos) << absent << "\n" << text;
    EXPECT_NE(writerMessages.find("values that are not finite numbers were written as 0."), std::string::npos)
        << writerMessages;
}

// A shape that does not hold a point per point of its mesh is left out with
// a warning; the weight curve of the next shape addresses that shape's
// place among the targets written, and comes back on it.
TEST_F(ColladaWriterTest, AWeightCurveFollowsItsShapeWhenAnEarlierShapeIsLeftOut)
{
    BuildScene(scene);
    char take[] = "Take 001";
    scene->SetCurrentTake(take);
    VQmtMesh* mesh = Find("faces")->GetMesh();
    VQmtShape* broken = VQmtShape::Create(scene, "broken");
    broken->InitControlPoints(2);
    ASSERT_GE(mesh->AddShape(broken, "broken"), 0);
    VQmtShape* smile = VQmtShape::Create(scene, "smile");
    smile->InitControlPoints(6);
    ASSERT_GE(mesh->AddShape(smile, "smile"), 0);
    Keys(mesh->GetShapeChannel(1, true, take), {{0.0, 10.0f}, {1.0, 80.0f}});
    const std::string path = folder + "/shapes.dae";
    ASSERT_TRUE(Write(path)) << error;
    std::string lint;
    EXPECT_TRUE(Validate(path, lint)) << lint << Get(path);
    EXPECT_NE(writerMessages.find("Shape 0 of node faces does not hold one point per point of its mesh"),
              std::string::npos)
        << writerMessages;
    EXPECT_NE(Get(path).find("target=\"faces-lib-morph-weights(0)\""), std::string::npos) << Get(path);
    EXPECT_EQ(Get(path).find("weights(1)"), std::string::npos);

    ASSERT_TRUE(ReadBack(path)) << error;
    VQmtMesh* read = Find("faces") != nullptr ? Find("faces")->GetMesh() : nullptr;
    ASSERT_NE(read, nullptr);
    ASSERT_EQ(read->GetShapeCount(), 1);
    EXPECT_STREQ(read->GetShapeName(0), "smile");
    VFCurve* weight = read->GetShapeChannel(0, false, take);
    ASSERT_NE(weight, nullptr);
    ASSERT_EQ(weight->KeyGetCount(), 2);
    EXPECT_NEAR(weight->KeyGetValue(1), 80.0f, 1e-4);
    Restore();
}

namespace {
// A texture of the given name and channel file "/textures/<name>.png",
// standing without the model's material when alone is set.
VQmtTexture* MakeTexture(VQmtScene* scene, const char* name, bool alone)
{
    VQmtTexture* texture = VQmtTexture::Create(scene, name);
    texture->SetFileName((std::string("/textures/") + name + ".png").c_str());
    texture->SetMaterialUse(alone ? VQmtTexture::eMaterialUseDefault : VQmtTexture::eMaterialUseModel);
    return texture;
}

} // namespace

// Two quads on two materials; the first quad's diffuse texture is drawn with
// its material, the second's stands without the model's material: the
// second quad goes to the texture's default material (black phong, the
// texture in its diffuse), bound before the node's materials, and no
// polygon is written twice. The same bytes twice, the scene untouched,
// valid; read back, the mesh keeps its two quads and the texture.
TEST_F(ColladaWriterTest, ATextureWithoutTheModelsMaterialIsDrawnWithADefaultMaterial)
{
    BuildScene(scene);
    VQmtMesh* mesh = Find("faces")->GetMesh();
    mesh->InitTextureIndices(E::eByPolygon, E::eDiffuseTextures);
    VQmtLayerElementTexture* element = mesh->GetLayer(0)->GetTextures(E::eDiffuseTextures);
    ASSERT_NE(element, nullptr);
    element->SetReferenceMode(E::eIndexToDirect);
    element->GetDirectArray().Add(MakeTexture(scene, "wood", false));
    element->GetDirectArray().Add(MakeTexture(scene, "decal", true));
    element->GetIndexArray().SetCount(2);
    element->GetIndexArray().SetAt(0, 0);
    element->GetIndexArray().SetAt(1, 1);

    const std::vector<std::string> before = qmttest::DescribeScene(*scene);
    const std::string path = folder + "/decal.dae";
    const std::string again = folder + "/decal-again.dae";
    ASSERT_TRUE(Write(path)) << error;
    ASSERT_TRUE(Write(again)) << error;
    const std::string text = Get(path);
    EXPECT_EQ(text, Get(again));
    EXPECT_EQ(qmttest::CompareDescriptions(before, qmttest::DescribeScene(*scene)), "");
    std::string lint;
    EXPECT_TRUE(Validate(path, lint)) << lint << text;

    for (const char* expected :
         {"<material id=\"decal-diffuse-Material\" name=\"decal-diffuse-Material\">",
          "<instance_effect url=\"#decal-diffuse-Material-fx\"/>",
          "<diffuse>\n              <texture texture=\"decal-image-sampler\" texcoord=\"CHANNEL0\">",
          "<polylist material=\"decal-diffuse-Material\" count=\"1\">",
          "<polylist material=\"red\" count=\"1\">",
          "<instance_material symbol=\"decal-diffuse-Material\" target=\"#decal-diffuse-Material\">"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
    // No polygon is left on blue: it gets no primitive and no binding.
    EXPECT_EQ(text.find("material=\"blue\""), std::string::npos) << text;
    EXPECT_EQ(text.find("symbol=\"blue\""), std::string::npos) << text;
    EXPECT_EQ(text.find("count=\"0\""), std::string::npos) << text;
    // The default material is bound first; the wood texture stays with red.
    EXPECT_LT(text.find("symbol=\"decal-diffuse-Material\""), text.find("symbol=\"red\"")) << text;
    EXPECT_EQ(Occurrences(text, "<texture texture=\"wood-image-sampler\""), 1u) << text;
    EXPECT_EQ(Occurrences(text, "<texture texture=\"decal-image-sampler\""), 1u) << text;
    EXPECT_EQ(Occurrences(text, "<p>"), 2u) << text;

    ASSERT_TRUE(ReadBack(path)) << error;
    VQmtNode* faces = Find("faces");
    ASSERT_NE(faces, nullptr);
    VQmtMesh* read = faces->GetMesh();
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GetPolygonCount(), 2);
    EXPECT_EQ(faces->GetMaterialCount(), 2);
    const VQmtLayerElementTexture* readTextures =
        read->GetLayerCount() > 0 ? read->GetLayer(0)->GetTextures(E::eDiffuseTextures) : nullptr;
    ASSERT_NE(readTextures, nullptr);
    std::vector<std::string> files;
    for (int i = 0; i < readTextures->GetDirectArray().GetCount(); ++i)
        if (VQmtTexture* texture = readTextures->GetDirectArray().GetAt(i))
            files.push_back(texture->GetFileName());
    EXPECT_NE(std::find(files.begin(), files.end(), "/textures/decal.png"), files.end());
    EXPECT_NE(std::find(files.begin(), files.end(), "/textures/wood.png"), files.end());
    Restore();
}

// A mesh without materials whose textures all stand without the model's
// material: in the diffuse channel every polygon goes to the default
// material (no polygons element without material is left empty); in the
// specular channel the default material holds the texture in its specular
// colour, and the polygons stay on their own. Valid either way.
TEST_F(ColladaWriterTest, DefaultMaterialsOfTexturesOnAMeshWithoutMaterials)
{
    struct Case
    {
        E::ELayerElementType mType;
        std::vector<std::string> mExpected;
        std::vector<std::string> mUnexpected;
    };
    const Case cases[] = {
        {E::eDiffuseTextures,
         {"<polylist material=\"decal-diffuse-Material\" count=\"2\">",
          "<instance_material symbol=\"decal-diffuse-Material\" target=\"#decal-diffuse-Material\">",
          "<texture texture=\"decal-image-sampler\" texcoord=\"CHANNEL0\">"},
         {"<polylist count="}},
        {E::eSpecularTextures,
         {"<material id=\"decal-specular-Material\"", "<polylist count=\"2\">",
          "<specular>\n              <texture texture=\"decal-image-sampler\" texcoord=\"CHANNEL0\">"},
         {"<bind_material>", "material=\"decal-specular-Material\""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mType);
        BuildScene(scene);
        VQmtNode* faces = Find("faces");
        VQmtMesh* mesh = faces->GetMesh();
        faces->RemoveAllMaterials();
        mesh->InitTextureIndices(E::eAllSame, c.mType);
        ASSERT_GE(mesh->AT(MakeTexture(scene, "decal", true), 0, c.mType), 0);
        mesh->GetLayer(0)->GetTextures(c.mType)->GetIndexArray().SetAt(0, 0);
        const std::string path = folder + "/alone.dae";
        ASSERT_TRUE(Write(path)) << error;
        const std::string text = Get(path);
        std::string lint;
        EXPECT_TRUE(Validate(path, lint)) << lint << text;
        for (const std::string& expected : c.mExpected)
            EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
        for (const std::string& unexpected : c.mUnexpected)
            EXPECT_EQ(text.find(unexpected), std::string::npos) << unexpected << "\n" << text;
        scene->Destroy();
        scene = VQmtScene::Create(manager, "Scene");
    }
}

namespace {
// The unit direction of a row of a node's global matrix (the library's
// matrices keep an axis's image in its row), negated when asked.
VQmtVector4 Axis(const VQmtXMatrix& global, int row, double sign)
{
    VQmtVector4 axis(global.Get(row, 0), global.Get(row, 1), global.Get(row, 2), 0.0);
    const double length = std::sqrt(axis[0] * axis[0] + axis[1] * axis[1] + axis[2] * axis[2]);
    return VQmtVector4(sign * axis[0] / length, sign * axis[1] / length, sign * axis[2] / length, 0.0);
}

// The matrices of the numbers after the first ">" that follows marker in
// text (the end of the element the marker begins), 16 a matrix, column by column as the writer puts them.
std::vector<VQmtXMatrix> MatricesAfter(const std::string& text, const std::string& marker)
{
    std::vector<VQmtXMatrix> matrices;
    const size_t at = text.find(marker);
    if (at == std::string::npos)
        return matrices;
    std::istringstream numbers(text.substr(text.find('>', at + marker.size()) + 1));
    double values[16];
    for (;;) {
        for (double& value : values)
            if (!(numbers >> value))
                return matrices;
        VQmtXMatrix matrix;
        for (int i = 0; i < 16; ++i)
            matrix.Raw()[4 * (i % 4) + i / 4] = values[i];
        matrices.push_back(matrix);
    }
}
// A node at a place under the parent (the root for null).
VQmtNode* AddNode(VQmtScene* scene, const char* name, VQmtNode* parent, double x, double y, double z)
{
    VQmtNode* node = VQmtNode::Create(scene, name);
    (parent != nullptr ? parent : scene->GetRootNode())->AddChild(node);
    node->LclTranslation.Set(qmtVectorTemplate3<double>(x, y, z));
    return node;
}

// A scene of take "Take 001" made current: a camera "eye" turned about Y,
// with a child "lens", aimed at "goal" which moves along X over a second,
// and a spot light "spot" aimed at the still "mark", turned after its aim.
void BuildAimedScene(VQmtScene* scene)
{
    char take[] = "Take 001";
    scene->CreateTake(take);
    scene->SetCurrentTake(take);
    VQmtNode* eye = AddNode(scene, "eye", nullptr, 0.0, 0.0, 10.0);
    eye->SetNodeAttribute(VQmtCamera::Create(scene, ""));
    eye->LclRotation.Set(qmtVectorTemplate3<double>(0.0, 30.0, 0.0));
    AddNode(scene, "lens", eye, 1.0, 2.0, 0.0);
    VQmtNode* goal = AddNode(scene, "goal", nullptr, 3.0, 4.0, 0.0);
    Keys(Curve(goal->LclTranslation, "X"), {{0.0, 3.0f}, {1.0, -6.0f}});
    eye->SetTarget(goal);
    VQmtNode* spot = AddNode(scene, "spot", nullptr, 5.0, 5.0, 5.0);
    VQmtLight* light = VQmtLight::Create(scene, "");
    light->SetLightType(VQmtLight::eSpot);
    spot->SetNodeAttribute(light);
    spot->SetTarget(AddNode(scene, "mark", nullptr, 0.0, 1.0, 0.0));
    spot->SetPostTargetRotation(VQmtVector4(0.0, 0.0, 90.0, 1.0));
    // The nodes made since follow the take too.
    scene->SetCurrentTake(take);
}
} // namespace

// A camera and a spot light that targets aim are written turned towards
// them: the turn stands first on their view nodes (the camera's child
// stays on the camera's own node), and a moving target turns the camera
// once a frame. The node's own matrix and the turn written give where the
// camera looks (along X) and the light shines (along -Y) at every time. A
// camera that an aim constraint turns, and one standing on its target, are
// written with their own rotation and named in a warning.
TEST_F(ColladaWriterTest, TargetsTurnTheirCamerasAndLightsInEveryFrame)
{
    char take[] = "Take 001";
    BuildAimedScene(scene);
    VQmtNode* eye = Find("eye");
    VQmtNode* goal = Find("goal");
    VQmtNode* spot = Find("spot");
    auto add = [this](const char* name, VQmtNode* parent, double x, double y, double z) {
        return AddNode(scene, name, parent, x, y, z);
    };
    VQmtNode* still = add("still", nullptr, 2.0, 2.0, 2.0);
    still->SetNodeAttribute(VQmtCamera::Create(scene, ""));
    still->SetTarget(add("still_goal", nullptr, 2.0, 2.0, 2.0));
    VQmtNode* aimed = add("aimed", nullptr, -2.0, 0.0, 0.0);
    aimed->SetNodeAttribute(VQmtCamera::Create(scene, ""));
    VQmtConstraintAim* constraint = VQmtConstraintAim::Create(scene, "aim");
    constraint->SetConstrainedObject(aimed);
    constraint->AddConstraintSource(goal, 100.0);
    // The nodes made since follow the take too.
    scene->SetCurrentTake(take);

    const std::vector<std::string> before = qmttest::DescribeScene(*scene);
    const std::string path = folder + "/aimed.dae";
    ASSERT_TRUE(Write(path)) << error;
    EXPECT_EQ(qmttest::CompareDescriptions(before, qmttest::DescribeScene(*scene)), "");
    std::string lint;
    EXPECT_TRUE(Validate(path, lint)) << lint << Get(path);
    const std::string text = Get(path);
    // The light's target stands still: its turn is not animated; the lens
    // follows the camera's own node.
    EXPECT_EQ(text.find("target=\"spot-View/aim\""), std::string::npos);
    EXPECT_NE(text.find("<instance_camera url=\"#eye-lib\"/>\n        </node>\n        <node id=\"lens\""), std::string::npos)
        << text;
    for (const char* name : {"still", "aimed"})
        EXPECT_EQ(text.find("<node id=\"" + std::string(name) + "-View\" name=\"" + name + "-View\">\n          <matrix"),
                  std::string::npos)
            << name;
    EXPECT_NE(writerMessages.find("still stands on its target"), std::string::npos) << writerMessages;
    EXPECT_NE(writerMessages.find("aimed is turned by an aim constraint"), std::string::npos) << writerMessages;

    struct Looking
    {
        VQmtNode* node;
        int row;
        double sign;
    };
    const VQmtNode::EPivotSet set = VQmtNode::eSourcePivotSet;
    auto expectLooks = [&](const Looking& look, const VQmtXMatrix& turn, VTime time, const std::string& when) {
        const VQmtVector4 written = Axis(look.node->GetGlobalFromCurrentTake(time, set, false) * turn, look.row, look.sign);
        const VQmtVector4 aimedAt = Axis(look.node->GetGlobalFromCurrentTake(time, set, true), look.row, look.sign);
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(written[k], aimedAt[k], 1e-5) << look.node->GetName() << " " << when << " axis " << k;
    };
    for (const Looking& look : {Looking{eye, 0, 1.0}, Looking{spot, 1, -1.0}}) {
        const std::string view = std::string(look.node->GetName()) + "-View";
        const std::vector<VQmtXMatrix> pose =
            MatricesAfter(text, "<node id=\"" + view + "\" name=\"" + view + "\">\n          <matrix sid=\"aim\"");
        ASSERT_GE(pose.size(), 1u) << view << "\n" << text;
        expectLooks(look, pose[0], VTime(0), "in the pose");
    }
    // Thirty frames a second from 0 to 1 second, both ends included.
    EXPECT_NE(text.find("target=\"eye-View/aim\""), std::string::npos) << text;
    const std::vector<VQmtXMatrix> frames = MatricesAfter(text, "id=\"eye-View-Matrix-animation-output-transform-array\"");
    ASSERT_EQ(frames.size(), 31u) << text;
    double turned = 0.0;
    for (size_t i = 0; i < frames.size(); ++i) {
        const VTime time(static_cast<long long>(static_cast<double>(i) / 30.0 * kSecond));
        expectLooks(Looking{eye, 0, 1.0}, frames[i], time, "at frame " + std::to_string(i));
        for (int k = 0; k < 16; ++k)
            turned = std::fmax(turned, std::fabs(frames[i].Get(k / 4, k % 4) - frames[0].Get(k / 4, k % 4)));
    }
    // The target does turn the camera (its view turns by some 45 degrees).
    EXPECT_GT(turned, 0.3);
}


// A camera and a spot light that targets aim, written and read back: the
// camera and light read look (camera along X) and shine (light along -Y)
// where their targets turned them, in the pose and at every frame of a
// moving target, with the camera's roll kept; the camera node's child
// keeps its place, without the aim.
TEST_F(ColladaWriterTest, AimedCamerasAndLightsReadBackLookingWhereTheirTargetsTurnThem)
{
    char take[] = "Take 001";
    BuildAimedScene(scene);
    Find("eye")->GetCamera()->Roll.Set(10.0);

    struct Looking
    {
        const char* name;
        int row;
        double sign;
    };
    const Looking looks[] = {{"eye", 0, 1.0}, {"spot", 1, -1.0}};
    const VQmtNode::EPivotSet set = VQmtNode::eSourcePivotSet;
    // Index 0 is the pose; 1 + i frame i, thirty a second over the second
    // the target moves.
    const int frames = 31;
    auto timeOf = [](int frame) { return VTime(static_cast<long long>(frame / 30.0 * kSecond)); };
    auto global = [&](VQmtNode* node, int at, bool aimed) {
        return at == 0 ? node->GetGlobalFromDefaultTake(set, aimed)
                       : node->GetGlobalFromCurrentTake(timeOf(at - 1), set, aimed);
    };
    std::vector<std::vector<VQmtVector4>> expected(2);
    std::vector<VQmtXMatrix> lens;
    for (int at = 0; at <= frames; ++at) {
        for (size_t l = 0; l < 2; ++l)
            expected[l].push_back(Axis(global(Find(looks[l].name), at, true), looks[l].row, looks[l].sign));
        lens.push_back(global(Find("lens"), at, false));
    }
    // The target does turn the camera while it moves.
    EXPECT_LT(expected[0].front()[0] * expected[0].back()[0] + expected[0].front()[1] * expected[0].back()[1] +
                  expected[0].front()[2] * expected[0].back()[2],
              0.9);

    const std::string path = folder + "/aimed.dae";
    ASSERT_TRUE(Write(path)) << error;
    ASSERT_TRUE(ReadBack(path)) << error;
    // The nodes read follow the take.
    scene->SetCurrentTake(take);
    // The node under the one of a name that shows its camera or light.
    auto shows = [](VQmtNode* node) {
        std::vector<VQmtNode*> open{node};
        while (!open.empty()) {
            VQmtNode* at = open.back();
            open.pop_back();
            if (at == nullptr)
                continue;
            if (at->GetCamera() != nullptr || at->GetLight() != nullptr)
                return at;
            for (int c = 0; c < at->GetChildCount(); ++c)
                open.push_back(at->GetChild(c));
        }
        return static_cast<VQmtNode*>(nullptr);
    };
    for (size_t l = 0; l < 2; ++l) {
        VQmtNode* read = shows(Find(looks[l].name));
        ASSERT_NE(read, nullptr) << looks[l].name;
        for (int at = 0; at <= frames; ++at) {
            const VQmtVector4 direction = Axis(global(read, at, false), looks[l].row, looks[l].sign);
            for (int k = 0; k < 3; ++k)
                EXPECT_NEAR(direction[k], expected[l][static_cast<size_t>(at)][k], 1e-4)
                    << looks[l].name << (at == 0 ? " in the pose" : " at frame " + std::to_string(at - 1)) << " axis "
                    << k;
        }
    }
    VQmtNode* readLens = Find("lens");
    ASSERT_NE(readLens, nullptr);
    for (int at = 0; at <= frames; ++at) {
        const VQmtXMatrix placed = global(readLens, at, false);
        for (int k = 0; k < 16; ++k)
            EXPECT_NEAR(placed.Get(k / 4, k % 4), lens[static_cast<size_t>(at)].Get(k / 4, k % 4), 1e-4)
                << "lens at " << at << " cell " << k;
    }
    VQmtNode* readEye = shows(Find("eye"));
    ASSERT_NE(readEye, nullptr);
    ASSERT_NE(readEye->GetCamera(), nullptr);
    EXPECT_NEAR(readEye->GetCamera()->Roll.Get(), 10.0, 1e-9);
    Restore();
}
