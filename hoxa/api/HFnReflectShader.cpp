/*
 * Names the three reflective attributes and leaves reading and writing to the shared colour and
 * number helpers, so the values stay with the attached node and a status comes straight from the
 * helper.
 */
#include "api/HFnReflectShader.h"

#include "api/HPlugValues.h"

HFnReflectShader::HFnReflectShader(const HObject& object, HStatus* status)
{
    hSetStatus(status, setObject(object));
}

HFn::Type HFnReflectShader::type() const
{
    return HFn::kReflect;
}

HColor HFnReflectShader::specularColor(HStatus* status) const
{
    return hReadColor(*this, "specularColor", status);
}

HStatus HFnReflectShader::setSpecularColor(const HColor& color)
{
    return hWriteColor(*this, "specularColor", color);
}

float HFnReflectShader::reflectivity(HStatus* status) const
{
    // Narrowed to float, so a value stored more finely loses digits on reading.
    return static_cast<float>(hReadNumber(*this, "reflectivity", status));
}

HStatus HFnReflectShader::setReflectivity(float value)
{
    return hWriteNumber(*this, "reflectivity", value);
}

HColor HFnReflectShader::reflectedColor(HStatus* status) const
{
    return hReadColor(*this, "reflectedColor", status);
}

HStatus HFnReflectShader::setReflectedColor(const HColor& color)
{
    return hWriteColor(*this, "reflectedColor", color);
}
