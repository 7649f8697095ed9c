/*
 * Reads and writes two numbers of a blinn node by attribute name, keeping no copy in the function
 * set.
 */
#include "api/HFnBlinnShader.h"

#include "api/HPlugValues.h"

HFnBlinnShader::HFnBlinnShader(const HObject& object, HStatus* status)
{
    hSetStatus(status, setObject(object));
}

HFn::Type HFnBlinnShader::type() const
{
    return HFn::kBlinn;
}

// The bool is ignored. A separate HFnDependencyNode makes the node and this set then attaches to
// it; the result is null when either step fails.
HObject HFnBlinnShader::create(bool, HStatus* status)
{
    HStatus s;
    HFnDependencyNode node;
    HObject made = node.create(HString("blinn"), &s);
    if (s) {
        s = setObject(made);
    }
    hSetStatus(status, s);
    return s ? made : HObject();
}

float HFnBlinnShader::eccentricity(HStatus* status) const
{
    return static_cast<float>(hReadNumber(*this, "eccentricity", status));
}

HStatus HFnBlinnShader::setEccentricity(float value)
{
    return hWriteNumber(*this, "eccentricity", value);
}

float HFnBlinnShader::specularRollOff(HStatus* status) const
{
    return static_cast<float>(hReadNumber(*this, "specularRollOff", status));
}

HStatus HFnBlinnShader::setSpecularRollOff(float value)
{
    return hWriteNumber(*this, "specularRollOff", value);
}
