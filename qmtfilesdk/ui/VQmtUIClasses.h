#pragma once

class VQmtSdkManager;

// The user interface's part of the class list: UI objects, definitions,
// widget definitions with their widget classes, and the UI importer.
bool VQmtUIClasses_Register(VQmtSdkManager& manager);
void VQmtUIClasses_Release();

// Adds the user interface's part (and those of every layer below it) to the
// manager's class chain (object/VQmtClassCatalogue.h); installing again
// changes nothing.
bool VQmtUIClasses_Install();
