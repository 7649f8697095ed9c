/*
 * Answers questions about a component object by casting the attached object to HostComponent on
 * each call; a failed cast gives kInvalidParameter.
 */
#include "api/HFnComponent.h"

#include "host/HostComponent.h"

HFnComponent::HFnComponent(const HObject& object, HStatus* status)
{
    hSetStatus(status, setObject(object));
}

HFn::Type HFnComponent::type() const
{
    return HFn::kComponent;
}

int HFnComponent::elementCount(HStatus* status) const
{
    auto c = std::dynamic_pointer_cast<hoxa::HostComponent>(mObject.impl());
    hSetStatus(status, c ? HStatus::kSuccess : HStatus::kInvalidParameter);
    if (!c) {
        return 0;
    }
    // A complete component is counted by completeCount and not by its element list.
    return c->complete ? c->completeCount : static_cast<int>(c->elements.size());
}

bool HFnComponent::isEmpty(HStatus* status) const
{
    // Also true on failure, since the count is then 0; check the status.
    return elementCount(status) == 0;
}

bool HFnComponent::isComplete(HStatus* status) const
{
    auto c = std::dynamic_pointer_cast<hoxa::HostComponent>(mObject.impl());
    hSetStatus(status, c ? HStatus::kSuccess : HStatus::kInvalidParameter);
    return c && c->complete;
}

HFn::Type HFnComponent::componentType(HStatus* status) const
{
    auto c = std::dynamic_pointer_cast<hoxa::HostComponent>(mObject.impl());
    hSetStatus(status, c ? HStatus::kSuccess : HStatus::kInvalidParameter);
    // The component's own code, where type() gives just the general kComponent.
    return c ? static_cast<HFn::Type>(c->code) : HFn::kInvalid;
}
