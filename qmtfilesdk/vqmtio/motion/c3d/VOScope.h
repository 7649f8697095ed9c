#pragma once

class VViconLoaderBase;

// The bytes written since (and including) the next-offset field of the C3D
// record being written.
struct VOScope
{
    VViconLoaderBase* mLoader;
    int mCount;

    void PutByte(unsigned char value);
    void PutShort(short value);
    void PutFloat(float value);
};
