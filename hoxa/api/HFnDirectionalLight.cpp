/*
 * Attaches to directional lights and makes new ones through HFnDagNode, leaving the set on the
 * light itself whichever object create returns.
 */
#include "api/HFnDirectionalLight.h"

#include "api/HPlugValues.h"

HFnDirectionalLight::HFnDirectionalLight(const HObject& object, HStatus* status)
{
    hSetStatus(status, setObject(object));
}

HFnDirectionalLight::HFnDirectionalLight(const HDagPath& path, HStatus* status)
{
    hSetStatus(status, setObject(path));
}

HFn::Type HFnDirectionalLight::type() const
{
    return HFn::kDirectionalLight;
}

HObject HFnDirectionalLight::create(bool uiVisible, HStatus* status)
{
    return create(HObject::kNullObj, uiVisible, status);
}

HObject HFnDirectionalLight::create(const HObject& parent, bool, HStatus* status)
{
    HStatus s;
    HFnDagNode dag;
    HObject made = dag.create(HString("directionalLight"), parent, &s);
    if (s) {
        // Without a parent, made is the new transform and the light is its child 0; with one, made
        // is the light.
        s = setObject(parent.isNull() ? HFnDagNode(made).child(0) : made);
    }
    hSetStatus(status, s);
    return s ? made : HObject();
}
