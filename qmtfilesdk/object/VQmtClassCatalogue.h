#pragma once

#include "object/kQmtClassId.h"

class VQmtSdkManager;

// The class catalogue: the one place that knows every class of the library.
// The manager's class start-up and release call these two functions; the
// catalogue on top of the library (catalogue/) defines them, and no layer
// below it includes a header of the catalogue.
//
// Registers every class with the manager's registry, parents first; of two
// classes with the same file type the first one holds it.
bool VQmtClassCatalogue_Register(VQmtSdkManager& manager);
// Undoes what the registration set up besides the class registry itself
// (which the manager clears).
void VQmtClassCatalogue_Release();

namespace VQmtSdkManager_internal {

// Registers a class through the manager, keeps its id in the class's static
// slot (reset when the classes are released) and sets its object type
// prefix when one is given.
kQmtClassId RegisterClass(VQmtSdkManager& manager, kQmtClassId& slot, const char* name, const kQmtClassId& parent,
                          kQmtPlugCreateFunction create, const char* fileTypeName, const char* fileSubTypeName,
                          const char* prefix = nullptr);

} // namespace VQmtSdkManager_internal
