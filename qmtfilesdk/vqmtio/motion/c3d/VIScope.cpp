/*
 * Reads C3D values through a loader against a byte budget: mCount falls by 1, 2 or 4 only after a
 * read succeeds, and SkipRest moves past the remainder.
 */
#include "vqmtio/motion/c3d/VIScope.h"

#include "vqmtio/motion/c3d/VViconLoaderBase.h"

int VIScope::GetByte(unsigned char& value)
{
    if (mCount < 1 || !mLoader->GetChar(value))
        return 0;
    --mCount;
    return 1;
}

int VIScope::GetShort(short& value)
{
    if (mCount < 2 || !mLoader->GetShort(value))
        return 0;
    mCount -= 2;
    return 1;
}

int VIScope::GetFloat(float& value)
{
    if (mCount < 4 || !mLoader->GetFloat(value))
        return 0;
    mCount -= 4;
    return 1;
}

void VIScope::SkipRest()
{
    if (mCount > 0)
        mLoader->SkipString(mCount);
    mCount = 0;
}
