#pragma once

#include "api/HFnAttribute.h"

// Enumeration attributes: named fields with short values.
class HFnEnumAttribute : public HFnAttribute
{
public:
    HFnEnumAttribute() = default;
    explicit HFnEnumAttribute(const HObject& object, HStatus* status = nullptr);

    HFn::Type type() const override;

    HObject create(const HString& longName, const HString& shortName, short defaultValue = 0,
                   HStatus* status = nullptr);
    // Adds a field; a name or value already used is refused.
    HStatus addField(const HString& name, short value);
    HString fieldName(short value, HStatus* status = nullptr) const;
    short fieldIndex(const HString& name, HStatus* status = nullptr) const;
    HStatus getMin(short& value) const;
    HStatus getMax(short& value) const;
    HStatus getDefault(short& value) const;
    HStatus setDefault(short value);
};
