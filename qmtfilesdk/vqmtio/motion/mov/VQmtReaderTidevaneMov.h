#pragma once

#include <vector>

#include "base/core/VLargePageAllocator.h"
#include "vqmtio/motion/common/VQmtReaderChannelBase.h"

class VQmtStreamOptionsMotionReader;

// Reads MOV channel tables: (C - 1) / W optical marker nodes "Marker<p>",
// W being three columns for each of "TRANSLATION", "ROTATION" and
// "SCALING" that is on, keyed once a row on the options' time grid, under
// the group "MOV:reference" or "MOV:optical".
//
// The frame rate comes from the times of the first ten frames. Rows that
// follow each other with the same time are one sample: the later row wins,
// and a warning says how many rows were merged so.
class VQmtReaderTidevaneMov : public VQmtReaderChannelBase
{
public:
    explicit VQmtReaderTidevaneMov(VQmtSdkManager& manager);
    ~VQmtReaderTidevaneMov() override;

    VQmtStreamOptions* GetReadOptions(bool parseFileAsNeeded) override;

    // The rows asked for the rate: the first ten frames.
    static const int kRateRows = 10;

protected:
    VTextFile* CreateFile() override;
    bool ReadScene(VQmtScene& scene, VQmtStreamOptions* options) override;

private:
    struct Channels
    {
        bool mOn[3];
        int mCount;
    };
    static Channels GetChannels(const VQmtStreamOptionsMotionReader& options);
    // The table of a read, one row after another, held for the read.
    typedef std::vector<double, VLargePageAllocator<double>> Samples;
    // Reads up to count frames of columns values into samples (one row after
    // another); false with the error set when the first row is missing or the
    // table grows past what the file can hold. merged counts the rows that
    // replaced a row of the same time.
    bool ReadSamples(Samples& samples, int columns, int count, int nodes, int& frames, int& merged);
    void CreateAnimation(const Channels& channels, std::vector<VQmtNode*>& nodes, const char* take,
                         const Samples& samples, int columns, VTime start, VTime period, int frames);
};
