#pragma once

#include "base/core/VString.h"
#include "object/properties/VQmtPropertyHandle.h"

class VQmtPlug;
class VQmtSdkManager;

// The function that makes an object of a class: the manager, the new
// object's name, the object to clone from (null for a fresh object) and the
// file type and sub-type names of the class that owns the function.
typedef VQmtPlug* (*kQmtPlugCreateFunction)(VQmtSdkManager& manager, const char* name, const VQmtPlug* from,
                                            const char* fileTypeName, const char* fileSubTypeName);

// The record of one runtime class: its name, parent, create function, the
// names under which its objects are written to scene files and the prefix of
// their names. Shared by every manager: it holds nothing that objects change.
class VQmtClassIdInfo
{
public:
    VQmtClassIdInfo(const char* name, VQmtClassIdInfo* parent, kQmtPlugCreateFunction create, const char* fileTypeName,
                    const char* fileSubTypeName);

    VQmtClassIdInfo(const VQmtClassIdInfo&) = delete;
    VQmtClassIdInfo& operator=(const VQmtClassIdInfo&) = delete;

    // Whether this class is the other or derives from it.
    bool Is(const VQmtClassIdInfo* other) const;
    // The own prefix, else the nearest non-empty one up the parents.
    const char* GetObjectTypePrefix() const;
    // The own file type name; when empty and asked to, the nearest up the parents.
    const char* GetQmtFileTypeName(bool askParent) const;
    // Calls the nearest create function up the chain, or answers null.
    VQmtPlug* Create(VQmtSdkManager& manager, const char* name, const VQmtPlug* from) const;

    VString mName;
    VQmtClassIdInfo* mParent;
    kQmtPlugCreateFunction mCreate;
    VString mFileTypeName;
    VString mFileSubTypeName;
    VString mObjectTypePrefix;
};
