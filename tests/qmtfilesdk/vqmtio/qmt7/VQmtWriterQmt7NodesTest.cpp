// Nodes with their display state, node attributes of every kind without
// geometry, cameras, switchers, lights and the scene-wide settings, through
// the version-7 writer and reader.
#include "Qmt7Fixture.h"

#include "object/datatypes/QmtDataTypes.h"
#include "scene/attributes/VQmtCamera.h"
#include "scene/attributes/VQmtCameraSwitcher.h"
#include "scene/attributes/VQmtGenericNode.h"
#include "scene/attributes/VQmtLight.h"
#include "scene/attributes/VQmtMarker.h"
#include "scene/attributes/VQmtNull.h"
#include "scene/attributes/VQmtSkeleton.h"
#include "scene/graph/VQmtGlobalCameraSettings.h"
#include "scene/graph/VQmtGlobalLightSettings.h"
#include "scene/graph/VQmtGlobalTimeSettings.h"
#include "vqmtio/VQmtStreamOptionsQmtWriter.h"
#include "vqmtio/qmt6/ObjectRecordFrame.h"

namespace {

// Builds scenes in memory, writes them through the version-7 writer and checks the result in one
// of two ways: a read into a fresh scene, whose content is then checked, or a walk over the file's
// records with VQmt. The scene, the manager and lastError come from the fixture and are shared by
// the helpers and the test bodies. WithAttribute ties an attribute to a new node, and BuildScene
// uses it to fill one scene with many attribute kinds. A file has to be written before it is read,
// so a failed WriteFile ends the test with an ASSERT.
struct Qmt7NodesMode
{
    // Goes into the trace and into the file name, so the modes write to separate files and a
    // failure tells which mode it belongs to.
    const char* mName;
    VQmtWriterQmt7::EExportMode mMode;
};
// Two tests loop over this table, so a row added here is run by the full round trip and by the
// producer camera test.
const Qmt7NodesMode kNodesModes[] = {
    {"binary", VQmtWriterQmt7::eBINARY}, {"ascii", VQmtWriterQmt7::eASCII}, {"encrypted", VQmtWriterQmt7::eENCRYPTED}};

class WriterQmt7NodesTest : public Qmt7Fixture
{
protected:
    // The node and its attribute are named separately; the callers pass the same text for both.
    // The node is returned so that a caller can set its display state or use it as the parent of
    // the next one.
    VQmtNode* WithAttribute(const char* name, VQmtNodeAttribute* attribute, VQmtNode* parent = nullptr)
    {
        VQmtNode* node = AddNode(name, parent);
        node->SetNodeAttribute(attribute);
        return node;
    }

    // Finds the property by name, so it also reaches values that are not set through a method of
    // the class. Set gets a bare pointer, and eQmtDouble3 tells it that three doubles lie there.
    static void SetDouble3(VQmtObject& object, const char* name, double x, double y, double z)
    {
        const double values[3] = {x, y, z};
        VQmtProperty property = object.FindProperty(name);
        // A failed ASSERT leaves this helper, not the test that called it: the failure is recorded
        // and the scene goes on being built without the value.
        ASSERT_TRUE(property.IsValid()) << name;
        property.Set(values, eQmtDouble3);
    }

    static void SetDouble(VQmtObject& object, const char* name, double value)
    {
        VQmtProperty property = object.FindProperty(name);
        ASSERT_TRUE(property.IsValid()) << name;
        property.Set(&value, eQmtDouble);
    }

    // Every attribute kind without geometry, nodes in each display state,
    // and scene settings away from their defaults.
    void BuildScene()
    {
        // A hidden parent with children: "Shaded" below sets a shading mode and a culling side
        // that differ from those of "Group", so a value taken from the wrong node shows up in the
        // comparison.
        VQmtNode* group = WithAttribute("Group", VQmtNull::Create(scene, "Group"));
        group->SetVisibility(false);
        group->SetShadingMode(VQmtNode::eWireFrame);
        group->mCullingType = VQmtNode::eCullingOnCW;
        group->SetMultiLayer(false);
        VQmtNode* shaded = WithAttribute("Shaded", VQmtNull::Create(scene, "Shaded"), group);
        shaded->SetShadingMode(VQmtNode::eLightTextureShading);
        shaded->mCullingType = VQmtNode::eCullingOnCCW;
        // A node without an attribute, as a case beside the nodes that carry a Null.
        AddNode("Bare", group);

        // Skeletons of each type that a file tells apart.
        const VQmtSkeleton::ESkeletonType kinds[] = {VQmtSkeleton::eRoot, VQmtSkeleton::eLimb,
                                                     VQmtSkeleton::eLimbNode};
        const char* const names[] = {"Hips", "Thigh", "Knee"};
        VQmtNode* parent = nullptr;
        // Each node becomes the parent of the next, which gives the chain Hips, Thigh, Knee with
        // sizes 10, 11 and 12. The names and kinds are matched by index, so both arrays must keep
        // as many entries as the loop has rounds.
        for (int i = 0; i < 3; ++i) {
            VQmtSkeleton* skeleton = VQmtSkeleton::Create(scene, names[i]);
            skeleton->SetSkeletonType(kinds[i]);
            skeleton->SetLimbNodeSize(10.0 + i);
            parent = WithAttribute(names[i], skeleton, parent);
        }
        const VQmtMarker::EType markers[] = {VQmtMarker::eStandard, VQmtMarker::eOptical, VQmtMarker::eFK_Effector,
                                             VQmtMarker::eIK_Effector};
        const char* const markerNames[] = {"Dot", "Optical", "FK", "IK"};
        // The markers get no parent from the loop, unlike the skeletons, and sizes 2, 3, 4 and 5,
        // so that two markers mixed up in the file would not compare equal.
        for (int i = 0; i < 4; ++i) {
            VQmtMarker* marker = VQmtMarker::Create(scene, markerNames[i]);
            marker->SetType(markers[i]);
            marker->SetSize(2.0 + i);
            WithAttribute(markerNames[i], marker);
        }

        VQmtCamera* perspective = VQmtCamera::Create(scene, "Shot");
        perspective->SetProjectionType(VQmtCamera::ePerspective);
        perspective->SetFocalLength(50.0);
        // Width and height differ, so an exchange of the two would be noticed.
        SetDouble(*perspective, "FilmWidth", 1.5);
        SetDouble(*perspective, "FilmHeight", 0.75);
        perspective->SetBackgroundFileName("/plates/shot.png");
        perspective->SetBackgroundColor(VQmtColor(0.1, 0.2, 0.3));
        SetDouble3(*perspective, "Position", 1.0, 2.0, 3.0);
        SetDouble3(*perspective, "InterestPosition", 0.0, 1.0, 0.0);
        perspective->SetShowAudio(true);
        perspective->SetShowInfoOnMoving(false);
        // This name is used again at the end of BuildScene, where the default camera is chosen by
        // name.
        WithAttribute("Shot", perspective);
        VQmtCamera* orthographic = VQmtCamera::Create(scene, "Plan");
        orthographic->SetProjectionType(VQmtCamera::eOrthogonal);
        orthographic->SetOrthoZoom(2.5);
        WithAttribute("Plan", orthographic);

        const VQmtLight::ELightType types[] = {VQmtLight::ePoint, VQmtLight::eSpot, VQmtLight::eInfinite};
        const char* const lightNames[] = {"Bulb", "Spot", "Sun"};
        // Intensities run 50, 60, 70 and the blue part 0, 0.25, 0.5. Just the light at index 1,
        // "Spot", casts shadows, so both states of the flag go through the file.
        for (int i = 0; i < 3; ++i) {
            VQmtLight* light = VQmtLight::Create(scene, lightNames[i]);
            light->SetLightType(types[i]);
            light->SetDefaultIntensity(50.0 + 10 * i);
            light->SetDefaultColor(VQmtColor(1.0, 0.5, 0.25 * i));
            light->SetCastShadows(i == 1);
            WithAttribute(lightNames[i], light);
        }

        // Made in the scene but put on no node, which covers an object that is not reached through
        // the node tree.
        VQmtGenericNode::Create(scene, "Helper");

        VQmtGlobalLightSettings* light = scene->GetGlobalLightSettings();
        light->SetAmbientColor(VQmtColor(0.2, 0.3, 0.4, 0.5));
        light->SetFogEnable(true);
        light->SetFogMode(static_cast<VQmtGlobalLightSettings::EFogMode>(1));
        light->SetFogDensity(0.25);
        light->SetFogStart(1.0);
        light->SetFogEnd(100.0);
        light->SetFogColor(VQmtColor(0.5, 0.5, 0.6));
        // Two planes with different content: this one is moved to y = -1 and disabled, the second
        // keeps what its constructor gives. Their number and their order can both be told from the
        // result.
        VQmtGlobalLightSettings::VQmtShadowPlane plane;
        plane.mOrigin = VQmtVector4(0.0, -1.0, 0.0);
        plane.mEnable = false;
        light->AddShadowPlane(plane);
        light->AddShadowPlane(VQmtGlobalLightSettings::VQmtShadowPlane());
        light->SetShadowEnable(true);
        light->SetShadowIntensity(0.75);
        VQmtGlobalTimeSettings* time = scene->GetGlobalTimeSettings();
        VQmtGlobalTimeSettings::VQmtTimeMarker marker;
        marker.mName = "Start";
        marker.mTime.SetSecondDouble(0.5);
        marker.mLoop = true;
        time->AddTimeMarker(marker);
        // Index 0 is the marker added on the line before, so the marker has to be in the list
        // first.
        time->SetCurrentTimeMarker(0);
        // The camera is named by text, not by pointer; it is the "Shot" made above.
        scene->GetGlobalCameraSettings()->SetDefaultCamera("Shot");
    }
};

TEST_F(WriterQmt7NodesTest, NodesAttributesCamerasLightsAndSettingsSurviveARoundTrip)
{
    // The scene is built once and written in each mode, while every read gets a new target, so
    // nothing read in one mode can stand in for a value lost in another.
    BuildScene();
    for (const Qmt7NodesMode& mode : kNodesModes) {
        SCOPED_TRACE(mode.mName);
        const std::string path = Path(std::string("nodes_") + mode.mName + ".qmt");
        ASSERT_TRUE(WriteFile(scene, path, mode.mMode)) << lastError;
        VQmtScene* target = NewScene();
        ASSERT_TRUE(ReadFile(path, target)) << lastError;
        EXPECT_EQ(qmttest::CompareScenes(*scene, *target), "");
    }
}

TEST_F(WriterQmt7NodesTest, CameraSwitcherNamesAndIndexSurviveARoundTrip)
{
    VQmtCameraSwitcher* switcher = VQmtCameraSwitcher::Create(scene, "Camera Switcher");
    switcher->AddCameraName("Shot");
    switcher->AddCameraName("Plan");
    // There are two names and the names are fetched from index 0 below, yet this index is 2. The
    // test expects the number itself to come back, not one fitted to the zero-based list.
    switcher->SetDefaultCameraIndex(2);
    WithAttribute("Camera Switcher", switcher);
    WithAttribute("Shot", VQmtCamera::Create(scene, "Shot"));
    WithAttribute("Plan", VQmtCamera::Create(scene, "Plan"));
    const std::string path = Path("switcher.qmt");
    ASSERT_TRUE(WriteFile(scene, path, VQmtWriterQmt7::eASCII)) << lastError;
    VQmtScene* target = NewScene();
    ASSERT_TRUE(ReadFile(path, target)) << lastError;
    // The switcher is looked up through the camera settings of the scene read, not through its
    // node, so the check also covers that the settings find it.
    VQmtCameraSwitcher* read = target->GetGlobalCameraSettings()->GetCameraSwitcher();
    ASSERT_NE(read, nullptr);
    ASSERT_EQ(read->GetCameraNameCount(), 2u);
    EXPECT_STREQ(read->GetCameraName(0), "Shot");
    EXPECT_STREQ(read->GetCameraName(1), "Plan");
    EXPECT_EQ(read->GetDefaultCameraIndex(), 2);
}

// The producer cameras go with the file and come back into the settings,
// leaving no node of their own in the scene read.
TEST_F(WriterQmt7NodesTest, ProducerCamerasComeBackIntoTheSettings)
{
    VQmtGlobalCameraSettings* settings = scene->GetGlobalCameraSettings();
    // Cameras that are already there are kept; the perspective one stands for the whole set in
    // this check.
    if (settings->GetCameraProducerPerspective() == nullptr)
        settings->CreateProducerCameras();
    settings->GetCameraProducerPerspective()->SetFocalLength(85.0);
    settings->GetCameraProducerTop()->SetOrthoZoom(3.0);
    WithAttribute("Shot", VQmtCamera::Create(scene, "Shot"));
    for (const Qmt7NodesMode& mode : kNodesModes) {
        SCOPED_TRACE(mode.mName);
        const std::string path = Path(std::string("producers_") + mode.mName + ".qmt");
        ASSERT_TRUE(WriteFile(scene, path, mode.mMode)) << lastError;
        VQmtScene* target = NewScene();
        // The target has producer cameras of its own before the read, so the values checked below
        // have to replace those cameras' own values.
        target->GetGlobalCameraSettings()->CreateProducerCameras();
        ASSERT_TRUE(ReadFile(path, target)) << lastError;
        VQmtGlobalCameraSettings* read = target->GetGlobalCameraSettings();
        ASSERT_NE(read->GetCameraProducerPerspective(), nullptr);
        EXPECT_EQ(read->GetCameraProducerPerspective()->GetFocalLength(), 85.0);
        EXPECT_EQ(read->GetCameraProducerTop()->GetOrthoZoom(), 3.0);
        EXPECT_EQ(qmttest::CompareScenes(*scene, *target), "");
    }
}

// An attribute of a class registered at run time goes out under its own
// kind and class name and comes back as an object of that class.
TEST_F(WriterQmt7NodesTest, AttributesOfRunTimeClassesSurviveARoundTrip)
{
    // Registers "Gizmo" as a class derived from the node attribute, created by the same function
    // as its base. The id returned is what CreateClass needs below.
    const kQmtClassId classId = ObjectRecordFrame::CheckRuntimeClass(
        "NodeAttribute", "Gizmo", *manager, VQmtNodeAttribute::ClassId, VQmtNodeAttribute::SdkManagerCreate);
    ASSERT_TRUE(classId.IsValid());
    // CreateClass hands back a more general type; the cast gives null if the object is not a node
    // attribute, and the next line stops the test then.
    VQmtNodeAttribute* gizmo = dynamic_cast<VQmtNodeAttribute*>(manager->CreateClass(classId, "Widget"));
    ASSERT_NE(gizmo, nullptr);
    // The attribute type says nothing about the class here, so the class name in the file is what
    // can bring the object back as a "Gizmo".
    ASSERT_EQ(gizmo->GetAttributeType(), VQmtNodeAttribute::eUnidentified);
    // The object was made by the manager without a scene, so it is connected to the scene by hand.
    scene->GetRootProperty().ConnectSrcObject(gizmo);
    const double size = 4.5;
    // A property that the base class does not declare here, added to this object alone, so its
    // value has to travel with the object.
    VQmtProperty::Create(gizmo, "Reach", DTDouble, "", true).Set(&size, eQmtDouble);
    WithAttribute("Widget", gizmo);
    const std::string path = Path("runtime.qmt");
    ASSERT_TRUE(WriteFile(scene, path, VQmtWriterQmt7::eASCII)) << lastError;
    VQmtScene* target = NewScene();
    ASSERT_TRUE(ReadFile(path, target)) << lastError;
    EXPECT_EQ(qmttest::CompareScenes(*scene, *target), "");
}

// The records a node's block and its attributes' blocks carry.
TEST_F(WriterQmt7NodesTest, RecordsOfNodesAndAttributes)
{
    WithAttribute("Plain", VQmtNull::Create(scene, "Plain"))->SetShadingMode(VQmtNode::eHardShading);
    VQmtNode* aimed = AddNode("Aimed");
    aimed->SetPostTargetRotation(VQmtVector4(10.0, 20.0, 30.0, 0.0));
    aimed->SetTargetUpVector(VQmtVector4(0.0, 0.0, 1.0, 0.0));
    VQmtSkeleton* effector = VQmtSkeleton::Create(scene, "Tip");
    effector->SetSkeletonType(VQmtSkeleton::eEffector);
    WithAttribute("Tip", effector);
    // Never put on a node. The variable itself is not needed, hence the cast to void; the camera
    // just has to exist in the scene when it is written.
    VQmtCamera* loose = VQmtCamera::Create(scene, "Loose");
    (void)loose;
    const std::string path = Path("records.qmt");
    ASSERT_TRUE(WriteFile(scene, path, VQmtWriterQmt7::eASCII)) << lastError;

    // A visible node in shading mode 0 with culling off: exactly these
    // records.
    VQmt file;
    // Switched on before ProjectOpen, as in the other tests that open a file directly.
    file.Qmt7Support(true);
    ASSERT_TRUE(file.ProjectOpen(path.c_str(), false, true));
    // Counts and reads by name below work on the block that is open, so "Objects" has to be
    // entered before the models in it are counted.
    ASSERT_TRUE(file.FieldReadBegin("Objects") && file.FieldReadBlockBegin());
    bool seenPlain = false;
    for (int i = 0, count = file.FieldGetInstanceCount("Model"); i < count; ++i) {
        ASSERT_TRUE(file.FieldReadBegin("Model", i));
        // The values of a record are read in order: the id first, then the name. The id is read
        // past, since the test finds its objects by name.
        file.FieldReadLL();
        const std::string name = file.FieldReadC();
        // The block is entered for this one model; the matching FieldReadBlockEnd stands inside
        // the same branch, so begin and end stay paired for the other models too.
        if (name == "Model::Plain" && file.FieldReadBlockBegin()) {
            seenPlain = true;
            for (const char* record :
                 {"Version", "MultiLayer", "MultiTake", "Culling", "PostTargetRotation", "UpTargetRotation"})
                EXPECT_EQ(file.FieldGetInstanceCount(record), 1) << record;
            // These two records are expected to be absent, not present with a default value.
            for (const char* record : {"Hidden", "Shading"})
                EXPECT_EQ(file.FieldGetInstanceCount(record), 0) << record;
            // Without the record the fallback is an empty text, which fails the comparison instead
            // of passing unnoticed.
            EXPECT_STREQ(file.FieldReadC("Culling", ""), "CullingOff");
            file.FieldReadBlockEnd();
        }
        file.FieldReadEnd();
    }
    // Without this flag the loop would also pass if no model had the name looked for.
    EXPECT_TRUE(seenPlain);
    // The effector goes out as one.
    bool seenTip = false;
    for (int i = 0, count = file.FieldGetInstanceCount("NodeAttribute"); i < count; ++i) {
        ASSERT_TRUE(file.FieldReadBegin("NodeAttribute", i));
        file.FieldReadLL();
        const std::string name = file.FieldReadC();
        // The third value, after the id and the name. It is read for each attribute, before the
        // name is known to matter, because the reads advance through the record.
        const std::string subType = file.FieldReadC();
        if (name == "NodeAttribute::Tip") {
            seenTip = true;
            EXPECT_EQ(subType, "Effector");
        }
        // A camera without a node has its properties and no camera records.
        if (name == "NodeAttribute::Loose" && file.FieldReadBlockBegin()) {
            EXPECT_EQ(file.FieldGetInstanceCount("Position"), 0);
            EXPECT_EQ(file.FieldGetInstanceCount("GeometryVersion"), 0);
            file.FieldReadBlockEnd();
        }
        file.FieldReadEnd();
    }
    EXPECT_TRUE(seenTip);
    file.ProjectClose();

    // The same file is now read in full, to show that the records seen above also lead back to the
    // right objects.
    VQmtScene* target = NewScene();
    ASSERT_TRUE(ReadFile(path, target)) << lastError;
    VQmtNode* tip = target->GetRootNode()->FindChild("Tip", true, false);
    ASSERT_NE(tip, nullptr);
    // Checked before the type, since GetSkeleton is followed through its pointer on the next line.
    ASSERT_NE(tip->GetSkeleton(), nullptr);
    EXPECT_EQ(tip->GetSkeleton()->GetSkeletonType(), VQmtSkeleton::eEffector);
    // The target's rotation and up vector come back.
    VQmtNode* aimedRead = target->GetRootNode()->FindChild("Aimed", true, false);
    ASSERT_NE(aimedRead, nullptr);
    const VQmtVector4 rotation = aimedRead->GetPostTargetRotation();
    const VQmtVector4 up = aimedRead->GetTargetUpVector();
    // Compared exactly: whole numbers such as 10, 20 and 30 have an exact double, and so does the
    // 1 of the up vector.
    EXPECT_EQ(rotation[0], 10.0);
    EXPECT_EQ(rotation[1], 20.0);
    EXPECT_EQ(rotation[2], 30.0);
    EXPECT_EQ(up[2], 1.0);
}

TEST_F(WriterQmt7NodesTest, WithoutGlobalSettingsNoVersion5RecordIsWritten)
{
    // Gives the scene a plane to write, so the missing record below is due to the option and not
    // to empty settings.
    scene->GetGlobalLightSettings()->AddShadowPlane(VQmtGlobalLightSettings::VQmtShadowPlane());
    const std::string path = Path("noglobal.qmt");
    // The writer is driven step by step here because the option has to be changed between
    // FileCreate and Write.
    VQmtWriterQmt7 writer(*manager, nullptr, VQmtWriterQmt7::eASCII);
    ASSERT_TRUE(writer.FileCreate(path.c_str()));
    VQmtStreamOptions* options = writer.GetWriteOptions();
    const bool off = false;
    options->GetOption("GLOBAL SETTINGS").Set(&off, eQmtBool);
    EXPECT_TRUE(writer.Write(scene, options));
    // The options are released by the caller, and after Write, which still uses them.
    options->Destroy();
    EXPECT_TRUE(writer.FileClose());
    VQmt file;
    file.Qmt7Support(true);
    ASSERT_TRUE(file.ProjectOpen(path.c_str(), false, true));
    EXPECT_FALSE(file.FieldReadBegin("Version5"));
    file.ProjectClose();

    // With the option on, the planes are written; a scene without planes
    // writes no "ShadowPlanes".
    const std::string withPlanes = Path("planes.qmt");
    ASSERT_TRUE(WriteFile(scene, withPlanes, VQmtWriterQmt7::eASCII));
    EXPECT_EQ(Records(withPlanes, "Version5", "ShadowPlanes").size(), 1u);
    scene->GetGlobalLightSettings()->RemoveAllShadowPlanes();
    const std::string withoutPlanes = Path("noplanes.qmt");
    ASSERT_TRUE(WriteFile(scene, withoutPlanes, VQmtWriterQmt7::eASCII));
    EXPECT_EQ(Records(withoutPlanes, "Version5", "ShadowPlanes").size(), 0u);
    // Shows that the "Version5" section is there at all, so the count of zero above means missing
    // planes and not a missing section.
    EXPECT_EQ(Records(withoutPlanes, "Version5", "FogOptions").size(), 1u);
}

} // namespace
