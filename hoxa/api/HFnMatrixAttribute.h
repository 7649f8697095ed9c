#pragma once

#include "api/HFnAttribute.h"

// Matrix attributes: a 4x4 matrix of doubles or floats.
class HFnMatrixAttribute : public HFnAttribute
{
public:
    enum Type
    {
        kFloat = 0,
        kDouble = 1
    };

    HFnMatrixAttribute() = default;
    explicit HFnMatrixAttribute(const HObject& object, HStatus* status = nullptr);

    HFn::Type type() const override;
    HObject create(const HString& longName, const HString& shortName, Type type = kDouble, HStatus* status = nullptr);
};
