#pragma once

// Point-cache files: a 32-byte header followed by one block of points per
// sample. Every value is little-endian.
//
//   0  12  "POINTCACHE2" and a zero byte
//   12  4  version, 1
//   16  4  number of points
//   20  4  start frame (float)
//   24  4  sample rate, frames between two samples (float)
//   28  4  number of samples
//   32     per sample, per point: x, y, z as floats
//
// A file is written under a temporary name and put in place by endWriteData
// once every announced sample has been written.

#include <cstdint>
#include <cstdio>
#include <string>

class otPointCache2IO
{
public:
    enum openMode
    {
        kRead = 0,
        kWrite = 1
    };

    otPointCache2IO() = default;
    otPointCache2IO(const otPointCache2IO&) = delete;
    otPointCache2IO& operator=(const otPointCache2IO&) = delete;
    virtual ~otPointCache2IO();

    static unsigned headerSize() { return 32; }

    // Opens the file; reading also reads and checks the header against the
    // file's real size.
    bool initialize(const char* path, int mode);
    bool beginWriteData(int pointCount, int sampleCount, float startFrame, float sampleRate);
    bool writeSample(int index, const float* points);
    // Closes the file. When writing: true when every announced sample was
    // written and the file reached its name; otherwise nothing is left there.
    bool endWriteData();
    bool readSample(int index, float* points, int& count);

    FILE* fFile = nullptr;
    int fVersion = 0;
    int fPointCount = 0;
    float fStartFrame = 0.0f;
    float fSampleRate = 0.0f;
    int fSampleCount = 0;
    int fCurrentSample = 0;

private:
    std::string fPath; // final name while writing
    bool fWriting = false;
    bool fWriteFailed = false;
};
