/*
 * Makes message attributes by handing the Message kind, as an int, to make; nothing is stored on
 * the attribute afterwards, unlike numeric ones.
 */
#include "api/HFnMessageAttribute.h"

#include "host/HostAttribute.h"

HFnMessageAttribute::HFnMessageAttribute(const HObject& object, HStatus* status)
{
    hSetStatus(status, setObject(object));
}

HFn::Type HFnMessageAttribute::type() const
{
    return HFn::kMessageAttribute;
}

HObject HFnMessageAttribute::create(const HString& longName, const HString& shortName, HStatus* status)
{
    return make(static_cast<int>(hoxa::HostAttribute::Kind::Message), longName, shortName, status);
}
