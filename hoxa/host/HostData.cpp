/*
 * Picks the HFn type code for a value from its kind and, for lists of numbers, from its data type.
 */
#include "host/HostData.h"

#include "api/HFn.h"

namespace hoxa {

int HostData::codeForValue(const HostValue& value)
{
    switch (value.kind()) {
    case HostValue::Kind::Text:
        return HFn::kStringData;
    case HostValue::Kind::TextArray:
        return HFn::kStringArrayData;
    case HostValue::Kind::Matrix:
        return HFn::kMatrixData;
    case HostValue::Kind::Number:
        return HFn::kNumericData;
    case HostValue::Kind::Numbers:
        // Lists of numbers share one kind, so only the data type tells 9 from 10. Type 1 gets the
        // same code as a single number, and types not named here count as geometry.
        switch (value.dataType()) {
        case 7:
            return HFn::kDoubleArrayData;
        case 8:
            return HFn::kIntArrayData;
        case 9:
            return HFn::kPointArrayData;
        case 10:
            return HFn::kVectorArrayData;
        case 11:
            return HFn::kComponentListData;
        case 1:
            return HFn::kNumericData;
        default:
            return HFn::kGeometryData;
        }
    case HostValue::Kind::None:
        break;
    }
    return HFn::kData;
}

} // namespace hoxa
