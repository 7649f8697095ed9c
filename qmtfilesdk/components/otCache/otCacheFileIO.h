#pragma once

// The reader/writer of one channel-cache data file, as the cache file
// accessor uses it. A data file holds a header group and one group per
// stored time with, per channel, its name, element count and data.

#include "components/Base/OS/otIString.h"

#include <cstddef>

class otCacheFileIO
{
public:
    enum otCacheFileAccess
    {
        kRead = 0,
        kWrite = 1,
        kAppend = 2
    };

    explicit otCacheFileIO(otCacheFileAccess access) : fAccess(access) {}
    otCacheFileIO(const otCacheFileIO&) = delete;
    otCacheFileIO& operator=(const otCacheFileIO&) = delete;
    virtual ~otCacheFileIO() = default;

    virtual bool open(const otString::IString& name) = 0;
    // Closes the open file; false when what was written did not reach the
    // disk complete (nothing is then left under the file's name).
    virtual bool close() = 0;
    virtual bool isValid() const = 0;
    virtual bool readHeader() = 0;
    virtual bool writeHeader(otString::IString version, int start, int end) = 0;
    virtual bool beginWriteChunk() = 0;
    virtual bool endWriteChunk() = 0;
    virtual bool beginReadChunk() = 0;
    virtual bool endReadChunk() = 0;
    virtual bool writeTime(int t) = 0;
    virtual bool readTime(int& t) = 0;
    virtual bool findTime(int t, int& found) = 0;
    virtual bool readNextTime(int& t) = 0;
    virtual unsigned readArraySize() = 0;
    virtual bool writeDoubleArray(const double* data, unsigned n) = 0;
    virtual bool readDoubleArray(double* data, unsigned n) = 0;
    virtual bool writeDoubleVectorArray(const double* data, unsigned n) = 0;
    virtual bool readDoubleVectorArray(double* data, unsigned n) = 0;
    virtual bool writeFloatVectorArray(const float* data, unsigned n) = 0;
    virtual bool readFloatVectorArray(float* data, unsigned n) = 0;
    virtual bool writeChannelName(const otString::IString& name) = 0;
    virtual bool findChannelName(const otString::IString& name) = 0;
    virtual bool readChannelName(otString::IString& name) = 0;
    virtual bool rewind() = 0;

    // Whether the next chunk of the current group holds exactly `bytes`
    // bytes; lets a reader check an element count read from the file before
    // it allocates for it. The chunk is not consumed.
    virtual bool nextChunkHasSize(size_t bytes) = 0;
    // Consumes the next chunk of the current group whatever it holds.
    virtual bool skipChunk() = 0;

    int fStartTime = 0;
    int fEndTime = 0;
    otString::IString fVersion;
    const otCacheFileAccess fAccess;
};
