/*
 * Holds the preview manager, the cross-reference manager and the plug-in registry of one manager
 * by value and hands out their addresses, so those pointers stay good only while this object
 * lives. The three libraries are kept differently: as raw pointers that CreateLibraries fills,
 * DestroyLibraries gives up and ObjectDeleted clears as each object goes. Their getters therefore
 * answer null before creation and again once the deletion has been reported.
 */
#include "vqmtio/VQmtSdkManagerServices.h"

#include "object/VQmtSdkManager.h"
#include "object/VQmtSdkManagerHooks.h"
#include "scene/VQmtSceneManagerHooks.h"
#include "scene/assets/VQmtLibrary.h"
#include "vqmtio/VQmtImageConverter.h"

VQmtSdkManagerServices::VQmtSdkManagerServices(VQmtSdkManager& manager) : mManager(manager), mPreviewManager(manager) {}

VQmtSdkManagerServices::~VQmtSdkManagerServices() = default;

std::unique_ptr<IQmtSdkManagerServices> VQmtSdkManagerServices::Create(VQmtSdkManager& manager)
{
    return std::make_unique<VQmtSdkManagerServices>(manager);
}

const VQmtSdkManagerHooks& VQmtSdkManagerServices::GetHooks()
{
    // The scene's table, with the image converters listed too.
    static const VQmtSdkManagerHooks hooks = [] {
        VQmtSdkManagerHooks table = VQmtSceneManagerHooks::Get();
        table.mListedKinds[eQmtListedImageConverter] = VQmtSdkManager_ListedKindOf<VQmtImageConverter>();
        return table;
    }();
    return hooks;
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
    // The same object that GetXRefManager gives, seen through its resolver interface.
    return &mXRefManager;
}

void VQmtSdkManagerServices::CreateLibraries()
{
    // The root comes first because the other two are created with it as their container.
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
    // Each pointer is tested only when its turn comes: if destroying the user library took this
    // one along, ObjectDeleted has already set it to null.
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
    // Only addresses are compared, so the object may already be partly destroyed when this is
    // called.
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
