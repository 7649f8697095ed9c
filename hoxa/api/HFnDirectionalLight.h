#pragma once

#include "api/HFnNonExtendedLight.h"
#include "api/HColor.h"

// Function set of directional lights.
class HFnDirectionalLight : public HFnNonExtendedLight
{
public:
    HFnDirectionalLight() = default;
    explicit HFnDirectionalLight(const HObject& object, HStatus* status = nullptr);
    explicit HFnDirectionalLight(const HDagPath& path, HStatus* status = nullptr);

    HFn::Type type() const override;
    // Makes a light under a new transform (returned) or, with a parent,
    // under that transform (the light is returned); the set attaches to it.
    HObject create(bool uiVisible = true, HStatus* status = nullptr);
    HObject create(const HObject& parent, bool uiVisible = true, HStatus* status = nullptr);
};
