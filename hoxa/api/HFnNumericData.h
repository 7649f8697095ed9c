#pragma once

#include "api/HFnBase.h"

// Numeric value kinds of numeric attributes, and numeric data objects
// (several numbers in one value).
class HFnNumericData : public HFnBase
{
public:
    enum Type
    {
        kInvalid = 0,
        kBoolean = 1,
        kByte = 2,
        kChar = 3,
        kShort = 4,
        k2Short = 5,
        k3Short = 6,
        kLong = 7,
        kInt = kLong,
        k2Long = 8,
        k2Int = k2Long,
        k3Long = 9,
        k3Int = k3Long,
        kFloat = 10,
        k2Float = 11,
        k3Float = 12,
        kDouble = 13,
        k2Double = 14,
        k3Double = 15,
        k4Double = 16,
        kAddr = 17,
        kLast = 18
    };

    HFnNumericData() = default;
    explicit HFnNumericData(const HObject& object, HStatus* status = nullptr);

    HFn::Type type() const override;
    HObject create(Type type, HStatus* status = nullptr);
    Type numericType(HStatus* status = nullptr) const;
    HStatus setData(double a, double b);
    HStatus setData(double a, double b, double c);
    HStatus getData(double& a, double& b) const;
    HStatus getData(double& a, double& b, double& c) const;
    // Number of values a type holds (1 to 4; 0 for invalid types).
    static unsigned int valueCount(Type type);
};
