#pragma once

#include "api/HFnLambertShader.h"
#include "api/HColor.h"

// Function set of reflective shaders: the lambert values plus specular
// colour, reflectivity and reflected colour.
class HFnReflectShader : public HFnLambertShader
{
public:
    HFnReflectShader() = default;
    explicit HFnReflectShader(const HObject& object, HStatus* status = nullptr);

    HFn::Type type() const override;
    HColor specularColor(HStatus* status = nullptr) const;
    HStatus setSpecularColor(const HColor& color);
    float reflectivity(HStatus* status = nullptr) const;
    HStatus setReflectivity(float value);
    HColor reflectedColor(HStatus* status = nullptr) const;
    HStatus setReflectedColor(const HColor& color);
};
