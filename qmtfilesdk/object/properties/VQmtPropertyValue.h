#pragma once

#include "object/datatypes/QmtTypes.h"

// The value item of a property: a reference-counted value of one basic type.
class VQmtPropertyValue
{
public:
    // A value of the type with its default (no buffer for a type without
    // storage); reference count 0. Null when memory runs out.
    static VQmtPropertyValue* Create(EQmtType type);
    // A new item of the same type holding a copy of the value (the
    // reference type is not copied).
    VQmtPropertyValue* Copy() const;

    void Ref() { ++mRefCount; }
    // Frees the item when the last reference goes.
    void Unref();

    EQmtType GetType() const { return mType; }
    void* GetValue() const { return mValue; }
    int GetRefCount() const { return mRefCount; }

private:
    // inPlace: room in the item's own block for a numeric value, else null.
    VQmtPropertyValue(EQmtType type, void* inPlace);
    ~VQmtPropertyValue();
    bool HeldInPlace() const;
    // Destroys the item and gives its block back.
    void Free();
    VQmtPropertyValue(const VQmtPropertyValue&) = delete;
    VQmtPropertyValue& operator=(const VQmtPropertyValue&) = delete;

    int mRefCount;
    EQmtType mType;
    void* mValue;
};
