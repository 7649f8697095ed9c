/*
 * Edits and reads a component that is in one of two states: a list of element indices, or complete
 * with just a count. The readers choose by the complete flag, and setCompleteData switches to the
 * second state.
 */
#include "api/HFnSingleIndexedComponent.h"

#include "host/HostComponent.h"
#include "host/HostTypeRegistry.h"

#include <memory>

namespace {

std::shared_ptr<hoxa::HostComponent> singleIndexedComponentComponent(const HObject& o)
{
    return std::dynamic_pointer_cast<hoxa::HostComponent>(o.impl());
}

// Elements a component may list.
constexpr size_t kSingleIndexedComponentMaxElements = 1u << 24;

} // namespace

HFnSingleIndexedComponent::HFnSingleIndexedComponent(const HObject& object, HStatus* status)
{
    hSetStatus(status, setObject(object));
}

HFn::Type HFnSingleIndexedComponent::type() const
{
    return HFn::kSingleIndexedComponent;
}

HObject HFnSingleIndexedComponent::create(HFn::Type componentType, HStatus* status)
{
    // Refused before mObject changes, so a wrong kind leaves the earlier component attached.
    if (!hoxa::HostTypeRegistry::instance().derivesFrom(componentType, HFn::kSingleIndexedComponent)) {
        hSetStatus(status, HStatus::kInvalidParameter);
        return HObject();
    }
    mObject = HObject(std::make_shared<hoxa::HostComponent>(componentType));
    hSetStatus(status, HStatus::kSuccess);
    return mObject;
}

HStatus HFnSingleIndexedComponent::addElement(int element)
{
    auto c = singleIndexedComponentComponent(mObject);
    if (!c || element < 0 || c->elements.size() >= kSingleIndexedComponentMaxElements) {
        return HStatus::kInvalidParameter;
    }
    // The index goes in slot 0, where the readers look, and slot 1 is filled with 0. Duplicates
    // are kept.
    c->elements.push_back({element, 0});
    return HStatus::kSuccess;
}

HStatus HFnSingleIndexedComponent::addElements(const HIntArray& elements)
{
    for (unsigned i = 0; i < elements.length(); ++i) {
        // Stops at the first refused element but keeps the earlier ones: 3, -1, 5 leaves 3 added.
        HStatus s = addElement(elements[i]);
        if (!s) {
            return s;
        }
    }
    return HStatus::kSuccess;
}

int HFnSingleIndexedComponent::element(int index, HStatus* status) const
{
    auto c = singleIndexedComponentComponent(mObject);
    bool ok =
        c && index >= 0 && (c->complete ? index < c->completeCount : static_cast<size_t>(index) < c->elements.size());
    hSetStatus(status, ok ? HStatus::kSuccess : HStatus::kInvalidParameter);
    if (!ok) {
        return -1;
    }
    // In a complete component of 8, position 5 is element 5. With the listed elements 4 and 9,
    // position 1 gives 9 and position 2 fails with -1.
    return c->complete ? index : c->elements[static_cast<size_t>(index)][0];
}

HStatus HFnSingleIndexedComponent::getElements(HIntArray& elements) const
{
    auto c = singleIndexedComponentComponent(mObject);
    if (!c) {
        return HStatus::kInvalidParameter;
    }
    elements.clear();
    if (c->complete) {
        for (int i = 0; i < c->completeCount; ++i) {
            elements.append(i);
        }
    } else {
        for (const auto& e : c->elements) {
            elements.append(e[0]);
        }
    }
    return HStatus::kSuccess;
}

HStatus HFnSingleIndexedComponent::setCompleteData(int numElements)
{
    auto c = singleIndexedComponentComponent(mObject);
    if (!c || numElements < 0) {
        return HStatus::kInvalidParameter;
    }
    c->complete = true;
    c->completeCount = numElements;
    // The count now stands for the elements, so the list is dropped.
    c->elements.clear();
    return HStatus::kSuccess;
}

HStatus HFnSingleIndexedComponent::getCompleteData(int& numElements) const
{
    auto c = singleIndexedComponentComponent(mObject);
    if (!c) {
        return HStatus::kInvalidParameter;
    }
    // A listed component also succeeds, with 0, so 0 does not tell it from a complete one of no
    // elements.
    numElements = c->complete ? c->completeCount : 0;
    return HStatus::kSuccess;
}
