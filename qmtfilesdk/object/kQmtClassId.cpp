/*
 * Reaches a class record through a handle that may be null. Each accessor tests the pointer first,
 * so an invalid id reads as empty text, an invalid parent, false or a null object. The setters
 * write to the record itself, so a change made through one id shows in each copy that points at
 * the same record.
 */
#include "object/kQmtClassId.h"

kQmtClassId::kQmtClassId(const char* name, const kQmtClassId& parent, kQmtPlugCreateFunction create,
                         const char* fileTypeName, const char* fileSubTypeName)
    : mInfo(new VQmtClassIdInfo(name, parent.mInfo, create, fileTypeName, fileSubTypeName))
{
}

void kQmtClassId::Destroy()
{
    // Clearing the pointer means a second Destroy on this same id deletes null, which does
    // nothing.
    delete mInfo;
    mInfo = nullptr;
}

const char* kQmtClassId::GetName() const
{
    return mInfo != nullptr ? static_cast<const char*>(mInfo->mName) : "";
}

kQmtClassId kQmtClassId::GetParent() const
{
    return kQmtClassId(mInfo != nullptr ? mInfo->mParent : nullptr);
}

const char* kQmtClassId::GetQmtFileTypeName(bool askParent) const
{
    return mInfo != nullptr ? mInfo->GetQmtFileTypeName(askParent) : "";
}

const char* kQmtClassId::GetQmtFileSubTypeName() const
{
    return mInfo != nullptr ? static_cast<const char*>(mInfo->mFileSubTypeName) : "";
}

const char* kQmtClassId::GetObjectTypePrefix() const
{
    return mInfo != nullptr ? mInfo->GetObjectTypePrefix() : "";
}

bool kQmtClassId::SetQmtFileTypeName(const char* name)
{
    if (mInfo == nullptr) {
        return false;
    }
    mInfo->mFileTypeName = name != nullptr ? name : "";
    return true;
}

bool kQmtClassId::SetQmtFileSubTypeName(const char* name)
{
    if (mInfo == nullptr) {
        return false;
    }
    mInfo->mFileSubTypeName = name != nullptr ? name : "";
    return true;
}

void kQmtClassId::SetObjectTypePrefix(const char* prefix)
{
    if (mInfo != nullptr) {
        mInfo->mObjectTypePrefix = prefix != nullptr ? prefix : "";
    }
}

bool kQmtClassId::Override(kQmtPlugCreateFunction create)
{
    if (mInfo == nullptr) {
        return false;
    }
    mInfo->mCreate = create;
    return true;
}

bool kQmtClassId::Is(const kQmtClassId& other) const
{
    // Only this side is tested here; a null record of the other id is handed on to the record's
    // own Is.
    return mInfo != nullptr && mInfo->Is(other.mInfo);
}

VQmtPlug* kQmtClassId::Create(VQmtSdkManager& manager, const char* name, const VQmtPlug* from) const
{
    return mInfo != nullptr ? mInfo->Create(manager, name, from) : nullptr;
}
