/*
 * Opens shared libraries by path and keeps the process-wide tables through which objects are found
 * and created. Modules are opened by VNSModuleOpen, which keeps one handle per path text.
 * Registrations have three levels: group path, entry name and a linked chain of instances; entry
 * lookups by index go through Object_FindEntry, and Object_Create ends in the create function
 * found there. Another table holds class ids, with class names parked beside it until a query
 * turns them into ids. The tables are made on first use, and closing a module leaves the
 * registrations alone.
 */
#include "legacy/ModuleLoader.h"

#include "base/containers/VCharPtrSet.h"
#include "base/containers/VSet.h"
#include "base/core/IProgress.h"
#include "legacy/VClassDefinition.h"
#include "legacy/VObject.h"

#include <dirent.h>
#include <dlfcn.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

const char kModuleSuffix[] = ".so";
const size_t kModuleSuffixLength = sizeof(kModuleSuffix) - 1;

// Longest texts the loader builds or looks up.
const size_t kMaxPathLength = 1023;
const size_t kMaxProcAddressNameLength = 1022;
const size_t kMaxProcNameLength = 254;
// Tied to the progress text in Object_LibrariesInit: the fixed part of that text is 20 characters,
// so a name of 235 gives 255, and the terminating zero fills its 256-byte buffer exactly. Raise
// both together.
const size_t kMaxScannedNameLength = 235;
const size_t kMaxGroupPathLength = 1023;

// Path to module handle, made at the first open. Paths are compared as the
// file system does: with regard to case.
VCharPtrSet* gModules = nullptr;

// The module that registrations come from; no code sets it.
const char* const gCurrentDLLName = "";

// Whether a file name (no folder) names a module: something, then ".so".
bool IsModuleFileName(const char* name)
{
    // The length must exceed that of the suffix, so ".so" alone is refused; "a.so" passes and
    // "liba.so.1" does not.
    const size_t length = name != nullptr ? strlen(name) : 0;
    return length > kModuleSuffixLength && strcmp(name + length - kModuleSuffixLength, kModuleSuffix) == 0;
}

// Whether a path names a module in a folder: it holds a folder part, so that
// no search of the system's library folders takes place.
bool IsModulePath(const char* path)
{
    if (path == nullptr) {
        return false;
    }
    const char* slash = strrchr(path, '/');
    // "./a.so" is accepted, while a bare "a.so" has no slash and is refused.
    return slash != nullptr && IsModuleFileName(slash + 1);
}

// The module file names of a folder, in the folder's order; false when the
// folder cannot be read.
bool ListModules(const char* folder, std::vector<std::string>& names)
{
    if (folder == nullptr) {
        return false;
    }
    DIR* directory = opendir(folder);
    if (directory == nullptr) {
        return false;
    }
    while (const dirent* entry = readdir(directory)) {
        if (IsModuleFileName(entry->d_name)) {
            names.emplace_back(entry->d_name);
        }
    }
    closedir(directory);
    return true;
}

typedef bool (*LibraryInitFunction)(IError*);

} // namespace

// ---- Modules --------------------------------------------------------------------------------

void* VNSModuleOpen(char* path)
{
    if (!IsModulePath(path)) {
        return nullptr;
    }
    if (gModules == nullptr) {
        gModules = new VCharPtrSet(20);
        gModules->SetCaseSensitive(true);
    }
    int index = -1;
    // The index, not the returned value, tells whether the path is known. Paths are compared as
    // text, so "./a.so" and "././a.so" are two records, each holding its own dlopen reference to
    // the same library.
    const uintptr_t known = gModules->Get(path, &index);
    if (index >= 0) {
        return reinterpret_cast<void*>(known);
    }
    // RTLD_NOW resolves the module's undefined functions here, so a missing one makes the open
    // fail instead of stopping the process at some later call.
    void* module = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) {
        return nullptr;
    }
    // A handle without a record could not be found again by VNSModuleClose, so the reference is
    // given back and the open fails.
    if (!gModules->Add(path, reinterpret_cast<uintptr_t>(module))) {
        dlclose(module);
        return nullptr;
    }
    return module;
}

// One close undoes any number of opens of the same path, since repeated opens share a single
// record and a single dlopen reference. Addresses obtained from the module must not be used
// afterwards; this includes create functions still held by the registry, so unregister those
// entries first.
bool VNSModuleClose(char* path)
{
    if (gModules == nullptr || path == nullptr) {
        return true;
    }
    int index = -1;
    const uintptr_t module = gModules->Get(path, &index);
    if (index >= 0) {
        // The record goes as well as the handle, so the next open of this path loads the module
        // again instead of returning a closed handle.
        gModules->RemoveFromIndex(index);
        dlclose(reinterpret_cast<void*>(module));
    }
    return true;
}

void* VNSGetProc(void* module, char* name)
{
    // The null test matters: with glibc a null handle is RTLD_DEFAULT, and dlsym would search the
    // whole process instead of one module.
    if (module == nullptr || name == nullptr) {
        return nullptr;
    }
    return dlsym(module, name);
}

bool Object_LibraryLoad(char* path)
{
    return VNSModuleOpen(path) != nullptr;
}

bool Object_LibraryFree(char* path)
{
    VNSModuleClose(path);
    return true;
}

// The name is checked before the module is opened, so a refused name loads nothing. When the
// module opens but lacks the name, it stays open all the same.
void* Object_LibraryGetProcAddress(char* path, char* name)
{
    if (name == nullptr || strlen(name) > kMaxProcAddressNameLength) {
        return nullptr;
    }
    void* module = VNSModuleOpen(path);
    return module != nullptr ? VNSGetProc(module, name) : nullptr;
}

void* Object_LibraryGetProc(char* folder, char* module, char* name)
{
    if (folder == nullptr || module == nullptr || name == nullptr || strlen(name) > kMaxProcNameLength) {
        return nullptr;
    }
    // The module stays in the folder it is looked for in.
    if (strchr(module, '/') != nullptr) {
        return nullptr;
    }
    std::string path(folder);
    path += '/';
    path += module;
    // With folder "plug", both "a" and "a.so" give "plug/a.so". An empty module name gives
    // "plug/.so", which VNSModuleOpen then refuses.
    if (!IsModuleFileName(module)) {
        path += kModuleSuffix;
    }
    // Measured after the suffix is added, so the limit holds for the path that is really opened.
    if (path.size() > kMaxPathLength) {
        return nullptr;
    }
    return Object_LibraryGetProcAddress(&path[0], name);
}

// Reads the folder anew on each call, so stepping n from 0 until null gives a consistent list only
// while the folder does not change. Copy the result before asking for the next one.
const char* Object_LibraryGet(char* folder, int n, IError*)
{
    static char sName[256];
    std::vector<std::string> names;
    if (n < 0 || !ListModules(folder, names)) {
        return nullptr;
    }
    // Names that do not fit the buffer are passed over.
    int count = 0;
    for (const std::string& name : names) {
        if (name.size() >= sizeof(sName)) {
            continue;
        }
        // Only names that fit advance the count, so an overlong name leaves no gap in the
        // numbering.
        if (count++ == n) {
            memcpy(sName, name.c_str(), name.size() + 1);
            return sName;
        }
    }
    return nullptr;
}

// Nothing records that a module was initialised: each call runs its LIBRARY_INIT again, even when
// the module was already open. The module stays open when the function is missing or answers
// false.
bool Object_LibraryInit(char* path, IError* error)
{
    void* module = VNSModuleOpen(path);
    if (module == nullptr) {
        return false;
    }
    // dlsym matches the exact symbol, so a module written in C++ has to export this function with
    // C linkage.
    void* address = dlsym(module, "LIBRARY_INIT");
    if (address == nullptr) {
        return false;
    }
    LibraryInitFunction init = reinterpret_cast<LibraryInitFunction>(address);
    return init(error);
}

bool Object_LibrariesInit(char* folder, IError* error)
{
    std::vector<std::string> names;
    // The names are collected before the first module is opened, so files that an initialiser adds
    // to or removes from the folder do not disturb the listing.
    if (!ListModules(folder, names)) {
        return true;
    }
    bool result = true;
    for (const std::string& name : names) {
        std::string path(folder);
        path += '/';
        path += name;
        // An overlong name or path counts as a failure, but the remaining modules are still
        // initialised; the same holds below when one module's initialisation fails.
        if (name.size() > kMaxScannedNameLength || path.size() > kMaxPathLength) {
            result = false;
            continue;
        }
        char text[256];
        snprintf(text, sizeof(text), "Initialization... (%s)", name.c_str());
        if (IProgress* progress = VGetGlobalProgress()) {
            progress->SetProgressInfo(text, "Please wait!", 0);
        }
        if (!Object_LibraryInit(&path[0], error)) {
            result = false;
        }
    }
    return result;
}

// ---- Object-creation registry ---------------------------------------------------------------

namespace {

// The entries registered under one group path, by name.
struct VObjectCreateGroup
{
    // The set holds records as plain integers and cannot delete them, so DestroyGroup has to free
    // the chains before the group itself goes.
    VObjectCreateGroup(const char* path) : mPath(path), mEntries(20) {}

    VString mPath;
    VCharPtrSet mEntries;
};

VCharPtrSet* gObjectCreateSet = nullptr;

// Turns a caller's index into a group, with null for a missing registry or an index out of range.
// The index is a position in the set, so look it up again after groups were added or removed.
VObjectCreateGroup* GroupAt(int groupIndex)
{
    if (gObjectCreateSet == nullptr || groupIndex < 0 || groupIndex >= gObjectCreateSet->GetCount()) {
        return nullptr;
    }
    return reinterpret_cast<VObjectCreateGroup*>(gObjectCreateSet->GetFromIndex(groupIndex));
}

// Needs gObjectCreateSet to exist; Object_Register makes it before calling here. Returns null only
// when a new group cannot be added to the set.
VObjectCreateGroup* FindOrCreateGroup(const char* path)
{
    int index = -1;
    const uintptr_t known = gObjectCreateSet->Get(path, &index);
    if (index >= 0) {
        return reinterpret_cast<VObjectCreateGroup*>(known);
    }
    VObjectCreateGroup* group = new VObjectCreateGroup(path);
    if (!gObjectCreateSet->Add(path, reinterpret_cast<uintptr_t>(group))) {
        delete group;
        return nullptr;
    }
    return group;
}

void DestroyChain(VObjectCreateEntry* entry)
{
    while (entry != nullptr) {
        // The link is read before the delete, since it lies inside the record being freed.
        VObjectCreateEntry* next = entry->mNext;
        delete entry;
        entry = next;
    }
}

void DestroyGroup(VObjectCreateGroup* group)
{
    for (int i = 0; i < group->mEntries.GetCount(); ++i) {
        DestroyChain(reinterpret_cast<VObjectCreateEntry*>(group->mEntries.GetFromIndex(i)));
    }
    delete group;
}

VSet* gPerClassIdPersistenceRegistry = nullptr;
VSet* gPerClassNamePersistenceRegistry = nullptr;

} // namespace

// Registering a name twice in a group does not replace the first record: the new one joins the end
// of the chain, and its position there is the instance number used by the lookups. The first
// registration is instance 0, the second instance 1.
bool Object_Register(char* group, char* entry, char* description, VObjectCreateFunction create, bool multiplicity,
                     char* iconName, VObject* icon)
{
    if (group == nullptr || entry == nullptr || strlen(group) > kMaxGroupPathLength) {
        return false;
    }
    if (gObjectCreateSet == nullptr) {
        gObjectCreateSet = new VCharPtrSet(21);
    }
    // Every folder of the path is a group of its own: A/B/C makes A, A/B.
    const size_t length = strlen(group);
    // Starting at 1 and stopping before the last character keeps a leading or trailing slash from
    // making a group of its own. For "A/B/C" the slashes at 1 and 3 give "A" and "A/B"; the full
    // path follows below.
    for (size_t i = 1; i + 1 < length; ++i) {
        if (group[i] == '/') {
            const std::string prefix(group, i);
            FindOrCreateGroup(prefix.c_str());
        }
    }
    VObjectCreateGroup* target = FindOrCreateGroup(group);
    if (target == nullptr) {
        return false;
    }
    VObjectCreateEntry* record = new VObjectCreateEntry();
    record->mName = entry;
    record->mDescription = description != nullptr ? description : "";
    record->mModuleName = gCurrentDLLName;
    record->mIconName = iconName != nullptr ? iconName : "";
    if (icon != nullptr) {
        // Only a weak handle is kept, so the registration does not keep the icon alive;
        // Object_GetIcon answers null once it is gone.
        record->mIcon = HdlVPlug(icon);
    }
    record->mMultiplicity = multiplicity;
    record->mCreateFunction = create;

    int index = -1;
    uintptr_t first = target->mEntries.Get(entry, &index);
    if (index < 0) {
        if (!target->mEntries.Add(entry, reinterpret_cast<uintptr_t>(record))) {
            delete record;
            return false;
        }
        return true;
    }
    // The set keeps pointing at instance 0 and the new record goes behind the last one, so
    // existing instance numbers do not change.
    VObjectCreateEntry* last = reinterpret_cast<VObjectCreateEntry*>(first);
    while (last->mNext != nullptr) {
        last = last->mNext;
    }
    last->mNext = record;
    return true;
}

bool Object_Register(char* group, char* entry, char* description, char* copyGroup, char* copyEntry, char* iconName,
                     VObject* icon)
{
    // An unknown group or entry yields -1, which passes through the lookups and ends as a null
    // source. The new entry is then registered without a create function, and Object_Create
    // answers null for it. The function is copied now, so later changes to the source entry have
    // no effect here.
    const int groupIndex = Object_GetGroupIndex(copyGroup);
    const VObjectCreateEntry* source = Object_FindEntry(groupIndex, Object_GetEntryIndex(groupIndex, copyEntry), 0);
    return Object_Register(group, entry, description, source != nullptr ? source->mCreateFunction : nullptr, false,
                           iconName, icon);
}

bool Object_Register(char*, char*, char*)
{
    return true;
}

// Removes one instance of an entry. An unknown group answers false, but an unknown entry in a
// known group answers true. Instances behind the removed one move down by one number, so when
// removing several, go from the highest down.
bool Object_Unregister(char* group, char* entry, int instance)
{
    if (gObjectCreateSet == nullptr || group == nullptr) {
        return false;
    }
    int groupIndex = -1;
    VObjectCreateGroup* target = reinterpret_cast<VObjectCreateGroup*>(gObjectCreateSet->Get(group, &groupIndex));
    if (groupIndex < 0 || target == nullptr) {
        return false;
    }
    int index = -1;
    VObjectCreateEntry* first =
        entry != nullptr ? reinterpret_cast<VObjectCreateEntry*>(target->mEntries.Get(entry, &index)) : nullptr;
    if (index < 0 || first == nullptr) {
        return true;
    }
    // A lone record is removed whatever the instance number, and its name goes with it.
    if (first->mNext == nullptr) {
        target->mEntries.RemoveFromIndex(index);
        delete first;
        // A group goes with its last entry. Parent groups are left in place: emptying "A/B/C"
        // keeps "A" and "A/B", even when they hold no entries.
        if (target->mEntries.GetCount() == 0) {
            gObjectCreateSet->RemoveFromIndex(groupIndex);
            delete target;
        }
        return true;
    }
    if (instance < 0) {
        return false;
    }
    if (instance == 0) {
        // The name keeps its place in the set and only its value changes, so the former instance 1
        // becomes instance 0.
        target->mEntries[index] = reinterpret_cast<uintptr_t>(first->mNext);
        delete first;
        return true;
    }
    VObjectCreateEntry* previous = first;
    // Stops at the record before the wanted one: for instance 2 it takes one step and rests on
    // instance 1, whose link is then moved past instance 2.
    for (int i = 1; i < instance && previous != nullptr; ++i) {
        previous = previous->mNext;
    }
    if (previous == nullptr || previous->mNext == nullptr) {
        return false;
    }
    VObjectCreateEntry* doomed = previous->mNext;
    previous->mNext = doomed->mNext;
    delete doomed;
    return true;
}

// Also drops the persistent classes, both ids and waiting names, but leaves modules open. The
// pointer is reset to null, so a later Object_Register starts a new registry.
bool Object_UnregisterAll()
{
    UnregisterAllNonManagedPersistentClasses();
    if (gObjectCreateSet != nullptr) {
        for (int i = 0; i < gObjectCreateSet->GetCount(); ++i) {
            DestroyGroup(reinterpret_cast<VObjectCreateGroup*>(gObjectCreateSet->GetFromIndex(i)));
        }
        delete gObjectCreateSet;
        gObjectCreateSet = nullptr;
    }
    return true;
}

// Answers -1 for an unknown group, a value that the index-based functions accept and treat as not
// found.
int Object_GetGroupIndex(char* group)
{
    if (gObjectCreateSet == nullptr || group == nullptr) {
        return -1;
    }
    int index = -1;
    gObjectCreateSet->Get(group, &index);
    return index;
}

int Object_GetEntryIndex(int groupIndex, char* entry)
{
    VObjectCreateGroup* group = GroupAt(groupIndex);
    if (group == nullptr || entry == nullptr) {
        return -1;
    }
    int index = -1;
    group->mEntries.Get(entry, &index);
    return index;
}

int Object_GetEntryCount(int groupIndex)
{
    const VObjectCreateGroup* group = GroupAt(groupIndex);
    return group != nullptr ? group->mEntries.GetCount() : 0;
}

// Rely on the returned text only while the group stays registered.
const char* Object_GetGroupName(int groupIndex)
{
    const VObjectCreateGroup* group = GroupAt(groupIndex);
    return group != nullptr ? static_cast<const char*>(group->mPath) : nullptr;
}

// The common lookup behind the entry getters and Object_Create. Each bad index, and an instance
// past the end of the chain, gives null, so callers need only test the result. The record still
// belongs to the registry and must not be deleted.
VObjectCreateEntry* Object_FindEntry(int groupIndex, int entryIndex, int instance)
{
    VObjectCreateGroup* group = GroupAt(groupIndex);
    if (group == nullptr || entryIndex < 0 || entryIndex >= group->mEntries.GetCount() || instance < 0) {
        return nullptr;
    }
    VObjectCreateEntry* entry = reinterpret_cast<VObjectCreateEntry*>(group->mEntries.GetFromIndex(entryIndex));
    for (int i = 0; i < instance && entry != nullptr; ++i) {
        entry = entry->mNext;
    }
    return entry;
}

const char* Object_GetEntryName(int groupIndex, int entryIndex)
{
    const VObjectCreateEntry* entry = Object_FindEntry(groupIndex, entryIndex, 0);
    return entry != nullptr ? static_cast<const char*>(entry->mName) : nullptr;
}

const char* Object_GetEntryDescription(int groupIndex, int entryIndex, int instance)
{
    const VObjectCreateEntry* entry = Object_FindEntry(groupIndex, entryIndex, instance);
    return entry != nullptr ? static_cast<const char*>(entry->mDescription) : nullptr;
}

const char* Object_GetEntryDLLName(int groupIndex, int entryIndex, int instance)
{
    const VObjectCreateEntry* entry = Object_FindEntry(groupIndex, entryIndex, instance);
    return entry != nullptr ? static_cast<const char*>(entry->mModuleName) : nullptr;
}

const char* Object_GetIconName(int groupIndex, int entryIndex, int instance)
{
    const VObjectCreateEntry* entry = Object_FindEntry(groupIndex, entryIndex, instance);
    return entry != nullptr ? static_cast<const char*>(entry->mIconName) : nullptr;
}

VObjectCreateFunction Object_GetEntryCreatorFunction(int groupIndex, int entryIndex, int instance)
{
    const VObjectCreateEntry* entry = Object_FindEntry(groupIndex, entryIndex, instance);
    return entry != nullptr ? entry->mCreateFunction : nullptr;
}

bool Object_GetMultiplicity(int groupIndex, int entryIndex, int instance)
{
    const VObjectCreateEntry* entry = Object_FindEntry(groupIndex, entryIndex, instance);
    return entry != nullptr && entry->mMultiplicity;
}

VObject* Object_GetIcon(int groupIndex, int entryIndex, int instance)
{
    const VObjectCreateEntry* entry = Object_FindEntry(groupIndex, entryIndex, instance);
    if (entry == nullptr || HdlVPlug::Global_ObjectHdlManager == nullptr || entry->mIcon.IsNull()) {
        return nullptr;
    }
    // GetPlug gives null for a dead handle and the cast gives null for a plug that is not a
    // VObject, so both cases end as no icon.
    return dynamic_cast<VObject*>(entry->mIcon.GetPlug());
}

IVObject* Object_Create(int groupIndex, int entryIndex, IVObject* parent, char* name, void* data, int instance)
{
    const VObjectCreateEntry* entry = Object_FindEntry(groupIndex, entryIndex, instance);
    if (entry == nullptr || entry->mCreateFunction == nullptr) {
        return nullptr;
    }
    return entry->mCreateFunction(parent, name, data);
}

// A name that is not found becomes -1 and leads to a null result, so a null answer does not tell
// an unknown entry from a create function that returned null.
IVObject* Object_Create(char* group, char* entry, IVObject* parent, char* name, void* data, int instance)
{
    const int groupIndex = Object_GetGroupIndex(group);
    return Object_Create(groupIndex, Object_GetEntryIndex(groupIndex, entry), parent, name, data, instance);
}

// ---- Non-managed persistent classes ---------------------------------------------------------

namespace {

// Class ids are kept as unsigned 32-bit keys.
uintptr_t ClassKey(int classId)
{
    // Going through uint32_t prevents sign extension: on a 64-bit platform -1 becomes key
    // 0xFFFFFFFF, and GetNthNonManagedPersistentClass turns that back into -1. In the key order
    // negative ids therefore come after the positive ones.
    return static_cast<uintptr_t>(static_cast<uint32_t>(classId));
}

// Moves the waiting names into the id table and then discards the name table, so each registered
// name is looked up once. Names registered later start a new table, which the next query resolves.
void ResolvePersistentClassNames()
{
    if (gPerClassNamePersistenceRegistry == nullptr) {
        return;
    }
    if (gPerClassIdPersistenceRegistry == nullptr) {
        gPerClassIdPersistenceRegistry = new VSet(20);
    }
    for (int i = 0; i < gPerClassNamePersistenceRegistry->GetCount(); ++i) {
        VSet::KeyType key = 0;
        gPerClassNamePersistenceRegistry->GetFromIndex(i, &key);
        // The key is the caller's own pointer, read here for the first time, so the text must stay
        // valid until the first query after its registration.
        const int classId = VPlug_GetClassId(reinterpret_cast<const char*>(key));
        gPerClassIdPersistenceRegistry->Add(ClassKey(classId), ClassKey(classId));
    }
    delete gPerClassNamePersistenceRegistry;
    gPerClassNamePersistenceRegistry = nullptr;
}

} // namespace

bool RegisterNonManagedPersistentClass(int classId)
{
    if (gPerClassIdPersistenceRegistry == nullptr) {
        gPerClassIdPersistenceRegistry = new VSet(20);
    }
    gPerClassIdPersistenceRegistry->Add(ClassKey(classId), ClassKey(classId));
    return true;
}

bool RegisterNonManagedPersistentClass(char* className)
{
    if (className == nullptr) {
        return false;
    }
    if (gPerClassNamePersistenceRegistry == nullptr) {
        gPerClassNamePersistenceRegistry = new VSet(20);
    }
    // The address is the key, not the text: equal names at two addresses are two keys here, though
    // both lead to the same class id.
    const uintptr_t key = reinterpret_cast<uintptr_t>(className);
    gPerClassNamePersistenceRegistry->Add(key, key);
    return true;
}

int GetNumNonManagedPersistentClasses()
{
    ResolvePersistentClassNames();
    return gPerClassIdPersistenceRegistry != nullptr ? gPerClassIdPersistenceRegistry->GetCount() : 0;
}

bool IsNonManagedPersistentClass(int classId)
{
    ResolvePersistentClassNames();
    if (gPerClassIdPersistenceRegistry == nullptr) {
        return false;
    }
    int index = -1;
    gPerClassIdPersistenceRegistry->Get(ClassKey(classId), &index);
    return index >= 0;
}

// Does not resolve waiting names. Call GetNumNonManagedPersistentClasses first, which moves them
// into the id table and gives the bound for n.
int GetNthNonManagedPersistentClass(int n)
{
    if (gPerClassIdPersistenceRegistry == nullptr || n < 0 || n >= gPerClassIdPersistenceRegistry->GetCount()) {
        return 0;
    }
    VSet::KeyType key = 0;
    gPerClassIdPersistenceRegistry->GetFromIndex(n, &key);
    return static_cast<int>(static_cast<uint32_t>(key));
}

bool UnregisterAllNonManagedPersistentClasses()
{
    delete gPerClassIdPersistenceRegistry;
    gPerClassIdPersistenceRegistry = nullptr;
    delete gPerClassNamePersistenceRegistry;
    gPerClassNamePersistenceRegistry = nullptr;
    return true;
}
