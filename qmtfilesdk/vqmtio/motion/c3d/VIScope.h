#pragma once

class VViconLoaderBase;

// The bytes left in the C3D record being read: every read through the scope
// lowers the count, and a read that finds too few bytes left reads nothing.
struct VIScope
{
    VViconLoaderBase* mLoader;
    int mCount;

    int GetByte(unsigned char& value);
    int GetShort(short& value);
    int GetFloat(float& value);
    // Skips what is left of the record.
    void SkipRest();
};
