/*
 * Creates lambert shader nodes and gives typed access to their settings. Each getter and setter
 * passes a plug name to the shared colour or number helpers, so the values live on the node and
 * the helper's status is what the caller sees. No value ranges are checked here.
 */
#include "api/HFnLambertShader.h"

#include "api/HPlugValues.h"

HFnLambertShader::HFnLambertShader(const HObject& object, HStatus* status)
{
    hSetStatus(status, setObject(object));
}

HFn::Type HFnLambertShader::type() const
{
    return HFn::kLambert;
}

HObject HFnLambertShader::create(bool, HStatus* status)
{
    HStatus s;
    HFnDependencyNode node;
    // A separate function set makes the node, so this one keeps its current attachment if creation
    // fails.
    HObject made = node.create(HString("lambert"), &s);
    if (s) {
        s = setObject(made);
    }
    hSetStatus(status, s);
    // The node is returned once it has been both made and attached; otherwise the caller gets a
    // null object.
    return s ? made : HObject();
}

HColor HFnLambertShader::color(HStatus* status) const
{
    return hReadColor(*this, "color", status);
}

HStatus HFnLambertShader::setColor(const HColor& color)
{
    return hWriteColor(*this, "color", color);
}

HColor HFnLambertShader::transparency(HStatus* status) const
{
    return hReadColor(*this, "transparency", status);
}

HStatus HFnLambertShader::setTransparency(const HColor& color)
{
    return hWriteColor(*this, "transparency", color);
}

HColor HFnLambertShader::ambientColor(HStatus* status) const
{
    return hReadColor(*this, "ambientColor", status);
}

HStatus HFnLambertShader::setAmbientColor(const HColor& color)
{
    return hWriteColor(*this, "ambientColor", color);
}

HColor HFnLambertShader::incandescence(HStatus* status) const
{
    return hReadColor(*this, "incandescence", status);
}

HStatus HFnLambertShader::setIncandescence(const HColor& color)
{
    return hWriteColor(*this, "incandescence", color);
}

float HFnLambertShader::diffuseCoeff(HStatus* status) const
{
    return static_cast<float>(hReadNumber(*this, "diffuse", status));
}

HStatus HFnLambertShader::setDiffuseCoeff(float value)
{
    return hWriteNumber(*this, "diffuse", value);
}
