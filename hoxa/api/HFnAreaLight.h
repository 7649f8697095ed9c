#pragma once

#include "api/HFnNonExtendedLight.h"
#include "api/HColor.h"

// Function set of area lights.
class HFnAreaLight : public HFnNonExtendedLight
{
public:
    HFnAreaLight() = default;
    explicit HFnAreaLight(const HObject& object, HStatus* status = nullptr);
    explicit HFnAreaLight(const HDagPath& path, HStatus* status = nullptr);

    HFn::Type type() const override;
    // Makes a light under a new transform (returned) or, with a parent,
    // under that transform (the light is returned); the set attaches to it.
    HObject create(bool uiVisible = true, HStatus* status = nullptr);
    HObject create(const HObject& parent, bool uiVisible = true, HStatus* status = nullptr);
};
