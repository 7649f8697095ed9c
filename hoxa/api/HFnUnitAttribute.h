/*
 * Gives typed access to attributes whose numbers are kept in one fixed unit for each kind. The
 * overloads taking HDistance, HAngle or HTime convert and forward to the forms taking a double,
 * which therefore work on raw internal numbers. The getters return such raw numbers too, so a
 * caller wanting other units has to convert them.
 */
#pragma once

#include "api/HAngle.h"
#include "api/HDistance.h"
#include "api/HTime.h"

#include "api/HFnAttribute.h"

// Attributes holding a distance, an angle or a time (stored in the
// internal units: centimetres, radians, seconds).
class HFnUnitAttribute : public HFnAttribute
{
public:
    // kInvalid and kLast are exclusive bounds for create, so a new kind has to go between them,
    // with kLast moved up.
    enum Type
    {
        kInvalid = 0,
        kAngle = 1,
        kDistance = 2,
        kTime = 3,
        kLast = 4
    };

    HFnUnitAttribute() = default;
    explicit HFnUnitAttribute(const HObject& object, HStatus* status = nullptr);

    HFn::Type type() const override;
    // The default is taken as already being in the internal unit: 3.14159 with kAngle is half a
    // turn, not about three degrees.
    HObject create(const HString& longName, const HString& shortName, Type unitType, double defaultValue = 0.0,
                   HStatus* status = nullptr);
    Type unitType(HStatus* status = nullptr) const;
    HStatus getDefault(double& value) const;
    HStatus setDefault(double value);

    // Values in units: stored in the host's internal units (centimetres,
    // radians, seconds). The limits bound what the attribute accepts.
    HObject create(const HString& longName, const HString& shortName, const HDistance& defaultValue,
                   HStatus* status = nullptr);
    HObject create(const HString& longName, const HString& shortName, const HAngle& defaultValue,
                   HStatus* status = nullptr);
    HObject create(const HString& longName, const HString& shortName, const HTime& defaultValue,
                   HStatus* status = nullptr);
    bool hasMin(HStatus* status = nullptr) const;
    bool hasMax(HStatus* status = nullptr) const;
    HStatus getMin(double& value) const;
    HStatus getMax(double& value) const;
    HStatus setMin(double value);
    HStatus setMax(double value);
    // The caller must pick the unit class that matches unitType(), because only the number is
    // passed on. An angle of 180 degrees, for example, reaches setMin(double) as about 3.14159.
    HStatus setMin(const HDistance& value) { return setMin(value.as(HDistance::kCentimeters)); }
    HStatus setMax(const HDistance& value) { return setMax(value.as(HDistance::kCentimeters)); }
    HStatus setMin(const HAngle& value) { return setMin(value.as(HAngle::kRadians)); }
    HStatus setMax(const HAngle& value) { return setMax(value.as(HAngle::kRadians)); }
    HStatus setMin(const HTime& value) { return setMin(value.as(HTime::kSeconds)); }
    HStatus setMax(const HTime& value) { return setMax(value.as(HTime::kSeconds)); }
};
