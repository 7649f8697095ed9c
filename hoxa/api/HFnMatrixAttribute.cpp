/*
 * Makes matrix attributes by calling the shared make() with the matrix kind, then marks the data
 * type on the host attribute if attr() finds one.
 */
#include "api/HFnMatrixAttribute.h"

#include "host/HostAttribute.h"

HFnMatrixAttribute::HFnMatrixAttribute(const HObject& object, HStatus* status)
{
    hSetStatus(status, setObject(object));
}

HFn::Type HFnMatrixAttribute::type() const
{
    return HFn::kMatrixAttribute;
}

HObject HFnMatrixAttribute::create(const HString& longName, const HString& shortName, Type, HStatus* status)
{
    HObject o = make(static_cast<int>(hoxa::HostAttribute::Kind::Matrix), longName, shortName, status);
    if (auto a = attr()) {
        a->dataType = 5;
    }
    return o;
}
