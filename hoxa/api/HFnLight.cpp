/*
 * Gives typed access to a light's colour and intensity by handing plug names to the shared read
 * and write helpers, which also supply the status.
 */
#include "api/HFnLight.h"

#include "api/HPlugValues.h"

HFnLight::HFnLight(const HObject& object, HStatus* status)
{
    hSetStatus(status, setObject(object));
}

HFnLight::HFnLight(const HDagPath& path, HStatus* status)
{
    hSetStatus(status, setObject(path));
}

HFn::Type HFnLight::type() const
{
    return HFn::kLight;
}

HColor HFnLight::color(HStatus* status) const
{
    return hReadColor(*this, "color", status);
}

HStatus HFnLight::setColor(const HColor& color)
{
    return hWriteColor(*this, "color", color);
}

float HFnLight::intensity(HStatus* status) const
{
    return static_cast<float>(hReadNumber(*this, "intensity", status));
}

HStatus HFnLight::setIntensity(float value)
{
    // No limit is applied here, so negative intensities are passed on too.
    return hWriteNumber(*this, "intensity", value);
}
