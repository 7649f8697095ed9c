/*
 * Builds trees of attributes, answers name lookups in them and copies them. Parents hold their
 * children, and each child gets a link back that upward walks follow. Once a tree joins a node
 * type, adding to it or reporting a rename moves one stamp shared by all types, so a result kept
 * from a lookup can be checked by comparing stamps.
 */
#include "host/HostAttribute.h"

#include "api/HFn.h"

namespace hoxa {

HostAttribute::HostAttribute(Kind k, std::string n, std::string s)
    : kind(k), name(std::move(n)), shortName(std::move(s))
{
}

int HostAttribute::apiType() const
{
    switch (kind) {
    case Kind::Numeric:
        // Children decide before the numeric code: code 14 gives kAttribute2Double with children,
        // but plain kNumericAttribute without.
        if (!mChildren.empty()) {
            switch (numericType) {
            case 11:
                return HFn::kAttribute2Float;
            case 14:
                return HFn::kAttribute2Double;
            case 12:
                return HFn::kAttribute3Float;
            case 15:
                return HFn::kAttribute3Double;
            case 16:
                return HFn::kAttribute4Double;
            default:
                return HFn::kAttribute3Int;
            }
        }
        return HFn::kNumericAttribute;
    case Kind::Enum:
        return HFn::kEnumAttribute;
    case Kind::Typed:
        return HFn::kTypedAttribute;
    case Kind::Compound:
        return HFn::kCompoundAttribute;
    case Kind::Message:
        return HFn::kMessageAttribute;
    case Kind::Matrix:
        return HFn::kMatrixAttribute;
    case Kind::Unit:
        return HFn::kUnitAttribute;
    case Kind::Generic:
        return HFn::kGenericAttribute;
    }
    return HFn::kAttribute;
}

std::string HostAttribute::describe() const
{
    return "attribute " + name;
}

namespace {

std::uint64_t gTypeTreeStamp = 0;

} // namespace

// This attribute must already be owned by a shared_ptr, since shared_from_this supplies the parent
// link; a constructor cannot call it.
void HostAttribute::addChild(const std::shared_ptr<HostAttribute>& child)
{
    child->mParent = std::static_pointer_cast<HostAttribute>(shared_from_this());
    mChildren.push_back(child);
    if (inType) {
        child->joinType();
    }
}

// Marks the whole subtree, raising the stamp once per attribute: a parent with three leaf children
// adds four. Only a change in the stamp has meaning, not its size.
void HostAttribute::joinType()
{
    inType = true;
    for (const auto& c : mChildren) {
        c->joinType();
    }
    ++gTypeTreeStamp;
}

// Assigning name does not move the stamp, so whoever renames must call this afterwards.
void HostAttribute::noteRenamed() const
{
    if (inType) {
        ++gTypeTreeStamp;
    }
}

std::uint64_t HostAttribute::typeTreeStamp()
{
    return gTypeTreeStamp;
}

// Depth first: this attribute wins over its descendants, and an earlier child's whole subtree wins
// over a later child. Null when nothing matches.
std::shared_ptr<HostAttribute> HostAttribute::findInTree(const std::string& n)
{
    if (matches(n)) {
        return std::static_pointer_cast<HostAttribute>(shared_from_this());
    }
    for (const auto& c : mChildren) {
        if (auto found = c->findInTree(n)) {
            return found;
        }
    }
    return nullptr;
}

// Fields are copied by hand, so a new one must be added here too. The parent link and inType are
// not carried over; addChild links the cloned children to the copy.
std::shared_ptr<HostAttribute> HostAttribute::clone() const
{
    auto copy = std::make_shared<HostAttribute>(kind, name, shortName);
    copy->numericType = numericType;
    copy->unitType = unitType;
    copy->dataType = dataType;
    copy->array = array;
    copy->keyable = keyable;
    copy->hidden = hidden;
    copy->storable = storable;
    copy->connectable = connectable;
    copy->readable = readable;
    copy->writable = writable;
    copy->usedAsColor = usedAsColor;
    copy->dynamic = dynamic;
    copy->attributeClass = attributeClass;
    copy->defaultValue = defaultValue;
    copy->hasMin = hasMin;
    copy->hasMax = hasMax;
    copy->hasSoftMin = hasSoftMin;
    copy->hasSoftMax = hasSoftMax;
    copy->minValue = minValue;
    copy->maxValue = maxValue;
    copy->softMinValue = softMinValue;
    copy->softMaxValue = softMaxValue;
    copy->enumFields = enumFields;
    for (const auto& c : mChildren) {
        copy->addChild(c->clone());
    }
    return copy;
}

// The attribute's own array flag counts too, as does that of any ancestor.
bool HostAttribute::underArray() const
{
    for (const HostAttribute* a = this; a;) {
        if (a->array) {
            return true;
        }
        auto p = a->parent();
        a = p.get();
    }
    return false;
}

} // namespace hoxa
