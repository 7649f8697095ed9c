/*
 * Declares the function set for a single text value; const reads return the text by value, and
 * failures are reported through the status.
 */
#pragma once

#include "api/HFnBase.h"
#include "api/HString.h"

// String data objects, the values of string attributes.
class HFnStringData : public HFnBase
{
public:
    HFnStringData() = default;
    explicit HFnStringData(const HObject& object, HStatus* status = nullptr);

    HFn::Type type() const override;
    HObject create(const HString& text, HStatus* status = nullptr);
    HString string(HStatus* status = nullptr) const;
    HStatus set(const HString& text);
};
