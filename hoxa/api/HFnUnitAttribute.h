#pragma once

#include "api/HFnAttribute.h"

// Attributes holding a distance, an angle or a time (stored in the
// internal units: centimetres, radians, seconds).
class HFnUnitAttribute : public HFnAttribute {
public:
    enum Type { kInvalid = 0, kAngle = 1, kDistance = 2, kTime = 3, kLast = 4 };

    HFnUnitAttribute() = default;
    explicit HFnUnitAttribute(const HObject& object, HStatus* status = nullptr);

    HFn::Type type() const override;
    HObject create(const HString& longName, const HString& shortName, Type unitType, double defaultValue = 0.0,
                   HStatus* status = nullptr);
    Type unitType(HStatus* status = nullptr) const;
    HStatus getDefault(double& value) const;
    HStatus setDefault(double value);
};
