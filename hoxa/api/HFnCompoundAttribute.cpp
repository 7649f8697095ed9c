/*
 * Builds and reads one level of an attribute tree: create makes an empty compound, addChild hangs
 * free attributes under it, and child gives them back by position.
 */
#include "api/HFnCompoundAttribute.h"

#include "host/HostAttribute.h"

HFnCompoundAttribute::HFnCompoundAttribute(const HObject& object, HStatus* status)
{
    hSetStatus(status, setObject(object));
}

HFn::Type HFnCompoundAttribute::type() const
{
    return HFn::kCompoundAttribute;
}

HObject HFnCompoundAttribute::create(const HString& longName, const HString& shortName, HStatus* status)
{
    return make(static_cast<int>(hoxa::HostAttribute::Kind::Compound), longName, shortName, status);
}

HStatus HFnCompoundAttribute::addChild(const HObject& childObject)
{
    auto a = attr();
    auto c = std::dynamic_pointer_cast<hoxa::HostAttribute>(childObject.impl());
    // Refuses the compound itself, an attribute that already has a parent, and a dynamic one.
    if (!a || !c || c == a || c->parent() || c->dynamic || a->kind != hoxa::HostAttribute::Kind::Compound) {
        return HStatus::kInvalidParameter;
    }
    for (const auto& existing : a->children()) {
        // Both names of the new child are tried against each present child, so that a name finds
        // one child only.
        if (existing->matches(c->name) || existing->matches(c->shortName)) {
            return HStatus::kInvalidParameter;
        }
    }
    a->addChild(c);
    return HStatus::kSuccess;
}

unsigned int HFnCompoundAttribute::numChildren(HStatus* status) const
{
    auto a = attr();
    hSetStatus(status, a ? HStatus::kSuccess : HStatus::kInvalidParameter);
    return a ? static_cast<unsigned int>(a->children().size()) : 0;
}

HObject HFnCompoundAttribute::child(unsigned int index, HStatus* status) const
{
    auto a = attr();
    // The bound test also covers an empty compound, where index 0 already fails.
    if (!a || index >= a->children().size()) {
        hSetStatus(status, HStatus::kInvalidParameter);
        return HObject();
    }
    hSetStatus(status, HStatus::kSuccess);
    return HObject(a->children()[index]);
}
