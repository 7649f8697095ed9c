/*
 * Answers questions about a runtime class by walking its record's parent chain, from the class
 * itself upwards. Kinship, name prefix, file type name and create function are all inherited this
 * way, so a class needs to state only what differs from its parent. Walks end at a null parent.
 */
#include "object/VQmtClassIdInfo.h"

// Null names are stored as empty strings, and empty is what the lookups below take as "not set
// here, ask the parent".
VQmtClassIdInfo::VQmtClassIdInfo(const char* name, VQmtClassIdInfo* parent, kQmtPlugCreateFunction create,
                                 const char* fileTypeName, const char* fileSubTypeName)
    : mName(name != nullptr ? name : ""), mParent(parent), mCreate(create),
      mFileTypeName(fileTypeName != nullptr ? fileTypeName : ""),
      mFileSubTypeName(fileSubTypeName != nullptr ? fileSubTypeName : ""), mObjectTypePrefix("")
{
}

bool VQmtClassIdInfo::Is(const VQmtClassIdInfo* other) const
{
    if (other == nullptr) {
        return false;
    }
    for (const VQmtClassIdInfo* info = this; info != nullptr; info = info->mParent) {
        if (info == other) {
            return true;
        }
    }
    return false;
}

const char* VQmtClassIdInfo::GetObjectTypePrefix() const
{
    for (const VQmtClassIdInfo* info = this; info != nullptr; info = info->mParent) {
        if (info->mObjectTypePrefix.GetLen() > 0) {
            return info->mObjectTypePrefix;
        }
    }
    return mObjectTypePrefix;
}

const char* VQmtClassIdInfo::GetQmtFileTypeName(bool askParent) const
{
    if (mFileTypeName.GetLen() == 0 && askParent && mParent != nullptr) {
        return mParent->GetQmtFileTypeName(true);
    }
    return mFileTypeName;
}

VQmtPlug* VQmtClassIdInfo::Create(VQmtSdkManager& manager, const char* name, const VQmtPlug* from) const
{
    for (const VQmtClassIdInfo* info = this; info != nullptr; info = info->mParent) {
        if (info->mCreate != nullptr) {
            // The names passed are those of the class that owns the function, not of the class
            // asked: a child without a create function is made under its parent's file type and
            // sub-type.
            return info->mCreate(manager, name, from, info->mFileTypeName, info->mFileSubTypeName);
        }
    }
    return nullptr;
}
