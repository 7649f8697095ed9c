/*
 * Holds the one object a function set is attached to; the virtual type() decides which objects
 * setObject accepts.
 */
#include "api/HFnBase.h"

#include "host/HostObject.h"

HFnBase::~HFnBase() = default;

HFn::Type HFnBase::type() const
{
    return HFn::kBase;
}

HObject HFnBase::object(HStatus* status) const
{
    hSetStatus(status, mObject.isNull() ? HStatus::kInvalidParameter : HStatus::kSuccess);
    return mObject;
}

HStatus HFnBase::setObject(const HObject& object)
{
    // The null test comes first because impl() is dereferenced last.
    if (object.isNull() || !object.hasFn(type()) || !object.impl()->isAlive()) {
        mObject = HObject();
        return HStatus::kInvalidParameter;
    }
    mObject = object;
    return HStatus::kSuccess;
}

bool HFnBase::hasObj(HFn::Type t) const
{
    return !mObject.isNull() && mObject.hasFn(t);
}
