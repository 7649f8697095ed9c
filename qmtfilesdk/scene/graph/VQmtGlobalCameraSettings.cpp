/*
 * Builds a fixed set of viewing cameras plus a camera switcher, and keeps the default camera name
 * and viewing mode beside them. The producer slots are the shared state: CreateProducerCameras
 * fills them, RestoreDefaultSettings writes the table values into them, and the getters and copy
 * methods work on them. A slot is null before creation, after destruction and where creation
 * failed, so code that uses a slot must allow for null.
 */
#include "scene/graph/VQmtGlobalCameraSettings.h"

#include <cstring>

#include "base/math/VQmtVector4.h"
#include "object/VQmtSdkManager.h"
#include "object/datatypes/QmtTypes.h"
#include "base/math/qmtVectorTemplate.h"
#include "scene/attributes/VQmtCamera.h"
#include "scene/attributes/VQmtCameraSwitcher.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtScene.h"

namespace {

// Looked up by EError value, so the order must match that enum.
const char* const kCameraErrors[VQmtGlobalCameraSettings::eErrorCount] = {
    "Null parameter.",
    "Unknown camera name.",
};

// The values are slot indexes into mProducers, kProducerNames and kDefaults; renumbering them
// means reordering those arrays too.
enum EProducer
{
    ePerspective = 0,
    eTop = 1,
    eBottom = 2,
    eFront = 3,
    eBack = 4,
    eRight = 5,
    eLeft = 6,
};

const char* const kProducerNames[VQmtGlobalCameraSettings::sProducerCount] = {
    "Producer Perspective", "Producer Top",   "Producer Bottom", "Producer Front",
    "Producer Back",        "Producer Right", "Producer Left",
};

// The order in which CopyProducerCamera matches names.
const EProducer kCopyOrder[VQmtGlobalCameraSettings::sProducerCount] = {ePerspective, eTop,  eFront, eBack,
                                                                        eRight,       eLeft, eBottom};

const char* const kSwitcherNodeName = "Camera Switcher";
const char* const kDefaultCameraName = "Producer Perspective";

// mProjection goes into the CameraProjectionType property: 0 for the perspective slot, 1 for the
// other six.
struct ProducerDefaults
{
    int mProjection;
    double mNearPlane;
    double mFarPlane;
    double mPosition[3];
    double mUpVector[3];
};

// The six axis views stand 4000 units out on one axis. Top and Bottom lie on the Y axis, where a Y
// up vector would be parallel to the line to the origin, so they use -Z.
const ProducerDefaults kDefaults[VQmtGlobalCameraSettings::sProducerCount] = {
    {0, 10.0, 4000.0, {0.0, 71.3, 287.5}, {0.0, 1.0, 0.0}},   {1, 1.0, 30000.0, {0.0, 4000.0, 0.0}, {0.0, 0.0, -1.0}},
    {1, 1.0, 30000.0, {0.0, -4000.0, 0.0}, {0.0, 0.0, -1.0}}, {1, 1.0, 30000.0, {0.0, 0.0, 4000.0}, {0.0, 1.0, 0.0}},
    {1, 1.0, 30000.0, {0.0, 0.0, -4000.0}, {0.0, 1.0, 0.0}},  {1, 1.0, 30000.0, {4000.0, 0.0, 0.0}, {0.0, 1.0, 0.0}},
    {1, 1.0, 30000.0, {-4000.0, 0.0, 0.0}, {0.0, 1.0, 0.0}},
};

const double kFieldOfView = 40.0;

// Like the two setters below, does nothing when the object has no property of that name, so a
// misspelt name goes unnoticed.
void SetDouble(VQmtObject* object, const char* name, double value)
{
    VQmtProperty property = object->FindProperty(name);
    if (property.IsValid()) {
        property.Set(&value, eQmtDouble);
    }
}

void SetDouble3(VQmtObject* object, const char* name, const double value[3])
{
    VQmtProperty property = object->FindProperty(name);
    if (property.IsValid()) {
        const qmtVectorTemplate3<double> vector(value[0], value[1], value[2]);
        property.Set(&vector, eQmtDouble3);
    }
}

void SetEnum(VQmtObject* object, const char* name, int value)
{
    VQmtProperty property = object->FindProperty(name);
    if (property.IsValid()) {
        property.Set(&value, eQmtEnum);
    }
}

// Destroys the node when the attribute has one, otherwise the attribute itself, as for a switcher
// whose node could not be created. Null is accepted, so callers can pass an empty slot.
void DestroyCarrier(VQmtNodeAttribute* attribute)
{
    if (attribute == nullptr) {
        return;
    }
    if (VQmtNode* node = attribute->GetNode()) {
        node->Destroy(false, false);
    } else {
        attribute->Destroy(false, false);
    }
}

} // namespace

VQmtGlobalCameraSettings::VQmtGlobalCameraSettings(VQmtSdkManager* manager, VQmtScene* scene)
    : mManager(manager), mScene(scene), mDefaultCamera(""), mDefaultViewingMode(eStandard), mProducers{},
      mCameraSwitcher(nullptr), mError(kCameraErrors, eErrorCount)
{
}

// Pointers obtained from the camera getters must not be used after this.
VQmtGlobalCameraSettings::~VQmtGlobalCameraSettings()
{
    DestroyProducerCameras();
}

void VQmtGlobalCameraSettings::CreateProducerCameras()
{
    if (mManager == nullptr) {
        return;
    }
    // Without this the loop would overwrite the slots, and the old cameras could no longer be
    // destroyed through them.
    DestroyProducerCameras();
    for (int slot = 0; slot < sProducerCount; ++slot) {
        VQmtCamera* camera = VQmtCamera::Create(mManager, "");
        VQmtNode* node = VQmtNode::Create(mManager, kProducerNames[slot]);
        // Camera and node are kept as a pair: if one is missing the other is destroyed and the
        // slot stays null, while the remaining slots are still tried.
        if (camera == nullptr || node == nullptr) {
            if (camera != nullptr) {
                camera->Destroy(false, false);
            }
            if (node != nullptr) {
                node->Destroy(false, false);
            }
            continue;
        }
        node->SetNodeAttribute(camera);
        node->SetVisibility(false);
        mProducers[slot] = camera;
    }
    if (mScene != nullptr) {
        mCameraSwitcher = CreateCameraSwitcher(mScene);
    }
    // Has to follow the loop, because null slots are skipped when the defaults are applied.
    RestoreDefaultSettings();
}

VQmtCameraSwitcher* VQmtGlobalCameraSettings::CreateCameraSwitcher(VQmtScene* scene)
{
    VQmtCameraSwitcher* switcher = VQmtCameraSwitcher::Create(scene, "");
    if (switcher == nullptr) {
        return nullptr;
    }
    switcher->SetDefaultCameraIndex(0);
    VQmtNode* node = VQmtNode::Create(scene, kSwitcherNodeName);
    // A failed node does not fail the call: the switcher is then returned without one.
    if (node != nullptr) {
        node->SetVisibility(false);
        node->SetShadingMode(static_cast<VQmtNode::EShadingMode>(1));
        node->SetNodeAttribute(switcher);
    }
    return switcher;
}

void VQmtGlobalCameraSettings::DestroyProducerCameras()
{
    for (int slot = 0; slot < sProducerCount; ++slot) {
        VQmtCamera* camera = mProducers[slot];
        // The slot is cleared before the destruction, so the member never points to a destroyed
        // camera.
        mProducers[slot] = nullptr;
        DestroyCarrier(camera);
    }
    VQmtCameraSwitcher* switcher = mCameraSwitcher;
    mCameraSwitcher = nullptr;
    DestroyCarrier(switcher);
}

void VQmtGlobalCameraSettings::RestoreDefaultSettings()
{
    mDefaultCamera = kDefaultCameraName;
    mDefaultViewingMode = eStandard;
    for (int slot = 0; slot < sProducerCount; ++slot) {
        VQmtCamera* camera = mProducers[slot];
        if (camera == nullptr) {
            continue;
        }
        const ProducerDefaults& defaults = kDefaults[slot];
        // Reset runs before the table values are written, so that those values have the last word.
        camera->Reset();
        SetDouble(camera, "FieldOfView", kFieldOfView);
        // Derived from the same angle as the line above, so the two lens properties agree.
        SetDouble(camera, "FocalLength", camera->ComputeFocalLength(kFieldOfView));
        SetEnum(camera, "CameraProjectionType", defaults.mProjection);
        camera->SetNearPlane(defaults.mNearPlane);
        camera->SetFarPlane(defaults.mFarPlane);
        SetDouble3(camera, "Position", defaults.mPosition);
        // The axis views also move their node to the camera position; the perspective node's
        // translation is not written here.
        if (slot != ePerspective) {
            if (VQmtNode* node = camera->GetNode()) {
                SetDouble3(node, "Lcl Translation", defaults.mPosition);
            }
        }
        SetDouble3(camera, "UpVector", defaults.mUpVector);
    }
}

VQmtCamera* VQmtGlobalCameraSettings::GetCameraProducerPerspective() const
{
    return mProducers[ePerspective];
}

VQmtCamera* VQmtGlobalCameraSettings::GetCameraProducerTop() const
{
    return mProducers[eTop];
}

VQmtCamera* VQmtGlobalCameraSettings::GetCameraProducerBottom() const
{
    return mProducers[eBottom];
}

VQmtCamera* VQmtGlobalCameraSettings::GetCameraProducerFront() const
{
    return mProducers[eFront];
}

VQmtCamera* VQmtGlobalCameraSettings::GetCameraProducerBack() const
{
    return mProducers[eBack];
}

VQmtCamera* VQmtGlobalCameraSettings::GetCameraProducerRight() const
{
    return mProducers[eRight];
}

VQmtCamera* VQmtGlobalCameraSettings::GetCameraProducerLeft() const
{
    return mProducers[eLeft];
}

VQmtCameraSwitcher* VQmtGlobalCameraSettings::GetCameraSwitcher() const
{
    return mCameraSwitcher;
}

void VQmtGlobalCameraSettings::SetCameraSwitcher(VQmtCameraSwitcher* switcher)
{
    // Setting the current switcher again must stop here, or the one being kept would be destroyed
    // below. Null is accepted and just drops the current switcher.
    if (switcher == mCameraSwitcher) {
        return;
    }
    VQmtCameraSwitcher* previous = mCameraSwitcher;
    mCameraSwitcher = switcher;
    DestroyCarrier(previous);
}

bool VQmtGlobalCameraSettings::SetDefaultCamera(const char* name)
{
    if (name == nullptr) {
        mError.SetLastErrorID(eNullParameter);
        return false;
    }
    // Built-in names are compared with fixed strings, so they pass even while the cameras do not
    // exist. Without a scene, those eight names are the only ones accepted.
    bool known = std::strcmp(name, kSwitcherNodeName) == 0;
    for (int slot = 0; slot < sProducerCount && !known; ++slot) {
        known = std::strcmp(name, kProducerNames[slot]) == 0;
    }
    if (!known && mScene != nullptr) {
        known = mScene->GetRootProperty().FindSrcObject(VQmtNode::ClassId, name, 0) != nullptr;
    }
    if (!known) {
        mError.SetLastErrorID(eUnknownCameraName);
        return false;
    }
    mDefaultCamera = name;
    return true;
}

const char* VQmtGlobalCameraSettings::GetDefaultCamera() const
{
    return mDefaultCamera.Buffer();
}

void VQmtGlobalCameraSettings::SetDefaultViewingMode(EViewingMode mode)
{
    mDefaultViewingMode = mode;
}

VQmtGlobalCameraSettings::EViewingMode VQmtGlobalCameraSettings::GetDefaultViewingMode() const
{
    return mDefaultViewingMode;
}

// Assigns into the existing camera object, so pointers to the producer camera stay valid. A null
// camera, an empty or unknown name and an empty slot return false without setting an error ID.
bool VQmtGlobalCameraSettings::CopyProducerCamera(const VString& name, const VQmtCamera* camera)
{
    if (camera == nullptr || name.GetLen() == 0) {
        return false;
    }
    for (EProducer slot : kCopyOrder) {
        if (name == VString(kProducerNames[slot])) {
            if (mProducers[slot] == nullptr) {
                return false;
            }
            *mProducers[slot] = *camera;
            return true;
        }
    }
    return false;
}

// Compares addresses, not contents, so a copy of a producer camera does not count as one.
bool VQmtGlobalCameraSettings::IsProducerCamera(const VQmtCamera* camera) const
{
    if (camera == nullptr) {
        return false;
    }
    for (const VQmtCamera* producer : mProducers) {
        if (producer == camera) {
            return true;
        }
    }
    return false;
}

// Manager, scene, switcher and error state remain those of this object. A slot that is null on
// either side is skipped, so no camera is created or removed.
VQmtGlobalCameraSettings& VQmtGlobalCameraSettings::operator=(const VQmtGlobalCameraSettings& other)
{
    if (&other == this) {
        return *this;
    }
    mDefaultCamera = other.mDefaultCamera;
    mDefaultViewingMode = other.mDefaultViewingMode;
    for (int slot = 0; slot < sProducerCount; ++slot) {
        if (mProducers[slot] != nullptr && other.mProducers[slot] != nullptr) {
            *mProducers[slot] = *other.mProducers[slot];
        }
    }
    return *this;
}

VError& VQmtGlobalCameraSettings::GetError()
{
    return mError;
}

int VQmtGlobalCameraSettings::GetLastErrorID() const
{
    return mError.GetLastErrorID();
}

const char* VQmtGlobalCameraSettings::GetLastErrorString() const
{
    return mError.GetLastErrorString();
}
