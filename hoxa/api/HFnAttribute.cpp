/*
 * Answers and changes the properties of one attribute held through mObject. An attribute gets
 * there either by attaching to an existing object or by make(), which checks the names and builds
 * a new one. The accessors then reach it through attr() on each call and report kInvalidParameter
 * when that yields nothing. Flags are written straight into the attribute, with no copy kept here.
 */
#include "api/HFnAttribute.h"

#include "host/HostAttribute.h"

#include <cctype>

HFnAttribute::HFnAttribute(const HObject& object, HStatus* status)
{
    hSetStatus(status, setObject(object));
}

HFn::Type HFnAttribute::type() const
{
    return HFn::kAttribute;
}

// The cast yields null when the held object is of another kind, so callers must test the result
// before using it.
std::shared_ptr<hoxa::HostAttribute> HFnAttribute::attr() const
{
    return std::dynamic_pointer_cast<hoxa::HostAttribute>(mObject.impl());
}

// kind is cast unchecked, so it must already be a value of HostAttribute::Kind.
HObject HFnAttribute::make(int kind, const HString& longName, const HString& shortName, HStatus* status)
{
    // A name holds only letters, digits and underscores and doesn't start with a digit: "x2"
    // passes, while "2x", "a b" and an empty name are refused.
    auto valid = [](const std::string& s) {
        if (s.empty() || std::isdigit(static_cast<unsigned char>(s[0]))) {
            return false;
        }
        for (char c : s) {
            if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') {
                return false;
            }
        }
        return true;
    };
    // An empty short name falls back to the long one, so it can't fail the check on its own.
    std::string shortText = shortName.length() ? shortName.str() : longName.str();
    if (!valid(longName.str()) || !valid(shortText)) {
        // A refused name also detaches the set, so later calls can't change the attribute it held
        // before.
        mObject = HObject();
        hSetStatus(status, HStatus::kInvalidParameter);
        return HObject();
    }
    auto a =
        std::make_shared<hoxa::HostAttribute>(static_cast<hoxa::HostAttribute::Kind>(kind), longName.str(), shortText);
    mObject = HObject(a);
    hSetStatus(status, HStatus::kSuccess);
    return mObject;
}

// Defines a getter and setter pair over one bool field. The getter answers false both for a
// cleared flag and for no attribute; only the status tells them apart.
#define HFN_ATTRIBUTE_FLAG(getter, setter, field)                                                                      \
    bool HFnAttribute::getter(HStatus* status) const                                                                   \
    {                                                                                                                  \
        auto a = attr();                                                                                               \
        hSetStatus(status, a ? HStatus::kSuccess : HStatus::kInvalidParameter);                                        \
        return a && a->field;                                                                                          \
    }                                                                                                                  \
    HStatus HFnAttribute::setter(bool state)                                                                           \
    {                                                                                                                  \
        auto a = attr();                                                                                               \
        if (!a) {                                                                                                      \
            return HStatus::kInvalidParameter;                                                                         \
        }                                                                                                              \
        a->field = state;                                                                                              \
        return HStatus::kSuccess;                                                                                      \
    }

HFN_ATTRIBUTE_FLAG(isReadable, setReadable, readable)
HFN_ATTRIBUTE_FLAG(isWritable, setWritable, writable)
HFN_ATTRIBUTE_FLAG(isConnectable, setConnectable, connectable)
HFN_ATTRIBUTE_FLAG(isStorable, setStorable, storable)
HFN_ATTRIBUTE_FLAG(isKeyable, setKeyable, keyable)
HFN_ATTRIBUTE_FLAG(isHidden, setHidden, hidden)
HFN_ATTRIBUTE_FLAG(isArray, setArray, array)
HFN_ATTRIBUTE_FLAG(isUsedAsColor, setUsedAsColor, usedAsColor)

#undef HFN_ATTRIBUTE_FLAG

bool HFnAttribute::isDynamic(HStatus* status) const
{
    auto a = attr();
    hSetStatus(status, a ? HStatus::kSuccess : HStatus::kInvalidParameter);
    if (!a) {
        return false;
    }
    // The answer comes from the topmost ancestor, not from the attribute asked about: for c inside
    // b inside a, the flag of a decides.
    auto root = a;
    for (auto p = root->parent(); p; p = p->parent()) {
        root = p;
    }
    return root->dynamic;
}

HStatus HFnAttribute::setChannelBox(bool)
{
    return attr() ? HStatus::kSuccess : HStatus::kInvalidParameter;
}

HString HFnAttribute::name(HStatus* status) const
{
    auto a = attr();
    hSetStatus(status, a ? HStatus::kSuccess : HStatus::kInvalidParameter);
    return a ? HString(a->name) : HString();
}

HString HFnAttribute::shortName(HStatus* status) const
{
    auto a = attr();
    hSetStatus(status, a ? HStatus::kSuccess : HStatus::kInvalidParameter);
    return a ? HString(a->shortName) : HString();
}

HObject HFnAttribute::parent(HStatus* status) const
{
    auto a = attr();
    // An attribute without a parent gives a null object and kInvalidParameter, the same answer as
    // when no attribute is held.
    auto p = a ? a->parent() : nullptr;
    hSetStatus(status, p ? HStatus::kSuccess : HStatus::kInvalidParameter);
    return p ? HObject(p) : HObject();
}
