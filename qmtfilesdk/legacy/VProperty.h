#pragma once

// The legacy property: a named, typed value that belongs to a legacy object
// as one of its owned plugs. A reference property (type 17) points at the
// property it refers to through a source connection.

#include "base/core/VString.h"
#include "legacy/VPlug.h"
#include "legacy/VPropertyInfo.h"

class VObject;
class VDataType;
class VStringList;

// Property type codes.
enum vOduzadodType
{
    eVPropUnknown = 0,
    eVPropInt = 1,
    eVPropBool = 2,
    eVPropFloat = 3,
    eVPropDouble = 4,
    eVPropCharPtr = 5,
    eVPropEnum = 6,
    eVPropTime = 7,
    eVPropString = 8,
    eVPropObject = 9,
    eVPropEvent = 10,
    eVPropStringList = 11,
    eVPropVector4D = 12,
    eVPropVector3D = 13,
    eVPropColorRGB = 14,
    eVPropColorRGBA = 15,
    eVPropAction = 16,
    eVPropReference = 17,
    eVPropMatrix4x4 = 18,
    eVPropTypeCount = 19
};

// Property flags.
enum vOduzadodFlag
{
    eVPropDisabled = 0x04,
    eVPropAnimated = 0x08,
    eVPropReadOnly = 0x20
};

extern const char* const vOduzadodTypeNames[eVPropTypeCount];

class VProperty : public VPlug
{
    VLEGACY_CLASS_IDENTITY()

public:
    VProperty();
    ~VProperty() override;

    void Destroy(int pFlags) override;
    void Destruct() override;

    virtual int AsInteger();
    virtual bool SetInteger(int pValue);
    virtual double AsDouble();
    virtual bool SetDouble(double pValue);
    virtual bool AsDoubleBuffer(double* pBuffer);
    virtual bool SetDoubleBuffer(double* pBuffer);
    virtual bool SetPropertyName(const char* pName, bool pValidate);
    virtual VProperty* ClonePropertyTo(VObject* pTarget);
    virtual void CopyConnectionsFrom(VProperty* pSource);
    virtual void CopyPropertyValueFrom(VProperty* pSource);
    virtual void CopyAnimationFrom(VProperty* pSource);

    VString AsString() { return VString("?"); }
    bool SetString(const char* /*pText*/) { return false; }
    const char* GetValueAsString(int /*pIndex*/) { return nullptr; }

    // Description.
    VPropertyInfo& GetPropertyInfo() { return mInfo; }
    const char* GetPropertyName() const { return mInfo.mName; }
    const char* GetPropertyLabel() const { return mInfo.mLabel; }
    void SetPropertyLabel(const char* pLabel) { mInfo.SetAllocatedLabel(pLabel); }
    int GetPropertyType() const { return mInfo.mType; }
    void SetPropertyType(int pType) { mInfo.mType = pType; }
    const char* GetPropertyTypeName() const;
    void SetPropertyDataType(VDataType* pDataType) { mInfo.mDataType = pDataType; }
    VDataType* GetPropertyDataType() const;
    void SetPropertyInfo(const char* pName, int pType);
    void SetPropertyInfo(const char* pName, VObject* pOwner, VPropertyInfo::Accessor pGetter,
                         VPropertyInfo::Accessor pSetter);
    bool GetFlag(int pFlags) const { return mInfo.GetFlag(pFlags); }
    bool IsDynamic() const { return GetFlag(VPropertyInfo::eDynamic); }
    bool IsAnimatable() const { return GetFlag(VPropertyInfo::eAnimatable); }
    bool IsPropertyList() const { return GetFlag(VPropertyInfo::ePropertyList); }
    bool IsPropertyObjectList() const { return GetFlag(VPropertyInfo::ePropertyObjectList); }
    bool IsUserProperty() const { return GetFlag(VPropertyInfo::eUserProperty); }
    bool IsTemporary() const { return GetFlag(VPropertyInfo::eTemporary); }
    bool IsNoAutomaticRename() const { return GetFlag(VPropertyInfo::eNoAutomaticRename); }

    // Property flags.
    int GetPropertyFlag() const { return mPropertyFlags; }
    bool GetPropertyFlag(int pFlags) const { return (mPropertyFlags & pFlags) != 0; }
    void SetPropertyFlag(int pFlags);
    void ModifyPropertyFlag(int pFlags, bool pOn);
    bool IsReadOnly() const { return GetPropertyFlag(eVPropReadOnly); }
    void SetReadOnly(bool pReadOnly) { ModifyPropertyFlag(eVPropReadOnly, pReadOnly); }
    bool IsAnimated() const { return GetPropertyFlag(eVPropAnimated); }
    bool GetEnable() const { return !GetPropertyFlag(eVPropDisabled); }
    void SetEnable(bool pEnable) { ModifyPropertyFlag(eVPropDisabled, !pEnable); }

    // Limits.
    double GetPropertyMin() const { return mInfo.mMin; }
    double GetPropertyMax() const { return mInfo.mMax; }
    bool SetPropertyMin(double pMin);
    bool SetPropertyMax(double pMax);
    bool SetPropertyMinMax(double pMin, double pMax);

    VStringList* GetEnumStringList(bool pCreate);
    void NotifyEnumStringListChanged() { NotifyDescriptionChanged(); }

    bool IsNumeric() const { return IsNumeric(GetPropertyType()); }
    bool IsVector() const { return IsVector(GetPropertyType()); }
    static bool IsNumeric(int pType);
    static bool IsVector(int pType);
    static int GetPropertyTypeFromTypeName(const char* pText);

    // References.
    bool IsReferenceProperty() const { return GetPropertyType() == eVPropReference; }
    bool SetPropertyReferenceSource(VProperty* pSource);
    VProperty* GetRefProperty();
    int GetReferencePropertyCount();
    VProperty* GetReferenceProperty(int pIndex);

    VObject* GetOwnerObject();
    void InitDynamicProperty(VObject* pOwner, const char* pName, VDataType* pDataType, bool pUser,
                             VProperty* pReference, int pFlags);
    // Makes the name unique among the properties of the owner object.
    void ValidatePropertyName(VString& pName);

    void NotifyDescriptionChanged();

protected:
    VPropertyInfo mInfo;
    int mPropertyFlags;
};

// Type code of a value type.
inline int VPropertyGetType(double*)
{
    return eVPropDouble;
}
inline int VPropertyGetType(float*)
{
    return eVPropFloat;
}
inline int VPropertyGetType(bool*)
{
    return eVPropBool;
}
inline int VPropertyGetType(int*)
{
    return eVPropInt;
}
inline int VPropertyGetType(char**)
{
    return eVPropCharPtr;
}
inline int VPropertyGetType(VObject**)
{
    return eVPropObject;
}
inline int VPropertyGetType(VProperty**)
{
    return eVPropReference;
}

int DataTypeToPropertyType(VDataType* pDataType);
VDataType* PropertyTypeToDataType(int pType);
