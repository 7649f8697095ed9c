#pragma once

#include "api/HFnAttribute.h"
#include "api/HFnNumericData.h"

// Numeric attributes: one number, or two to four numbers as a compound
// whose children are numeric attributes themselves.
class HFnNumericAttribute : public HFnAttribute
{
public:
    HFnNumericAttribute() = default;
    explicit HFnNumericAttribute(const HObject& object, HStatus* status = nullptr);

    HFn::Type type() const override;

    HObject create(const HString& longName, const HString& shortName, HFnNumericData::Type unitType,
                   double defaultValue = 0.0, HStatus* status = nullptr);
    // Three floats used as a colour (children R, G, B).
    HObject createColor(const HString& longName, const HString& shortName, HStatus* status = nullptr);
    // Three floats (children X, Y, Z).
    HObject createPoint(const HString& longName, const HString& shortName, HStatus* status = nullptr);

    HFnNumericData::Type unitType(HStatus* status = nullptr) const;

    HStatus getDefault(bool& value) const;
    HStatus getDefault(int& value) const;
    HStatus getDefault(float& value) const;
    HStatus getDefault(double& value) const;
    HStatus getDefault(double& a, double& b, double& c) const;
    HStatus setDefault(bool value);
    HStatus setDefault(int value);
    HStatus setDefault(float value);
    HStatus setDefault(double value);
    HStatus setDefault(double a, double b, double c);

    bool hasMin(HStatus* status = nullptr) const;
    bool hasMax(HStatus* status = nullptr) const;
    bool hasSoftMin(HStatus* status = nullptr) const;
    bool hasSoftMax(HStatus* status = nullptr) const;
    HStatus getMin(double& value) const;
    HStatus getMax(double& value) const;
    HStatus getSoftMin(double& value) const;
    HStatus getSoftMax(double& value) const;
    HStatus setMin(double value);
    HStatus setMax(double value);
    HStatus setSoftMin(double value);
    HStatus setSoftMax(double value);
};
