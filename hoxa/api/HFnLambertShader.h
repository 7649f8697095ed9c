#pragma once

#include "api/HFnDependencyNode.h"
#include "api/HColor.h"

// Function set of lambert shaders: colour, transparency, ambient colour,
// incandescence and diffuse coefficient, kept in the shader's plugs.
class HFnLambertShader : public HFnDependencyNode
{
public:
    HFnLambertShader() = default;
    explicit HFnLambertShader(const HObject& object, HStatus* status = nullptr);

    HFn::Type type() const override;
    // Makes a shader node and attaches to it.
    HObject create(bool uiVisible = true, HStatus* status = nullptr);
    HColor color(HStatus* status = nullptr) const;
    HStatus setColor(const HColor& color);
    HColor transparency(HStatus* status = nullptr) const;
    HStatus setTransparency(const HColor& color);
    HColor ambientColor(HStatus* status = nullptr) const;
    HStatus setAmbientColor(const HColor& color);
    HColor incandescence(HStatus* status = nullptr) const;
    HStatus setIncandescence(const HColor& color);
    float diffuseCoeff(HStatus* status = nullptr) const;
    HStatus setDiffuseCoeff(float value);
};
