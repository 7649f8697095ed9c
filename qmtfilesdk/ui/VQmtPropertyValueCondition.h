/*
 * Tests whether a property currently has one of a set of accepted values, reading the property
 * afresh on each Test. The set lives in an array that the condition grows and frees itself; Create
 * puts in the first value, so a condition made that way never has an empty set.
 */
#pragma once

#include "base/core/QmtSdkMemory.h"
#include "object/datatypes/QmtTypes.h"
#include "object/properties/VQmtProperty.h"
#include "ui/VQmtCondition.h"

#include <new>

// Holds while a property's value equals one of the accepted values (exact
// equality), or, negated, while it equals none. A property that is no longer
// valid never holds, negated or not. Used with int, bool and float.
template <class T>
class VQmtPropertyValueCondition : public VQmtCondition
{
public:
    VQmtPropertyValueCondition(const VQmtProperty& property, bool negate) : mProperty(property), mNegate(negate) {}
    ~VQmtPropertyValueCondition() override { QmtSdkFree(mValues); }

    static VQmtPropertyValueCondition* Create(const VQmtProperty& property, T value, bool negate)
    {
        VQmtPropertyValueCondition* condition = new VQmtPropertyValueCondition(property, negate);
        condition->AddValue(value);
        return condition;
    }

    void AddValue(T value)
    {
        // Capacity runs 0, 4, 8, 16: the fifth value finds mCount and mCapacity both at 4 and
        // doubles the array. The members change only after the null check, so a failed growth
        // throws with count and capacity as they were.
        if (mCount == mCapacity) {
            const int capacity = mCapacity == 0 ? 4 : mCapacity * 2;
            void* grown = QmtSdkRealloc(mValues, sizeof(T) * static_cast<size_t>(capacity));
            if (grown == nullptr) {
                throw std::bad_alloc();
            }
            mValues = static_cast<T*>(grown);
            mCapacity = capacity;
        }
        mValues[mCount++] = value;
    }

    int GetValueCount() const { return mCount; }
    T GetValue(int index) const { return mValues[index]; }

    bool Test() override
    {
        if (!mProperty.IsValid()) {
            return false;
        }
        T value = T();
        mProperty.Get(&value, ValueType());
        bool match = false;
        for (int i = 0; i < mCount && !match; ++i) {
            match = mValues[i] == value;
        }
        return mNegate ? !match : match;
    }

    void Destroy() override { delete this; }

private:
    // There is no general definition, only the specialisations below, so a further T needs one of
    // its own before Test can link.
    static EQmtType ValueType();

    VQmtProperty mProperty;
    T* mValues = nullptr;
    int mCapacity = 0;
    int mCount = 0;
    bool mNegate;
};

template <>
inline EQmtType VQmtPropertyValueCondition<int>::ValueType()
{
    return eQmtInteger;
}

template <>
inline EQmtType VQmtPropertyValueCondition<bool>::ValueType()
{
    return eQmtBool;
}

template <>
inline EQmtType VQmtPropertyValueCondition<float>::ValueType()
{
    return eQmtFloat;
}
