/*
 * Moves the connected camera and the node that carries it, either by orbit, pan and dolly drags or
 * by framing a scene's meshes. A drag's Begin stores the current placement in mState, and each
 * Notify works out the new placement from that snapshot and the total drag, so rounding does not
 * build up. A Notify is refused unless the Begin of the same gesture came first, and End closes
 * the gesture but leaves the camera where it is. UpdateCameraRotation turns position, interest
 * point and up vector into node angles; orbiting and framing need it, while pan and dolly keep the
 * viewing direction.
 */
#include "scene/attributes/VQmtCameraManipulator.h"

#include "object/VQmtSdkManager.h"
#include "scene/attributes/QmtCloneHelpers.h"
#include "scene/attributes/VQmtCamera.h"
#include "scene/geometry/VQmtGeometryBase.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtScene.h"

#include <cmath>

QMT_OBJECT_IMPLEMENT(VQmtCameraManipulator)

namespace {

typedef qmtVectorTemplate3<double> Double3;

const double kDegreesPerRadian = 57.29577951308232;
// Cosine of about 0.08 degrees: a view direction this close to +Z or -Z takes the pole branches of
// UpdateCameraRotation.
const double kPoleCosine = 0.999999;
// Distances at or below this count as zero.
const double kTinyDistance = 1.1920928955078125e-07;

struct Vec
{
    double x, y, z;

    Vec operator+(const Vec& o) const { return {x + o.x, y + o.y, z + o.z}; }
    Vec operator-(const Vec& o) const { return {x - o.x, y - o.y, z - o.z}; }
    Vec operator*(double s) const { return {x * s, y * s, z * s}; }
    bool operator==(const Vec& o) const { return x == o.x && y == o.y && z == o.z; }
};

double Dot(const Vec& a, const Vec& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

Vec Cross(const Vec& a, const Vec& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

double Length(const Vec& v)
{
    return std::sqrt(Dot(v, v));
}

// A zero vector stays zero instead of dividing by zero; Rotate relies on this to detect a missing
// axis.
Vec Norm(const Vec& v)
{
    const double length = Length(v);
    return length > 0.0 ? v * (1.0 / length) : Vec{0.0, 0.0, 0.0};
}

// The direction from a to b, or +X when they coincide.
Vec Direction(const Vec& from, const Vec& to)
{
    return from == to ? Vec{1.0, 0.0, 0.0} : Norm(to - from);
}

// v turned by degrees about axis, counter-clockwise when the axis points at
// the viewer; a zero axis leaves v as it is.
Vec Rotate(const Vec& v, const Vec& axis, double degrees)
{
    const Vec u = Norm(axis);
    if (Dot(u, u) == 0.0) {
        return v;
    }
    const double theta = degrees / kDegreesPerRadian;
    const double c = std::cos(theta);
    const double s = std::sin(theta);
    // Rodrigues' formula: the part of v along u is kept and the rest turns around it. For example,
    // +X turned 90 degrees about +Z gives +Y.
    return v * c + Cross(u, v) * s + u * (Dot(u, v) * (1.0 - c));
}

Vec FromVector(const VQmtVector4& v)
{
    return {v[0], v[1], v[2]};
}

VQmtVector4 ToVector(const Vec& v)
{
    return VQmtVector4(v.x, v.y, v.z, 1.0);
}

Vec FromDouble3(const Double3& v)
{
    return {v[0], v[1], v[2]};
}

Double3 ToDouble3(const Vec& v)
{
    return Double3(v.x, v.y, v.z);
}

// Null when nothing is connected to the look-at property or when the first source is not a node.
VQmtNode* LookAtNode(VQmtNode* node)
{
    return dynamic_cast<VQmtNode*>(node->LookAtProperty.GetSrcObject(VQmtNode::ClassId, 0));
}

// The new interest point, on the camera and on its look-at node.
void WriteInterest(VQmtCamera* camera, VQmtNode* node, const Vec& interest)
{
    camera->InterestPosition.Set(ToDouble3(interest));
    if (VQmtNode* lookAt = LookAtNode(node)) {
        lookAt->LclTranslation.Set(ToDouble3(interest));
    }
}

} // namespace

// The camera is not cached: it is looked up on every call as the first camera connected to the
// owner's root property, so the result follows connection changes and may be null.
VQmtCamera* VQmtCamManip_state::GetCamera() const
{
    return mOwner != nullptr ? dynamic_cast<VQmtCamera*>(mOwner->GetRootProperty().GetSrcObject(VQmtCamera::ClassId, 0))
                             : nullptr;
}

VQmtNode* VQmtCamManip_state::GetNode() const
{
    VQmtCamera* camera = GetCamera();
    return camera != nullptr ? camera->GetNode() : nullptr;
}

// Builds angles that point the node's local +X axis at the interest point and its local +Z axis
// along d x up. It reads the translation from the node, so a new position must be written before
// the call. The camera's Roll is left alone.
void VQmtCamManip_state::UpdateCameraRotation()
{
    VQmtCamera* camera = GetCamera();
    VQmtNode* node = GetNode();
    if (camera == nullptr || node == nullptr) {
        return;
    }
    const Vec p = FromDouble3(node->LclTranslation.Get());
    const Vec i = FromDouble3(camera->InterestPosition.Get());
    const Vec d = Direction(p, i);
    const Vec r = Norm(Cross(d, FromVector(mUp)));
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    // At a pole, d.x and d.y are too small to give a dependable heading, and the x and z angles
    // turn about the same line. So z stays 0 and x carries the whole turn.
    if (d.z >= kPoleCosine) {
        x = std::atan2(-r.y, -r.x) * kDegreesPerRadian;
        y = -90.0;
    } else if (d.z <= -kPoleCosine) {
        x = std::atan2(r.y * d.z - r.z * d.y, d.x * r.z - r.x * d.z) * kDegreesPerRadian;
        y = 90.0;
    } else {
        // With d = (0, 1, 0) and up = (0, 0, 1), r is (1, 0, 0), which gives x = 90, y = 0, z =
        // 90. With d = (1, 0, 0) and up = (0, 1, 0), all three angles are 0.
        x = std::atan2(r.x * d.y - r.y * d.x, r.z) * kDegreesPerRadian;
        y = -std::asin(d.z) * kDegreesPerRadian;
        z = std::atan2(d.y, d.x) * kDegreesPerRadian;
    }
    node->LclRotation.Set(Double3(x, y, z));
}

VQmtCameraManipulator::VQmtCameraManipulator(VQmtSdkManager& manager, const char* name) : VQmtObject(manager, name)
{
    mState.mOwner = this;
}

VQmtCameraManipulator::~VQmtCameraManipulator() {}

int VQmtCameraManipulator::Compare(VQmtObject* other, eQmtCompare mode)
{
    return VQmtObject::Compare(other, mode);
}

VQmtObject* VQmtCameraManipulator::Clone(VQmtObject* container, ECloneType type) const
{
    VQmtCameraManipulator* clone = QmtMakeClone(*this, type, GetName());
    // Only a full clone takes over the property values, drag state and camera connection through
    // the assignment.
    if (clone != nullptr && type == eFullClone) {
        *clone = *this;
    }
    return QmtConnectClone(container, clone);
}

VQmtCameraManipulator& VQmtCameraManipulator::operator=(const VQmtCameraManipulator& other)
{
    if (&other == this) {
        return *this;
    }
    VQmtObject::operator=(other);
    CopyPropertiesFrom(other);
    VQmtCamera* camera = other.GetCamera();
    mState = other.mState;
    // The copied state still points at the other manipulator; without this line GetCamera would
    // return that one's camera.
    mState.mOwner = this;
    // Existing cameras are disconnected first because GetCamera takes the first one it finds; an
    // old connection would hide the new one.
    GetRootProperty().DisconnectAllSrcObject(VQmtCamera::ClassId);
    if (camera != nullptr) {
        GetRootProperty().ConnectSrcObject(camera);
    }
    return *this;
}

VQmtCamera* VQmtCameraManipulator::GetCamera() const
{
    return mState.GetCamera();
}

// Connects the camera in place of the present one. With retarget, the interest point is moved onto
// the camera's line of view at its present distance, while position and rotation stay. Without a
// node the camera is still connected, but nothing is retargeted.
void VQmtCameraManipulator::SetCamera(const VQmtCamera& camera, bool retarget)
{
    VQmtCamera* target = const_cast<VQmtCamera*>(&camera);
    if (GetCamera() != target) {
        GetRootProperty().DisconnectAllSrcObject(VQmtCamera::ClassId);
        GetRootProperty().ConnectSrcObject(target);
    }
    VQmtNode* node = mState.GetNode();
    if (!retarget || node == nullptr) {
        return;
    }
    Capture();
    const Double3 rotation = node->LclRotation.Get();
    const double y = rotation[1] / kDegreesPerRadian;
    const double z = rotation[2] / kDegreesPerRadian;
    // The inverse of the y and z angles in UpdateCameraRotation: y = 0, z = 90 gives (0, 1, 0), so
    // a camera at the origin with distance 10 gets its interest at (0, 10, 0).
    const Vec forward = {std::cos(y) * std::cos(z), std::cos(y) * std::sin(z), -std::sin(y)};
    const Vec p0 = FromVector(mState.mBeginPosition);
    const double distance = Length(FromVector(mState.mBeginInterest) - p0);
    WriteInterest(target, node, p0 + forward * distance);
}

void VQmtCameraManipulator::SetUpVector(const VQmtVector4& up)
{
    mState.mUp = up;
}

// Snapshot that the Notify methods measure from and CanNotify restores. With no camera or node,
// the old snapshot stays as it was.
void VQmtCameraManipulator::Capture()
{
    VQmtNode* node = mState.GetNode();
    VQmtCamera* camera = mState.GetCamera();
    if (node == nullptr || camera == nullptr) {
        return;
    }
    mState.mBeginPosition = ToVector(FromDouble3(node->LclTranslation.Get()));
    mState.mBeginInterest = ToVector(FromDouble3(camera->InterestPosition.Get()));
    mState.mBeginRotation = ToVector(FromDouble3(node->LclRotation.Get()));
    mState.mBeginRoll = camera->Roll.Get();
}

// Shared start of the three gestures. It fails without changing any state when there is no camera
// node.
bool VQmtCameraManipulator::Begin(int gesture, int x, int y)
{
    if (mState.GetNode() == nullptr) {
        return false;
    }
    mState.mGesture = gesture;
    mState.mDragOrigin.Set(x, y);
    mState.mMoved = false;
    mState.mFlipped = false;
    Capture();
    return true;
}

// Checks that this gesture is the open one, and also undoes the drag when the pointer is back at
// its origin. When atOrigin comes back true, the placement is already right and the caller must
// not move the camera further.
bool VQmtCameraManipulator::CanNotify(int gesture, int x, int y, bool& atOrigin)
{
    atOrigin = false;
    if (mState.mGesture != gesture || mState.GetNode() == nullptr) {
        return false;
    }
    atOrigin = x == static_cast<int>(mState.mDragOrigin[0]) && y == static_cast<int>(mState.mDragOrigin[1]);
    // mMoved avoids rewriting the properties when no Notify has moved the camera since the Begin
    // or the last restore.
    if (atOrigin && mState.mMoved) {
        // Back at the start: the placement of the Begin.
        VQmtNode* node = mState.GetNode();
        VQmtCamera* camera = mState.GetCamera();
        node->LclTranslation.Set(ToDouble3(FromVector(mState.mBeginPosition)));
        node->LclRotation.Set(ToDouble3(FromVector(mState.mBeginRotation)));
        WriteInterest(camera, node, FromVector(mState.mBeginInterest));
        camera->Roll.Set(mState.mBeginRoll);
        mState.mMoved = false;
        mState.mFlipped = false;
    }
    return true;
}

// Orbiting is refused for orthogonal cameras, here and again in OrbitNotify, since the projection
// type can change during a drag.
bool VQmtCameraManipulator::OrbitBegin(int x, int y)
{
    VQmtCamera* camera = mState.GetCamera();
    if (camera == nullptr || camera->GetProjectionType() == VQmtCamera::eOrthogonal) {
        return false;
    }
    if (!Begin(VQmtCamManip_state::eOrbit, x, y)) {
        return false;
    }
    const Vec up = FromVector(mState.mUp);
    mState.mOrbitUp = ToVector(up);
    // The sideways axis for vertical dragging, fixed for the whole drag. When the camera looks
    // along the up vector it is zero, and Rotate then ignores vertical movement.
    mState.mOrbitAxis =
        ToVector(Norm(Cross(FromVector(mState.mBeginInterest) - FromVector(mState.mBeginPosition), up)));
    return true;
}

bool VQmtCameraManipulator::OrbitNotify(int x, int y)
{
    VQmtCamera* camera = mState.GetCamera();
    if (camera == nullptr || camera->GetProjectionType() == VQmtCamera::eOrthogonal) {
        return false;
    }
    bool atOrigin = false;
    if (!CanNotify(VQmtCamManip_state::eOrbit, x, y, atOrigin)) {
        return false;
    }
    if (atOrigin) {
        return true;
    }
    const Vec p0 = FromVector(mState.mBeginPosition);
    const Vec i0 = FromVector(mState.mBeginInterest);
    const Vec u = FromVector(mState.mUp);
    const Vec axis = FromVector(mState.mOrbitAxis);
    const Vec orbitUp = FromVector(mState.mOrbitUp);
    // Half a degree per unit of drag, so 90 units turn the camera by 45 degrees.
    const double a1 = 0.5 * (y - mState.mDragOrigin[1]);
    const double a2 = 0.5 * (x - mState.mDragOrigin[0]);
    // Turns the offset from interest to camera, which keeps the distance. With up +Y, offset (-10,
    // 0, 0) and y grown by 90, it becomes about (-7.07, 7.07, 0).
    const Vec v = Rotate(Rotate(p0 - i0, axis, -a1), orbitUp, -a2);
    const Vec turnedUp = Rotate(Rotate(u, axis, -a1), orbitUp, -a2);
    const Vec p = i0 + Rotate(v, turnedUp, camera->TurnTable.Get());
    VQmtNode* node = mState.GetNode();
    node->LclTranslation.Set(ToDouble3(p));
    mState.mMoved = true;
    mState.UpdateCameraRotation();

    // The roll turns half a turn each time the camera goes over (or back
    // under) the pole relative to where it began.
    const Vec dB = Direction(p0, i0);
    const Vec rB = Norm(Cross(dB, u));
    const Vec dN = Direction(p, i0);
    const Vec rN = Norm(Cross(dN, u));
    const bool flipped = Dot(Cross(dN, rN), Cross(dB, rB)) < 0.0;
    // Roll changes only when the side differs from mFlipped. Adding 180 on every Notify would spin
    // the camera; coming back takes the same 180 off.
    if (flipped != mState.mFlipped) {
        mState.mFlipped = flipped;
        camera->Roll.Set(camera->Roll.Get() + (flipped ? 180.0 : -180.0));
    }
    return true;
}

void VQmtCameraManipulator::OrbitEnd()
{
    mState.mGesture = VQmtCamManip_state::eNone;
}

bool VQmtCameraManipulator::PanBegin(int x, int y)
{
    if (!Begin(VQmtCamManip_state::ePan, x, y)) {
        return false;
    }
    const Vec offset = FromVector(mState.mBeginInterest) - FromVector(mState.mBeginPosition);
    const double distance = Length(offset);
    const Vec d = distance > kTinyDistance ? Norm(offset) : Vec{-1.0, 0.0, 0.0};
    const Vec u = FromVector(mState.mUp);
    const Vec r = Norm(Cross(d, u));
    // A drag of 400 units shifts the camera by its distance to the interest: at distance 800, each
    // unit moves it by 2. At distance 0 both steps are zero and panning has no effect.
    const double s = distance / 400.0;
    // For a pan, mOrbitAxis and mOrbitUp hold the movement per unit of x and y, not rotation axes.
    mState.mOrbitAxis = ToVector(Rotate(r, d, mState.GetCamera()->Roll.Get()) * s);
    mState.mOrbitUp = ToVector(u * s);
    return true;
}

bool VQmtCameraManipulator::PanNotify(int x, int y)
{
    bool atOrigin = false;
    if (!CanNotify(VQmtCamManip_state::ePan, x, y, atOrigin)) {
        return false;
    }
    if (atOrigin) {
        return true;
    }
    // The x term runs against the drag. Camera and interest get the same offset, so the rotation
    // needs no update.
    const Vec offset = FromVector(mState.mOrbitAxis) * (mState.mDragOrigin[0] - x) +
                       FromVector(mState.mOrbitUp) * (y - mState.mDragOrigin[1]);
    VQmtNode* node = mState.GetNode();
    node->LclTranslation.Set(ToDouble3(FromVector(mState.mBeginPosition) + offset));
    WriteInterest(mState.GetCamera(), node, FromVector(mState.mBeginInterest) + offset);
    mState.mMoved = true;
    return true;
}

void VQmtCameraManipulator::PanEnd()
{
    mState.mGesture = VQmtCamManip_state::eNone;
}

bool VQmtCameraManipulator::DollyBegin(int x, int y)
{
    if (!Begin(VQmtCamManip_state::eDolly, x, y)) {
        return false;
    }
    const Vec offset = FromVector(mState.mBeginInterest) - FromVector(mState.mBeginPosition);
    // One step is 1/400 of the way to the interest. The fallback keeps the step length above zero,
    // because DollyNotify divides by it.
    mState.mDollyStep = ToVector(Length(offset) > kTinyDistance ? offset * 0.0025 : Vec{-0.0025, 0.0, 0.0});
    mState.mOrbitAxis = ToVector(Vec{0.0, 0.0, 0.0});
    mState.mOrbitUp = ToVector(Vec{0.0, 0.0, 0.0});
    return true;
}

bool VQmtCameraManipulator::DollyNotify(int x, int y)
{
    bool atOrigin = false;
    if (!CanNotify(VQmtCamManip_state::eDolly, x, y, atOrigin)) {
        return false;
    }
    if (atOrigin) {
        return true;
    }
    // Growing x and shrinking y both move the camera towards the interest, and their amounts add
    // up.
    const int steps = (x - static_cast<int>(mState.mDragOrigin[0])) + (static_cast<int>(mState.mDragOrigin[1]) - y);
    const Vec step = FromVector(mState.mDollyStep);
    const Vec i0 = FromVector(mState.mBeginInterest);
    Vec p = FromVector(mState.mBeginPosition) + step * steps;
    const double length = Length(step);
    const double nearPlane = mState.GetCamera()->NearPlane.Get();
    // Distance still left to the interest along the step; it is negative once the camera has
    // passed it.
    const double distance = -Dot(p - i0, step) / length;
    // Stops the camera at the near plane distance from the interest. Starting 10 away with a near
    // plane of 1, 380 steps cover 9.5 and would leave 0.5, so the camera is put back to 1.
    if (nearPlane > distance) {
        p = i0 - step * (nearPlane / length);
    }
    mState.GetNode()->LclTranslation.Set(ToDouble3(p));
    mState.mMoved = true;
    return true;
}

void VQmtCameraManipulator::DollyEnd()
{
    mState.mGesture = VQmtCamManip_state::eNone;
}

void VQmtCameraManipulator::FrameAll(const VQmtScene& scene)
{
    Frame(scene, false);
}

void VQmtCameraManipulator::FrameSelected(const VQmtScene& scene)
{
    Frame(scene, true);
}

// Aims the camera at the centre of the meshes among the nodes connected to the scene's root
// property, or just the selected ones. The camera keeps its position; only interest and rotation
// change. With no matching node or no mesh, both stay as they are.
void VQmtCameraManipulator::Frame(const VQmtScene& scene, bool selectedOnly)
{
    VQmtCamera* camera = mState.GetCamera();
    VQmtNode* cameraNode = mState.GetNode();
    if (camera == nullptr || cameraNode == nullptr) {
        return;
    }
    std::vector<VQmtNode*> nodes;
    const VQmtProperty& root = scene.GetRootProperty();
    const int count = root.GetSrcObjectCount(VQmtNode::ClassId);
    for (int i = 0; i < count; ++i) {
        VQmtNode* node = dynamic_cast<VQmtNode*>(root.GetSrcObject(VQmtNode::ClassId, i));
        if (node != nullptr && (!selectedOnly || node->GetSelected())) {
            nodes.push_back(node);
        }
    }
    if (nodes.empty()) {
        return;
    }
    Capture();
    VgeVertex centre;
    if (!ComputeCentroid(centre, nodes)) {
        return;
    }
    WriteInterest(camera, cameraNode, Vec{centre[0], centre[1], centre[2]});
    mState.UpdateCameraRotation();
}

// Averages the centres of the meshes' bounding boxes, so a mesh with many points weighs no more
// than one with few. Nodes without a mesh are skipped; if none is left, it returns false with
// centre at zero.
bool ComputeCentroid(VgeVertex& centre, const std::vector<VQmtNode*>& nodes)
{
    const float kStart = 3.4028234663852886e+38f;
    centre = VgeVertex(0.0f, 0.0f, 0.0f, 0.0f);
    int counted = 0;
    for (VQmtNode* node : nodes) {
        VQmtNodeAttribute* attribute = node != nullptr ? node->GetNodeAttribute() : nullptr;
        if (attribute == nullptr || attribute->GetAttributeType() != VQmtNodeAttribute::eMesh) {
            continue;
        }
        const VQmtGeometryBase* mesh = dynamic_cast<const VQmtGeometryBase*>(attribute);
        if (mesh == nullptr) {
            continue;
        }
        float low[3] = {kStart, kStart, kStart};
        float high[3] = {-kStart, -kStart, -kStart};
        const int pointCount = mesh->GetControlPointsCount();
        const VQmtVector4* points = mesh->GetControlPoints();
        for (int p = 0; points != nullptr && p < pointCount; ++p) {
            for (int a = 0; a < 3; ++a) {
                const float value = static_cast<float>(points[p][a]);
                low[a] = value < low[a] ? value : low[a];
                high[a] = value > high[a] ? value : high[a];
            }
        }
        VQmtVector4 t(0.0, 0.0, 0.0, 1.0);
        node->GetDefaultT(t);
        for (int a = 0; a < 3; ++a) {
            // A bound still at its start value means no points were read; it becomes 0, so an
            // empty mesh counts as a single point at the node's translation.
            if (low[a] == kStart) {
                low[a] = 0.0f;
            }
            if (high[a] == -kStart) {
                high[a] = 0.0f;
            }
            const float offset = static_cast<float>(t[a]);
            // Only the translation from GetDefaultT is added to the box, not rotation or scaling.
            centre[a] += (low[a] + offset) + (high[a] + offset);
        }
        ++counted;
    }
    if (counted < 1) {
        return false;
    }
    for (int a = 0; a < 4; ++a) {
        // Each mesh added two bounds per axis, hence the factor 2. Boxes from 0 to 2 and from 10
        // to 14 sum to 26, and 26 / 4 = 6.5 lies midway between their centres 1 and 12.
        centre[a] /= static_cast<float>(2 * counted);
    }
    return true;
}
