/*
 * Builds and reads components whose elements are (u, v) index pairs. The pairs are either listed
 * one by one or, after setCompleteData, implied by a grid size and produced by getElements on
 * request.
 */
#include "api/HFnDoubleIndexedComponent.h"

#include "host/HostComponent.h"
#include "host/HostTypeRegistry.h"

#include <memory>

namespace {

std::shared_ptr<hoxa::HostComponent> component(const HObject& o)
{
    return std::dynamic_pointer_cast<hoxa::HostComponent>(o.impl());
}

constexpr size_t kMaxElements = 1u << 24;

} // namespace

HFnDoubleIndexedComponent::HFnDoubleIndexedComponent(const HObject& object, HStatus* status)
{
    hSetStatus(status, setObject(object));
}

HFn::Type HFnDoubleIndexedComponent::type() const
{
    return HFn::kDoubleIndexedComponent;
}

HObject HFnDoubleIndexedComponent::create(HFn::Type componentType, HStatus* status)
{
    // A type outside the double-indexed family is refused, and the set keeps the object it had.
    if (!hoxa::HostTypeRegistry::instance().derivesFrom(componentType, HFn::kDoubleIndexedComponent)) {
        hSetStatus(status, HStatus::kInvalidParameter);
        return HObject();
    }
    mObject = HObject(std::make_shared<hoxa::HostComponent>(componentType));
    hSetStatus(status, HStatus::kSuccess);
    return mObject;
}

HStatus HFnDoubleIndexedComponent::addElement(int u, int v)
{
    auto c = component(mObject);
    if (!c || u < 0 || v < 0 || c->elements.size() >= kMaxElements) {
        return HStatus::kInvalidParameter;
    }
    c->elements.push_back({u, v});
    return HStatus::kSuccess;
}

HStatus HFnDoubleIndexedComponent::addElements(const HIntArray& u, const HIntArray& v)
{
    // Lengths are compared before anything is added. A bad pair later on stops the loop but keeps
    // earlier ones: u {1, -1} with v {0, 0} stores (1, 0) and returns kInvalidParameter.
    if (u.length() != v.length()) {
        return HStatus::kInvalidParameter;
    }
    for (unsigned i = 0; i < u.length(); ++i) {
        HStatus s = addElement(u[i], v[i]);
        if (!s) {
            return s;
        }
    }
    return HStatus::kSuccess;
}

HStatus HFnDoubleIndexedComponent::getElement(int index, int& u, int& v) const
{
    HIntArray us;
    HIntArray vs;
    // Builds the full lists for a single pair, so a loop over many elements is cheaper with
    // getElements.
    HStatus s = getElements(us, vs);
    if (!s || index < 0 || static_cast<unsigned>(index) >= us.length()) {
        return HStatus::kInvalidParameter;
    }
    u = us[static_cast<unsigned>(index)];
    v = vs[static_cast<unsigned>(index)];
    return HStatus::kSuccess;
}

HStatus HFnDoubleIndexedComponent::getElements(HIntArray& u, HIntArray& v) const
{
    auto c = component(mObject);
    if (!c) {
        return HStatus::kInvalidParameter;
    }
    u.clear();
    v.clear();
    if (c->complete) {
        // v runs fastest: a 2 by 3 grid gives (0,0), (0,1), (0,2), (1,0), (1,1), (1,2).
        for (int i = 0; i < mCompleteU; ++i) {
            for (int j = 0; j < mCompleteV; ++j) {
                u.append(i);
                v.append(j);
            }
        }
        return HStatus::kSuccess;
    }
    for (const auto& e : c->elements) {
        u.append(e[0]);
        v.append(e[1]);
    }
    return HStatus::kSuccess;
}

HStatus HFnDoubleIndexedComponent::setCompleteData(int numU, int numV)
{
    auto c = component(mObject);
    // The limit applies to the whole grid: 4096 by 4096 just fits, 4096 by 4097 does not. Zero
    // sizes are accepted.
    if (!c || numU < 0 || numV < 0 || static_cast<long>(numU) * numV > static_cast<long>(kMaxElements)) {
        return HStatus::kInvalidParameter;
    }
    c->complete = true;
    c->completeCount = numU * numV;
    c->elements.clear();
    mCompleteU = numU;
    mCompleteV = numV;
    return HStatus::kSuccess;
}

HStatus HFnDoubleIndexedComponent::getCompleteData(int& numU, int& numV) const
{
    auto c = component(mObject);
    if (!c) {
        return HStatus::kInvalidParameter;
    }
    // A component that is not complete reports 0 by 0 and still succeeds.
    numU = c->complete ? mCompleteU : 0;
    numV = c->complete ? mCompleteV : 0;
    return HStatus::kSuccess;
}
