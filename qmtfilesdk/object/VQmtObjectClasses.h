#pragma once

class VQmtSdkManager;

// The object model's part of the class list: the object, the document
// information, the collection and the document, and the prefixes of the log
// messages.
bool VQmtObjectClasses_Register(VQmtSdkManager& manager);
void VQmtObjectClasses_Release();

// Adds the object model's part to the manager's class chain
// (object/VQmtClassCatalogue.h); installing again changes nothing.
bool VQmtObjectClasses_Install();
