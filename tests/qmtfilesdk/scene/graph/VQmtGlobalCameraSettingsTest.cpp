/*
 * Checks the camera settings of a scene: the default camera name, the viewing mode, the built-in
 * producer cameras and the camera switcher. The fixture takes the settings object from the scene
 * that SceneFixture prepares, while two tests build their own on the stack to see one that holds
 * no cameras. Cameras exist only after CreateProducerCameras, so a name can be set as default long
 * before there is a camera behind it. Node counts of the scene show which of the created objects
 * become part of it.
 */
#include "SceneFixture.h"

#include "scene/graph/VQmtGlobalCameraSettings.h"

#include "base/math/qmtVectorTemplate.h"
#include "object/VQmtSdkManager.h"
#include "scene/attributes/VQmtCamera.h"
#include "scene/attributes/VQmtCameraSwitcher.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtScene.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Fetches the property by name and reads it as three doubles. A missing property is reported with
// its name, but EXPECT does not end the test.
qmtVectorTemplate3<double> Double3(const VQmtObject* object, const char* name)
{
    qmtVectorTemplate3<double> value(0.0, 0.0, 0.0);
    const VQmtProperty property = object->FindProperty(name);
    EXPECT_TRUE(property.IsValid()) << name;
    property.Get(&value, eQmtDouble3);
    return value;
}

class VQmtGlobalCameraSettingsTest : public SceneFixture
{
protected:
    void SetUp() override
    {
        SceneFixture::SetUp();
        // A failed ASSERT in the base SetUp only returns from that function, so without this check
        // mScene could be used although it was not set up.
        if (HasFatalFailure())
            return;
        mSettings = mScene->GetGlobalCameraSettings();
        ASSERT_NE(nullptr, mSettings);
    }

    VQmtGlobalCameraSettings* mSettings = nullptr;
};

} // namespace

TEST_F(VQmtGlobalCameraSettingsTest, ConstructedSettingsHoldNoCamera)
{
    // Built directly, the object has an empty camera name; the name "Producer Perspective" comes
    // only with RestoreDefaultSettings below.
    VQmtGlobalCameraSettings settings(mManager.get(), mScene);
    EXPECT_STREQ("", settings.GetDefaultCamera());
    EXPECT_EQ(VQmtGlobalCameraSettings::eStandard, settings.GetDefaultViewingMode());
    EXPECT_EQ(nullptr, settings.GetCameraProducerTop());
    EXPECT_EQ(nullptr, settings.GetCameraSwitcher());

    // The mode is moved off its default first, so that the restore has something to undo.
    // Restoring sets the name but creates no camera: the perspective pointer is still null.
    settings.SetDefaultViewingMode(VQmtGlobalCameraSettings::eModelsOnly);
    settings.RestoreDefaultSettings();
    EXPECT_STREQ("Producer Perspective", settings.GetDefaultCamera());
    EXPECT_EQ(VQmtGlobalCameraSettings::eStandard, settings.GetDefaultViewingMode());
    EXPECT_EQ(nullptr, settings.GetCameraProducerPerspective());

    VQmtCamera* camera = VQmtCamera::Create(mManager.get(), "camera");
    // A known name is not enough to copy from, the camera itself must exist. Null must not count
    // as a producer camera either, even though the settings' own camera pointers are null at this
    // point.
    EXPECT_FALSE(settings.CopyProducerCamera(VString("Producer Top"), camera));
    EXPECT_FALSE(settings.IsProducerCamera(camera));
    EXPECT_FALSE(settings.IsProducerCamera(nullptr));
    camera->Destroy();
}

TEST_F(VQmtGlobalCameraSettingsTest, DefaultCameraMustBeKnown)
{
    struct Case
    {
        const char* name;
        bool accepted;
    };
    // Names are matched exactly: a different case, a trailing space or an empty string is refused.
    const Case cases[] = {
        {"Camera Switcher", true},
        {"Producer Left", true},
        {"producer perspective", false},
        {"Producer perspective ", false},
        {"", false},
    };
    for (const Case& c : cases) {
        // Every case starts from the same accepted name, so a refused one can be seen to leave it
        // alone: after "" the default is still "Producer Top".
        mSettings->SetDefaultCamera("Producer Top");
        EXPECT_EQ(c.accepted, mSettings->SetDefaultCamera(c.name)) << c.name;
        EXPECT_STREQ(c.accepted ? c.name : "Producer Top", mSettings->GetDefaultCamera()) << c.name;
        if (!c.accepted) {
            EXPECT_EQ(VQmtGlobalCameraSettings::eUnknownCameraName, mSettings->GetLastErrorID());
            EXPECT_STREQ("Unknown camera name.", mSettings->GetLastErrorString());
        }
    }
    // The name of a node in the scene is accepted as well, so the lower-case name refused in the
    // table passes once a node bears it.
    VQmtNode::Create(mScene, "producer perspective");
    EXPECT_TRUE(mSettings->SetDefaultCamera("producer perspective"));
    // Null has its own error ID, apart from the unknown name, and also keeps the name set before.
    EXPECT_FALSE(mSettings->SetDefaultCamera(nullptr));
    EXPECT_EQ(VQmtGlobalCameraSettings::eNullParameter, mSettings->GetLastErrorID());
    EXPECT_STREQ("producer perspective", mSettings->GetDefaultCamera());
}

TEST_F(VQmtGlobalCameraSettingsTest, ProducerCamerasGetTheirDefaultViews)
{
    // Counted before the cameras are made, so the checks below do not depend on how many nodes a
    // fresh scene has.
    const int nodesBefore = mScene->GetNodeCount();
    mSettings->CreateProducerCameras();
    VQmtCamera* perspective = mSettings->GetCameraProducerPerspective();
    VQmtCamera* top = mSettings->GetCameraProducerTop();
    VQmtCamera* left = mSettings->GetCameraProducerLeft();
    ASSERT_NE(nullptr, perspective);
    ASSERT_NE(nullptr, top);
    ASSERT_NE(nullptr, left);
    ASSERT_NE(nullptr, mSettings->GetCameraSwitcher());
    EXPECT_STREQ("Producer Top", top->GetNode()->GetName());
    EXPECT_FALSE(top->GetNode()->GetVisibility());
    // Only the switcher's node is in the scene.
    EXPECT_EQ(nodesBefore + 1, mScene->GetNodeCount());
    EXPECT_STREQ("Camera Switcher", mSettings->GetCameraSwitcher()->GetNode()->GetName());

    // The perspective camera has its distance of 287.5 in the Position property alone, its node
    // stays at z = 0. The top camera carries 4000 on both the camera and its node.
    EXPECT_DOUBLE_EQ(287.5, Double3(perspective, "Position")[2]);
    EXPECT_DOUBLE_EQ(0.0, Double3(perspective->GetNode(), "Lcl Translation")[2]);
    EXPECT_DOUBLE_EQ(4000.0, Double3(top, "Position")[1]);
    EXPECT_DOUBLE_EQ(4000.0, Double3(top->GetNode(), "Lcl Translation")[1]);
    EXPECT_DOUBLE_EQ(-1.0, Double3(top, "UpVector")[2]);
    EXPECT_DOUBLE_EQ(-4000.0, Double3(left->GetNode(), "Lcl Translation")[0]);

    EXPECT_TRUE(mSettings->IsProducerCamera(top));
    // Made from the manager and not by the settings, so it is no producer camera, yet it can
    // receive the contents of one.
    VQmtCamera* other = VQmtCamera::Create(mManager.get(), "other");
    EXPECT_FALSE(mSettings->IsProducerCamera(other));
    EXPECT_TRUE(mSettings->CopyProducerCamera(VString("Producer Bottom"), other));
    EXPECT_FALSE(mSettings->CopyProducerCamera(VString("Producer Middle"), other));
    EXPECT_FALSE(mSettings->CopyProducerCamera(VString(""), other));
    other->Destroy();

    // Taking the switcher away also takes its node out of the scene, which brings the count from
    // nodesBefore + 1 back to nodesBefore.
    mSettings->SetCameraSwitcher(nullptr);
    EXPECT_EQ(nullptr, mSettings->GetCameraSwitcher());
    EXPECT_EQ(nodesBefore, mScene->GetNodeCount());

    mSettings->DestroyProducerCameras();
    EXPECT_EQ(nullptr, mSettings->GetCameraProducerTop());
}

TEST_F(VQmtGlobalCameraSettingsTest, AssignmentCopiesNameModeAndCameraContents)
{
    // Neither object has created cameras. The name and the mode are copied all the same, and the
    // assignment makes no camera for the target, so its back camera stays null.
    VQmtGlobalCameraSettings source(mManager.get(), mScene);
    source.SetDefaultCamera("Producer Back");
    source.SetDefaultViewingMode(VQmtGlobalCameraSettings::eXRay);
    VQmtGlobalCameraSettings target(mManager.get(), mScene);
    target = source;
    EXPECT_STREQ("Producer Back", target.GetDefaultCamera());
    EXPECT_EQ(VQmtGlobalCameraSettings::eXRay, target.GetDefaultViewingMode());
    EXPECT_EQ(nullptr, target.GetCameraProducerBack());
}
