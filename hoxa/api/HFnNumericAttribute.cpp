/*
 * Creates numeric attributes and edits their unit type, defaults and limits. The state lives in
 * the host attribute that attr() yields, so the methods fetch it first and fail with
 * kInvalidParameter when there is none. A single number keeps its default on the attribute itself,
 * whereas a compound keeps one default per child. That is why the getDefault and setDefault
 * overloads choose by the number of children. The colour and point makers build on create, and one
 * macro generates the accessors of all four limits.
 */
#include "api/HFnNumericAttribute.h"

#include "host/HostAttribute.h"

namespace {

// Gives the unit type of one child of a compound, so k3Float yields kFloat. A type that is not a
// listed compound comes back unchanged.
int singleType(HFnNumericData::Type t)
{
    switch (t) {
    case HFnNumericData::k2Short:
    case HFnNumericData::k3Short:
        return HFnNumericData::kShort;
    case HFnNumericData::k2Long:
    case HFnNumericData::k3Long:
        return HFnNumericData::kLong;
    case HFnNumericData::k2Float:
    case HFnNumericData::k3Float:
        return HFnNumericData::kFloat;
    case HFnNumericData::k2Double:
    case HFnNumericData::k3Double:
    case HFnNumericData::k4Double:
        return HFnNumericData::kDouble;
    default:
        return t;
    }
}

} // namespace

HFnNumericAttribute::HFnNumericAttribute(const HObject& object, HStatus* status)
{
    hSetStatus(status, setObject(object));
}

HFn::Type HFnNumericAttribute::type() const
{
    return HFn::kNumericAttribute;
}

HObject HFnNumericAttribute::create(const HString& longName, const HString& shortName, HFnNumericData::Type t,
                                    double defaultValue, HStatus* status)
{
    unsigned int count = HFnNumericData::valueCount(t);
    // kAddr is refused whatever its value count. The set is detached as well, so that later calls
    // do not act on an attribute it held before.
    if (count == 0 || t == HFnNumericData::kAddr) {
        hSetStatus(status, HStatus::kInvalidParameter);
        mObject = HObject();
        return HObject();
    }
    HObject o = make(static_cast<int>(hoxa::HostAttribute::Kind::Numeric), longName, shortName, status);
    // make has already filled in status, so a failure here only needs the empty object.
    auto a = attr();
    if (!a) {
        return HObject();
    }
    a->numericType = t;
    if (count == 1) {
        // A boolean default is normalised to 0 or 1: 0.5 is stored as 1.
        a->defaultValue =
            hoxa::HostValue::ofNumber(t == HFnNumericData::kBoolean ? (defaultValue != 0.0) : defaultValue);
        return o;
    }
    // One suffix per possible child, so the count must not exceed four. A k3Float named "size"
    // with short name "s" gets the children sizeX, sizeY, sizeZ and sx, sy, sz.
    static const char* suffixes[] = {"X", "Y", "Z", "W"};
    static const char* shortSuffixes[] = {"x", "y", "z", "w"};
    for (unsigned int i = 0; i < count; ++i) {
        auto child = std::make_shared<hoxa::HostAttribute>(hoxa::HostAttribute::Kind::Numeric, a->name + suffixes[i],
                                                           a->shortName + shortSuffixes[i]);
        child->numericType = singleType(t);
        // Each child receives the same default; different ones need the three-value setDefault
        // afterwards.
        child->defaultValue = hoxa::HostValue::ofNumber(defaultValue);
        a->addChild(child);
    }
    return o;
}

HObject HFnNumericAttribute::createColor(const HString& longName, const HString& shortName, HStatus* status)
{
    HObject o = create(longName, shortName, HFnNumericData::k3Float, 0.0, status);
    auto a = attr();
    if (!a) {
        return HObject();
    }
    a->usedAsColor = true;
    static const char* rgb[] = {"R", "G", "B"};
    static const char* shortRgb[] = {"r", "g", "b"};
    // create has already named the children with X, Y and Z; these names replace them. The index
    // stays within rgb because k3Float has three values.
    for (size_t i = 0; i < a->children().size(); ++i) {
        a->children()[i]->name = a->name + rgb[i];
        a->children()[i]->shortName = a->shortName + shortRgb[i];
    }
    // The names were assigned directly to the children, so the parent is notified once, after the
    // last of them has changed.
    a->noteRenamed();
    return o;
}

// The children keep the X, Y, Z names from create, and usedAsColor is not set, which is what
// separates a point from a colour.
HObject HFnNumericAttribute::createPoint(const HString& longName, const HString& shortName, HStatus* status)
{
    return create(longName, shortName, HFnNumericData::k3Float, 0.0, status);
}

HFnNumericData::Type HFnNumericAttribute::unitType(HStatus* status) const
{
    auto a = attr();
    hSetStatus(status, a ? HStatus::kSuccess : HStatus::kInvalidParameter);
    // For a compound this is the whole type, such as k3Float; its children report the single type.
    return a ? static_cast<HFnNumericData::Type>(a->numericType) : HFnNumericData::kInvalid;
}

HStatus HFnNumericAttribute::getDefault(double& value) const
{
    auto a = attr();
    // A compound has no single default, so it is refused and value stays untouched.
    if (!a || !a->children().empty()) {
        return HStatus::kInvalidParameter;
    }
    // A default that does not hold a number reads as 0 and still counts as success.
    value = a->defaultValue.kind() == hoxa::HostValue::Kind::Number ? a->defaultValue.number() : 0.0;
    return HStatus::kSuccess;
}

HStatus HFnNumericAttribute::getDefault(bool& value) const
{
    double d = 0;
    HStatus s = getDefault(d);
    // The caller's variable is written on success only; the int and float overloads keep the same
    // rule.
    if (s) {
        value = d != 0.0;
    }
    return s;
}

HStatus HFnNumericAttribute::getDefault(int& value) const
{
    double d = 0;
    HStatus s = getDefault(d);
    if (s) {
        // The fraction is dropped toward zero: a default of 2.7 reads as 2, and -2.7 as -2.
        value = static_cast<int>(d);
    }
    return s;
}

HStatus HFnNumericAttribute::getDefault(float& value) const
{
    double d = 0;
    HStatus s = getDefault(d);
    if (s) {
        value = static_cast<float>(d);
    }
    return s;
}

HStatus HFnNumericAttribute::getDefault(double& x, double& y, double& z) const
{
    auto a = attr();
    // Exactly three children are required, so attributes of two or four numbers fail here as well
    // as in the single-value overload.
    if (!a || a->children().size() != 3) {
        return HStatus::kInvalidParameter;
    }
    double* out[3] = {&x, &y, &z};
    for (int i = 0; i < 3; ++i) {
        const auto& d = a->children()[static_cast<size_t>(i)]->defaultValue;
        *out[i] = d.kind() == hoxa::HostValue::Kind::Number ? d.number() : 0.0;
    }
    return HStatus::kSuccess;
}

HStatus HFnNumericAttribute::setDefault(double value)
{
    auto a = attr();
    // Compounds are refused, as in getDefault, because their defaults belong to the children.
    if (!a || !a->children().empty()) {
        return HStatus::kInvalidParameter;
    }
    a->defaultValue = hoxa::HostValue::ofNumber(value);
    return HStatus::kSuccess;
}

HStatus HFnNumericAttribute::setDefault(bool value)
{
    return setDefault(value ? 1.0 : 0.0);
}

HStatus HFnNumericAttribute::setDefault(int value)
{
    // The cast selects the double overload; passing the int on unchanged would call this method
    // again without end.
    return setDefault(static_cast<double>(value));
}

HStatus HFnNumericAttribute::setDefault(float value)
{
    return setDefault(static_cast<double>(value));
}

HStatus HFnNumericAttribute::setDefault(double x, double y, double z)
{
    auto a = attr();
    if (!a || a->children().size() != 3) {
        return HStatus::kInvalidParameter;
    }
    const double v[3] = {x, y, z};
    for (size_t i = 0; i < 3; ++i) {
        // Children are filled in creation order, so for a colour x, y and z land in R, G and B.
        a->children()[i]->defaultValue = hoxa::HostValue::ofNumber(v[i]);
    }
    return HStatus::kSuccess;
}

// Generates the has, get and set methods of one limit from a flag and a value on the host
// attribute. The has method returns false both for an unset limit and for a missing attribute;
// status tells the two apart. The getter fails and leaves value alone until the setter has raised
// the flag. Setting a limit changes neither the default nor the other limits, and on a compound it
// does not reach the children.
#define HFN_NUMERIC_LIMIT(hasName, getName, setName, hasField, field)                                                  \
    bool HFnNumericAttribute::hasName(HStatus* status) const                                                           \
    {                                                                                                                  \
        auto a = attr();                                                                                               \
        hSetStatus(status, a ? HStatus::kSuccess : HStatus::kInvalidParameter);                                        \
        return a && a->hasField;                                                                                       \
    }                                                                                                                  \
    HStatus HFnNumericAttribute::getName(double& value) const                                                          \
    {                                                                                                                  \
        auto a = attr();                                                                                               \
        if (!a || !a->hasField) {                                                                                      \
            return HStatus::kInvalidParameter;                                                                         \
        }                                                                                                              \
        value = a->field;                                                                                              \
        return HStatus::kSuccess;                                                                                      \
    }                                                                                                                  \
    HStatus HFnNumericAttribute::setName(double value)                                                                 \
    {                                                                                                                  \
        auto a = attr();                                                                                               \
        if (!a) {                                                                                                      \
            return HStatus::kInvalidParameter;                                                                         \
        }                                                                                                              \
        a->hasField = true;                                                                                            \
        a->field = value;                                                                                              \
        return HStatus::kSuccess;                                                                                      \
    }

// The first and fourth arguments share a spelling but differ in role: the first names the method
// here, the fourth the flag on the host attribute.
HFN_NUMERIC_LIMIT(hasMin, getMin, setMin, hasMin, minValue)
HFN_NUMERIC_LIMIT(hasMax, getMax, setMax, hasMax, maxValue)
HFN_NUMERIC_LIMIT(hasSoftMin, getSoftMin, setSoftMin, hasSoftMin, softMinValue)
HFN_NUMERIC_LIMIT(hasSoftMax, getSoftMax, setSoftMax, hasSoftMax, softMaxValue)

#undef HFN_NUMERIC_LIMIT
