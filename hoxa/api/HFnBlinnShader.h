#pragma once

#include "api/HFnReflectShader.h"
#include "api/HColor.h"

// Function set of blinn shaders: the reflective values plus eccentricity
// and specular roll-off.
class HFnBlinnShader : public HFnReflectShader
{
public:
    HFnBlinnShader() = default;
    explicit HFnBlinnShader(const HObject& object, HStatus* status = nullptr);

    HFn::Type type() const override;
    // Makes a shader node and attaches to it.
    HObject create(bool uiVisible = true, HStatus* status = nullptr);
    float eccentricity(HStatus* status = nullptr) const;
    HStatus setEccentricity(float value);
    float specularRollOff(HStatus* status = nullptr) const;
    HStatus setSpecularRollOff(float value);
};
