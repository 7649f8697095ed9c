#pragma once

#include "object/IQmtSdkManagerServices.h"
#include "scene/assets/VQmtPreviewManager.h"
#include "vqmtio/VQmtIOPluginRegistry.h"
#include "vqmtio/VQmtXRefManager.h"

struct VQmtSdkManagerHooks;

// The services of one manager in the full library: its preview manager,
// cross-reference manager and IO plug-in registry (made in that order with
// the manager, deleted in the reverse order), and its root, system and user
// libraries. Also holds the table through which the manager lists image
// converters besides the scene's kinds (scene/VQmtSceneManagerHooks.h).
class VQmtSdkManagerServices : public IQmtSdkManagerServices
{
public:
    explicit VQmtSdkManagerServices(VQmtSdkManager& manager);
    ~VQmtSdkManagerServices() override;

    VQmtSdkManagerServices(const VQmtSdkManagerServices&) = delete;
    VQmtSdkManagerServices& operator=(const VQmtSdkManagerServices&) = delete;

    // The factory to install in the object model.
    static std::unique_ptr<IQmtSdkManagerServices> Create(VQmtSdkManager& manager);
    // The table to install in the object model: the scene's, extended with
    // the image converter kind; it lives as long as the program.
    static const VQmtSdkManagerHooks& GetHooks();

    VQmtIOPluginRegistry* GetIOPluginRegistry() override;
    VQmtPreviewManager* GetPreviewManager() override;
    VQmtXRefManager* GetXRefManager() override;
    IQmtXRefResolver* GetXRefResolver() override;

    void CreateLibraries() override;
    void DestroyLibraries() override;
    VQmtLibrary* GetRootLibrary() override;
    VQmtLibrary* GetSystemLibraries() override;
    VQmtLibrary* GetUserLibraries() override;
    void ObjectDeleted(const VQmtObject* object) override;

private:
    VQmtSdkManager& mManager;
    VQmtPreviewManager mPreviewManager;
    VQmtXRefManager mXRefManager;
    VQmtIOPluginRegistry mIOPluginRegistry;
    VQmtLibrary* mRootLibrary = nullptr;
    VQmtLibrary* mSystemLibraries = nullptr;
    VQmtLibrary* mUserLibraries = nullptr;
};
