#include "api/HFnNurbsCurveData.h"

#include "host/HostData.h"

HFnNurbsCurveData::HFnNurbsCurveData(const HObject& object, HStatus* status)
{
    hSetStatus(status, setObject(object));
}

HFn::Type HFnNurbsCurveData::type() const
{
    return HFn::kNurbsCurveData;
}

HObject HFnNurbsCurveData::create(HStatus* status)
{
    mObject = HObject(std::make_shared<hoxa::HostData>(HFn::kNurbsCurveData, hoxa::HostValue()));
    hSetStatus(status, HStatus::kSuccess);
    return mObject;
}
