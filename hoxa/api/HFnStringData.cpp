/*
 * Wraps a host data block holding one text. create makes a block and attaches to it, and string
 * and set then reach it through stringData.
 */
#include "api/HFnStringData.h"

#include "host/HostData.h"

namespace {

// Checks the class of the block but not the kind of its value, which is why string() tests for
// Text itself.
std::shared_ptr<hoxa::HostData> stringData(const HObject& o)
{
    return std::dynamic_pointer_cast<hoxa::HostData>(o.impl());
}

} // namespace

HFnStringData::HFnStringData(const HObject& object, HStatus* status)
{
    hSetStatus(status, setObject(object));
}

HFn::Type HFnStringData::type() const
{
    return HFn::kStringData;
}

HObject HFnStringData::create(const HString& text, HStatus* status)
{
    mObject = HObject(std::make_shared<hoxa::HostData>(HFn::kStringData, hoxa::HostValue::ofText(text.str())));
    hSetStatus(status, HStatus::kSuccess);
    return mObject;
}

HString HFnStringData::string(HStatus* status) const
{
    auto d = stringData(mObject);
    if (!d || d->value.kind() != hoxa::HostValue::Kind::Text) {
        hSetStatus(status, HStatus::kInvalidParameter);
        // An empty result may also be a valid stored text, so callers need status to detect
        // failure.
        return HString();
    }
    hSetStatus(status, HStatus::kSuccess);
    return HString(d->value.text());
}

HStatus HFnStringData::set(const HString& text)
{
    auto d = stringData(mObject);
    if (!d) {
        return HStatus::kInvalidParameter;
    }
    d->value = hoxa::HostValue::ofText(text.str());
    return HStatus::kSuccess;
}
