#pragma once

#include "api/HFnNonExtendedLight.h"
#include "api/HColor.h"

// Function set of spot lights: cone and penumbra angles (radians) and
// drop-off.
class HFnSpotLight : public HFnNonExtendedLight
{
public:
    HFnSpotLight() = default;
    explicit HFnSpotLight(const HObject& object, HStatus* status = nullptr);
    explicit HFnSpotLight(const HDagPath& path, HStatus* status = nullptr);

    HFn::Type type() const override;
    // Makes a light under a new transform (returned) or, with a parent,
    // under that transform (the light is returned); the set attaches to it.
    HObject create(bool uiVisible = true, HStatus* status = nullptr);
    HObject create(const HObject& parent, bool uiVisible = true, HStatus* status = nullptr);
    double coneAngle(HStatus* status = nullptr) const;
    HStatus setConeAngle(double value);
    double penumbraAngle(HStatus* status = nullptr) const;
    HStatus setPenumbraAngle(double value);
    double dropOff(HStatus* status = nullptr) const;
    HStatus setDropOff(double value);
};
