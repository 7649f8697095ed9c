#pragma once

#include "object/kQmtClassId.h"

class VQmtSdkManager;

// The class registrations of three areas of the library, run from the
// manager's class start-up: 3D shading, images and scene processors. Each
// registers through the given manager and answers true (false without a
// manager); the release functions have nothing to undo.
bool Module_3DInit(VQmtSdkManager* manager);
bool Module_ImageInit(VQmtSdkManager* manager);
bool Module_ProcessorsInit(VQmtSdkManager* manager);
bool Module_3DRelease(VQmtSdkManager* manager);
bool Module_ImageRelease(VQmtSdkManager* manager);
bool Module_ProcessorsRelease(VQmtSdkManager* manager);

namespace VQmtSdkManager_internal {

// Registers a class through the manager, keeps its id in the class's static
// slot (reset when the classes are released) and sets its object type
// prefix when one is given.
kQmtClassId RegisterClass(VQmtSdkManager& manager, kQmtClassId& slot, const char* name, const kQmtClassId& parent,
                          kQmtPlugCreateFunction create, const char* fileTypeName, const char* fileSubTypeName,
                          const char* prefix = nullptr);

} // namespace VQmtSdkManager_internal
