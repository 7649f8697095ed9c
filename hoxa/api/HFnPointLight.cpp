/*
 * Makes and attaches to point lights; both create forms end in the one that takes a parent.
 */
#include "api/HFnPointLight.h"

#include "api/HPlugValues.h"

HFnPointLight::HFnPointLight(const HObject& object, HStatus* status)
{
    hSetStatus(status, setObject(object));
}

HFnPointLight::HFnPointLight(const HDagPath& path, HStatus* status)
{
    hSetStatus(status, setObject(path));
}

HFn::Type HFnPointLight::type() const
{
    return HFn::kPointLight;
}

HObject HFnPointLight::create(bool uiVisible, HStatus* status)
{
    return create(HObject::kNullObj, uiVisible, status);
}

HObject HFnPointLight::create(const HObject& parent, bool, HStatus* status)
{
    HStatus s;
    HFnDagNode dag;
    HObject made = dag.create(HString("pointLight"), parent, &s);
    if (s) {
        // Without a parent the made node is the transform, so the set attaches to its first child
        // but returns the transform.
        s = setObject(parent.isNull() ? HFnDagNode(made).child(0) : made);
    }
    hSetStatus(status, s);
    return s ? made : HObject();
}
