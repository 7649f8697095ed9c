#pragma once

// Reads channel-cache data files (the layout in otCacheFileIffIO.h) with
// positioned reads on its own descriptor and no chunk library. The
// read-ahead worker loads frames through it: the chunk library serialises
// every call of every thread on one process-wide lock, so a worker using it
// made the reader's own reads wait for the worker's and the reverse.
//
// It takes the files the cache writer writes: FOR4 groups of known length
// whose chunks lie inside them. Anything else is refused (the reader's
// thread then reads that time itself with the full chunk library), never
// guessed at. Each read consumes the chunk it looked at, matching or not.

#include "components/otCache/otCacheFileIO.h"

#include <cstdint>
#include <map>
#include <string>

class otCacheFileDirectReader : public otCacheFileIO
{
public:
    otCacheFileDirectReader();
    ~otCacheFileDirectReader() override;

    bool open(const otString::IString& name) override;
    bool close() override;
    bool isValid() const override;
    bool readHeader() override;
    bool beginReadChunk() override;
    bool endReadChunk() override;
    bool readTime(int& t) override;
    bool findTime(int t, int& found) override;
    bool readNextTime(int& t) override;
    unsigned readArraySize() override;
    bool readDoubleArray(double* data, unsigned n) override;
    bool readDoubleVectorArray(double* data, unsigned n) override;
    bool readFloatVectorArray(float* data, unsigned n) override;
    bool findChannelName(const otString::IString& name) override;
    bool readChannelName(otString::IString& name) override;
    bool rewind() override;
    bool nextChunkHasSize(size_t bytes) override;
    bool skipChunk() override;

    // A reader only: every write fails.
    bool writeHeader(otString::IString, int, int) override { return false; }
    bool beginWriteChunk() override { return false; }
    bool endWriteChunk() override { return false; }
    bool writeTime(int) override { return false; }
    bool writeDoubleArray(const double*, unsigned) override { return false; }
    bool writeDoubleVectorArray(const double*, unsigned) override { return false; }
    bool writeFloatVectorArray(const float*, unsigned) override { return false; }
    bool writeChannelName(const otString::IString&) override { return false; }

private:
    // A group at `at`: its type and where its contents end.
    bool readGroupHeader(int64_t at, uint32_t& type, int64_t& end) const;
    // Enters the group at `at`, which must be an HXCH group.
    bool enterGroup(int64_t at);
    // The header of the next chunk of the entered group; false at its end
    // or when the chunk does not fit in the group.
    bool peekChunk(uint32_t& tag, uint32_t& length) const;
    // Steps past the chunk peekChunk gave.
    void consumeChunk(uint32_t length);
    // The whole next chunk when it is `tag` of at most `limit` bytes.
    bool readSmallChunk(uint32_t tag, std::string& data, uint32_t limit);
    bool readInt32Chunk(uint32_t tag, int& v);
    template <typename T>
    bool readArray(uint32_t tag, T* data, size_t values);

    int fDescriptor = -1;
    int64_t fFileSize = 0;
    int64_t fNextGroup = 0;  // the top-level item after the entered group
    int64_t fChunk = -1;     // the next chunk of the entered group, -1 outside
    int64_t fGroupEnd = 0;
    std::map<int, int64_t> fGroupOfTime; // time groups seen so far (one data file)
    int64_t fTimesScannedTo = -1;        // where the next unseen time group starts
};
