#include "vqmtio/motion/common/VMotionFrames.h"

VMotionFrames::VMotionFrames() : mStarts(1, 0) {}

void VMotionFrames::Reserve(size_t frames, size_t samples)
{
    mStarts.reserve(frames + 1);
    mSamples.reserve(samples);
}

void VMotionFrames::Append(const std::vector<VQmtVector4>& samples)
{
    // Room for the frame's start first, so that a frame is held whole or not
    // at all when memory runs out.
    if (mStarts.size() == mStarts.capacity())
        mStarts.reserve(2 * mStarts.size());
    mSamples.insert(mSamples.end(), samples.begin(), samples.end());
    mStarts.push_back(mSamples.size());
}
