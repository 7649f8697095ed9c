/*
 * Builds area lights through the general node creation of HFnDagNode, then attaches this set to
 * the light itself, whichever object is returned.
 */
#include "api/HFnAreaLight.h"

#include "api/HPlugValues.h"

HFnAreaLight::HFnAreaLight(const HObject& object, HStatus* status)
{
    hSetStatus(status, setObject(object));
}

HFnAreaLight::HFnAreaLight(const HDagPath& path, HStatus* status)
{
    hSetStatus(status, setObject(path));
}

HFn::Type HFnAreaLight::type() const
{
    return HFn::kAreaLight;
}

HObject HFnAreaLight::create(bool uiVisible, HStatus* status)
{
    return create(HObject::kNullObj, uiVisible, status);
}

HObject HFnAreaLight::create(const HObject& parent, bool, HStatus* status)
{
    HStatus s;
    HFnDagNode dag;
    HObject made = dag.create(HString("areaLight"), parent, &s);
    if (s) {
        // Without a parent, made is the new transform, so the light is its first child; otherwise
        // made is already the light.
        s = setObject(parent.isNull() ? HFnDagNode(made).child(0) : made);
    }
    hSetStatus(status, s);
    return s ? made : HObject();
}
