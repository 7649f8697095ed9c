#pragma once

#include "object/VQmtClassCatalogue.h"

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
