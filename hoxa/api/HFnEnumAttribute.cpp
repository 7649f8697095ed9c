/*
 * Works on one enumeration attribute through attr(), the host attribute that the methods share.
 * Fields are kept in its enumFields list as name and value pairs in the order they were added, and
 * lookups and range queries scan that list from the front. The default is held apart from the
 * fields, as a number. Apart from create(), a method that finds no attribute reports
 * kInvalidParameter.
 */
#include "api/HFnEnumAttribute.h"

#include "host/HostAttribute.h"

HFnEnumAttribute::HFnEnumAttribute(const HObject& object, HStatus* status)
{
    hSetStatus(status, setObject(object));
}

HFn::Type HFnEnumAttribute::type() const
{
    return HFn::kEnumAttribute;
}

HObject HFnEnumAttribute::create(const HString& longName, const HString& shortName, short defaultValue, HStatus* status)
{
    HObject o = make(static_cast<int>(hoxa::HostAttribute::Kind::Enum), longName, shortName, status);
    if (auto a = attr()) {
        a->defaultValue = hoxa::HostValue::ofNumber(defaultValue);
    }
    return o;
}

HStatus HFnEnumAttribute::addField(const HString& name, short value)
{
    auto a = attr();
    if (!a || name.length() == 0) {
        return HStatus::kInvalidParameter;
    }
    // Names and values added here both stay unique, so a lookup either way has one answer: with
    // red = 0 present, both red = 3 and blue = 0 are refused.
    for (const auto& f : a->enumFields) {
        if (f.first == name.str() || f.second == value) {
            return HStatus::kInvalidParameter;
        }
    }
    a->enumFields.emplace_back(name.str(), value);
    return HStatus::kSuccess;
}

HString HFnEnumAttribute::fieldName(short value, HStatus* status) const
{
    auto a = attr();
    if (a) {
        for (const auto& f : a->enumFields) {
            if (f.second == value) {
                hSetStatus(status, HStatus::kSuccess);
                return HString(f.first);
            }
        }
    }
    hSetStatus(status, HStatus::kInvalidParameter);
    return HString();
}

short HFnEnumAttribute::fieldIndex(const HString& name, HStatus* status) const
{
    auto a = attr();
    if (a) {
        for (const auto& f : a->enumFields) {
            if (f.first == name.str()) {
                hSetStatus(status, HStatus::kSuccess);
                return static_cast<short>(f.second);
            }
        }
    }
    // The 0 returned here can also be a real field value, so callers need the status to tell the
    // two apart.
    hSetStatus(status, HStatus::kInvalidParameter);
    return 0;
}

HStatus HFnEnumAttribute::getMin(short& value) const
{
    auto a = attr();
    if (!a || a->enumFields.empty()) {
        return HStatus::kInvalidParameter;
    }
    int m = a->enumFields.front().second;
    for (const auto& f : a->enumFields) {
        m = f.second < m ? f.second : m;
    }
    value = static_cast<short>(m);
    return HStatus::kSuccess;
}

HStatus HFnEnumAttribute::getMax(short& value) const
{
    auto a = attr();
    if (!a || a->enumFields.empty()) {
        return HStatus::kInvalidParameter;
    }
    // Starting from the first field keeps an all-negative list right: -5 and -2 give -2, where a
    // start at 0 would give 0.
    int m = a->enumFields.front().second;
    for (const auto& f : a->enumFields) {
        m = f.second > m ? f.second : m;
    }
    value = static_cast<short>(m);
    return HStatus::kSuccess;
}

HStatus HFnEnumAttribute::getDefault(short& value) const
{
    auto a = attr();
    if (!a) {
        return HStatus::kInvalidParameter;
    }
    // A default that is not a number reads as 0, and the call still succeeds.
    value = static_cast<short>(a->defaultValue.kind() == hoxa::HostValue::Kind::Number ? a->defaultValue.number() : 0);
    return HStatus::kSuccess;
}

HStatus HFnEnumAttribute::setDefault(short value)
{
    auto a = attr();
    if (!a) {
        return HStatus::kInvalidParameter;
    }
    // The value is not compared with the fields, so a default can be set before its field is
    // added.
    a->defaultValue = hoxa::HostValue::ofNumber(value);
    return HStatus::kSuccess;
}
