#include "legacy/VPropertyInfo.h"

#include <cstring>

#include "base/containers/VStringList.h"
#include "base/core/QmtSdkMemory.h"

char VPropertyInfo::sEmptyName[1] = {'\0'};

namespace {
char* CopyText(const char* pText)
{
    const size_t lLength = strlen(pText);
    char* lCopy = static_cast<char*>(QmtSdkMalloc(lLength + 1));
    if (lCopy != nullptr) {
        memcpy(lCopy, pText, lLength + 1);
    }
    return lCopy;
}
} // namespace

VPropertyInfo::VPropertyInfo()
    : mFlags(0), mName(sEmptyName), mLabel(nullptr), mDataType(nullptr), mGetter(nullptr), mSetter(nullptr), mMin(0.0),
      mMax(100.0), mType(0), mEnumStrings(nullptr), mAsString(nullptr), mReserved(-1)
{
}

VPropertyInfo::~VPropertyInfo()
{
    FreeName();
    QmtSdkFree(mLabel);
    mLabel = nullptr;
    delete mEnumStrings;
    mEnumStrings = nullptr;
}

void VPropertyInfo::FreeName()
{
    if ((mFlags & eOwnedName) && mName != nullptr && mName != sEmptyName) {
        QmtSdkFree(mName);
    }
    mName = sEmptyName;
    mFlags &= ~eOwnedName;
}

void VPropertyInfo::CopyFrom(const VPropertyInfo& pOther)
{
    if (&pOther == this) {
        return;
    }
    FreeName();
    SetAllocatedLabel(pOther.mLabel);
    mFlags = pOther.mFlags & ~eOwnedName;
    CopyPropertyNameFiltred(pOther.mName != nullptr ? pOther.mName : "");
    mFlags |= eOwnedName;
    mDataType = pOther.mDataType;
    mGetter = pOther.mGetter;
    mSetter = pOther.mSetter;
    mMin = pOther.mMin;
    mMax = pOther.mMax;
    mType = pOther.mType;
    mAsString = pOther.mAsString;
    mReserved = pOther.mReserved;
}

void VPropertyInfo::ModifyFlag(int pFlags, bool pOn)
{
    if (pOn) {
        mFlags |= pFlags;
    } else {
        mFlags &= ~pFlags;
    }
}

void VPropertyInfo::CopyPropertyNameFiltred(const char* pText)
{
    if (pText == nullptr) {
        pText = "";
    }
    const size_t lLength = strlen(pText);
    char* lCopy = static_cast<char*>(QmtSdkMalloc(lLength + 1));
    if (lCopy == nullptr) {
        mName = sEmptyName;
        mFlags &= ~eOwnedName;
        return;
    }
    size_t lOut = 0;
    for (size_t i = 0; i < lLength; ++i) {
        if (PropertyNameCharIsValid(pText[i])) {
            lCopy[lOut++] = pText[i];
        }
    }
    lCopy[lOut] = '\0';
    mName = lCopy;
}

void VPropertyInfo::SetAllocatedName(const char* pText)
{
    FreeName();
    mFlags |= eOwnedName;
    CopyPropertyNameFiltred(pText);
}

void VPropertyInfo::SetAllocatedLabel(const char* pText)
{
    QmtSdkFree(mLabel);
    mLabel = nullptr;
    if (pText != nullptr && pText[0] != '\0') {
        mLabel = CopyText(pText);
    }
}

void VPropertyInfo::SetAsStringFunc(AsStringFunction pFunction)
{
    mAsString = pFunction;
    ModifyFlag(eAsStringFunc, pFunction != nullptr);
}
