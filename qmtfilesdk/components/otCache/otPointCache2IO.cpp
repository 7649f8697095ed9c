/*
 * Reads and writes point cache files: a 32-byte little-endian header, then one block of x, y, z
 * floats per sample. A writer calls initialize(), beginWriteData(), writeSample() for each index
 * in turn and endWriteData(), which gives the file its final name only if every announced sample
 * was written. A reader calls initialize(), which checks the header against the file size, and may
 * then fetch samples in any order. Both share one FILE and the counts taken from the header.
 */
#include "components/otCache/otPointCache2IO.h"

#include "components/otCache/otCacheTempFile.h"

#include <cstring>
#include <sys/stat.h>
#include <vector>

namespace {
// All 12 bytes, the closing zero included, are written and compared.
const char kMagic[12] = {'P', 'O', 'I', 'N', 'T', 'C', 'A', 'C', 'H', 'E', '2', '\0'};

void putLE32(unsigned char* to, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        to[i] = static_cast<unsigned char>(v >> (8 * i));
}

uint32_t getLE32(const unsigned char* from)
{
    return uint32_t(from[0]) | (uint32_t(from[1]) << 8) | (uint32_t(from[2]) << 16) | (uint32_t(from[3]) << 24);
}

// Copies the bit pattern without converting the value: 1.0f gives 0x3F800000.
uint32_t floatBits(float f)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &f, 4);
    return bits;
}

float bitsFloat(uint32_t bits)
{
    float f = 0.0f;
    std::memcpy(&f, &bits, 4);
    return f;
}
} // namespace

otPointCache2IO::~otPointCache2IO()
{
    endWriteData();
}

bool otPointCache2IO::initialize(const char* path, int mode)
{
    // One object handles one file at a time; endWriteData() closes a file opened for reading as
    // well.
    if (path == nullptr || fFile != nullptr)
        return false;
    if (mode != kRead) {
        fPath = path;
        fFile = std::fopen(otCacheTempFile::temporaryName(fPath).c_str(), "wb");
        fWriting = fFile != nullptr;
        fWriteFailed = false;
        return fWriting;
    }
    fFile = std::fopen(path, "rb");
    if (fFile == nullptr)
        return false;
    unsigned char header[32];
    if (std::fread(header, 1, sizeof header, fFile) != sizeof header || std::memcmp(header, kMagic, 12) != 0)
        return false;
    fVersion = static_cast<int>(getLE32(header + 12));
    if (fVersion != 1)
        return false;
    fPointCount = static_cast<int>(getLE32(header + 16));
    // A stored count above 2147483647 turns negative in the cast and is refused here too.
    if (fPointCount < 1)
        return false;
    fStartFrame = bitsFloat(getLE32(header + 20));
    fSampleRate = bitsFloat(getLE32(header + 24));
    // Written as a negated comparison so that NaN is refused along with zero and negative rates.
    if (!(fSampleRate > 0.0f))
        return false;
    fSampleCount = static_cast<int>(getLE32(header + 28));
    if (fSampleCount < 1)
        return false;
    // The samples the header announces must really be there.
    struct stat status;
    if (fstat(fileno(fFile), &status) != 0)
        return false;
    // Each point takes 12 bytes, so 10 samples of 100 points need 12,000 bytes after the header.
    // Extra bytes at the end are accepted.
    const uint64_t needed = uint64_t(headerSize()) + uint64_t(fSampleCount) * uint64_t(fPointCount) * 12u;
    return uint64_t(status.st_size) >= needed;
}

bool otPointCache2IO::beginWriteData(int pointCount, int sampleCount, float startFrame, float sampleRate)
{
    if (pointCount < 0 || sampleCount < 0 || !(sampleRate > 0.0f) || fFile == nullptr || !fWriting)
        return false;
    fVersion = 1;
    fPointCount = pointCount;
    fSampleCount = sampleCount;
    fStartFrame = startFrame;
    fSampleRate = sampleRate;
    unsigned char header[32];
    std::memcpy(header, kMagic, 12);
    putLE32(header + 12, uint32_t(fVersion));
    putLE32(header + 16, uint32_t(pointCount));
    putLE32(header + 20, floatBits(startFrame));
    putLE32(header + 24, floatBits(sampleRate));
    putLE32(header + 28, uint32_t(sampleCount));
    if (std::fwrite(header, 1, sizeof header, fFile) != sizeof header) {
        fWriteFailed = true;
        return false;
    }
    fCurrentSample = 0;
    return true;
}

bool otPointCache2IO::writeSample(int index, const float* points)
{
    // Samples are appended without seeking, so index must be the next one due. A repeated or
    // skipped index is refused without marking the file as failed.
    if (fFile == nullptr || !fWriting || points == nullptr || index != fCurrentSample || fCurrentSample >= fSampleCount)
        return false;
    const size_t values = size_t(fPointCount) * 3;
    std::vector<unsigned char> bytes(values * 4);
    for (size_t i = 0; i < values; ++i)
        putLE32(bytes.data() + 4 * i, floatBits(points[i]));
    if (std::fwrite(bytes.data(), 1, bytes.size(), fFile) != bytes.size()) {
        fWriteFailed = true;
        return false;
    }
    ++fCurrentSample;
    return true;
}

bool otPointCache2IO::endWriteData()
{
    if (fFile == nullptr)
        return !fWriting;
    // Buffered data may reach the disk only here, so a failed close counts as a failed write.
    const bool closed = std::fclose(fFile) == 0;
    fFile = nullptr;
    if (!fWriting)
        return true;
    fWriting = false;
    // beginWriteData() sets fVersion to 1, so a file without a header does not pass. With 10
    // samples announced and 9 written, the temporary file is removed and the result is false.
    const bool complete = closed && !fWriteFailed && fVersion == 1 && fCurrentSample == fSampleCount;
    return otCacheTempFile::finish(fPath, complete);
}

bool otPointCache2IO::readSample(int index, float* points, int& count)
{
    if (fFile == nullptr || fWriting || index < 0 || index >= fSampleCount)
        return false;
    // A wrong count is answered with the right one, so a caller can pass 0, allocate three floats
    // per point and call again.
    if (count != fPointCount) {
        count = fPointCount;
        return false;
    }
    if (points == nullptr)
        return false;
    // Widened before multiplying: sample 1000 of a million points starts 12,000,000,000 bytes into
    // the data, beyond 32 bits.
    const long long offset = (long long)headerSize() + (long long)index * fPointCount * 12;
    if (fseeko(fFile, static_cast<off_t>(offset), SEEK_SET) != 0)
        return false;
    const size_t values = size_t(fPointCount) * 3;
    std::vector<unsigned char> bytes(values * 4);
    if (std::fread(bytes.data(), 1, bytes.size(), fFile) != bytes.size())
        return false;
    for (size_t i = 0; i < values; ++i)
        points[i] = bitsFloat(getLE32(bytes.data() + 4 * i));
    return true;
}
