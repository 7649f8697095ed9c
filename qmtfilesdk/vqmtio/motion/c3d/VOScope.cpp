/*
 * Writes C3D values through a loader, adding each value's size of 1, 2 or 4 to mCount.
 */
#include "vqmtio/motion/c3d/VOScope.h"

#include "vqmtio/motion/c3d/VViconLoaderBase.h"

void VOScope::PutByte(unsigned char value)
{
    mLoader->PutChar(value);
    ++mCount;
}

void VOScope::PutShort(short value)
{
    mLoader->PutShort(value);
    mCount += 2;
}

void VOScope::PutFloat(float value)
{
    mLoader->PutFloat(value);
    mCount += 4;
}
