#pragma once

#include "api/HFnLight.h"
#include "api/HColor.h"

// Function set of ambient lights.
class HFnAmbientLight : public HFnLight
{
public:
    HFnAmbientLight() = default;
    explicit HFnAmbientLight(const HObject& object, HStatus* status = nullptr);
    explicit HFnAmbientLight(const HDagPath& path, HStatus* status = nullptr);

    HFn::Type type() const override;
    // Makes a light under a new transform (returned) or, with a parent,
    // under that transform (the light is returned); the set attaches to it.
    HObject create(bool uiVisible = true, HStatus* status = nullptr);
    HObject create(const HObject& parent, bool uiVisible = true, HStatus* status = nullptr);
    float ambientShade(HStatus* status = nullptr) const;
    HStatus setAmbientShade(float value);
};
