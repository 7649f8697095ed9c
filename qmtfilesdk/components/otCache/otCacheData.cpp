/*
 * Maps a data type to the size of one element, whose zero default makes isArrayType false.
 */
#include "components/otCache/otCacheData.h"

unsigned otCacheData::elementSize(otCacheDataType type)
{
    switch (type) {
    case kDoubleArray:
        return sizeof(double);
    case kDoubleVectorArray:
        return 3 * sizeof(double);
    case kFloatVectorArray:
        return 3 * sizeof(float);
    default:
        return 0;
    }
}
