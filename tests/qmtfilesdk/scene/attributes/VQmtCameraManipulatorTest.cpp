/*
 * Drives a camera manipulator with pointer positions and checks where the camera node, the
 * interest point, the look-at node and the roll end up. A gesture is a Begin, some Notify calls
 * and an End; positions are measured from the Begin, so returning to the starting pixel undoes the
 * movement. The fixture builds a new scene for each test with the camera 10 units from its
 * interest on the x axis, which makes the expected steps easy to work out by hand. Framing,
 * retargeting and cloning are tested without a gesture.
 */
#include "scene/attributes/VQmtCameraManipulator.h"

#include "AttributeTestSupport.h"
#include "scene/attributes/VQmtCamera.h"
#include "scene/geometry/VQmtMesh.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtScene.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace attrtest;

namespace {

typedef qmtVectorTemplate3<double> Double3;

// Takes the actual value first, the reverse of EXPECT_NEAR. A failure is reported at the lines
// below rather than at the caller, and a not-a-number coordinate fails too.
void ExpectNear(const Double3& actual, double x, double y, double z, double tolerance = 1e-9)
{
    EXPECT_NEAR(x, actual[0], tolerance);
    EXPECT_NEAR(y, actual[1], tolerance);
    EXPECT_NEAR(z, actual[2], tolerance);
}

// A camera node at (10, 0, 0) whose camera looks at the origin, with a
// look-at node, and a manipulator holding the camera.
class CameraManipulatorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mScene = VQmtScene::Create(mManager.get(), "scene");
        mNode = VQmtNode::Create(mScene, "camNode");
        mCamera = VQmtCamera::Create(mScene, "cam");
        mNode->SetNodeAttribute(mCamera);
        mLookAt = VQmtNode::Create(mScene, "target");
        // This link is what makes the manipulator carry the target node along when the interest
        // moves.
        mNode->LookAtProperty.ConnectSrcObject(mLookAt);
        Place(Double3(10, 0, 0), Double3(0, 0, 0));
        mManipulator = VQmtCameraManipulator::Create(mManager.get(), "manipulator");
        // With false the interest stays where Place put it; with true it would be moved onto the
        // line of sight.
        mManipulator->SetCamera(*mCamera, false);
    }

    // Leaves the node's rotation as it was, so a test that compares or relies on the rotation sets
    // it itself.
    void Place(const Double3& position, const Double3& interest)
    {
        mNode->LclTranslation.Set(position);
        mCamera->InterestPosition.Set(interest);
    }

    // Initialised with the fixture, before SetUp runs. The raw pointers below do not own their
    // objects.
    ManagerPtr mManager = MakeManager();
    VQmtScene* mScene = nullptr;
    VQmtNode* mNode = nullptr;
    VQmtNode* mLookAt = nullptr;
    VQmtCamera* mCamera = nullptr;
    VQmtCameraManipulator* mManipulator = nullptr;
};

TEST_F(CameraManipulatorTest, GesturesAreRefusedOutOfTurnOrWithoutACameraNode)
{
    EXPECT_FALSE(mManipulator->OrbitNotify(5, 5));
    EXPECT_FALSE(mManipulator->PanNotify(5, 5));
    ASSERT_TRUE(mManipulator->PanBegin(0, 0));
    // A Notify is accepted only by the gesture that was begun, so a dolly step during a pan is
    // refused.
    EXPECT_FALSE(mManipulator->DollyNotify(5, 5));
    mManipulator->PanEnd();
    EXPECT_FALSE(mManipulator->PanNotify(5, 5));

    // An orthogonal camera cannot orbit and the gesture under way stays.
    mCamera->SetProjectionType(VQmtCamera::eOrthogonal);
    ASSERT_TRUE(mManipulator->DollyBegin(0, 0));
    EXPECT_FALSE(mManipulator->OrbitBegin(0, 0));
    // Still accepted, which shows that the refused OrbitBegin did not end the dolly.
    EXPECT_TRUE(mManipulator->DollyNotify(0, 0));
    mCamera->SetProjectionType(VQmtCamera::ePerspective);

    // No camera, a camera without a node, a destroyed camera.
    VQmtCameraManipulator* empty = VQmtCameraManipulator::Create(mManager.get(), "empty");
    EXPECT_FALSE(empty->OrbitBegin(0, 0));
    // Has no result to check; the call must simply cope with having no camera.
    empty->FrameAll(*mScene);
    VQmtCamera* loose = VQmtCamera::Create(mManager.get(), "loose");
    empty->SetCamera(*loose, true);
    EXPECT_FALSE(empty->PanBegin(0, 0));
    // From here on mCamera dangles. The manipulator drops its own link, so GetCamera gives null
    // instead of the old address.
    mCamera->Destroy(false, false);
    EXPECT_EQ(nullptr, mManipulator->GetCamera());
    EXPECT_FALSE(mManipulator->DollyBegin(0, 0));
}

TEST_F(CameraManipulatorTest, OrbitQuarterTurnAndBackRestoresPlacement)
{
    // Turning by 180 about z points the local x axis from (10, 0, 0) back at the origin, so the
    // start is a placement that the orbit can restore exactly.
    mNode->LclRotation.Set(Double3(0, 0, 180));
    const double roll = mCamera->Roll.Get();
    ASSERT_TRUE(mManipulator->OrbitBegin(100, 100));
    // 180 pixels across give 90 degrees, half a degree a pixel: the camera goes from (10, 0, 0) to
    // (0, 0, 10) and keeps its distance.
    ASSERT_TRUE(mManipulator->OrbitNotify(280, 100));
    ExpectNear(mNode->LclTranslation.Get(), 0, 0, 10);
    ExpectNear(mNode->LclRotation.Get(), 0, 90, 0);

    // Back to the drag origin in the same gesture.
    ASSERT_TRUE(mManipulator->OrbitNotify(100, 100));
    ExpectNear(mNode->LclTranslation.Get(), 10, 0, 0);
    ExpectNear(mNode->LclRotation.Get(), 0, 0, 180);
    EXPECT_NEAR(roll, mCamera->Roll.Get(), 1e-9);

    // There and back in two gestures.
    ASSERT_TRUE(mManipulator->OrbitNotify(280, 100));
    mManipulator->OrbitEnd();
    // Starts at the pixel where the last gesture ended, so the way back is again 180 pixels.
    ASSERT_TRUE(mManipulator->OrbitBegin(280, 100));
    ASSERT_TRUE(mManipulator->OrbitNotify(100, 100));
    ExpectNear(mNode->LclTranslation.Get(), 10, 0, 0);
    EXPECT_NEAR(roll, mCamera->Roll.Get(), 1e-9);
}

TEST_F(CameraManipulatorTest, RollFlipsOnceWhenTheOrbitGoesOverThePole)
{
    Place(Double3(5, 8, 0), Double3(0, 0, 0));
    const double roll = mCamera->Roll.Get();
    ASSERT_TRUE(mManipulator->OrbitBegin(0, 0));
    int flipAt = 0;
    // Searches in steps of 10 pixels for the first position past the pole, so the test does not
    // depend on the exact pixel of the crossing.
    for (int y = 10; y <= 720 && flipAt == 0; y += 10) {
        ASSERT_TRUE(mManipulator->OrbitNotify(0, y));
        if (std::fabs(mCamera->Roll.Get() - roll) > 1.0) {
            flipAt = y;
        }
    }
    ASSERT_NE(0, flipAt);
    EXPECT_NEAR(roll + 180.0, mCamera->Roll.Get(), 1e-9);
    const Double3 position = mNode->LclTranslation.Get();
    // Sending the same position again must neither flip the roll back nor move the camera.
    for (int repeat = 0; repeat < 3; ++repeat) {
        ASSERT_TRUE(mManipulator->OrbitNotify(0, flipAt));
    }
    EXPECT_NEAR(roll + 180.0, mCamera->Roll.Get(), 1e-9);
    ExpectNear(mNode->LclTranslation.Get(), position[0], position[1], position[2]);
    // Near the start of the drag the camera is on its first side of the pole again, so the flip is
    // taken back.
    ASSERT_TRUE(mManipulator->OrbitNotify(0, 2));
    EXPECT_NEAR(roll, mCamera->Roll.Get(), 1e-9);
}

TEST_F(CameraManipulatorTest, PanMovesCameraInterestAndLookAtTogether)
{
    ASSERT_TRUE(mManipulator->PanBegin(100, 100));
    // The pointer moves by (-40, 40). At distance 10 a step is 0.025 units a pixel, so 40 pixels
    // give 1 unit along y and 1 along -z.
    ASSERT_TRUE(mManipulator->PanNotify(60, 140));
    ExpectNear(mNode->LclTranslation.Get(), 10, 1, -1);
    ExpectNear(mCamera->InterestPosition.Get(), 0, 1, -1);
    ExpectNear(mLookAt->LclTranslation.Get(), 0, 1, -1);
    mManipulator->PanEnd();

    // A camera on its interest point has zero steps.
    Place(Double3(2, 2, 2), Double3(2, 2, 2));
    ASSERT_TRUE(mManipulator->PanBegin(0, 0));
    ASSERT_TRUE(mManipulator->PanNotify(50, -30));
    ExpectNear(mNode->LclTranslation.Get(), 2, 2, 2);
}

TEST_F(CameraManipulatorTest, DollyStopsAtTheNearPlane)
{
    // Must lie below the starting distance of 10, which equals the default near plane and would
    // leave the dolly no room.
    mCamera->NearPlane.Set(2.0);
    ASSERT_TRUE(mManipulator->DollyBegin(0, 0));
    // 100 pixels bring the camera 2.5 units closer, from 10 to 7.5.
    ASSERT_TRUE(mManipulator->DollyNotify(100, 0));
    ExpectNear(mNode->LclTranslation.Get(), 7.5, 0, 0);
    // The same rate over 1000 pixels would be 25 units, far past the interest; the camera halts at
    // the near plane distance of 2.
    ASSERT_TRUE(mManipulator->DollyNotify(1000, 0));
    ExpectNear(mNode->LclTranslation.Get(), 2, 0, 0);
}

TEST_F(CameraManipulatorTest, RotationAimsTheLocalXAxisAtTheInterest)
{
    struct Case
    {
        Double3 interest;
        Double3 rotation;
    };
    // Angles are in degrees. A turn of -90 about y takes the x axis to +z, and 90 about z takes it
    // to +y.
    const Case cases[] = {
        {Double3(1, 0, 0), Double3(0, 0, 0)},
        {Double3(0, 0, 1), Double3(0, -90, 0)},
        {Double3(0, 1, 0), Double3(0, 0, 90)},
    };
    for (const Case& c : cases) {
        Place(Double3(0, 0, 0), c.interest);
        mManipulator->GetState().UpdateCameraRotation();
        ExpectNear(mNode->LclRotation.Get(), c.rotation[0], c.rotation[1], c.rotation[2]);
    }
}

TEST_F(CameraManipulatorTest, RetargetPutsTheInterestOnTheLineOfSight)
{
    Place(Double3(0, 0, 0), Double3(5, 0, 0));
    mNode->LclRotation.Set(Double3(0, 0, 90));
    // The rotation makes the camera look along +y, so the interest goes from (5, 0, 0) to (0, 5,
    // 0): the distance of 5 is kept, and the interest moves, not the camera.
    mManipulator->SetCamera(*mCamera, true);
    ExpectNear(mCamera->InterestPosition.Get(), 0, 5, 0);
    ExpectNear(mLookAt->LclTranslation.Get(), 0, 5, 0);
    ExpectNear(mNode->LclRotation.Get(), 0, 0, 90);
}

TEST_F(CameraManipulatorTest, FramingAimsAtTheCentreOfTheMeshes)
{
    // There is no mesh in the scene yet, so framing leaves the interest alone.
    mManipulator->FrameAll(*mScene);
    ExpectNear(mCamera->InterestPosition.Get(), 0, 0, 0);

    VQmtNode* node = VQmtNode::Create(mScene, "box");
    VQmtMesh* mesh = VQmtMesh::Create(mScene, "boxMesh");
    mesh->InitControlPoints(2);
    VQmtVector4 low(-1, -1, -1, 1);
    VQmtVector4 high(3, 1, 1, 1);
    mesh->SetControlPointAt(low, 0);
    mesh->SetControlPointAt(high, 1);
    node->SetNodeAttribute(mesh);
    node->LclTranslation.Set(Double3(10, 0, 0));

    VgeVertex centre;
    // The box spans -1 to 3 in x, with its centre at 1; the node's translation of 10 makes that
    // 11. The camera node has no mesh and adds nothing.
    ASSERT_TRUE(ComputeCentroid(centre, {node, mNode}));
    EXPECT_FLOAT_EQ(11.0f, centre[0]);
    EXPECT_FLOAT_EQ(0.0f, centre[1]);
    EXPECT_FALSE(ComputeCentroid(centre, {mNode}));

    // Nothing is selected, so the interest stays although the scene now has a mesh.
    mManipulator->FrameSelected(*mScene);
    ExpectNear(mCamera->InterestPosition.Get(), 0, 0, 0);
    node->SetSelected(true);
    mManipulator->FrameSelected(*mScene);
    ExpectNear(mCamera->InterestPosition.Get(), 11, 0, 0, 1e-6);
    // Framing turns the camera but does not move it. The centre lies at +x from the camera, hence
    // a rotation of zero.
    ExpectNear(mNode->LclTranslation.Get(), 10, 0, 0);
    ExpectNear(mNode->LclRotation.Get(), 0, 0, 0, 1e-6);
}

TEST_F(CameraManipulatorTest, FullCloneCarriesTheCameraAndState)
{
    VQmtVector4 up(0, 0, 1, 1);
    mManipulator->SetUpVector(up);
    VQmtCameraManipulator* copy = mManipulator->TypedClone(nullptr, VQmtObject::eFullClone);
    ASSERT_NE(nullptr, copy);
    EXPECT_EQ(mCamera, copy->GetCamera());
    EXPECT_EQ(1.0, copy->GetState().mUp[2]);
    // Unlike a full clone, a reference clone comes without the camera connection.
    VQmtCameraManipulator* twin = mManipulator->TypedClone(nullptr, VQmtObject::eReferenceClone);
    ASSERT_NE(nullptr, twin);
    EXPECT_EQ(nullptr, twin->GetCamera());
    EXPECT_EQ(nullptr, mManipulator->TypedClone(nullptr, static_cast<VQmtObject::ECloneType>(3)));
}

} // namespace
