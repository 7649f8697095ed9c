/*
 * Declares the function set that makes a double-array data object from an HDoubleArray, then
 * reads, measures or replaces the numbers of the object it is attached to.
 */
#pragma once

#include "api/HDoubleArray.h"
#include "api/HFnBase.h"

// Double-array data objects.
class HFnDoubleArrayData : public HFnBase
{
public:
    HFnDoubleArrayData() = default;
    explicit HFnDoubleArrayData(const HObject& object, HStatus* status = nullptr);

    HFn::Type type() const override;
    HObject create(const HDoubleArray& values, HStatus* status = nullptr);
    HDoubleArray array(HStatus* status = nullptr) const;
    unsigned int length(HStatus* status = nullptr) const;
    HStatus set(const HDoubleArray& values);
};
