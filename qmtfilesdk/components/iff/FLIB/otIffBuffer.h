#pragma once

// One chunk held in memory while a group is buffered (see otIffFile).

#include "otIffTag.h"

#include <cstdlib>

class otIffBuffer
{
public:
    otIffBuffer() : fData(static_cast<unsigned char*>(std::malloc(1024))), fCapacity(fData ? 1024 : 0) {}
    otIffBuffer(const otIffBuffer&) = delete;
    otIffBuffer& operator=(const otIffBuffer&) = delete;
    ~otIffBuffer() { std::free(fData); }

    otIffTag fTag;
    unsigned char* fData;
    int fLength = 0;
    int fCapacity;

    static int fsIndex;     // the buffer being filled, -1 when none
    static int fsTotalSize; // bytes buffered in the current group
};
