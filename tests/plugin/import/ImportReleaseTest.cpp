// The import frees the read scene's animation node by node once the host
// holds it, and the nodes that no later step reads. These tests check what
// is freed and that every step after the animation still finds what it
// reads: skins and bind poses on keyed joints, the timeline over keys of any
// curve, other takes, a second import onto the same host nodes; and that the
// host scene is the same as when every node stays until the end.
#include "ImportTestCurves.h"
#include "ImportTestScene.h"

#include "animation/curvenode/VFCurveNode.h"
#include "animation/fcurve/VFCurve.h"
#include "animation/take/VQmtTakeNode.h"
#include "api/HAnimControl.h"
#include "api/HFnAnimCurve.h"
#include "api/HTime.h"
#include "object/properties/VQmtProperty.h"
#include "object/properties/VQmtPropertyFlags.h"
#include "object/VQmtTakeInfo.h"
#include "scene/attributes/VQmtCamera.h"
#include "scene/attributes/VQmtLight.h"
#include "scene/attributes/VQmtNull.h"
#include "scene/attributes/VQmtSkeleton.h"
#include "scene/geometry/VQmtCluster.h"
#include "scene/geometry/VQmtMesh.h"
#include "scene/geometry/VQmtSkin.h"
#include "scene/graph/VQmtPose.h"
#include "scene/graph/VQmtScene.h"
#include "scene/shading/VQmtSurfaceLambert.h"
#include "vqmtio/VQmtImporter.h"

#include <initializer_list>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

using hoxa::HoxaTestHost;
using importtest::HostKeys;
using importtest::ImportTest;
using importtest::Seconds;

// Linear keys at the given times (seconds) with the given values, the
// property's curve node made in the current take when it has none.
VFCurve* Keyed(VQmtProperty& property, const char* channel, const std::vector<double>& times,
               const std::vector<float>& values)
{
    EXPECT_NE(property.GetVFCurveNode(true), nullptr);
    VFCurve* curve = property.GetVFCurve(channel);
    EXPECT_NE(curve, nullptr);
    if (!curve)
        return nullptr;
    curve->KeyModifyBegin();
    for (size_t i = 0; i < times.size(); ++i) {
        const VTime time = Seconds(times[i]);
        curve->KeySet(curve->KeyAdd(time), time, values[i], kVFCURVE_INTERPOLATION_LINEAR);
    }
    curve->KeyModifyEnd();
    return curve;
}

VQmtSkeleton* Joint(VQmtScene* scene)
{
    VQmtSkeleton* skeleton = VQmtSkeleton::Create(scene, "");
    skeleton->SetSkeletonType(VQmtSkeleton::eLimbNode);
    return skeleton;
}

// A mesh of one quad on four points.
VQmtMesh* Quad(VQmtScene* scene)
{
    VQmtMesh* mesh = VQmtMesh::Create(scene, "");
    mesh->InitControlPoints(4);
    for (int i = 0; i < 4; ++i) {
        VQmtVector4 point(i % 2, i / 2, 0.0, 1.0);
        mesh->SetControlPointAt(point, i);
    }
    mesh->BeginPolygon(-1, -1, -1, true);
    for (int corner : {0, 1, 3, 2})
        mesh->AddPolygon(corner, -1);
    mesh->EndPolygon();
    return mesh;
}

// A smooth skin on the quad, every link weighing a half on every point.
void SkinTo(VQmtScene* scene, VQmtMesh* mesh, std::initializer_list<VQmtNode*> links)
{
    VQmtSkin* skin = VQmtSkin::Create(scene, "");
    mesh->AddDeformer(skin);
    for (VQmtNode* link : links) {
        VQmtCluster* cluster = VQmtCluster::Create(scene, "");
        cluster->SetLink(link);
        cluster->SetLinkMode(VQmtCluster::eNORMALIZE);
        for (int point = 0; point < 4; ++point)
            cluster->AddControlPointIndex(point, 0.5);
        skin->AddCluster(cluster);
    }
}

// Whether the container holds no curve node in any take: only the empty
// default take is left.
bool HoldsNoAnimation(VQmtTakeNodeContainer& container)
{
    if (container.GetTakeNodeCount() != 1)
        return false;
    VFCurveNode* root = container.GetTakeNode(0)->GetVFCurveNode();
    return root != nullptr && root->GetCount() == 0;
}

// Hands the scene to the importer and runs its steps up to and including
// the animation, so that a test can look at the read scene once the
// animation is in the host.
void ImportUpToTheAnimation(QmtHoxaImport& importer, VQmtScene*& scene)
{
    importer.mScene = scene;
    importer.mRootNode = scene->GetRootNode();
    scene = nullptr;
    importer.PrepareReadScene(false);
    importer.MatchNodesAndPivots(0);
    importer.RebuildSceneContent(0);
}

// The host scene as text, the group ids (the serial numbers of their nodes
// in the process) left out.
std::string HostSceneText()
{
    return std::regex_replace(HoxaTestHost::dump(), std::regex("\"groupId\" [^\\n]+"), "\"groupId\"");
}

void MakeCurrentTake(VQmtScene* scene, const char* name)
{
    std::string take = name;
    ASSERT_TRUE(scene->CreateTake(&take[0]));
    VQmtTakeInfo info;
    info.mName = name;
    ASSERT_TRUE(scene->SetTakeInfo(info));
    ASSERT_TRUE(scene->SetCurrentTake(&take[0]));
}

TEST_F(ImportTest, EachNodesAnimationIsFreedOnceImportedAndSkinsOnKeyedJointsStillBind)
{
    // Keyed joints that a skin links, a camera and a light with keys of
    // their own, and the skinned mesh, whose geometry keeps its curves for
    // the steps after the animation.
    VQmtMesh* mesh = Quad(mScene);
    MakeCurrentTake(mScene, "Walk");
    VQmtNode* hip = AddNode("hip");
    hip->SetNodeAttribute(Joint(mScene));
    Keyed(hip->LclTranslation, "X", {0.0, 1.0, 2.0}, {0.0f, 3.0f, -1.0f});
    VQmtNode* knee = AddNode("knee", hip);
    knee->SetNodeAttribute(Joint(mScene));
    Keyed(knee->LclTranslation, "Y", {0.0, 1.0}, {2.0f, 2.5f});
    VQmtNode* lens = AddNode("lens");
    VQmtCamera* camera = VQmtCamera::Create(mScene, "");
    lens->SetNodeAttribute(camera);
    Keyed(lens->LclTranslation, "Z", {0.0, 1.0}, {5.0f, 6.0f});
    VQmtNode* lamp = AddNode("lamp");
    VQmtLight* light = VQmtLight::Create(mScene, "");
    lamp->SetNodeAttribute(light);
    Keyed(light->Intensity, nullptr, {0.0, 1.0}, {100.0f, 50.0f});
    // A second lamp shares the light, whose keys stay until both are in.
    AddNode("lamp2")->SetNodeAttribute(light);

    VQmtNode* strip = AddNode("strip");
    strip->SetNodeAttribute(mesh);
    SkinTo(mScene, mesh, {hip, knee});
    const int meshTakes = mesh->GetTakeNodeCount();
    ASSERT_GT(meshTakes, 1);

    // The import's steps one by one, so that the read scene can be looked
    // at once the animation is in the host.
    SyncProperties();
    QmtHoxaImport importer(mManager);
    ImportUpToTheAnimation(importer, mScene);

    for (VQmtTakeNodeContainer* freed :
         std::vector<VQmtTakeNodeContainer*>{hip, knee, lens, lamp, strip, hip->GetNodeAttribute(), camera})
        EXPECT_TRUE(HoldsNoAnimation(*freed)) << freed->GetName();
    EXPECT_EQ(mesh->GetTakeNodeCount(), meshTakes);
    EXPECT_FALSE(HoldsNoAnimation(*light)) << "shared by two nodes";
    // What the nodes' properties hold stays.
    EXPECT_DOUBLE_EQ(light->Intensity.Get(), 100.0);

    const HStatus running = importer.SetTimelineFromScene(false);
    importer.ImportBindPosesAndSkins();
    importer.FinishHostScene(running);
    importer.ReleaseReadScene();

    EXPECT_EQ(HostKeys("hip.translateX"), (std::vector<double>{0.0, 3.0, -1.0}));
    EXPECT_EQ(HostKeys("knee.translateY"), (std::vector<double>{2.0, 2.5}));
    EXPECT_EQ(HostKeys("lampShape.intensity").size(), 2u);
    EXPECT_EQ(HostKeys("lamp2Shape.intensity").size(), 2u);
    std::string influences;
    ASSERT_TRUE(Run("skinCluster -q -inf skinCluster1", &influences));
    EXPECT_NE(influences.find("hip"), std::string::npos) << influences;
    EXPECT_NE(influences.find("knee"), std::string::npos) << influences;
}

TEST_F(ImportTest, AKeyedNodesOwnNullGoesWithItsCurvesAndOneSharedOrLinkedStays)
{
    // Nulls, drawn or not, each of one keyed node (a group and its child);
    // one that two keyed nodes share; one whose size drives another node's
    // property; one that another object is connected to.
    auto keyedNull = [this](const char* name, VQmtNode* parent, VQmtNull* null) {
        VQmtNode* node = AddNode(name, parent);
        node->SetNodeAttribute(null);
        Keyed(node->LclTranslation, "X", {0.0, 1.0}, {1.0f, 2.0f});
        return node;
    };
    auto makeNull = [this](VQmtNull::ELook look) {
        VQmtNull* null = VQmtNull::Create(mScene, "");
        null->Look.Set(static_cast<int>(look));
        return null;
    };
    VQmtNode* group = keyedNull("group", nullptr, makeNull(VQmtNull::eCross));
    VQmtNode* leaf = keyedNull("leaf", group, makeNull(VQmtNull::eNone));
    VQmtNull* shared = makeNull(VQmtNull::eCross);
    VQmtNode* twin = keyedNull("twin", nullptr, shared);
    VQmtNode* twin2 = keyedNull("twin2", nullptr, shared);
    VQmtNull* driving = makeNull(VQmtNull::eNone);
    VQmtNode* driver = keyedNull("driver", nullptr, driving);
    VQmtNode* driven = AddNode("driven");
    ASSERT_TRUE(driven->Visibility.ConnectSrcProperty(driving->Size));
    VQmtNull* watched = makeNull(VQmtNull::eNone);
    VQmtNode* seen = keyedNull("seen", nullptr, watched);
    ASSERT_TRUE(VQmtLight::Create(mScene, "watcher")->GetRootProperty().ConnectSrcObject(watched));

    SyncProperties();
    QmtHoxaImport importer(mManager);
    // The nodes themselves stay, so that their attributes can be looked at.
    importer.mReleaseImportedNodes = false;
    ImportUpToTheAnimation(importer, mScene);

    EXPECT_EQ(group->GetNodeAttribute(), nullptr);
    EXPECT_EQ(leaf->GetNodeAttribute(), nullptr);
    EXPECT_EQ(twin->GetNodeAttribute(), shared);
    EXPECT_EQ(twin2->GetNodeAttribute(), shared);
    EXPECT_EQ(driver->GetNodeAttribute(), driving);
    EXPECT_EQ(seen->GetNodeAttribute(), watched);

    const HStatus running = importer.SetTimelineFromScene(false);
    importer.FinishHostScene(running);
    importer.ReleaseReadScene();

    // What the host made of the freed nulls stays: the drawn one's locator
    // and every node's keys.
    HFnDagNode groupHost(HoxaTestHost::node("group"));
    ASSERT_EQ(groupHost.childCount(), 2u);
    EXPECT_EQ(std::string(HFnDagNode(groupHost.child(0)).typeName().asChar()), "locator");
    EXPECT_EQ(HFnDagNode(HoxaTestHost::node("leaf")).childCount(), 0u);
    for (const char* name : {"group", "leaf", "twin", "twin2", "driver", "seen"})
        EXPECT_EQ(HostKeys(std::string(name) + ".translateX"), (std::vector<double>{1.0, 2.0})) << name;
}

// A file with two takes: keys of the current take on several kinds of
// curves (transform, visibility, a light's intensity), and later keys in the
// other take, which the timeline does not follow.
class ReleasedTimelineTest : public ImportTest
{
protected:
    std::string WriteTwoTakes()
    {
        MakeCurrentTake(mScene, "Walk");
        VQmtNode* base = AddNode("base");
        VQmtNode* tip = AddNode("tip", base);
        VQmtNode* lamp = AddNode("lamp", tip);
        VQmtLight* light = VQmtLight::Create(mScene, "");
        lamp->SetNodeAttribute(light);
        Keyed(base->LclTranslation, "X", {1.0, 2.0}, {0.0f, 1.0f});
        Keyed(tip->Visibility, nullptr, {0.25, 1.0}, {1.0f, 0.0f});
        Keyed(light->Intensity, nullptr, {1.5, 6.5}, {10.0f, 20.0f});
        MakeCurrentTake(mScene, "Run");
        Keyed(base->LclTranslation, "X", {0.0, 9.0}, {0.0f, 1.0f});
        Keyed(light->Intensity, nullptr, {0.0, 12.0}, {10.0f, 20.0f});
        return Write();
    }

    HStatus ImportTake(const std::string& path, const char* take)
    {
        QmtHoxaImport importer(mManager);
        HStatus status = importer.OpenProject(HString(path.c_str()));
        if (!status)
            return status;
        importer.SetTakeName(take);
        VQmtStreamOptions* options = importer.GetImporter()->GetImportOptions(VQmtImporter::eParseFile);
        status = importer.Import(options);
        importer.GetImporter()->ReleaseImportOptions(options);
        return status;
    }
};

TEST_F(ReleasedTimelineTest, TheTimelineSpansTheFreedKeysOfEveryCurveOfTheTakeImportedOnceOrTwice)
{
    const std::string path = WriteTwoTakes();
    VQmtIOSettings* settings = VQmtIOSettings::IOSettingsRef();
    settings->SetBoolProp("Import|IncludeGrp|Animation|TimeLine", true);
    struct Import
    {
        const char* what;
        int mergeMode;
    };
    // The second import brings the animation again onto the host nodes the
    // first one made.
    for (const Import& run : {Import{"into an empty scene", 0}, Import{"merged onto the same nodes", 1}}) {
        SCOPED_TRACE(run.what);
        settings->SetEnumProp("Import|IncludeGrp|MergeMode", run.mergeMode);
        HAnimControl::setMinTime(HTime(-50.0, HTime::kSeconds));
        HAnimControl::setMaxTime(HTime(50.0, HTime::kSeconds));
        ASSERT_TRUE(ImportTake(path, "Walk"));
        EXPECT_NEAR(HAnimControl::minTime().as(HTime::kSeconds), 0.25, 1e-6);
        EXPECT_NEAR(HAnimControl::maxTime().as(HTime::kSeconds), 6.5, 1e-6);
        EXPECT_EQ(HostKeys("base.translateX"), (std::vector<double>{0.0, 1.0}));
        EXPECT_EQ(HostKeys("tip.visibility"), (std::vector<double>{1.0, 0.0}));
        EXPECT_EQ(HostKeys("lampShape.intensity").size(), 2u);
    }
    settings->SetEnumProp("Import|IncludeGrp|MergeMode", 0);
}


// A read scene with a node of each kind the animation pass meets, every
// node keyed: groups, nulls and plain nodes, a leaf under a skinned
// skeleton, a keyed user property, a node without keys; and nodes that a
// later step reads or that something refers to: the group over the
// skeleton, the joints, the skinned mesh, a node of the bind pose, a node
// with a material, a camera, its aim, and the group holding the camera and
// a keyed sibling before it (no camera rig, as the sibling tells).
class ReleasedNodesTest : public ImportTest
{
protected:
    VQmtNode* KeyedNode(const char* name, VQmtNode* parent, VQmtNodeAttribute* attribute)
    {
        VQmtNode* node = AddNode(name, parent);
        if (attribute)
            node->SetNodeAttribute(attribute);
        Keyed(node->LclTranslation, "X", {0.0, 1.0}, {1.0f, 2.0f});
        return node;
    }

    void BuildScene()
    {
        auto null = [this] { return VQmtNull::Create(mScene, ""); };
        VQmtNode* branch = KeyedNode("branch", nullptr, null());
        KeyedNode("leaf", branch, null());
        KeyedNode("twig", branch, nullptr);
        VQmtNode* dial = KeyedNode("dial", nullptr, nullptr);
        VQmtProperty turn =
            VQmtProperty::Create(dial, "turn", EUserPropertyTypeToDataType(VQmtProperty::eReal), "turn");
        turn.ModifyFlag(QmtPropertyFlags::eUser, true);
        turn.ModifyFlag(QmtPropertyFlags::eAnimatable, true);
        Keyed(turn, nullptr, {0.0, 2.0}, {0.0f, 5.0f});
        AddNode("still");

        VQmtNode* holder = KeyedNode("holder", nullptr, null());
        VQmtNode* hip = KeyedNode("hip", holder, Joint(mScene));
        VQmtNode* knee = KeyedNode("knee", hip, Joint(mScene));
        KeyedNode("toe", knee, null());
        VQmtNode* posed = KeyedNode("posed", nullptr, null());
        KeyedNode("shaded", nullptr, null())->AddMaterial(VQmtSurfaceLambert::Create(mScene, "clay"));
        VQmtNode* rig = KeyedNode("rig", nullptr, null());
        KeyedNode("extra", rig, null());
        VQmtNode* lens = KeyedNode("lens", rig, VQmtCamera::Create(mScene, ""));
        lens->SetTarget(KeyedNode("aim", nullptr, null()));

        VQmtMesh* mesh = Quad(mScene);
        VQmtNode* strip = AddNode("strip");
        strip->SetNodeAttribute(mesh);
        SkinTo(mScene, mesh, {hip, knee});
        // A valid bind pose: every entry's ancestors are in it, and the
        // matrices agree with the clusters'.
        VQmtPose* pose = VQmtPose::Create(mScene, "bind");
        pose->SetIsBindPose(true);
        for (VQmtNode* node : {strip, holder, hip, knee, posed})
            pose->Add(node, VQmtMatrix(), false, true);
        if (mScene->GetPoseCount() == 0)
            mScene->AddPose(pose);
    }

    // Builds the scene and imports it step by step into an empty host; the
    // names of the read nodes still there after the animation pass, and the
    // host scene in the end (as text).
    std::string ImportBuilt(bool releaseNodes, std::set<std::string>& left)
    {
        HoxaTestHost::reset();
        if (!mScene)
            mScene = VQmtScene::Create(mManager, "Scene");
        BuildScene();
        SyncProperties();
        QmtHoxaImport importer(mManager);
        importer.mReleaseImportedNodes = releaseNodes;
        ImportUpToTheAnimation(importer, mScene);
        VArrayTemplate<VQmtNode*> nodes;
        ExtractQmtNodes(importer.mRootNode, nodes);
        for (int i = 1; i < nodes.GetCount(); ++i)
            left.insert(nodes[i]->GetName());
        const HStatus running = importer.SetTimelineFromScene(false);
        importer.ImportBindPosesAndSkins();
        importer.ImportPointCaches();
        importer.FinishHostScene(running);
        importer.ReleaseReadScene();
        return HostSceneText();
    }
};

TEST_F(ReleasedNodesTest, NodesNoLaterStepReadsGoAfterTheAnimationAndTheHostSceneIsTheSame)
{
    std::set<std::string> all;
    const std::string kept = ImportBuilt(false, all);
    std::set<std::string> left;
    const std::string freed = ImportBuilt(true, left);

    EXPECT_EQ(all.size(), 16u);
    EXPECT_EQ(left, (std::set<std::string>{"holder", "hip", "knee", "posed", "shaded", "rig", "lens", "aim", "strip"}));
    EXPECT_EQ(freed, kept);
    // What the freed nodes brought stays in the host, and the skin binds.
    for (const char* name : {"leaf", "twig", "toe", "extra"})
        EXPECT_EQ(HostKeys(std::string(name) + ".translateX"), (std::vector<double>{1.0, 2.0})) << name;
    EXPECT_EQ(HostKeys("dial.turn"), (std::vector<double>{0.0, 5.0}));
    std::string influences;
    ASSERT_TRUE(Run("skinCluster -q -inf skinCluster1", &influences));
    EXPECT_NE(influences.find("knee"), std::string::npos) << influences;
}

TEST_F(ImportTest, AnExportedHostSceneImportsTheSameWhetherItsNodesAreFreedOrNot)
{
    // Groups and a leaf under a skinned skeleton, keyed, a constraint
    // between plain nodes, a keyed user attribute and keyed visibility,
    // through the plug-in's export and import as a user has them.
    mScene->Destroy();
    mScene = nullptr;
    ASSERT_TRUE(Run("createNode transform -n \"top\"; createNode transform -n \"mid\" -p \"top\";"
                    "createNode transform -n \"low\" -p \"mid\"; createNode transform -n \"side\" -p \"top\";"
                    "polyPlane -w 2 -h 4 -sx 1 -sy 2 -n \"sheet\"; createNode joint -n \"base\";"
                    "createNode joint -n \"tip\" -p \"base\"; setAttr \"tip.translate\" 0 2 0;"
                    "createNode transform -n \"flag\" -p \"tip\";"
                    "skinCluster -mi 2 -n \"sheetSkin\" \"base\" \"tip\" \"sheet\";"
                    "createNode transform -n \"follower\";"))
        << (Errors().empty() ? std::string() : Errors().back());
    HoxaTestHost::addAttributes("side", "amount/amount:double!k");
    HoxaTestHost::createNode("pointConstraint", "follower_pointConstraint1", "follower");
    plugintest::ConnectConstraintTarget("follower_pointConstraint1", 0, "low", 1.0);
    HoxaTestHost::connect("follower_pointConstraint1.constraintTranslate", "follower.translate");
    for (const char* plug : {"top.translateX", "mid.rotateY", "low.translateZ", "side.amount", "side.visibility",
                             "base.rotateX", "tip.rotateZ", "flag.translateY"}) {
        ASSERT_TRUE(Run(std::string("setKeyframe -t 1 -v 0 \"") + plug + "\"; setKeyframe -t 24 -v 1 \"" + plug +
                        "\";"))
            << plug;
    }
    VQmtIOSettings* settings = VQmtIOSettings::IOSettingsRef();
    settings->SetBoolProp("Export|AdvOptGrp|UI|ShowUIMode", false);
    settings->SetBoolProp("Export|IncludeGrp|Animation|Constraint", true);
    settings->SetBoolProp("Import|IncludeGrp|Animation|Constraint", true);
    const std::string path = mFolder + "/freed.qmt";
    mFiles.push_back(path);
    std::string result;
    ASSERT_TRUE(Run("QMTExport -f \"" + path + "\"", &result));
    ASSERT_EQ(result, "Success");

    std::string dumps[2];
    for (bool releaseNodes : {false, true}) {
        HoxaTestHost::reset();
        ASSERT_TRUE(ImportFile(path, true, releaseNodes));
        dumps[releaseNodes ? 1 : 0] = HostSceneText();
    }
    settings->SetBoolProp("Export|IncludeGrp|Animation|Constraint", false);
    settings->SetBoolProp("Import|IncludeGrp|Animation|Constraint", false);
    EXPECT_EQ(dumps[1], dumps[0]);
    EXPECT_NE(dumps[1].find("pointConstraint"), std::string::npos);
    EXPECT_EQ(HostKeys("flag.translateY").size(), 2u);
    EXPECT_EQ(HostKeys("side.amount").size(), 2u);
}

} // namespace
