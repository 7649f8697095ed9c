#pragma once

class VQmtSdkManager;

// The IO's part of the class list: the image converter, the IO settings,
// importers and exporters and the stream options of every format.
bool VQmtIOClasses_Register(VQmtSdkManager& manager);
void VQmtIOClasses_Release();

// Adds the IO's part (and the scene's and those below it) to the manager's
// class chain (object/VQmtClassCatalogue.h), lets the scene make fresh
// cross-reference resolvers, gives every manager its services
// (object/IQmtSdkManagerServices.h) and extends the scene's hooks with the
// image converter kind (object/VQmtSdkManagerHooks.h); installing again
// changes nothing.
bool VQmtIOClasses_Install();
