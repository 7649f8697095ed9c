/*
 * Creates attributes that hold a distance, an angle or a time, and reads and writes their default
 * and limits. The host attribute keeps plain numbers, so the overloads taking a unit class convert
 * to the internal unit and then call the form that takes a double. Each call looks the attribute
 * up again through attr() and reports kInvalidParameter when there is none.
 */
#include "api/HFnUnitAttribute.h"

#include "host/HostAttribute.h"

HFnUnitAttribute::HFnUnitAttribute(const HObject& object, HStatus* status)
{
    hSetStatus(status, setObject(object));
}

HFn::Type HFnUnitAttribute::type() const
{
    return HFn::kUnitAttribute;
}

HObject HFnUnitAttribute::create(const HString& longName, const HString& shortName, Type unitType, double defaultValue,
                                 HStatus* status)
{
    // Only the values strictly between the two markers, 1 to 3, pass. A refusal also detaches the
    // function set from whatever it held.
    if (unitType <= kInvalid || unitType >= kLast) {
        mObject = HObject();
        hSetStatus(status, HStatus::kInvalidParameter);
        return HObject();
    }
    HObject o = make(static_cast<int>(hoxa::HostAttribute::Kind::Unit), longName, shortName, status);
    // When make fails there may be no attribute to fill in; the status it wrote then stands.
    if (auto a = attr()) {
        a->unitType = unitType;
        a->defaultValue = hoxa::HostValue::ofNumber(defaultValue);
    }
    return o;
}

HFnUnitAttribute::Type HFnUnitAttribute::unitType(HStatus* status) const
{
    auto a = attr();
    hSetStatus(status, a ? HStatus::kSuccess : HStatus::kInvalidParameter);
    return a ? static_cast<Type>(a->unitType) : kInvalid;
}

HStatus HFnUnitAttribute::getDefault(double& value) const
{
    auto a = attr();
    if (!a) {
        return HStatus::kInvalidParameter;
    }
    // A default that holds something other than a number reads as 0.0 and still counts as success.
    value = a->defaultValue.kind() == hoxa::HostValue::Kind::Number ? a->defaultValue.number() : 0.0;
    return HStatus::kSuccess;
}

HStatus HFnUnitAttribute::setDefault(double value)
{
    auto a = attr();
    if (!a) {
        return HStatus::kInvalidParameter;
    }
    a->defaultValue = hoxa::HostValue::ofNumber(value);
    return HStatus::kSuccess;
}

HObject HFnUnitAttribute::create(const HString& longName, const HString& shortName, const HDistance& defaultValue,
                                 HStatus* status)
{
    // The conversion happens here, once: a default of one metre is passed on and stored as 100.
    return create(longName, shortName, kDistance, defaultValue.as(HDistance::kCentimeters), status);
}

HObject HFnUnitAttribute::create(const HString& longName, const HString& shortName, const HAngle& defaultValue,
                                 HStatus* status)
{
    return create(longName, shortName, kAngle, defaultValue.as(HAngle::kRadians), status);
}

HObject HFnUnitAttribute::create(const HString& longName, const HString& shortName, const HTime& defaultValue,
                                 HStatus* status)
{
    return create(longName, shortName, kTime, defaultValue.as(HTime::kSeconds), status);
}

bool HFnUnitAttribute::hasMin(HStatus* status) const
{
    auto a = attr();
    // The status says whether an attribute is attached, not whether it has a limit, so false with
    // kSuccess means unlimited.
    hSetStatus(status, a ? HStatus::kSuccess : HStatus::kInvalidParameter);
    return a && a->hasMin;
}

bool HFnUnitAttribute::hasMax(HStatus* status) const
{
    auto a = attr();
    hSetStatus(status, a ? HStatus::kSuccess : HStatus::kInvalidParameter);
    return a && a->hasMax;
}

HStatus HFnUnitAttribute::getMin(double& value) const
{
    auto a = attr();
    // A limit that is not set is a failure, and value keeps what it held. Call hasMin first to
    // tell this from a detached function set.
    if (!a || !a->hasMin) {
        return HStatus::kInvalidParameter;
    }
    value = a->minValue;
    return HStatus::kSuccess;
}

HStatus HFnUnitAttribute::getMax(double& value) const
{
    auto a = attr();
    if (!a || !a->hasMax) {
        return HStatus::kInvalidParameter;
    }
    value = a->maxValue;
    return HStatus::kSuccess;
}

HStatus HFnUnitAttribute::setMin(double value)
{
    auto a = attr();
    if (!a) {
        return HStatus::kInvalidParameter;
    }
    // Giving a value also switches the limit on. It is not compared with the maximum or the
    // default, so keeping them in order is up to the caller.
    a->hasMin = true;
    a->minValue = value;
    return HStatus::kSuccess;
}

HStatus HFnUnitAttribute::setMax(double value)
{
    auto a = attr();
    if (!a) {
        return HStatus::kInvalidParameter;
    }
    a->hasMax = true;
    a->maxValue = value;
    return HStatus::kSuccess;
}
