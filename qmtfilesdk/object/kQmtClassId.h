#pragma once

#include "object/VQmtClassIdInfo.h"

class VQmtPlug;
class VQmtSdkManager;

// The runtime class of an object: a handle on the class's record, or null
// for the invalid class id. A plain value that never owns the record; two
// class ids are equal when they point at the same record.
class kQmtClassId
{
public:
    kQmtClassId() : mInfo(nullptr) {}
    explicit kQmtClassId(VQmtClassIdInfo* info) : mInfo(info) {}
    // Allocates a new record (registers nothing). Null names are stored as "".
    kQmtClassId(const char* name, const kQmtClassId& parent, kQmtPlugCreateFunction create, const char* fileTypeName,
                const char* fileSubTypeName);

    bool operator==(const kQmtClassId& other) const { return mInfo == other.mInfo; }
    bool operator!=(const kQmtClassId& other) const { return mInfo != other.mInfo; }

    bool IsValid() const { return mInfo != nullptr; }
    VQmtClassIdInfo* GetClassIdInfo() const { return mInfo; }

    // Frees the record and makes this id invalid; other copies dangle.
    void Destroy();

    const char* GetName() const;
    kQmtClassId GetParent() const;
    const char* GetQmtFileTypeName(bool askParent = false) const;
    const char* GetQmtFileSubTypeName() const;
    const char* GetObjectTypePrefix() const;

    bool SetQmtFileTypeName(const char* name);
    bool SetQmtFileSubTypeName(const char* name);
    void SetObjectTypePrefix(const char* prefix);
    // Replaces the create function; false for an invalid id.
    bool Override(kQmtPlugCreateFunction create);

    // Whether this class is the other one or derives from it; false when
    // either is invalid.
    bool Is(const kQmtClassId& other) const;
    // Makes an object through the nearest create function up the chain; the
    // runtime class and the manager's lists are the caller's business.
    VQmtPlug* Create(VQmtSdkManager& manager, const char* name, const VQmtPlug* from) const;

private:
    VQmtClassIdInfo* mInfo;
};
