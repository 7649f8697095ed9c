/*
 * Wraps a list of doubles in a data object and gives access to it. Reads and writes go through
 * doubleArrayData, so an object of another kind yields kInvalidParameter and an empty or zero
 * result.
 */
#include "api/HFnDoubleArrayData.h"

#include "api/HFnData.h"
#include "host/HostData.h"

namespace {

std::shared_ptr<hoxa::HostData> doubleArrayData(const HObject& o)
{
    auto d = std::dynamic_pointer_cast<hoxa::HostData>(o.impl());
    // Being numeric is not enough: the value must also carry the kDoubleArray tag. A null handle
    // gives null too.
    return (d && d->value.kind() == hoxa::HostValue::Kind::Numbers && d->value.dataType() == HFnData::kDoubleArray)
               ? d
               : nullptr;
}

} // namespace

HFnDoubleArrayData::HFnDoubleArrayData(const HObject& object, HStatus* status)
{
    hSetStatus(status, setObject(object));
}

HFn::Type HFnDoubleArrayData::type() const
{
    return HFn::kDoubleArrayData;
}

HObject HFnDoubleArrayData::create(const HDoubleArray& values, HStatus* status)
{
    // The set attaches to the new object, so array, length and set work on it straight away.
    mObject = HObject(std::make_shared<hoxa::HostData>(
        HFn::kDoubleArrayData, hoxa::HostValue::ofNumbers(values.items(), HFnData::kDoubleArray)));
    hSetStatus(status, HStatus::kSuccess);
    return mObject;
}

HDoubleArray HFnDoubleArrayData::array(HStatus* status) const
{
    HDoubleArray result;
    auto d = doubleArrayData(mObject);
    hSetStatus(status, d ? HStatus::kSuccess : HStatus::kInvalidParameter);
    if (d) {
        result.items() = d->value.numbers();
    }
    return result;
}

unsigned int HFnDoubleArrayData::length(HStatus* status) const
{
    auto d = doubleArrayData(mObject);
    hSetStatus(status, d ? HStatus::kSuccess : HStatus::kInvalidParameter);
    return d ? static_cast<unsigned int>(d->value.numbers().size()) : 0;
}

HStatus HFnDoubleArrayData::set(const HDoubleArray& values)
{
    auto d = doubleArrayData(mObject);
    if (!d) {
        return HStatus::kInvalidParameter;
    }
    // Replaces the whole list within the attached object, so the new length may differ.
    d->value.editNumbers() = values.items();
    return HStatus::kSuccess;
}
