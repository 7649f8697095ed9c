/*
 * Wraps integer arrays in host data objects, whose values are stored as doubles tagged with the
 * kIntArray data type. create() makes a new object and holds it in mObject; the other array
 * methods check that object through intArrayData() before using it.
 */
#include "api/HFnIntArrayData.h"

#include "api/HFnData.h"
#include "host/HostData.h"

namespace {

std::shared_ptr<hoxa::HostData> intArrayData(const HObject& o)
{
    auto d = std::dynamic_pointer_cast<hoxa::HostData>(o.impl());
    // The tag is tested as well as the kind, because number lists of other data types share the
    // Numbers kind.
    return (d && d->value.kind() == hoxa::HostValue::Kind::Numbers && d->value.dataType() == HFnData::kIntArray) ? d
                                                                                                             : nullptr;
}

std::vector<double> toNumbers(const HIntArray& a)
{
    return std::vector<double>(a.items().begin(), a.items().end());
}

} // namespace

HFnIntArrayData::HFnIntArrayData(const HObject& object, HStatus* status)
{
    hSetStatus(status, setObject(object));
}

HFn::Type HFnIntArrayData::type() const
{
    return HFn::kIntArrayData;
}

HObject HFnIntArrayData::create(const HIntArray& values, HStatus* status)
{
    mObject = HObject(std::make_shared<hoxa::HostData>(
        HFn::kIntArrayData, hoxa::HostValue::ofNumbers(toNumbers(values), HFnData::kIntArray)));
    hSetStatus(status, HStatus::kSuccess);
    return mObject;
}

HIntArray HFnIntArrayData::array(HStatus* status) const
{
    HIntArray result;
    auto d = intArrayData(mObject);
    hSetStatus(status, d ? HStatus::kSuccess : HStatus::kInvalidParameter);
    if (d) {
        for (double v : d->value.numbers()) {
            // A double holds every 32-bit integer exactly, so values stored by toNumbers() come
            // back unchanged.
            result.append(static_cast<int>(v));
        }
    }
    return result;
}

unsigned int HFnIntArrayData::length(HStatus* status) const
{
    auto d = intArrayData(mObject);
    hSetStatus(status, d ? HStatus::kSuccess : HStatus::kInvalidParameter);
    // An empty array also has length 0, but with kSuccess.
    return d ? static_cast<unsigned int>(d->value.numbers().size()) : 0;
}

HStatus HFnIntArrayData::set(const HIntArray& values)
{
    auto d = intArrayData(mObject);
    if (!d) {
        return HStatus::kInvalidParameter;
    }
    // Replaces the numbers inside the held object, whereas create() points mObject at a new one.
    d->value.editNumbers() = toNumbers(values);
    return HStatus::kSuccess;
}
