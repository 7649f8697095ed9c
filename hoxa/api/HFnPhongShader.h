#pragma once

#include "api/HFnReflectShader.h"
#include "api/HColor.h"

// Function set of phong shaders: the reflective values plus the cosine power.
class HFnPhongShader : public HFnReflectShader
{
public:
    HFnPhongShader() = default;
    explicit HFnPhongShader(const HObject& object, HStatus* status = nullptr);

    HFn::Type type() const override;
    // Makes a shader node and attaches to it.
    HObject create(bool uiVisible = true, HStatus* status = nullptr);
    float cosPower(HStatus* status = nullptr) const;
    HStatus setCosPower(float value);
};
