#pragma once

#include "object/kQmtClassId.h"

class VQmtSdkManager;

// The class catalogue: the one place that knows every class of the library.
// It sits on top of the library (catalogue/) and no layer below it includes
// or calls it: when the program starts, the catalogue installs its two
// functions here, and the manager's class start-up and release call them.
// Without an installed catalogue the manager knows no class.
//
// The register function registers every class with the manager's registry,
// parents first (of two classes with the same file type the first one holds
// it); the release function undoes what the registration set up besides the
// class registry itself (which the manager clears).
using VQmtClassCatalogueRegister = bool (*)(VQmtSdkManager& manager);
using VQmtClassCatalogueRelease = void (*)();
void VQmtClassCatalogue_Install(VQmtClassCatalogueRegister registerClasses, VQmtClassCatalogueRelease release);

namespace VQmtSdkManager_internal {

// Registers a class through the manager, keeps its id in the class's static
// slot (reset when the classes are released) and sets its object type
// prefix when one is given.
kQmtClassId RegisterClass(VQmtSdkManager& manager, kQmtClassId& slot, const char* name, const kQmtClassId& parent,
                          kQmtPlugCreateFunction create, const char* fileTypeName, const char* fileSubTypeName,
                          const char* prefix = nullptr);

} // namespace VQmtSdkManager_internal
