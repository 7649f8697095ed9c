#pragma once

// Channel-cache data files over the IFF chunk library. Every number is
// big-endian:
//
//   FOR4 CACH          header
//     VRSN             version text with its zero byte ("0.1")
//     STIM, ETIM       4-byte start and end time
//   FOR4 HXCH          one per stored time
//     TIME             4-byte time (one-file caches only)
//     CHNM             channel name, UTF-8 with its zero byte   } per
//     SIZE             4-byte element count n                   } channel
//     DBLA | DVCA | FVCA   n doubles | 3n doubles | 3n floats   }
//
// A file opened for writing is written under a temporary name and put in
// place by close() when every write succeeded. Each read consumes the chunk
// it looked at, matching or not.

#include "components/iff/FLIB/otIffFile.h"
#include "components/otCache/otCacheFileIO.h"

#include <string>

class otCacheFileIffIO : public otCacheFileIO
{
public:
    explicit otCacheFileIffIO(otCacheFileAccess access);
    ~otCacheFileIffIO() override;

    bool open(const otString::IString& name) override;
    bool close() override;
    bool isValid() const override;
    bool readHeader() override;
    bool writeHeader(otString::IString version, int start, int end) override;
    bool beginWriteChunk() override;
    bool endWriteChunk() override;
    bool beginReadChunk() override;
    bool endReadChunk() override;
    bool writeTime(int t) override;
    bool readTime(int& t) override;
    bool findTime(int t, int& found) override;
    bool readNextTime(int& t) override;
    unsigned readArraySize() override;
    bool writeDoubleArray(const double* data, unsigned n) override;
    bool readDoubleArray(double* data, unsigned n) override;
    bool writeDoubleVectorArray(const double* data, unsigned n) override;
    bool readDoubleVectorArray(double* data, unsigned n) override;
    bool writeFloatVectorArray(const float* data, unsigned n) override;
    bool readFloatVectorArray(float* data, unsigned n) override;
    bool writeChannelName(const otString::IString& name) override;
    bool findChannelName(const otString::IString& name) override;
    bool readChannelName(otString::IString& name) override;
    bool rewind() override;
    bool nextChunkHasSize(size_t bytes) override;
    bool skipChunk() override;

    bool openFile(const otString::IString& name) { return open(otString::IString(name)); }
    bool writeInt32(int v);
    int readInt32();
    bool writeTag(otIffTag type);
    bool writeInt32WithTag(otIffTag tag, int v);
    bool writeIstring(otIffTag tag, const otString::IString& text);
    bool readInt32WithTag(otIffTag tag, int& v);
    bool readIstring(otIffTag tag, otString::IString& text);
    bool findTag(otIffTag type);

private:
    // The next chunk of the current group, read whole; false at the end of
    // the group or on a damaged one. The data stays valid until the next read.
    bool nextChunk(otIffTag& tag, const unsigned char*& data, int32_t& length);
    bool readInt32Chunk(otIffTag tag, int& v);
    bool putChunk(otIffTag tag, size_t length, const void* data);
    template <typename T>
    bool writeArray(otIffTag tag, const T* data, size_t values, unsigned n);
    template <typename T>
    bool readArray(otIffTag tag, T* data, size_t values);

    otIffFile fIffFile;
    otString::IString fFileName;
    std::string fFinalPath; // while writing under a temporary name
    bool fWriteFailed = false;
    // A file opened for reading from a plain file: arrays are read with
    // pread on fDescriptor, outside the chunk library's process-wide lock.
    bool fDirectReads = false;
    int fDescriptor = -1;
};
