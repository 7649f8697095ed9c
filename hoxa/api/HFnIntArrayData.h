/*
 * Declares the function set that creates, reads and rewrites integer array data objects.
 */
#pragma once

#include "api/HFnBase.h"
#include "api/HIntArray.h"

// Int-array data objects.
class HFnIntArrayData : public HFnBase
{
public:
    HFnIntArrayData() = default;
    explicit HFnIntArrayData(const HObject& object, HStatus* status = nullptr);

    HFn::Type type() const override;
    HObject create(const HIntArray& values, HStatus* status = nullptr);
    HIntArray array(HStatus* status = nullptr) const;
    unsigned int length(HStatus* status = nullptr) const;
    // Needs an int-array object already attached or created, otherwise returns kInvalidParameter.
    HStatus set(const HIntArray& values);
};
