/*
 * Creates and edits attributes whose value is a data object, working on the host attribute that
 * the function set is attached to. Creation checks the data type, lets make build the attribute,
 * then stores the type and passes any default to setDefault, which takes only data of that same
 * type. Defaults travel as HostData objects but are kept in the attribute as bare values.
 */
#include "api/HFnTypedAttribute.h"

#include "host/HostAttribute.h"
#include "host/HostData.h"

HFnTypedAttribute::HFnTypedAttribute(const HObject& object, HStatus* status)
{
    hSetStatus(status, setObject(object));
}

HFn::Type HFnTypedAttribute::type() const
{
    return HFn::kTypedAttribute;
}

HObject HFnTypedAttribute::create(const HString& longName, const HString& shortName, HFnData::Type dataType,
                                  HStatus* status)
{
    return create(longName, shortName, dataType, HObject(), status);
}

HObject HFnTypedAttribute::create(const HString& longName, const HString& shortName, HFnData::Type dataType,
                                  const HObject& defaultData, HStatus* status)
{
    // Both bounds are themselves refused. The function set is detached as well, so that later
    // calls cannot act on the attribute it held before.
    if (dataType <= HFnData::kInvalid || dataType >= HFnData::kLast) {
        mObject = HObject();
        hSetStatus(status, HStatus::kInvalidParameter);
        return HObject();
    }
    HObject o = make(static_cast<int>(hoxa::HostAttribute::Kind::Typed), longName, shortName, status);
    if (auto a = attr()) {
        // The type has to be stored first, because setDefault compares the data against it.
        a->dataType = dataType;
        if (!defaultData.isNull()) {
            setDefault(defaultData);
        }
    }
    return o;
}

HFnData::Type HFnTypedAttribute::attrType(HStatus* status) const
{
    auto a = attr();
    hSetStatus(status, a ? HStatus::kSuccess : HStatus::kInvalidParameter);
    return a ? static_cast<HFnData::Type>(a->dataType) : HFnData::kInvalid;
}

HStatus HFnTypedAttribute::getDefault(HObject& defaultData) const
{
    auto a = attr();
    if (!a || a->defaultValue.isNone()) {
        return HStatus::kInvalidParameter;
    }
    // The caller gets a new data object, with its type code worked out from the value.
    defaultData =
        HObject(std::make_shared<hoxa::HostData>(hoxa::HostData::codeForValue(a->defaultValue), a->defaultValue));
    return HStatus::kSuccess;
}

HStatus HFnTypedAttribute::setDefault(const HObject& defaultData)
{
    auto a = attr();
    auto d = std::dynamic_pointer_cast<hoxa::HostData>(defaultData.impl());
    // The cast gives null for a null object and for one that is not data. A refused default leaves
    // the old one in place.
    if (!a || !d || d->value.dataType() != a->dataType) {
        return HStatus::kInvalidParameter;
    }
    a->defaultValue = d->value;
    return HStatus::kSuccess;
}
