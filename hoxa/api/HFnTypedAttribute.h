#pragma once

#include "api/HFnAttribute.h"
#include "api/HFnData.h"

// Typed attributes: values held as data objects (texts, arrays, geometry).
class HFnTypedAttribute : public HFnAttribute
{
public:
    HFnTypedAttribute() = default;
    explicit HFnTypedAttribute(const HObject& object, HStatus* status = nullptr);

    HFn::Type type() const override;

    HObject create(const HString& longName, const HString& shortName, HFnData::Type dataType,
                   HStatus* status = nullptr);
    HObject create(const HString& longName, const HString& shortName, HFnData::Type dataType,
                   const HObject& defaultData, HStatus* status = nullptr);
    HFnData::Type attrType(HStatus* status = nullptr) const;
    // The default as a data object; failure when there is none.
    HStatus getDefault(HObject& defaultData) const;
    HStatus setDefault(const HObject& defaultData);
};
