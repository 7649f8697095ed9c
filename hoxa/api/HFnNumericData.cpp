#include "api/HFnNumericData.h"

#include "host/HostData.h"

namespace {

std::shared_ptr<hoxa::HostData> numericData(const HObject& o)
{
    return std::dynamic_pointer_cast<hoxa::HostData>(o.impl());
}

} // namespace

HFnNumericData::HFnNumericData(const HObject& object, HStatus* status)
{
    hSetStatus(status, setObject(object));
}

HFn::Type HFnNumericData::type() const
{
    return HFn::kNumericData;
}

unsigned int HFnNumericData::valueCount(Type type)
{
    switch (type) {
    case kInvalid:
    case kLast:
        return 0;
    case k2Short:
    case k2Long:
    case k2Float:
    case k2Double:
        return 2;
    case k3Short:
    case k3Long:
    case k3Float:
    case k3Double:
        return 3;
    case k4Double:
        return 4;
    default:
        return 1;
    }
}

HObject HFnNumericData::create(Type t, HStatus* status)
{
    unsigned int n = valueCount(t);
    if (n == 0) {
        hSetStatus(status, HStatus::kInvalidParameter);
        return HObject();
    }
    hoxa::HostValue v = hoxa::HostValue::ofNumbers(std::vector<double>(n, 0.0), 1);
    v.setNumberOnly(t);
    mObject = HObject(std::make_shared<hoxa::HostData>(HFn::kNumericData, v));
    hSetStatus(status, HStatus::kSuccess);
    return mObject;
}

HFnNumericData::Type HFnNumericData::numericType(HStatus* status) const
{
    auto d = numericData(mObject);
    hSetStatus(status, d ? HStatus::kSuccess : HStatus::kInvalidParameter);
    return d ? static_cast<Type>(static_cast<int>(d->value.number())) : kInvalid;
}

HStatus HFnNumericData::setData(double a, double b)
{
    auto d = numericData(mObject);
    if (!d || d->value.numbers().size() != 2) {
        return HStatus::kInvalidParameter;
    }
    d->value.editNumbers() = {a, b};
    return HStatus::kSuccess;
}

HStatus HFnNumericData::setData(double a, double b, double c)
{
    auto d = numericData(mObject);
    if (!d || d->value.numbers().size() != 3) {
        return HStatus::kInvalidParameter;
    }
    d->value.editNumbers() = {a, b, c};
    return HStatus::kSuccess;
}

HStatus HFnNumericData::getData(double& a, double& b) const
{
    auto d = numericData(mObject);
    if (!d || d->value.numbers().size() != 2) {
        return HStatus::kInvalidParameter;
    }
    a = d->value.numbers()[0];
    b = d->value.numbers()[1];
    return HStatus::kSuccess;
}

HStatus HFnNumericData::getData(double& a, double& b, double& c) const
{
    auto d = numericData(mObject);
    if (!d || d->value.numbers().size() != 3) {
        return HStatus::kInvalidParameter;
    }
    a = d->value.numbers()[0];
    b = d->value.numbers()[1];
    c = d->value.numbers()[2];
    return HStatus::kSuccess;
}
