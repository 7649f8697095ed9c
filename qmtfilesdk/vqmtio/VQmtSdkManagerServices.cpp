#include "vqmtio/VQmtSdkManagerServices.h"

#include "object/VQmtSdkManager.h"
#include "object/VQmtSdkManagerHooks.h"
#include "scene/assets/VQmtLibrary.h"
#include "scene/constraints/VQmtConstraint.h"
#include "scene/geometry/VQmtCluster.h"
#include "scene/geometry/VQmtDeformer.h"
#include "scene/geometry/VQmtGeometry.h"
#include "scene/geometry/VQmtGeometryWeightedMap.h"
#include "scene/geometry/VQmtSkin.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtNodeAttribute.h"
#include "scene/graph/VQmtPose.h"
#include "scene/graph/VQmtScene.h"
#include "scene/shading/VQmtSurfaceMaterial.h"
#include "scene/shading/VQmtTexture.h"
#include "vqmtio/VQmtImageConverter.h"

namespace {

// A listed object as its kind's class (the object is of that class).
template <class T>
void* ListedObjectAs(VQmtObject* object)
{
    return static_cast<T*>(object);
}

void CreateMissingBindPosesOf(VQmtSdkManager& manager, VQmtScene* scene)
{
    VQmtPose::CreateMissingBindPoses(manager, scene);
}

// Constant initialised: the ids are read through their static slots, which
// class start-up fills and release resets.
constexpr VQmtSdkManagerHooks kManagerHooks = {
    {
        {&VQmtImageConverter::ClassId, &ListedObjectAs<VQmtImageConverter>},
        {&VQmtNode::ClassId, &ListedObjectAs<VQmtNode>},
        {&VQmtTexture::ClassId, &ListedObjectAs<VQmtTexture>},
        {&VQmtCluster::ClassId, &ListedObjectAs<VQmtCluster>},
        {&VQmtScene::ClassId, &ListedObjectAs<VQmtScene>},
        {&VQmtSurfaceMaterial::ClassId, &ListedObjectAs<VQmtSurfaceMaterial>},
    },
    &VQmtSdkManagerServices::CanDestroySrcObject,
    &VQmtPose::GetBindPoseCount,
    &CreateMissingBindPosesOf,
};

} // namespace

VQmtSdkManagerServices::VQmtSdkManagerServices(VQmtSdkManager& manager) : mManager(manager), mPreviewManager(manager) {}

VQmtSdkManagerServices::~VQmtSdkManagerServices() = default;

std::unique_ptr<IQmtSdkManagerServices> VQmtSdkManagerServices::Create(VQmtSdkManager& manager)
{
    return std::make_unique<VQmtSdkManagerServices>(manager);
}

const VQmtSdkManagerHooks& VQmtSdkManagerServices::GetHooks()
{
    return kManagerHooks;
}

bool VQmtSdkManagerServices::CanDestroySrcObject(VQmtObject* object, VQmtObject* source, bool recursive)
{
    if (object == nullptr || source == nullptr) {
        return false;
    }
    if (object->Is(VQmtNode::ClassId)) {
        if (source->Is(VQmtNode::ClassId)) {
            return recursive;
        }
        if (source->Is(VQmtNodeAttribute::ClassId)) {
            return source->GetRootProperty().GetDstObjectCount(VQmtNode::ClassId) <= 1;
        }
        return source->Is(VQmtConstraint::ClassId) || source->Is(VQmtDeformer::ClassId);
    }
    if (object->Is(VQmtNodeAttribute::ClassId)) {
        if (!object->Is(VQmtGeometry::ClassId)) {
            return false;
        }
        return source->Is(VQmtDeformer::ClassId) || source->Is(VQmtGeometryWeightedMap::ClassId);
    }
    if (object->Is(VQmtSkin::ClassId)) {
        return source->Is(VQmtCluster::ClassId);
    }
    if (object->Is(VQmtDeformer::ClassId)) {
        return false;
    }
    return object->Is(VQmtScene::ClassId);
}

VQmtIOPluginRegistry* VQmtSdkManagerServices::GetIOPluginRegistry()
{
    return &mIOPluginRegistry;
}

VQmtPreviewManager* VQmtSdkManagerServices::GetPreviewManager()
{
    return &mPreviewManager;
}

VQmtXRefManager* VQmtSdkManagerServices::GetXRefManager()
{
    return &mXRefManager;
}

IQmtXRefResolver* VQmtSdkManagerServices::GetXRefResolver()
{
    return &mXRefManager;
}

void VQmtSdkManagerServices::CreateLibraries()
{
    mRootLibrary = VQmtLibrary::Create(&mManager, "Qmt Libraries");
    mSystemLibraries = VQmtLibrary::Create(mRootLibrary, "Qmt System Libraries");
    mUserLibraries = VQmtLibrary::Create(mRootLibrary, "Qmt User   Libraries");
}

void VQmtSdkManagerServices::DestroyLibraries()
{
    // Each may take another along; the deleted ones are forgotten on the way.
    if (mUserLibraries != nullptr) {
        mUserLibraries->Destroy(false, false);
    }
    if (mSystemLibraries != nullptr) {
        mSystemLibraries->Destroy(false, false);
    }
    if (mRootLibrary != nullptr) {
        mRootLibrary->Destroy(false, false);
    }
}

VQmtLibrary* VQmtSdkManagerServices::GetRootLibrary()
{
    return mRootLibrary;
}

VQmtLibrary* VQmtSdkManagerServices::GetSystemLibraries()
{
    return mSystemLibraries;
}

VQmtLibrary* VQmtSdkManagerServices::GetUserLibraries()
{
    return mUserLibraries;
}

void VQmtSdkManagerServices::ObjectDeleted(const VQmtObject* object)
{
    if (object == mRootLibrary) {
        mRootLibrary = nullptr;
    }
    if (object == mSystemLibraries) {
        mSystemLibraries = nullptr;
    }
    if (object == mUserLibraries) {
        mUserLibraries = nullptr;
    }
}
