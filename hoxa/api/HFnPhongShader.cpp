/*
 * Keeps no shader value of its own: the cosine power goes through the number helpers to the
 * attached node.
 */
#include "api/HFnPhongShader.h"

#include "api/HPlugValues.h"

HFnPhongShader::HFnPhongShader(const HObject& object, HStatus* status)
{
    hSetStatus(status, setObject(object));
}

HFn::Type HFnPhongShader::type() const
{
    return HFn::kPhong;
}

HObject HFnPhongShader::create(bool, HStatus* status)
{
    HStatus s;
    HFnDependencyNode node;
    HObject made = node.create(HString("phong"), &s);
    if (s) {
        s = setObject(made);
    }
    // The status covers both making and attaching, so a caller gets the object only when both
    // succeeded.
    hSetStatus(status, s);
    return s ? made : HObject();
}

float HFnPhongShader::cosPower(HStatus* status) const
{
    return static_cast<float>(hReadNumber(*this, "cosinePower", status));
}

HStatus HFnPhongShader::setCosPower(float value)
{
    return hWriteNumber(*this, "cosinePower", value);
}
