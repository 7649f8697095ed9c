/*
 * Declares the function set for string-array data; create attaches the set to a new block, whereas
 * set changes the block it is already attached to.
 */
#pragma once

#include "api/HFnBase.h"
#include "api/HStringArray.h"

// String-array data objects.
class HFnStringArrayData : public HFnBase
{
public:
    HFnStringArrayData() = default;
    explicit HFnStringArrayData(const HObject& object, HStatus* status = nullptr);

    HFn::Type type() const override;
    HObject create(const HStringArray& texts, HStatus* status = nullptr);
    HStringArray array(HStatus* status = nullptr) const;
    unsigned int length(HStatus* status = nullptr) const;
    HStatus set(const HStringArray& texts);
};
