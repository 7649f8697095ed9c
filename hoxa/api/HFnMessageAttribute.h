/*
 * Declares the function set that makes message attributes; create takes just the two names, with
 * no default value or unit type.
 */
#pragma once

#include "api/HFnAttribute.h"

// Message attributes: no value, only connections.
class HFnMessageAttribute : public HFnAttribute
{
public:
    HFnMessageAttribute() = default;
    explicit HFnMessageAttribute(const HObject& object, HStatus* status = nullptr);

    HFn::Type type() const override;
    HObject create(const HString& longName, const HString& shortName, HStatus* status = nullptr);
};
