/*
 * Attaches to a light by object or by path and reports its own type; decay rate access is
 * inherited from the base class.
 */
#include "api/HFnNonExtendedLight.h"

#include "api/HPlugValues.h"

HFnNonExtendedLight::HFnNonExtendedLight(const HObject& object, HStatus* status)
{
    hSetStatus(status, setObject(object));
}

HFnNonExtendedLight::HFnNonExtendedLight(const HDagPath& path, HStatus* status)
{
    hSetStatus(status, setObject(path));
}

HFn::Type HFnNonExtendedLight::type() const
{
    return HFn::kNonExtendedLight;
}
