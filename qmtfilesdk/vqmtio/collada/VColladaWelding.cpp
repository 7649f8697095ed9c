/*
 * Makes each item its own written one: three items give 0, 1, 2 in both tables.
 */
#include "vqmtio/collada/VColladaWelding.h"

void VColladaWelding::Identity(int count)
{
    const size_t size = count > 0 ? static_cast<size_t>(count) : 0;
    mIndex.resize(size);
    mWritten.resize(size);
    for (size_t i = 0; i < size; ++i)
        mIndex[i] = mWritten[i] = static_cast<int>(i);
}
