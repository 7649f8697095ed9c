/*
 * Binds a value type to one stored value. Overload resolution on a null T* gives the property type
 * code, and VPropertyValueTraits gives the default and the form handed to readers. The
 * constructors and Init write the code into mInfo.mType; the setters write mValue directly, and
 * the getters read it through the traits.
 */
#pragma once

// The typed legacy properties: one class per value type, each keeping one
// value.

#include "base/core/VString.h"
#include "base/math/VgeMatrix.h"
#include "base/math/VgeRGBAVector.h"
#include "base/math/VgeRGBVector.h"
#include "base/math/VgeTVector.h"
#include "base/time/VTime.h"
#include "legacy/VObject.h"
#include "legacy/VProperty.h"

inline int VPropertyGetType(VTime*)
{
    return eVPropTime;
}
inline int VPropertyGetType(VString*)
{
    return eVPropString;
}
inline int VPropertyGetType(VgeTVector*)
{
    return eVPropVector3D;
}
inline int VPropertyGetType(VgeRGBVector*)
{
    return eVPropColorRGB;
}
inline int VPropertyGetType(VgeRGBAVector*)
{
    return eVPropColorRGBA;
}
// Matrix properties carry the unknown code, so mInfo.mType alone does not identify them.
inline int VPropertyGetType(VgeMatrix*)
{
    return eVPropUnknown;
}

// Value defaults and what a getter answers.
template <class T>
struct VPropertyValueTraits
{
    static T Default() { return T(); }
    static T Read(const T& pValue) { return pValue; }
};

template <>
struct VPropertyValueTraits<VgeTVector>
{
    static VgeTVector Default() { return VgeTVector(0.0, 0.0, 0.0, 1.0); }
    // The fourth component reads as 1 whatever is stored: after setting (1, 2, 3, 0) a getter
    // answers (1, 2, 3, 1), while mValue keeps the 0.
    static VgeTVector Read(const VgeTVector& pValue) { return VgeTVector(pValue[0], pValue[1], pValue[2], 1.0); }
};

template <class T>
class VPropertyTemplate : public VProperty
{
public:
    VPropertyTemplate() : mValue(VPropertyValueTraits<T>::Default()) { mInfo.mType = TypeCode(); }

    // A dynamic property of the owner, added to its property list.
    VPropertyTemplate(VObject* pOwner, const char* pName, VDataType* pDataType, bool pUser, VProperty* pReference,
                      int pFlags)
        : mValue(VPropertyValueTraits<T>::Default())
    {
        InitDynamicProperty(pOwner, pName, pDataType, pUser, pReference, pFlags);
        mInfo.mType = TypeCode();
        // Without an owner the property is still initialised but joins no list.
        if (pOwner != nullptr) {
            pOwner->PropertyAddToList(this);
        }
    }

    ~VPropertyTemplate() override
    {
        // Skipped when kDestructing is already set, so a teardown under way is not run twice.
        if (!(mFlags & kDestructing)) {
            VPlug::SystemDetach();
            VPlug::Destruct();
        }
    }

    // The null pointer is never dereferenced; only its static type matters.
    static int TypeCode() { return VPropertyGetType(static_cast<T*>(nullptr)); }

    T Get() const { return VPropertyValueTraits<T>::Read(mValue); }
    T Get(int /*pIndex*/) const { return Get(); }
    operator T() const { return Get(); }

    // The setters store the value.
    void Set(const T& pValue) { mValue = pValue; }
    void Set(const T& pValue, int /*pIndex*/) { mValue = pValue; }
    VPropertyTemplate& operator=(const T& pValue)
    {
        mValue = pValue;
        return *this;
    }
    VPropertyTemplate& operator=(const VPropertyTemplate& pOther)
    {
        // Copies the value alone; name, owner and flags of the target stay as they were.
        mValue = pOther.mValue;
        return *this;
    }

    void Init(VPropertyInfo* /*pInfo*/) { mInfo.mType = TypeCode(); }

private:
    T mValue;
};
