#pragma once

#include "object/kQmtClassId.h"

class VQmtSdkManager;

// The class catalogue: the classes of the library, registered layer by layer.
// No layer below includes or calls a higher one: each layer adds its part of
// the class list to the chain here (its install function, e.g.
// VQmtSceneClasses_Install, first adds the layers it builds on), and the
// catalogue (catalogue/) installs every layer when the program starts. The
// first manager's class start-up runs the chain in layer order; the last
// manager's release runs it backwards. Without an installed layer the manager
// knows no class.
//
// A layer's register function registers its classes with the manager's
// registry, parents first (of two classes with the same file type the first
// one holds it); its release function undoes what the registration set up
// besides the class registry itself (which the manager clears).
using VQmtClassCatalogueRegister = bool (*)(VQmtSdkManager& manager);
using VQmtClassCatalogueRelease = void (*)();

// Adds a layer's part to the chain, placed by its rank (the layer's place in
// the library, lowest first; of equal ranks the earlier added runs first).
// Adding the same register function again changes nothing and answers true;
// false when the chain is full or no register function is given. A part
// added while classes are registered runs from the next class start-up on
// (its release runs only after its registration did).
bool VQmtClassCatalogue_AddLayer(int rank, VQmtClassCatalogueRegister registerClasses,
                                 VQmtClassCatalogueRelease release);

// The manager's own slot for the chain, which VQmtClassCatalogue_AddLayer
// fills: the manager's class start-up and release call these two functions.
void VQmtClassCatalogue_Install(VQmtClassCatalogueRegister registerClasses, VQmtClassCatalogueRelease release);

namespace VQmtSdkManager_internal {

// Registers a class through the manager, keeps its id in the class's static
// slot (reset when the classes are released) and sets its object type
// prefix when one is given.
kQmtClassId RegisterClass(VQmtSdkManager& manager, kQmtClassId& slot, const char* name, const kQmtClassId& parent,
                          kQmtPlugCreateFunction create, const char* fileTypeName, const char* fileSubTypeName,
                          const char* prefix = nullptr);

} // namespace VQmtSdkManager_internal
