#pragma once

#include "base/containers/VQmtStringSymbol.h"
#include "object/datatypes/QmtTypes.h"

class VQmtPropertyPage;
class VStringList;

// The information item of a property: name, label, type, user tag, user
// data, limits and enumeration values. Reference counted.
class VQmtPropertyInfo
{
public:
    enum ELimit
    {
        eMin = 0,
        eSoftMin = 1,
        eMax = 2,
        eSoftMax = 3,
        eLimitCount = 4
    };

    // A new item with the name (interned), the basic type and the data type
    // page (or null); reference count 0.
    static VQmtPropertyInfo* Create(const char* name, EQmtType type, VQmtPropertyPage* typeInfo);
    // A new item with this item's name and type; with full set, also the
    // label, user tag, user data, limits and enumeration values.
    VQmtPropertyInfo* Copy(bool full = false) const;

    void Ref() { ++mRefCount; }
    void Unref();
    int GetRefCount() const { return mRefCount; }

    // The basic type, following data type pages down to a root item; 0 when
    // a page on the way has no root item.
    EQmtType GetType() const;

    const char* GetName() const; // "" when unnamed
    const char* GetNameSymbol() const { return mName.GetText(); }
    const char* GetLabel() const; // "" when unset
    void SetLabel(const char* label);
    VQmtPropertyPage* GetTypeInfo() const { return mTypeInfo; }
    EQmtType GetOwnType() const { return mType; }

    int mUserTag;
    void* mUserData;

    // The limit buffer (a value of the basic type), or null.
    void* GetLimit(ELimit limit) const { return mLimits[limit]; }
    // The limit buffer, made on first use; null for a type without storage.
    void* GetOrCreateLimit(ELimit limit);
    // The basic type of the limit buffers.
    EQmtType GetLimitType() const { return mLimitType; }

    // The enumeration list, or null; made on first use by the second form.
    VStringList* GetEnumList() const { return mEnumList; }
    VStringList* GetOrCreateEnumList();

private:
    VQmtPropertyInfo(const char* name, EQmtType type, VQmtPropertyPage* typeInfo);
    ~VQmtPropertyInfo();
    VQmtPropertyInfo(const VQmtPropertyInfo&) = delete;
    VQmtPropertyInfo& operator=(const VQmtPropertyInfo&) = delete;

    int mRefCount;
    VQmtStringSymbol mName;
    VQmtStringSymbol mLabel;
    EQmtType mType;
    VQmtPropertyPage* mTypeInfo;
    void* mLimits[eLimitCount];
    // The type of the limit buffers, fixed when the first one is made.
    EQmtType mLimitType;
    VStringList* mEnumList;
};
