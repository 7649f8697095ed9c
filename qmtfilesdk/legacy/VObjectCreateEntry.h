#pragma once

#include "base/core/VString.h"
#include "legacy/HdlVPlug.h"

class IVObject;

// Makes an object for the object-creation registry: (parent, name, data).
typedef IVObject* (*VObjectCreateFunction)(IVObject* parent, char* name, void* data);

// One registration of the object-creation registry: what can be created
// under a name of a group, and how. Records registered under the same name
// in the same group form a chain (instance 0, 1, ...).
struct VObjectCreateEntry
{
    VString mName;
    VString mDescription;
    VString mModuleName;
    VString mIconName;
    // A weak reference to the icon object; null without icon.
    HdlVPlug mIcon;
    bool mMultiplicity = false;
    VObjectCreateFunction mCreateFunction = nullptr;
    VObjectCreateEntry* mNext = nullptr;
};
