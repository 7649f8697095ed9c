/*
 * Creates spot lights and reads or writes their cone, penumbra and drop-off as numeric plugs of
 * the attached light. Values pass through without unit conversion, so the angles stay in radians
 * both ways.
 */
#include "api/HFnSpotLight.h"

#include "api/HPlugValues.h"

HFnSpotLight::HFnSpotLight(const HObject& object, HStatus* status)
{
    hSetStatus(status, setObject(object));
}

HFnSpotLight::HFnSpotLight(const HDagPath& path, HStatus* status)
{
    hSetStatus(status, setObject(path));
}

HFn::Type HFnSpotLight::type() const
{
    return HFn::kSpotLight;
}

HObject HFnSpotLight::create(bool uiVisible, HStatus* status)
{
    return create(HObject::kNullObj, uiVisible, status);
}

HObject HFnSpotLight::create(const HObject& parent, bool, HStatus* status)
{
    HStatus s;
    HFnDagNode dag;
    HObject made = dag.create(HString("spotLight"), parent, &s);
    if (s) {
        // With no parent, made is the new transform and its first child is the light, so the set
        // attaches to the child while the caller gets the transform. With a parent, made is the
        // light itself and serves for both.
        s = setObject(parent.isNull() ? HFnDagNode(made).child(0) : made);
    }
    hSetStatus(status, s);
    return s ? made : HObject();
}

double HFnSpotLight::coneAngle(HStatus* status) const
{
    return hReadNumber(*this, "coneAngle", status);
}

HStatus HFnSpotLight::setConeAngle(double value)
{
    return hWriteNumber(*this, "coneAngle", value);
}

double HFnSpotLight::penumbraAngle(HStatus* status) const
{
    return hReadNumber(*this, "penumbraAngle", status);
}

HStatus HFnSpotLight::setPenumbraAngle(double value)
{
    return hWriteNumber(*this, "penumbraAngle", value);
}

double HFnSpotLight::dropOff(HStatus* status) const
{
    return hReadNumber(*this, "dropoff", status);
}

HStatus HFnSpotLight::setDropOff(double value)
{
    return hWriteNumber(*this, "dropoff", value);
}
