#pragma once

#include "base/containers/VArrayTemplate.h"
#include "base/core/VError.h"
#include "base/core/VString.h"
#include "base/diagnostics/IQmtNotificationHost.h"
#include "object/datatypes/QmtTypes.h"
#include "object/datatypes/VQmtDataType.h"
#include "object/kQmtClassId.h"
#include "object/VQmtRankedList.h"
#include "object/VQmtSdkManagerHooks.h"

class VQmtCluster;
class VQmtDataType;
class VQmtDocument;
class VQmtImageConverter;
class VQmtIOPluginRegistry;
class VQmtLibrary;
class VQmtLocalizationManager;
class VQmtMessageEmitter;
class VQmtNode;
class VQmtObject;
class VQmtPlug;
class VQmtPlugin;
class VQmtPreviewManager;
class VQmtScene;
class VQmtSurfaceMaterial;
class VQmtTexture;
class VQmtUserNotification;
class VQmtXRefManager;
class IQmtSdkManagerServices;
class IQmtXRefResolver;
struct VQmtSdkManagerInternal;

namespace vqmtevents {
class VQmtEventBase;
}

// The record of allocation hooks that SetMemoryAllocator installs. The
// leading member is the caller's and is not read.
struct VQmtMemoryAllocator
{
    void* mUserData;
    void* (*mMalloc)(size_t size);
    void* (*mCalloc)(size_t count, size_t size);
    void* (*mRealloc)(void* block, size_t size);
    void (*mFree)(void* block);
    void* (*mMallocDebug)(size_t size, int type, const char* file, int line);
    void* (*mCallocDebug)(size_t count, size_t size, int type, const char* file, int line);
    void* (*mReallocDebug)(void* block, size_t size, int type, const char* file, int line);
    void (*mFreeDebug)(void* block, int type);
};

// The object that every user of the library makes first and destroys last.
// The first live manager starts the base library, registers the classes and
// the data types; the last one releases them. The class registry is shared
// by every manager of the process and guarded, so managers may live and work
// on different threads (one thread at a time per manager); the class-default
// property pages that objects inherit from are each manager's own. The manager makes every
// library object through its class registry, keeps it in lists by kind and
// destroys whatever is left when it is cleared or destroyed.
class VQmtSdkManager : public IQmtNotificationHost
{
public:
    static VQmtSdkManager* Create();
    virtual void Destroy();

    VQmtSdkManager(const VQmtSdkManager&) = delete;
    VQmtSdkManager& operator=(const VQmtSdkManager&) = delete;

    // Destroys the manager's objects: scenes, nodes, documents, then the
    // rest, except the objects whose runtime class is exactly one of keep
    // and the manager's own libraries. With destroyUserNotification the user
    // notification goes too.
    virtual void Clear(VArrayTemplate<kQmtClassId>* keep = nullptr, bool destroyUserNotification = false);

    // ---- Class registry ------------------------------------------------------
    kQmtClassId Internal_RegisterQmtClass(const char* name, kQmtClassId parent, kQmtPlugCreateFunction create,
                                          const char* fileTypeName, const char* fileSubTypeName);
    bool Internal_RegisterQmtClass(kQmtClassId id);
    // Destroys the objects of the class and of its derived classes, then
    // removes and frees the class.
    void Internal_UnregisterQmtClass(kQmtClassId id);
    kQmtClassId Internal_OverrideQmtClass(kQmtClassId id, kQmtPlugCreateFunction create);
    kQmtClassId FindClass(const char* name) const;
    kQmtClassId FindQmtFileClass(const char* fileTypeName, const char* fileSubTypeName) const;
    // The class after id in name order; the first one for the invalid id.
    kQmtClassId GetNextQmtClass(kQmtClassId id) const;
    int GetQmtClassCount() const;

    static bool ClassInit();
    static bool ClassRelease();

    // The place of the class-default root property page that this manager's
    // objects of the class inherit from; the first object of the class makes
    // the page and the last one drops it. Null for an invalid id.
    VQmtPropertyHandle* GetClassDefaultPropertyHandle(const kQmtClassId& id);
    // The manager's live objects of the class, counted by the object base.
    int ClassInstanceIncRef(const kQmtClassId& id);
    int ClassInstanceDecRef(const kQmtClassId& id);
    int GetClassInstanceRef(const kQmtClassId& id) const;

    // ---- Object factory ------------------------------------------------------
    VQmtPlug* CreateClassFrom(kQmtClassId id, const char* name, const VQmtObject* from,
                              const char* fileTypeName = nullptr, const char* fileSubTypeName = nullptr);
    VQmtPlug* CreateClass(kQmtClassId id, const char* name, const char* fileTypeName = nullptr,
                          const char* fileSubTypeName = nullptr);
    // Creates, then connects the new object as a source of the container.
    VQmtPlug* CreateClass(VQmtObject* container, kQmtClassId id, const char* name, const char* fileTypeName = nullptr,
                          const char* fileSubTypeName = nullptr);

    // ---- Object lists --------------------------------------------------------
    void RegisterObject(const VQmtPlug* plug);
    // Needs no memory: objects leave the lists also while a failure unwinds.
    void UnregisterObject(const VQmtPlug* plug) noexcept;
    // Whether destroying object may destroy its source object.
    bool CanDestroyQmtSrcObject(VQmtObject* object, VQmtObject* source, bool recursive, bool dependents);
    // Told by the object base when one of the manager's objects is deleted.
    void Internal_ObjectDeleted(const VQmtObject* object);

    int GetObjectCount() const;
    // The objects that the construction made (the libraries); Clear keeps them.
    int GetOwnObjectCount() const;
    VQmtObject* GetObject(int index) const;
    int GetImageConverterCount() const;
    VQmtImageConverter* GetImageConverter(int index) const;
    int GetNodeCount() const;
    VQmtNode* GetNode(int index) const;
    int GetTextureCount() const;
    VQmtTexture* GetTexture(int index) const;
    int GetClusterCount() const;
    VQmtCluster* GetCluster(int index) const;
    int GetSceneCount() const;
    VQmtScene* GetScene(int index) const;
    int GetDocumentCount() const;
    VQmtDocument* GetDocument(int index) const;
    int GetSurfaceMaterialCount() const;
    VQmtSurfaceMaterial* GetSurfaceMaterial(int index) const;

    // ---- Services ------------------------------------------------------------
    VQmtUserNotification* GetUserNotification() const override;
    void SetUserNotification(VQmtUserNotification* notification) override;
    VQmtIOPluginRegistry* GetIOPluginRegistry() const;
    VError& GetError();
    int GetLastErrorID() const;
    const char* GetLastErrorString() const;
    VQmtPreviewManager* GetPreviewManager();
    VQmtXRefManager* GetXRefManager();
    // The same manager, as the scene sees it.
    IQmtXRefResolver* GetXRefResolver();
    VQmtLibrary* GetRootLibrary();
    VQmtLibrary* GetSystemLibraries();
    VQmtLibrary* GetUserLibraries();

    // The manager's emitter, created empty on the first call; owned.
    VQmtMessageEmitter* GetMessageEmitter() override;
    // Replaces the emitter (null: a new plain one), moving the listeners of
    // the current one over in their order and deleting it.
    bool SetMessageEmitter(VQmtMessageEmitter* emitter);
    // Installs the four ordinary hooks when all are given (true), and
    // independently the four debug hooks when all are given.
    static bool SetMemoryAllocator(VQmtMemoryAllocator* allocator);

    // Translation through the localization managers, in order of addition;
    // the default text, else the id, when none translates.
    const char* Localize(const char* id, const char* defaultText = nullptr) const;
    // Asks every localization manager to make the locale current; true when
    // none failed.
    bool SetLocale(const char* locale);
    // The managers are not owned; Remove drops the first occurrence.
    void AddLocalization(VQmtLocalizationManager* manager);
    void RemoveLocalization(VQmtLocalizationManager* manager);
    // The name with its class prefix (up to the first "::") replaced by prefix.
    static VString PrefixName(const char* prefix, const char* name);

    // Bind poses: how many poses of the scene are bind poses, and one new
    // bind pose "QmtSDKBindPose" for every skinned geometry that has none.
    int GetBindPoseCount(VQmtScene* scene) const;
    void CreateMissingBindPoses(VQmtScene* scene);

    // ---- Plug-ins ------------------------------------------------------------
    // Each loads one more loading strategy (of a file, of a folder) with
    // this manager and keeps it; true whatever it brought in.
    bool LoadPlugin(char* fileName);
    bool LoadPluginsDirectory(char* folder, char* text);
    // Unloads and deletes every loading strategy; true.
    bool UnloadPlugins();
    // The plug-ins of all loaded strategies, strategy by strategy.
    VArrayTemplate<VQmtPlugin*> GetPlugins() const;
    // Calls the handlers of the event's type bound to each strategy's
    // emitter, strategy by strategy in order of addition; true.
    bool EmitPluginsEvent(const vqmtevents::VQmtEventBase& event);

    // ---- Data types ----------------------------------------------------------
    VQmtDataType CreateQmtDataType(const char* name, EQmtType type);
    VQmtDataType& GetQmtDataTypeFromName(const char* name);
    VQmtDataType& GetQmtDataType(int index);
    int GetQmtDataTypeCount();

protected:
    VQmtSdkManager();
    virtual ~VQmtSdkManager();

private:
    // Undoes the start: the objects, the class defaults, and the counts of
    // live managers (the last one releasing the classes and the base
    // library). Also for a start that failed half-way.
    void Release();

    template <class T>
    static void RemoveFirst(VArrayTemplate<T*>& list, const VQmtObject* object);

    // The registered objects, all and by kind, in registration order.
    VArrayTemplate<VQmtLocalizationManager*> mLocalizationManagers;
    VQmtAddressList<VQmtObject> mObjects;
    // The kinds of the layers above are listed as objects.
    VQmtAddressList<VQmtObject> mKindLists[eQmtListedKindCount];
    VQmtAddressList<VQmtDocument> mDocuments;
    VArrayTemplate<VQmtObject*> mOwnObjects;
    VQmtUserNotification* mUserNotification;
    VQmtMessageEmitter* mMessageEmitter;
    // From the installed factory (null without one); owned.
    IQmtSdkManagerServices* mServices;
    VError mError;
    VQmtSdkManagerInternal* mInternal;
};
