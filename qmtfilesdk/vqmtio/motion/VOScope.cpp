/*
 * Passes each value on to the loader and adds its size in bytes to a running count.
 */
#include "vqmtio/motion/VOScope.h"

#include "vqmtio/motion/VViconLoaderBase.h"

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
