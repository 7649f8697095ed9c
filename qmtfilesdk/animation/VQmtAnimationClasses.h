#pragma once

class VQmtSdkManager;

// The animation's part of the class list: the curve filters.
bool VQmtAnimationClasses_Register(VQmtSdkManager& manager);
void VQmtAnimationClasses_Release();

// Adds the animation's part (and the object model's below it) to the
// manager's class chain (object/VQmtClassCatalogue.h); installing again
// changes nothing.
bool VQmtAnimationClasses_Install();
