#pragma once

class VQmtSdkManager;

// The scene's part of the class list: assets, node attributes, characters,
// constraints, geometry, the scene graph, shading and the scene processors.
bool VQmtSceneClasses_Register(VQmtSdkManager& manager);
void VQmtSceneClasses_Release();

// Adds the scene's part (and those of the object model, the images and the
// animation below it) to the manager's class chain
// (object/VQmtClassCatalogue.h); lets documents connect their media's video
// clips through the scene, and the object model reach the scene classes it
// names only by pointer (object/VQmtUpperClass.h), and gives the manager
// the scene's hooks (scene/VQmtSceneManagerHooks.h) unless a layer above
// installed its own extension of them. Installing again changes nothing.
bool VQmtSceneClasses_Install();

// The registrations of two modules of the scene through the given manager,
// 3D shading and scene processors: true, false without a manager. Their
// release functions have nothing to undo.
bool Module_3DInit(VQmtSdkManager* manager);
bool Module_ProcessorsInit(VQmtSdkManager* manager);
bool Module_3DRelease(VQmtSdkManager* manager);
bool Module_ProcessorsRelease(VQmtSdkManager* manager);
