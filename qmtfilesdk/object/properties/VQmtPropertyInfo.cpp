/*
 * Makes, copies and releases property descriptions that entries share by reference count. A new or
 * copied item starts at count zero, so whoever keeps it calls Ref, and the last Unref deletes it.
 * The basic type is stored in the item or looked up through its data type page. Limit buffers and
 * the enumeration list are made on first request.
 */
#include "object/properties/VQmtPropertyInfo.h"

#include "base/containers/VStringList.h"
#include "object/datatypes/QmtValueServices.h"
#include "object/properties/VQmtPropertyPage.h"

namespace {

// Data types are built on one another a few levels deep at most; a longer
// chain can only be a cycle.
const int kMaxTypeDepth = 64;

} // namespace

VQmtPropertyInfo::VQmtPropertyInfo(const char* name, EQmtType type, VQmtPropertyPage* typeInfo)
    : mUserTag(0), mUserData(nullptr), mRefCount(0), mName(name ? name : ""), mType(type),
      mTypeInfo(typeInfo), mLimits{nullptr, nullptr, nullptr, nullptr}, mLimitType(eQmtUndefined), mEnumList(nullptr)
{
}

VQmtPropertyInfo::~VQmtPropertyInfo()
{
    for (void*& limit : mLimits) {
        // mLimitType must still be the type the buffers were made with. mUserData is not released
        // here: the item only carries the pointer.
        qmtDestroy(mLimitType, limit);
        limit = nullptr;
    }
    delete mEnumList;
}

VQmtPropertyInfo* VQmtPropertyInfo::Create(const char* name, EQmtType type, VQmtPropertyPage* typeInfo)
{
    VQmtStringSymbol::AllocateGlobalStringSymbolMap();
    return new VQmtPropertyInfo(name, type, typeInfo);
}

VQmtPropertyInfo* VQmtPropertyInfo::Copy(bool full) const
{
    // With a data type page the basic type is left undefined, since GetType reads it from that
    // page.
    VQmtPropertyInfo* copy = new VQmtPropertyInfo(GetName(), mTypeInfo ? eQmtUndefined : mType, mTypeInfo);
    if (!full)
        return copy;
    copy->mLabel = mLabel;
    copy->mUserTag = mUserTag;
    copy->mUserData = mUserData;
    for (int i = 0; i < eLimitCount; ++i) {
        if (mLimits[i]) {
            copy->mLimitType = mLimitType;
            copy->mLimits[i] = qmtCreate(mLimitType);
            if (copy->mLimits[i])
                qmtCopy(copy->mLimits[i], mLimitType, mLimits[i], mLimitType);
        }
    }
    if (mEnumList)
        copy->GetOrCreateEnumList()->CopyFrom(mEnumList);
    return copy;
}

void VQmtPropertyInfo::Unref()
{
    // An item never referenced goes from 0 to -1 and is deleted too.
    if (--mRefCount <= 0)
        delete this;
}

EQmtType VQmtPropertyInfo::GetType() const
{
    const VQmtPropertyInfo* info = this;
    for (int depth = 0; info->mTypeInfo; ++depth) {
        // Depths 0 to 64 are followed, so a chain of 65 pages still resolves and a 66th answers
        // eQmtUndefined.
        if (depth > kMaxTypeDepth)
            return eQmtUndefined;
        info = info->mTypeInfo->GetPropertyItem(static_cast<const VQmtPropertyInfo*>(nullptr), 0, nullptr);
        if (!info)
            return eQmtUndefined;
    }
    return info->mType;
}

const char* VQmtPropertyInfo::GetName() const
{
    const char* name = mName.GetText();
    return name ? name : "";
}

const char* VQmtPropertyInfo::GetLabel() const
{
    const char* label = mLabel.GetText();
    return label ? label : "";
}

void VQmtPropertyInfo::SetLabel(const char* label)
{
    VQmtStringSymbol::AllocateGlobalStringSymbolMap();
    mLabel = label ? label : "";
}

void* VQmtPropertyInfo::GetOrCreateLimit(ELimit limit)
{
    if (mLimits[limit])
        return mLimits[limit];
    // The first buffer made settles the type for the other limits.
    const EQmtType type = mLimitType != eQmtUndefined ? mLimitType : GetType();
    if (QmtGetTypeSize(type) == 0)
        return nullptr;
    mLimits[limit] = qmtCreate(type);
    // Recorded only on success, so a failed first allocation leaves the type open.
    if (mLimits[limit])
        mLimitType = type;
    return mLimits[limit];
}

VStringList* VQmtPropertyInfo::GetOrCreateEnumList()
{
    if (!mEnumList)
        mEnumList = new VStringList;
    return mEnumList;
}
