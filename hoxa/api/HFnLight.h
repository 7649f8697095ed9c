#pragma once

#include "api/HFnDagNode.h"
#include "api/HColor.h"

// Function set of lights: colour and intensity, kept in the light's plugs.
class HFnLight : public HFnDagNode
{
public:
    HFnLight() = default;
    explicit HFnLight(const HObject& object, HStatus* status = nullptr);
    explicit HFnLight(const HDagPath& path, HStatus* status = nullptr);

    HFn::Type type() const override;
    HColor color(HStatus* status = nullptr) const;
    HStatus setColor(const HColor& color);
    float intensity(HStatus* status = nullptr) const;
    HStatus setIntensity(float value);
};
