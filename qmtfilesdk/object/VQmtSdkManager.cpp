#include "object/VQmtSdkManager.h"

#include "base/containers/VBaseArray.h"
#include "base/containers/VQmtStringSymbol.h"
#include "base/containers/VSet2.h"
#include "base/core/QmtSdkMemory.h"
#include "base/core/VBaseLib.h"
#include "base/time/VTimeModes.h"
#include "base/diagnostics/VQmtMessageEmitter.h"
#include "base/diagnostics/VQmtMessageListener.h"
#include "base/diagnostics/VQmtUserNotification.h"
#include "base/files/VQmtLocalization.h"
#include "base/files/VQmtLocalizationManager.h"
#include "legacy/VPlugInit.h"
#include "object/IQmtSdkManagerServices.h"
#include "object/VQmtClassCatalogue.h"
#include "object/VQmtDocument.h"
#include "object/VQmtDocumentInfo.h"
#include "object/VQmtLoadingStrategy.h"
#include "object/VQmtObject.h"
#include "object/VQmtPlugin.h"
#include "object/VQmtScopedLoadingDirectory.h"
#include "object/VQmtScopedLoadingFileName.h"
#include "object/VQmtSdkManagerHooks.h"
#include "object/datatypes/QmtDataTypes.h"

#include <cstring>
#include <mutex>
#include <new>
#include <unordered_map>

// Class registry order: the class names, byte-wise.
struct kNewQmtClassIdCompare
{
    int operator()(const kQmtClassId& a, const kQmtClassId& b) const { return strcmp(a.GetName(), b.GetName()); }
};

// File-class index order: the own file type names, then the sub-type names.
struct kNewQmtFileClassIdCompare
{
    int operator()(const kQmtClassId& a, const kQmtClassId& b) const
    {
        const int order = strcmp(a.GetQmtFileTypeName(false), b.GetQmtFileTypeName(false));
        return order != 0 ? order : strcmp(a.GetQmtFileSubTypeName(), b.GetQmtFileSubTypeName());
    }
};

typedef VSet2<kQmtClassId, kNewQmtClassIdCompare> VQmtClassIdSet;
typedef VSet2<kQmtClassId, kNewQmtFileClassIdCompare> VQmtFileClassIdSet;

namespace VQmtSdkManager_internal {

// The process-wide class registry. Like the list below it is made on first
// use and never destroyed: a program may end while a manager is alive, and
// the registry must then keep what the manager and the ClassId statics still
// reach (and a manager destroyed by a late static destructor still finds it).
VQmtClassIdSet& ClassIdSet()
{
    static VQmtClassIdSet* const registry = new VQmtClassIdSet();
    return *registry;
}
// The index of the registered classes that have a file type, by file type
// and sub-type names; made, kept and guarded as the registry.
VQmtFileClassIdSet& FileClassIdSet()
{
    static VQmtFileClassIdSet* const index = new VQmtFileClassIdSet();
    return *index;
}
// Guards the registry, the index, the list below and the counts of live
// managers, so that managers are made, used and destroyed on several threads
// at once. Recursive: registering a class looks the name up first, and
// class initialisation registers through the manager.
std::recursive_mutex& RegistryMutex()
{
    static std::recursive_mutex* const mutex = new std::recursive_mutex();
    return *mutex;
}
// Live managers counted for class and data-type registration.
int mManagerInitCount = 0;
// The ClassId statics that class initialisation filled; reset when the
// classes are released so that none points at a freed record.
VArrayTemplate<kQmtClassId*>& ClassIdStatics()
{
    static VArrayTemplate<kQmtClassId*>* const statics = new VArrayTemplate<kQmtClassId*>();
    return *statics;
}

} // namespace VQmtSdkManager_internal

namespace {

// Live managers: the first starts the base library, the last stops it.
int gsManagerRefCount = 0;

const char* const kManagerMessages[] = {"Object not found", ""};

// The manager that runs class initialisation: the one being constructed,
// whose file-class index takes the registered file types.
VQmtSdkManager* gsInitializingManager = nullptr;

// What the layers above tell the manager; installed before any manager
// exists (constant initialised, so an installation from another library's
// start-up holds).
const VQmtSdkManagerHooks* gsManagerHooks = nullptr;

// The listed kind's entry of the installed hooks; null without hooks or
// without that kind.
const VQmtSdkManagerListedKind* ListedKind(EQmtSdkManagerListedKind kind)
{
    const VQmtSdkManagerHooks* hooks = gsManagerHooks;
    const VQmtSdkManagerListedKind* entry = hooks != nullptr ? &hooks->mListedKinds[kind] : nullptr;
    return entry != nullptr && entry->mClassId != nullptr && entry->mCast != nullptr ? entry : nullptr;
}

// Whether the object is of the listed kind.
bool IsListedKind(const VQmtObject* object, EQmtSdkManagerListedKind kind)
{
    const VQmtSdkManagerListedKind* entry = ListedKind(kind);
    return entry != nullptr && entry->mClassId->IsValid() && object->Is(*entry->mClassId);
}

// The listed object as its kind's class, for the typed getters.
void* AsListedKind(VQmtObject* object, EQmtSdkManagerListedKind kind)
{
    const VQmtSdkManagerListedKind* entry = ListedKind(kind);
    return object != nullptr && entry != nullptr ? entry->mCast(object) : nullptr;
}

} // namespace

const VQmtSdkManagerHooks* VQmtSdkManager_InstallHooks(const VQmtSdkManagerHooks* hooks)
{
    const VQmtSdkManagerHooks* previous = gsManagerHooks;
    gsManagerHooks = hooks;
    return previous;
}

const VQmtSdkManagerHooks* VQmtSdkManager_GetHooks()
{
    return gsManagerHooks;
}

// The class-default root property page of one class for one manager's
// objects, and how many of them are alive.
struct VQmtClassDefaults
{
    VQmtPropertyHandle mRoot;
    int mInstanceCount = 0;
};

struct VQmtSdkManagerInternal
{
    // Per class record; entries are never erased while the manager lives
    // but for an unregistered class, so the handles' places stay put.
    std::unordered_map<const VQmtClassIdInfo*, VQmtClassDefaults> mClassDefaults;
    VArrayTemplate<VQmtLoadingStrategy*> mLoadingStrategies;
    // The objects that Clear keeps aside while it destroys the rest.
    VArrayTemplate<VQmtObject*>* mKept = nullptr;
};

// ---- Life -----------------------------------------------------------------------------

VQmtSdkManager* VQmtSdkManager::Create()
{
    return new VQmtSdkManager();
}

void VQmtSdkManager::Destroy()
{
    delete this;
}

VQmtSdkManager::VQmtSdkManager()
    : mUserNotification(nullptr), mMessageEmitter(nullptr), mServices(nullptr), mError(kManagerMessages, 2),
      mInternal(nullptr)
{
    std::unique_lock<std::recursive_mutex> lock(VQmtSdkManager_internal::RegistryMutex());
    if (gsManagerRefCount == 0) {
        VPlug_InstallInBaseLib();
        VBaseLib_Init();
        VQmtStringSymbol::AllocateGlobalStringSymbolMap();
    }
    ++gsManagerRefCount;

    // A start short of memory undoes what it did, as the destructor does,
    // and lets the failure through: nothing stays registered or counted.
    bool counted = false;
    try {
        mInternal = new VQmtSdkManagerInternal();
        mServices = IQmtSdkManagerServices::Create(*this).release();

        if (VQmtSdkManager_internal::mManagerInitCount == 0) {
            gsInitializingManager = this;
            ++VQmtSdkManager_internal::mManagerInitCount;
            counted = true;
            ClassInit();
            gsInitializingManager = nullptr;
            VQmtTypesInit(this);
        } else {
            ++VQmtSdkManager_internal::mManagerInitCount;
            counted = true;
        }
        lock.unlock();

        VTime_GetGlobalTimeModeObject();

        if (mServices != nullptr) {
            mServices->CreateLibraries();
        }

        for (int i = 0; i < mObjects.GetCount(); ++i) {
            mOwnObjects.Add(mObjects.GetAt(i));
        }
    } catch (...) {
        gsInitializingManager = nullptr;
        if (lock.owns_lock())
            lock.unlock();
        if (!counted) {
            std::lock_guard<std::recursive_mutex> relock(VQmtSdkManager_internal::RegistryMutex());
            ++VQmtSdkManager_internal::mManagerInitCount;
        }
        Release();
        throw;
    }
}

VQmtSdkManager::~VQmtSdkManager()
{
    Release();
}

void VQmtSdkManager::Release()
{
    if (mInternal != nullptr) {
        UnloadPlugins();
        if (mServices != nullptr) {
            mServices->DestroyLibraries();
        }
        mOwnObjects.Clear();
        Clear(nullptr, true);
        // Objects taken out of the lists by their users may outlive the manager:
        // freeing a page makes its instances hold what they inherited.
        for (auto& defaults : mInternal->mClassDefaults) {
            if (defaults.second.mRoot.Valid()) {
                defaults.second.mRoot.Destroy();
            }
        }
        mInternal->mClassDefaults.clear();
    }

    std::lock_guard<std::recursive_mutex> lock(VQmtSdkManager_internal::RegistryMutex());
    if (--VQmtSdkManager_internal::mManagerInitCount == 0) {
        VQmtTypesRelease(this);
        VQmtSdkManager_internal::FreeDataTypes();
        ClassRelease();
    }

    delete mServices;
    mServices = nullptr;

    if (mInternal != nullptr)
        mInternal->mLoadingStrategies.Clear();
    delete mInternal;
    mInternal = nullptr;

    delete mMessageEmitter;
    mMessageEmitter = nullptr;

    if (--gsManagerRefCount == 0) {
        VQmtStringSymbol::FreeGlobalStringSymbolMap();
        VBaseLib_Terminate();
    }
    // Large array blocks the library keeps for reuse go back to the system
    // with a manager: a host that unloads the library, or closes the session
    // that made its scenes, does not go on holding them.
    VBaseArrayReleaseKept();
}

void VQmtSdkManager::Clear(VArrayTemplate<kQmtClassId>* keep, bool destroyUserNotification)
{
    while (mKindLists[eQmtListedScene].GetCount() > 0) {
        mKindLists[eQmtListedScene].GetAt(0)->Destroy(true, false);
    }
    while (mKindLists[eQmtListedNode].GetCount() > 0) {
        mKindLists[eQmtListedNode].GetAt(0)->Destroy(true, false);
    }
    for (int i = 0; i < mOwnObjects.GetCount(); ++i) {
        UnregisterObject(mOwnObjects.GetAt(i));
    }
    while (mDocuments.GetCount() > 0) {
        mDocuments.GetAt(0)->Destroy(true, false);
    }

    VArrayTemplate<VQmtObject*> kept;
    if (keep != nullptr) {
        for (int k = 0; k < keep->GetCount(); ++k) {
            const kQmtClassId id = keep->GetAt(k);
            for (int i = 0; i < mObjects.GetCount(); ++i) {
                VQmtObject* object = mObjects.GetAt(i);
                if (object->GetRuntimeClassId() == id && kept.Find(object) < 0) {
                    kept.Add(object);
                }
            }
        }
        for (int i = 0; i < kept.GetCount(); ++i) {
            UnregisterObject(kept.GetAt(i));
        }
    }
    // The manager's own documents survive; so do their information objects,
    // also those set on them after construction.
    for (int i = 0; i < mOwnObjects.GetCount(); ++i) {
        VQmtDocument* document = dynamic_cast<VQmtDocument*>(mOwnObjects.GetAt(i));
        VQmtDocumentInfo* info = document != nullptr ? document->GetDocumentInfo() : nullptr;
        if (info != nullptr && mObjects.Find(info) >= 0 && kept.Find(info) < 0) {
            kept.Add(info);
            UnregisterObject(info);
        }
    }
    mInternal->mKept = &kept;
    while (mObjects.GetCount() > 0) {
        mObjects.GetAt(0)->Destroy(false, false);
    }
    mInternal->mKept = nullptr;
    for (int i = 0; i < kept.GetCount(); ++i) {
        RegisterObject(kept.GetAt(i));
    }

    for (int i = 0; i < mOwnObjects.GetCount(); ++i) {
        RegisterObject(mOwnObjects.GetAt(i));
    }

    if (destroyUserNotification) {
        VQmtUserNotification::Destroy(this);
    }
}

void VQmtSdkManager::Internal_ObjectDeleted(const VQmtObject* object)
{
    // An object that the manager keeps aside (its own, or kept by Clear) may
    // go as a dependent of another; it must not be registered again.
    RemoveFirst(mOwnObjects, object);
    if (mInternal == nullptr) {
        return;
    }
    if (mInternal->mKept != nullptr) {
        RemoveFirst(*mInternal->mKept, object);
    }
    if (mServices != nullptr) {
        mServices->ObjectDeleted(object);
    }
}

// ---- Class registry -------------------------------------------------------------------

kQmtClassId VQmtSdkManager::Internal_RegisterQmtClass(const char* name, kQmtClassId parent,
                                                      kQmtPlugCreateFunction create, const char* fileTypeName,
                                                      const char* fileSubTypeName)
{
    // A second class of a registered name is refused: the original stays
    // as it is and no record is made that nothing would free.
    std::lock_guard<std::recursive_mutex> lock(VQmtSdkManager_internal::RegistryMutex());
    if (FindClass(name).IsValid()) {
        return kQmtClassId();
    }
    kQmtClassId id(name, parent, create, fileTypeName, fileSubTypeName);
    // A record the sets could not hold (a set's node throwing or given
    // null) is nobody's: it is taken out again and freed, and the failure
    // goes on as std::bad_alloc.
    bool inClasses = false;
    try {
        if (VQmtSdkManager_internal::ClassIdSet().Insert(id).mFirst == nullptr) {
            throw std::bad_alloc();
        }
        inClasses = true;
        if (fileTypeName != nullptr && VQmtSdkManager_internal::FileClassIdSet().Insert(id).mFirst == nullptr) {
            throw std::bad_alloc();
        }
    } catch (...) {
        if (inClasses) {
            VQmtSdkManager_internal::ClassIdSet().Remove(id);
        }
        id.Destroy();
        throw;
    }
    return id;
}

bool VQmtSdkManager::Internal_RegisterQmtClass(kQmtClassId id)
{
    if (!id.IsValid()) {
        return false;
    }
    std::lock_guard<std::recursive_mutex> lock(VQmtSdkManager_internal::RegistryMutex());
    VQmtSdkManager_internal::ClassIdSet().Insert(id);
    return true;
}

void VQmtSdkManager::Internal_UnregisterQmtClass(kQmtClassId id)
{
    if (!id.IsValid()) {
        return;
    }
    // Objects of the class and of its derived classes, list by list (the
    // documents in fifth place).
    const VQmtAddressList<VQmtObject>* lists[] = {&mObjects,
                                                  &mKindLists[eQmtListedImageConverter],
                                                  &mKindLists[eQmtListedNode],
                                                  &mKindLists[eQmtListedTexture],
                                                  nullptr,
                                                  &mKindLists[eQmtListedCluster],
                                                  &mKindLists[eQmtListedScene],
                                                  &mKindLists[eQmtListedSurfaceMaterial]};
    for (const VQmtAddressList<VQmtObject>* list : lists) {
        VArrayTemplate<VQmtObject*> doomed;
        const int count = list != nullptr ? list->GetCount() : mDocuments.GetCount();
        for (int i = 0; i < count; ++i) {
            VQmtObject* object = list != nullptr ? list->GetAt(i) : mDocuments.GetAt(i);
            if (object->Is(id)) {
                doomed.Add(object);
            }
        }
        // An object may go as the dependent of one destroyed before it.
        for (int i = 0; i < doomed.GetCount(); ++i) {
            if (mObjects.Find(doomed.GetAt(i)) >= 0) {
                doomed.GetAt(i)->Destroy(false, false);
            }
        }
    }

    const auto defaults = mInternal->mClassDefaults.find(id.GetClassIdInfo());
    if (defaults != mInternal->mClassDefaults.end()) {
        if (defaults->second.mRoot.Valid()) {
            defaults->second.mRoot.Destroy();
        }
        mInternal->mClassDefaults.erase(defaults);
    }
    std::lock_guard<std::recursive_mutex> lock(VQmtSdkManager_internal::RegistryMutex());
    VQmtClassIdSet& registry = VQmtSdkManager_internal::ClassIdSet();
    if (const auto* record = registry.Find(id)) {
        if (record->GetData().GetValue() == id) {
            registry.Remove(id);
        }
    }
    VQmtFileClassIdSet& files = VQmtSdkManager_internal::FileClassIdSet();
    if (const auto* record = files.Find(id)) {
        if (record->GetData().GetValue() == id) {
            files.Remove(id);
        }
    }
    for (int i = 0; i < VQmtSdkManager_internal::ClassIdStatics().GetCount(); ++i) {
        kQmtClassId* slot = VQmtSdkManager_internal::ClassIdStatics().GetAt(i);
        if (*slot == id) {
            *slot = kQmtClassId();
        }
    }
    id.Destroy();
}

kQmtClassId VQmtSdkManager::Internal_OverrideQmtClass(kQmtClassId id, kQmtPlugCreateFunction create)
{
    id.Override(create);
    return id;
}

kQmtClassId VQmtSdkManager::FindClass(const char* name) const
{
    if (name == nullptr) {
        return kQmtClassId();
    }
    kQmtClassId probe(name, kQmtClassId(), nullptr, nullptr, nullptr);
    std::lock_guard<std::recursive_mutex> lock(VQmtSdkManager_internal::RegistryMutex());
    const auto* record = VQmtSdkManager_internal::ClassIdSet().Find(probe);
    probe.Destroy();
    return record != nullptr ? record->GetData().GetValue() : kQmtClassId();
}

kQmtClassId VQmtSdkManager::FindQmtFileClass(const char* fileTypeName, const char* fileSubTypeName) const
{
    kQmtClassId probe("", kQmtClassId(), nullptr, fileTypeName, fileSubTypeName);
    std::lock_guard<std::recursive_mutex> lock(VQmtSdkManager_internal::RegistryMutex());
    const auto* record = VQmtSdkManager_internal::FileClassIdSet().Find(probe);
    probe.Destroy();
    return record != nullptr ? record->GetData().GetValue() : kQmtClassId();
}

kQmtClassId VQmtSdkManager::GetNextQmtClass(kQmtClassId id) const
{
    std::lock_guard<std::recursive_mutex> lock(VQmtSdkManager_internal::RegistryMutex());
    const VQmtClassIdSet& registry = VQmtSdkManager_internal::ClassIdSet();
    if (!id.IsValid()) {
        const auto* first = registry.Minimum();
        return first != nullptr ? first->GetData().GetValue() : kQmtClassId();
    }
    const auto* record = registry.Find(id);
    if (record == nullptr) {
        return kQmtClassId();
    }
    const auto* next = record->Successor();
    return next != nullptr ? next->GetData().GetValue() : kQmtClassId();
}

int VQmtSdkManager::GetQmtClassCount() const
{
    std::lock_guard<std::recursive_mutex> lock(VQmtSdkManager_internal::RegistryMutex());
    return VQmtSdkManager_internal::ClassIdSet().GetSize();
}

kQmtClassId VQmtSdkManager_internal::RegisterClass(VQmtSdkManager& manager, kQmtClassId& slot, const char* name,
                                                   const kQmtClassId& parent, kQmtPlugCreateFunction create,
                                                   const char* fileTypeName, const char* fileSubTypeName,
                                                   const char* prefix)
{
    std::lock_guard<std::recursive_mutex> lock(VQmtSdkManager_internal::RegistryMutex());
    slot = manager.Internal_RegisterQmtClass(name, parent, create, fileTypeName, fileSubTypeName);
    if (VQmtSdkManager_internal::ClassIdStatics().Find(&slot) < 0) {
        VQmtSdkManager_internal::ClassIdStatics().Add(&slot);
    }
    if (prefix != nullptr) {
        slot.SetObjectTypePrefix(prefix);
    }
    return slot;
}

namespace {

// The catalogue's functions, installed before any manager exists (constant
// initialised, so an installation from another library's start-up holds).
VQmtClassCatalogueRegister gsCatalogueRegister = nullptr;
VQmtClassCatalogueRelease gsCatalogueRelease = nullptr;

} // namespace

void VQmtClassCatalogue_Install(VQmtClassCatalogueRegister registerClasses, VQmtClassCatalogueRelease release)
{
    gsCatalogueRegister = registerClasses;
    gsCatalogueRelease = release;
}

bool VQmtSdkManager::ClassInit()
{
    VQmtSdkManager* manager = gsInitializingManager;
    if (manager == nullptr || gsCatalogueRegister == nullptr) {
        return false;
    }
    return gsCatalogueRegister(*manager);
}

bool VQmtSdkManager::ClassRelease()
{
    std::lock_guard<std::recursive_mutex> lock(VQmtSdkManager_internal::RegistryMutex());
    if (gsCatalogueRelease != nullptr) {
        gsCatalogueRelease();
    }
    VQmtSdkManager_internal::FileClassIdSet().Clear();
    VQmtClassIdSet& registry = VQmtSdkManager_internal::ClassIdSet();
    while (const auto* first = registry.Minimum()) {
        kQmtClassId id = first->GetData().GetValue();
        registry.Remove(id);
        id.Destroy();
    }
    for (int i = 0; i < VQmtSdkManager_internal::ClassIdStatics().GetCount(); ++i) {
        *VQmtSdkManager_internal::ClassIdStatics().GetAt(i) = kQmtClassId();
    }
    VQmtSdkManager_internal::ClassIdStatics().Clear();
    return true;
}

VQmtPropertyHandle* VQmtSdkManager::GetClassDefaultPropertyHandle(const kQmtClassId& id)
{
    return id.IsValid() ? &mInternal->mClassDefaults[id.GetClassIdInfo()].mRoot : nullptr;
}

int VQmtSdkManager::ClassInstanceIncRef(const kQmtClassId& id)
{
    return id.IsValid() ? ++mInternal->mClassDefaults[id.GetClassIdInfo()].mInstanceCount : 0;
}

int VQmtSdkManager::ClassInstanceDecRef(const kQmtClassId& id)
{
    return id.IsValid() ? --mInternal->mClassDefaults[id.GetClassIdInfo()].mInstanceCount : 0;
}

int VQmtSdkManager::GetClassInstanceRef(const kQmtClassId& id) const
{
    const auto found = mInternal->mClassDefaults.find(id.GetClassIdInfo());
    return found != mInternal->mClassDefaults.end() ? found->second.mInstanceCount : 0;
}

// ---- Object factory ---------------------------------------------------------------------

VQmtPlug* VQmtSdkManager::CreateClassFrom(kQmtClassId id, const char* name, const VQmtObject* from, const char*,
                                          const char*)
{
    VQmtPlug* plug = id.Create(*this, name, from);
    if (plug == nullptr) {
        return nullptr;
    }
    plug->SetRuntimeClassId(from != nullptr ? from->GetRuntimeClassId() : id);
    try {
        RegisterObject(plug);
    } catch (const std::bad_alloc&) {
        plug->Destroy(false, false);
        throw;
    }
    return plug;
}

VQmtPlug* VQmtSdkManager::CreateClass(kQmtClassId id, const char* name, const char* fileTypeName,
                                      const char* fileSubTypeName)
{
    return CreateClassFrom(id, name, nullptr, fileTypeName, fileSubTypeName);
}

VQmtPlug* VQmtSdkManager::CreateClass(VQmtObject* container, kQmtClassId id, const char* name, const char* fileTypeName,
                                      const char* fileSubTypeName)
{
    VQmtPlug* plug = CreateClassFrom(id, name, nullptr, fileTypeName, fileSubTypeName);
    VQmtObject* object = dynamic_cast<VQmtObject*>(plug);
    if (object != nullptr && container != nullptr) {
        // An object that memory runs out for before it joins its container
        // is given back, not left to the caller who never receives it.
        try {
            container->GetRootProperty().ConnectSrcObject(object, 0);
        } catch (...) {
            plug->Destroy(false, false);
            throw;
        }
    }
    return plug;
}

// ---- Object lists -------------------------------------------------------------------------

void VQmtSdkManager::RegisterObject(const VQmtPlug* plug)
{
    VQmtObject* object = dynamic_cast<VQmtObject*>(const_cast<VQmtPlug*>(plug));
    // An object is listed once, and only by the manager that owns it.
    // Each list is keyed as it grows (AddIfAbsent), so that taking an object
    // out again needs no memory: objects are destroyed, and leave their
    // lists, also while a failure for want of memory unwinds. A list that
    // cannot take the object gives the failure with the object in none.
    if (object == nullptr || object->GetQmtSdkManager() != this || !mObjects.AddIfAbsent(object)) {
        return;
    }
    try {
        for (int kind = 0; kind < eQmtListedKindCount; ++kind) {
            if (IsListedKind(object, static_cast<EQmtSdkManagerListedKind>(kind))) {
                mKindLists[kind].AddIfAbsent(object);
            }
        }
        if (object->Is(VQmtDocument::ClassId)) {
            mDocuments.AddIfAbsent(static_cast<VQmtDocument*>(object));
        }
    } catch (const std::bad_alloc&) {
        UnregisterObject(object);
        throw;
    }
}

template <class T>
void VQmtSdkManager::RemoveFirst(VArrayTemplate<T*>& list, const VQmtObject* object)
{
    for (int i = 0; i < list.GetCount(); ++i) {
        if (static_cast<const void*>(list.GetAt(i)) == static_cast<const void*>(object)) {
            list.RemoveAt(i);
            return;
        }
    }
}

void VQmtSdkManager::UnregisterObject(const VQmtPlug* plug) noexcept
{
    const VQmtObject* object = dynamic_cast<const VQmtObject*>(plug);
    if (object == nullptr) {
        return;
    }
    mObjects.RemoveLast(object);
    // The lists hold the object under its own address as a VQmtObject.
    for (int kind = 0; kind < eQmtListedKindCount; ++kind) {
        if (IsListedKind(object, static_cast<EQmtSdkManagerListedKind>(kind))) {
            mKindLists[kind].RemoveLast(object);
        }
    }
    if (object->Is(VQmtDocument::ClassId)) {
        mDocuments.RemoveLast(object);
    }
}

bool VQmtSdkManager::CanDestroyQmtSrcObject(VQmtObject* object, VQmtObject* source, bool recursive, bool)
{
    const VQmtSdkManagerHooks* hooks = gsManagerHooks;
    if (object == nullptr || source == nullptr || hooks == nullptr || hooks->mCanDestroySrcObject == nullptr) {
        return false;
    }
    return hooks->mCanDestroySrcObject(object, source, recursive);
}

#define QMT_MANAGER_LIST(Type, List, CountName, GetName)                                                               \
    int VQmtSdkManager::CountName() const                                                                              \
    {                                                                                                                  \
        return List.GetCount();                                                                                        \
    }                                                                                                                  \
    Type* VQmtSdkManager::GetName(int index) const                                                                     \
    {                                                                                                                  \
        return index >= 0 && index < List.GetCount() ? List.GetAt(index) : nullptr;                                    \
    }

QMT_MANAGER_LIST(VQmtObject, mObjects, GetObjectCount, GetObject)

int VQmtSdkManager::GetOwnObjectCount() const
{
    return mOwnObjects.GetCount();
}
QMT_MANAGER_LIST(VQmtDocument, mDocuments, GetDocumentCount, GetDocument)
#undef QMT_MANAGER_LIST

// The kind lists hold objects; their getters answer them as their kind's
// class, through the conversion that the layers above installed.
#define QMT_MANAGER_KIND_LIST(Type, Kind, CountName, GetName)                                                          \
    int VQmtSdkManager::CountName() const                                                                              \
    {                                                                                                                  \
        return mKindLists[Kind].GetCount();                                                                            \
    }                                                                                                                  \
    Type* VQmtSdkManager::GetName(int index) const                                                                     \
    {                                                                                                                  \
        if (index < 0 || index >= mKindLists[Kind].GetCount()) {                                                       \
            return nullptr;                                                                                            \
        }                                                                                                              \
        return static_cast<Type*>(AsListedKind(mKindLists[Kind].GetAt(index), Kind));                                  \
    }

QMT_MANAGER_KIND_LIST(VQmtImageConverter, eQmtListedImageConverter, GetImageConverterCount, GetImageConverter)
QMT_MANAGER_KIND_LIST(VQmtNode, eQmtListedNode, GetNodeCount, GetNode)
QMT_MANAGER_KIND_LIST(VQmtTexture, eQmtListedTexture, GetTextureCount, GetTexture)
QMT_MANAGER_KIND_LIST(VQmtCluster, eQmtListedCluster, GetClusterCount, GetCluster)
QMT_MANAGER_KIND_LIST(VQmtScene, eQmtListedScene, GetSceneCount, GetScene)
QMT_MANAGER_KIND_LIST(VQmtSurfaceMaterial, eQmtListedSurfaceMaterial, GetSurfaceMaterialCount, GetSurfaceMaterial)
#undef QMT_MANAGER_KIND_LIST

// ---- Services -----------------------------------------------------------------------------

VQmtUserNotification* VQmtSdkManager::GetUserNotification() const
{
    return mUserNotification;
}

void VQmtSdkManager::SetUserNotification(VQmtUserNotification* notification)
{
    mUserNotification = notification;
}

VQmtIOPluginRegistry* VQmtSdkManager::GetIOPluginRegistry() const
{
    return mServices != nullptr ? mServices->GetIOPluginRegistry() : nullptr;
}

VError& VQmtSdkManager::GetError()
{
    return mError;
}

int VQmtSdkManager::GetLastErrorID() const
{
    return mError.GetLastErrorID();
}

const char* VQmtSdkManager::GetLastErrorString() const
{
    return mError.GetLastErrorString();
}

VQmtPreviewManager* VQmtSdkManager::GetPreviewManager()
{
    return mServices != nullptr ? mServices->GetPreviewManager() : nullptr;
}

VQmtXRefManager* VQmtSdkManager::GetXRefManager()
{
    return mServices != nullptr ? mServices->GetXRefManager() : nullptr;
}

IQmtXRefResolver* VQmtSdkManager::GetXRefResolver()
{
    return mServices != nullptr ? mServices->GetXRefResolver() : nullptr;
}

VQmtLibrary* VQmtSdkManager::GetRootLibrary()
{
    return mServices != nullptr ? mServices->GetRootLibrary() : nullptr;
}

VQmtLibrary* VQmtSdkManager::GetSystemLibraries()
{
    return mServices != nullptr ? mServices->GetSystemLibraries() : nullptr;
}

VQmtLibrary* VQmtSdkManager::GetUserLibraries()
{
    return mServices != nullptr ? mServices->GetUserLibraries() : nullptr;
}

VQmtMessageEmitter* VQmtSdkManager::GetMessageEmitter()
{
    if (mMessageEmitter == nullptr) {
        mMessageEmitter = new VQmtMessageEmitter();
    }
    return mMessageEmitter;
}

bool VQmtSdkManager::SetMessageEmitter(VQmtMessageEmitter* emitter)
{
    if (emitter != nullptr && emitter == mMessageEmitter) {
        return true;
    }
    VArrayTemplate<VQmtMessageListener*> listeners;
    if (mMessageEmitter != nullptr) {
        for (int i = 0; i < mMessageEmitter->GetListenerCount(); ++i) {
            listeners.Add(mMessageEmitter->GetListener(i));
        }
        delete mMessageEmitter;
    }
    mMessageEmitter = emitter != nullptr ? emitter : new VQmtMessageEmitter();
    for (int i = 0; i < listeners.GetCount(); ++i) {
        if (listeners.GetAt(i) != nullptr) {
            mMessageEmitter->AddListener(*listeners.GetAt(i));
        }
    }
    return true;
}

bool VQmtSdkManager::SetMemoryAllocator(VQmtMemoryAllocator* allocator)
{
    if (allocator == nullptr) {
        return false;
    }
    bool result = false;
    if (allocator->mMalloc != nullptr && allocator->mCalloc != nullptr && allocator->mRealloc != nullptr &&
        allocator->mFree != nullptr) {
        SetMallocHandler(allocator->mMalloc);
        SetCallocHandler(allocator->mCalloc);
        SetReallocHandler(allocator->mRealloc);
        SetFreeHandler(allocator->mFree);
        result = true;
    }
    if (allocator->mMallocDebug != nullptr && allocator->mCallocDebug != nullptr &&
        allocator->mReallocDebug != nullptr && allocator->mFreeDebug != nullptr) {
        SetMallocHandler_Debug(allocator->mMallocDebug);
        SetCallocHandler_Debug(allocator->mCallocDebug);
        SetReallocHandler_Debug(allocator->mReallocDebug);
        SetFreeHandler_Debug(allocator->mFreeDebug);
    }
    return result;
}

const char* VQmtSdkManager::Localize(const char* id, const char* defaultText) const
{
    for (int i = 0; i < mLocalizationManagers.GetCount(); ++i) {
        VQmtLocalizationManager* localizationManager = mLocalizationManagers.GetAt(i);
        if (localizationManager == nullptr) {
            continue;
        }
        const VQmtLocalization* table = localizationManager->GetCurrentLocalization();
        if (table != nullptr && table->HasLocalizedMessage(id)) {
            return table->GetLocalizedMessage(id, defaultText);
        }
    }
    return defaultText != nullptr ? defaultText : id;
}

bool VQmtSdkManager::SetLocale(const char* locale)
{
    bool result = true;
    for (int i = 0; i < mLocalizationManagers.GetCount(); ++i) {
        VQmtLocalizationManager* localizationManager = mLocalizationManagers.GetAt(i);
        if (localizationManager != nullptr && !localizationManager->SetCurrentLocalization(locale)) {
            result = false;
        }
    }
    return result;
}

void VQmtSdkManager::AddLocalization(VQmtLocalizationManager* manager)
{
    mLocalizationManagers.Add(manager);
}

void VQmtSdkManager::RemoveLocalization(VQmtLocalizationManager* manager)
{
    const int index = mLocalizationManagers.Find(manager);
    if (index >= 0) {
        mLocalizationManagers.RemoveAt(index);
    }
}

VString VQmtSdkManager::PrefixName(const char* prefix, const char* name)
{
    VString result(name != nullptr ? name : "");
    const int separator = result.Find("::");
    if (separator >= 0) {
        result = result.Mid(static_cast<size_t>(separator) + 2);
    }
    if (!result.IsEmpty() && prefix != nullptr && *prefix != 0) {
        VString prefixed(prefix);
        prefixed += result;
        return prefixed;
    }
    return result;
}

// ---- Bind poses -----------------------------------------------------------------------------

int VQmtSdkManager::GetBindPoseCount(VQmtScene* scene) const
{
    const VQmtSdkManagerHooks* hooks = gsManagerHooks;
    if (scene == nullptr || hooks == nullptr || hooks->mGetBindPoseCount == nullptr) {
        return 0;
    }
    return hooks->mGetBindPoseCount(scene);
}

void VQmtSdkManager::CreateMissingBindPoses(VQmtScene* scene)
{
    const VQmtSdkManagerHooks* hooks = gsManagerHooks;
    if (scene != nullptr && hooks != nullptr && hooks->mCreateMissingBindPoses != nullptr) {
        hooks->mCreateMissingBindPoses(*this, scene);
    }
}

// ---- Plug-ins -------------------------------------------------------------------------------

bool VQmtSdkManager::LoadPlugin(char* fileName)
{
    VQmtLoadingStrategy* strategy = new VQmtScopedLoadingFileName(fileName);
    VQmtPluginData data;
    data.mSdkManager = this;
    strategy->Load(data);
    mInternal->mLoadingStrategies.Add(strategy);
    return true;
}

bool VQmtSdkManager::LoadPluginsDirectory(char* folder, char* text)
{
    VQmtLoadingStrategy* strategy = new VQmtScopedLoadingDirectory(folder, text);
    VQmtPluginData data;
    data.mSdkManager = this;
    strategy->Load(data);
    mInternal->mLoadingStrategies.Add(strategy);
    return true;
}

bool VQmtSdkManager::UnloadPlugins()
{
    // Taken out of the manager first: a plug-in that stops may ask for the
    // plug-ins again.
    VArrayTemplate<VQmtLoadingStrategy*> strategies;
    for (int i = 0; i < mInternal->mLoadingStrategies.GetCount(); ++i) {
        strategies.Add(mInternal->mLoadingStrategies.GetAt(i));
    }
    mInternal->mLoadingStrategies.Clear();
    for (int i = 0; i < strategies.GetCount(); ++i) {
        strategies.GetAt(i)->Unload();
        delete strategies.GetAt(i);
    }
    return true;
}

VArrayTemplate<VQmtPlugin*> VQmtSdkManager::GetPlugins() const
{
    VArrayTemplate<VQmtPlugin*> plugins;
    const VArrayTemplate<VQmtLoadingStrategy*>& strategies = mInternal->mLoadingStrategies;
    for (int i = 0; i < strategies.GetCount(); ++i) {
        const VArrayTemplate<VQmtPlugin*> own = strategies.GetAt(i)->GetPlugins();
        for (int p = 0; p < own.GetCount(); ++p) {
            plugins.Add(own.GetAt(p));
        }
    }
    return plugins;
}

bool VQmtSdkManager::EmitPluginsEvent(const vqmtevents::VQmtEventBase& event)
{
    const VArrayTemplate<VQmtLoadingStrategy*>& strategies = mInternal->mLoadingStrategies;
    for (int i = 0; i < strategies.GetCount(); ++i) {
        strategies.GetAt(i)->Emit(event);
    }
    return true;
}

// ---- Data types -----------------------------------------------------------------------------

VQmtDataType VQmtSdkManager::CreateQmtDataType(const char* name, EQmtType type)
{
    VQmtDataType dataType = VQmtDataType::Create(name, type);
    if (dataType.Valid()) {
        // A type the list has no room for (its growth throwing or giving
        // null) is not kept: nothing else would free it.
        bool added = false;
        try {
            added = VQmtSdkManager_internal::AddDataType(dataType);
        } catch (const std::bad_alloc&) {
            dataType.Destroy();
            throw;
        }
        if (!added) {
            dataType.Destroy();
            throw std::bad_alloc();
        }
    }
    return dataType;
}

VQmtDataType& VQmtSdkManager::GetQmtDataTypeFromName(const char* name)
{
    return VQmtSdkManager_internal::FindDataType(name);
}

VQmtDataType& VQmtSdkManager::GetQmtDataType(int index)
{
    return VQmtSdkManager_internal::GetDataType(index);
}

int VQmtSdkManager::GetQmtDataTypeCount()
{
    return VQmtSdkManager_internal::GetDataTypeCount();
}
