/*
 * Gives access to a light's decay rate through its "decayRate" plug, read and written as a number;
 * the constructors report the status of setObject.
 */
#include "api/HFnNonAmbientLight.h"

#include "api/HPlugValues.h"

HFnNonAmbientLight::HFnNonAmbientLight(const HObject& object, HStatus* status)
{
    hSetStatus(status, setObject(object));
}

HFnNonAmbientLight::HFnNonAmbientLight(const HDagPath& path, HStatus* status)
{
    hSetStatus(status, setObject(path));
}

HFn::Type HFnNonAmbientLight::type() const
{
    return HFn::kNonAmbientLight;
}

short HFnNonAmbientLight::decayRate(HStatus* status) const
{
    return static_cast<short>(hReadNumber(*this, "decayRate", status));
}

HStatus HFnNonAmbientLight::setDecayRate(short value)
{
    // The range is checked before the plug is touched: 3 is written, while 4 or -1 returns
    // kInvalidParameter.
    return value >= 0 && value <= 3 ? hWriteNumber(*this, "decayRate", value) : HStatus(HStatus::kInvalidParameter);
}
