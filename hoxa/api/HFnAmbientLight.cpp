/*
 * Attaches to an ambient light, or makes one through HFnDagNode, and reads and writes its shade by
 * attribute name.
 */
#include "api/HFnAmbientLight.h"

#include "api/HPlugValues.h"

HFnAmbientLight::HFnAmbientLight(const HObject& object, HStatus* status)
{
    hSetStatus(status, setObject(object));
}

HFnAmbientLight::HFnAmbientLight(const HDagPath& path, HStatus* status)
{
    hSetStatus(status, setObject(path));
}

HFn::Type HFnAmbientLight::type() const
{
    return HFn::kAmbientLight;
}

HObject HFnAmbientLight::create(bool uiVisible, HStatus* status)
{
    return create(HObject::kNullObj, uiVisible, status);
}

HObject HFnAmbientLight::create(const HObject& parent, bool, HStatus* status)
{
    HStatus s;
    HFnDagNode dag;
    HObject made = dag.create(HString("ambientLight"), parent, &s);
    if (s) {
        // Without a parent, the new transform came back, so the light is its first child. The set
        // attaches to the light in both cases, while the caller gets made, be it the transform or
        // the light.
        s = setObject(parent.isNull() ? HFnDagNode(made).child(0) : made);
    }
    hSetStatus(status, s);
    return s ? made : HObject();
}

float HFnAmbientLight::ambientShade(HStatus* status) const
{
    return static_cast<float>(hReadNumber(*this, "ambientShade", status));
}

HStatus HFnAmbientLight::setAmbientShade(float value)
{
    return hWriteNumber(*this, "ambientShade", value);
}
