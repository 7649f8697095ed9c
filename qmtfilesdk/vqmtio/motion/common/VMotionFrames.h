#pragma once

#include <cstddef>
#include <vector>

#include "base/core/VLargePageAllocator.h"
#include "base/math/VQmtVector4.h"

// Every frame's marker samples of a marker-file read, frame after frame in
// one array, held until the markers are keyed. A frame holds as many
// samples as its line or record gave (the markers, and any beyond them).
// The array comes in large pages once it is large: a read's samples are
// written once, and in a process that has not read before, memory the
// process never touched costs a page fault per page on that first write.
class VMotionFrames
{
public:
    VMotionFrames();

    // Makes room ahead for `frames` frames and `samples` samples in all: a
    // bound from what the file can hold, not a promise of what it holds.
    void Reserve(size_t frames, size_t samples);
    // Appends a frame. Throws std::bad_alloc when memory runs out.
    void Append(const std::vector<VQmtVector4>& samples);

    size_t GetFrameCount() const { return mStarts.size() - 1; }
    size_t GetSampleCount(size_t frame) const { return mStarts[frame + 1] - mStarts[frame]; }
    const VQmtVector4* GetSamples(size_t frame) const { return mSamples.data() + mStarts[frame]; }

private:
    std::vector<VQmtVector4, VLargePageAllocator<VQmtVector4>> mSamples;
    // Where each frame starts in mSamples, and the end of the last one.
    std::vector<size_t, VLargePageAllocator<size_t>> mStarts;
};
