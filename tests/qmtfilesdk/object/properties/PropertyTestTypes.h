/*
 * Builds one root property for each data type the tests need, to be passed as the type when they
 * add properties, and wraps reading and writing doubles so that tests can use plain values.
 */
#pragma once

#include "object/properties/VQmtPropertyHandle.h"

// A few data type pages for the property tests, destroyed with the fixture.
struct PropertyTestTypes
{
    PropertyTestTypes()
        : mDouble(VQmtPropertyHandle::Create("Number", eQmtDouble)),
          mInt(VQmtPropertyHandle::Create("Integer", eQmtInteger)), mEnum(VQmtPropertyHandle::Create("Enum", eQmtEnum)),
          mString(VQmtPropertyHandle::Create("VString", eQmtString)),
          mCompound(VQmtPropertyHandle::Create("Compound", eQmtUndefined))
    {
    }
    ~PropertyTestTypes()
    {
        mCompound.Destroy();
        mString.Destroy();
        mEnum.Destroy();
        mInt.Destroy();
        mDouble.Destroy();
    }
    // A copy would hold the same pages, and both destructors would then destroy them.
    PropertyTestTypes(const PropertyTestTypes&) = delete;
    PropertyTestTypes& operator=(const PropertyTestTypes&) = delete;

    VQmtPropertyHandle mDouble;
    VQmtPropertyHandle mInt;
    VQmtPropertyHandle mEnum;
    VQmtPropertyHandle mString;
    VQmtPropertyHandle mCompound;
};

// Sets a double without the equality test.
inline bool SetDouble(VQmtPropertyHandle property, double value, bool check = false)
{
    return property.Set(&value, eQmtDouble, check);
}

inline double GetDouble(const VQmtPropertyHandle& property)
{
    // If Get writes nothing, this unlikely number comes back and the caller's comparison fails
    // instead of passing by chance.
    double value = -12345.0;
    property.Get(&value, eQmtDouble);
    return value;
}
