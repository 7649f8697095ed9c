/*
 * Wraps a host data block holding a list of texts. The accessors go through stringArrayData, which
 * yields the block only if it has the right kind, so a wrong or null object ends in
 * kInvalidParameter.
 */
#include "api/HFnStringArrayData.h"

#include "host/HostData.h"

namespace {

// The cast gives null for an impl of another class or for none; the kind test then turns away host
// data holding some other value.
std::shared_ptr<hoxa::HostData> stringArrayData(const HObject& o)
{
    auto d = std::dynamic_pointer_cast<hoxa::HostData>(o.impl());
    return (d && d->value.kind() == hoxa::HostValue::Kind::TextArray) ? d : nullptr;
}

std::vector<std::string> toTexts(const HStringArray& a)
{
    std::vector<std::string> r;
    for (const auto& s : a.items()) {
        r.push_back(s.str());
    }
    return r;
}

} // namespace

HFnStringArrayData::HFnStringArrayData(const HObject& object, HStatus* status)
{
    hSetStatus(status, setObject(object));
}

HFn::Type HFnStringArrayData::type() const
{
    return HFn::kStringArrayData;
}

HObject HFnStringArrayData::create(const HStringArray& texts, HStatus* status)
{
    // A fresh block replaces the one this set was attached to; the earlier block is not modified.
    mObject =
        HObject(std::make_shared<hoxa::HostData>(HFn::kStringArrayData, hoxa::HostValue::ofTexts(toTexts(texts))));
    hSetStatus(status, HStatus::kSuccess);
    return mObject;
}

HStringArray HFnStringArrayData::array(HStatus* status) const
{
    HStringArray result;
    auto d = stringArrayData(mObject);
    hSetStatus(status, d ? HStatus::kSuccess : HStatus::kInvalidParameter);
    if (d) {
        for (const auto& t : d->value.texts()) {
            result.append(HString(t));
        }
    }
    return result;
}

unsigned int HFnStringArrayData::length(HStatus* status) const
{
    auto d = stringArrayData(mObject);
    hSetStatus(status, d ? HStatus::kSuccess : HStatus::kInvalidParameter);
    // A count of 0 can mean an empty list or a wrong object; status separates them.
    return d ? static_cast<unsigned int>(d->value.texts().size()) : 0;
}

HStatus HFnStringArrayData::set(const HStringArray& texts)
{
    auto d = stringArrayData(mObject);
    if (!d) {
        return HStatus::kInvalidParameter;
    }
    // Replaces the value inside the shared block, so other handles to the same block see the new
    // texts.
    d->value = hoxa::HostValue::ofTexts(toTexts(texts));
    return HStatus::kSuccess;
}
