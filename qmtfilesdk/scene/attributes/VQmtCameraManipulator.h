#pragma once

#include "base/math/VQmtVector2.h"
#include "base/math/VQmtVector4.h"
#include "base/math/VgeVertex.h"
#include "object/VQmtObject.h"

#include <vector>

class VQmtCamera;
class VQmtNode;
class VQmtScene;

// The state of a camera manipulator: the up vector, the gesture under way,
// the pointer position and placement captured when it began, and the
// vectors the gesture moves by.
struct VQmtCamManip_state
{
    enum EGesture
    {
        eNone = 0,
        eOrbit = 1,
        eDolly = 2,
        ePan = 3,
    };

    VQmtVector4 mUp = VQmtVector4(0.0, 1.0, 0.0, 1.0);
    int mGesture = eNone;
    VQmtVector2 mDragOrigin;
    // Camera node translation and camera interest point at the last capture.
    VQmtVector4 mBeginPosition = VQmtVector4(0.0, 0.0, 0.0, 1.0);
    VQmtVector4 mBeginInterest = VQmtVector4(0.0, 0.0, 0.0, 1.0);
    // Orbit axis and up; a pan keeps its right and up steps here.
    VQmtVector4 mOrbitAxis = VQmtVector4(0.0, 0.0, 0.0, 1.0);
    VQmtVector4 mOrbitUp = VQmtVector4(0.0, 0.0, 0.0, 1.0);
    VQmtVector4 mDollyStep = VQmtVector4(0.0, 0.0, 0.0, 1.0);
    // Rotation and roll at the last Begin, given back when the pointer
    // returns to the drag origin; whether the gesture has written since, and
    // whether the orbit currently shows the camera turned over.
    VQmtVector4 mBeginRotation = VQmtVector4(0.0, 0.0, 0.0, 1.0);
    double mBeginRoll = 0.0;
    bool mMoved = false;
    bool mFlipped = false;
    // The camera being moved is not kept here but as a connection of the
    // manipulator, which its destruction removes.
    VQmtObject* mOwner = nullptr;

    VQmtCamera* GetCamera() const;
    // The camera's node, or null when there is no camera or it is attached
    // to no node.
    VQmtNode* GetNode() const;
    // Sets the camera node's rotation so that its local X axis points at the
    // interest point with its local Y axis towards the up vector.
    void UpdateCameraRotation();
};

// Moves a scene camera from 2-D pointer positions as a viewport navigates:
// orbit around the interest point, pan with it, dolly towards it, and aim at
// the centre of the scene's meshes. A gesture is a Begin, any number of
// Notify calls and an End; only the pointer's offset from the Begin position
// matters. The camera must be the attribute of a node; without one every
// gesture is refused.
class VQmtCameraManipulator : public VQmtObject
{
    QMT_OBJECT_DECLARE(VQmtCameraManipulator, VQmtObject)

public:
    int Compare(VQmtObject* other, eQmtCompare mode) override;
    // Kind 1: a twin with a fresh state; kind 2: a new manipulator with this
    // one's properties and state; any other kind nothing.
    VQmtObject* Clone(VQmtObject* container, ECloneType type) const override;
    VQmtCameraManipulator& operator=(const VQmtCameraManipulator& other);

    // With retarget, the interest point moves to the camera's line of sight
    // at its current distance.
    void SetCamera(const VQmtCamera& camera, bool retarget);
    VQmtCamera* GetCamera() const;
    void SetUpVector(const VQmtVector4& up);

    bool OrbitBegin(int x, int y);
    bool OrbitNotify(int x, int y);
    void OrbitEnd();
    bool PanBegin(int x, int y);
    bool PanNotify(int x, int y);
    void PanEnd();
    bool DollyBegin(int x, int y);
    bool DollyNotify(int x, int y);
    void DollyEnd();

    // Aim at the centre of all (or the selected) mesh nodes of the scene;
    // the camera does not move.
    void FrameAll(const VQmtScene& scene);
    void FrameSelected(const VQmtScene& scene);

    VQmtCamManip_state& GetState() { return mState; }

protected:
    VQmtCameraManipulator(VQmtSdkManager& manager, const char* name);
    ~VQmtCameraManipulator() override;

private:
    // Begin shared by the gestures; false when there is no camera node.
    bool Begin(int gesture, int x, int y);
    // Whether a Notify of the gesture may run; sets atOrigin when the pointer
    // is back at the drag origin (the begin placement is then restored).
    bool CanNotify(int gesture, int x, int y, bool& atOrigin);
    void Capture();
    void Frame(const VQmtScene& scene, bool selectedOnly);

    VQmtCamManip_state mState;
};

// The centre of the bounding boxes of the mesh nodes, each offset by its
// node's default translation; false (centre 0) when no node shows a mesh.
bool ComputeCentroid(VgeVertex& centre, const std::vector<VQmtNode*>& nodes);
