#pragma once

class VQmtSdkManager;

// The images' part of the class list: the image, its raw and tiled forms and
// the image process.
bool VQmtImageClasses_Register(VQmtSdkManager& manager);
void VQmtImageClasses_Release();

// Adds the images' part (and the object model's below it) to the manager's
// class chain (object/VQmtClassCatalogue.h); installing again changes
// nothing.
bool VQmtImageClasses_Install();

// The image module's registration through the given manager: true, false
// without a manager. Its release has nothing to undo.
bool Module_ImageInit(VQmtSdkManager* manager);
bool Module_ImageRelease(VQmtSdkManager* manager);
