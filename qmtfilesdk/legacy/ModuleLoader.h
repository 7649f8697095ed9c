#pragma once

#include "legacy/VObjectCreateEntry.h"

class IError;
class IVObject;
class VObject;

// Process-wide services of the older library layer: a loader of shared
// library modules, a registry of the objects that can be created by group
// and entry, and a registry of the legacy classes that persist without being
// managed. Nothing here is locked: the caller's thread only.
//
// Modules are files whose name ends with ".so", given by a path that names
// their folder; a module is opened once per path, privately (its symbols are
// reached only through its handle), and stays open until it is freed.

// ---- Modules ----------------------------------------------------------------------------

// The handle of the module, opening it on the first call; null when the path
// is not a module path or the module cannot be opened.
void* VNSModuleOpen(char* path);
// Closes the module when it is open; always true.
bool VNSModuleClose(char* path);
// The address of the function exported under that C name, or null.
void* VNSGetProc(void* module, char* name);

bool Object_LibraryLoad(char* path);
bool Object_LibraryFree(char* path);
// Opens (or finds) the module and looks the name up; null when either fails.
void* Object_LibraryGetProcAddress(char* path, char* name);
// The same for the module folder/module, ".so" added unless the module name
// ends with it. A module name with a "/" is refused.
void* Object_LibraryGetProc(char* folder, char* module, char* name);
// The name of the n-th module of the folder (from 0, in the folder's order),
// in a buffer overwritten by every call; null when there is none.
const char* Object_LibraryGet(char* folder, int n, IError* error);
// Opens the module and answers its LIBRARY_INIT(error); false when the module
// cannot be opened or has no such function.
bool Object_LibraryInit(char* path, IError* error);
// Opens and initialises every module of the folder; true when every one
// answered true (also when the folder cannot be read).
bool Object_LibrariesInit(char* folder, IError* error);

// ---- Object-creation registry ---------------------------------------------------------------

bool Object_Register(char* group, char* entry, char* description, VObjectCreateFunction create, bool multiplicity,
                     char* iconName, VObject* icon);
// The create function is that of instance 0 of copyEntry in copyGroup.
bool Object_Register(char* group, char* entry, char* description, char* copyGroup, char* copyEntry, char* iconName,
                     VObject* icon);
bool Object_Register(char* group, char* entry, char* description);
bool Object_Unregister(char* group, char* entry, int instance);
bool Object_UnregisterAll();

int Object_GetGroupIndex(char* group);
int Object_GetEntryIndex(int groupIndex, char* entry);
int Object_GetEntryCount(int groupIndex);
const char* Object_GetGroupName(int groupIndex);
VObjectCreateEntry* Object_FindEntry(int groupIndex, int entryIndex, int instance);
const char* Object_GetEntryName(int groupIndex, int entryIndex);
const char* Object_GetEntryDescription(int groupIndex, int entryIndex, int instance);
const char* Object_GetEntryDLLName(int groupIndex, int entryIndex, int instance);
const char* Object_GetIconName(int groupIndex, int entryIndex, int instance);
VObjectCreateFunction Object_GetEntryCreatorFunction(int groupIndex, int entryIndex, int instance);
bool Object_GetMultiplicity(int groupIndex, int entryIndex, int instance);
VObject* Object_GetIcon(int groupIndex, int entryIndex, int instance);
IVObject* Object_Create(int groupIndex, int entryIndex, IVObject* parent, char* name, void* data, int instance);
IVObject* Object_Create(char* group, char* entry, IVObject* parent, char* name, void* data, int instance);

// ---- Non-managed persistent classes ---------------------------------------------------------

bool RegisterNonManagedPersistentClass(int classId);
// The name is kept, not copied, until it is resolved to a class id.
bool RegisterNonManagedPersistentClass(char* className);
int GetNumNonManagedPersistentClasses();
bool IsNonManagedPersistentClass(int classId);
// The n-th registered id in ascending order; 0 when there is none.
int GetNthNonManagedPersistentClass(int n);
bool UnregisterAllNonManagedPersistentClasses();
