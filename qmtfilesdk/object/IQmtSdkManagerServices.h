#pragma once

#include <memory>

class IQmtXRefResolver;
class VQmtIOPluginRegistry;
class VQmtLibrary;
class VQmtObject;
class VQmtPreviewManager;
class VQmtSdkManager;
class VQmtXRefManager;

// The services that every manager owns and that the layers above the object
// model provide: the IO plug-in registry, the preview manager, the
// cross-reference manager and the three libraries. The manager makes one
// services object from the installed factory before it registers the classes
// and deletes it after it has released them. Without a factory the manager
// has no services and its getters answer null.
class IQmtSdkManagerServices
{
public:
    using Factory = std::unique_ptr<IQmtSdkManagerServices> (*)(VQmtSdkManager& manager);

    // A new services object for the manager; null while no factory is installed.
    static std::unique_ptr<IQmtSdkManagerServices> Create(VQmtSdkManager& manager);
    // Answers the factory installed before.
    static Factory InstallFactory(Factory factory);

    virtual ~IQmtSdkManagerServices() = default;

    virtual VQmtIOPluginRegistry* GetIOPluginRegistry() = 0;
    virtual VQmtPreviewManager* GetPreviewManager() = 0;
    virtual VQmtXRefManager* GetXRefManager() = 0;
    // The cross-reference manager, as the scene sees it.
    virtual IQmtXRefResolver* GetXRefResolver() = 0;

    // The root, system and user libraries: made once the classes are
    // registered, destroyed before the manager clears its objects.
    virtual void CreateLibraries() = 0;
    virtual void DestroyLibraries() = 0;
    virtual VQmtLibrary* GetRootLibrary() = 0;
    virtual VQmtLibrary* GetSystemLibraries() = 0;
    virtual VQmtLibrary* GetUserLibraries() = 0;
    // Told when one of the manager's objects is deleted: a library that goes
    // as the dependent of another object is forgotten.
    virtual void ObjectDeleted(const VQmtObject* object) = 0;
};
