#pragma once

#include "vqmtio/motion/VQmtWriterTextMotion.h"

class VQmtFileAcclaimAmc;

// Writes the animation of a scene's skeleton (VMotionSkeletonRoot) as an
// Acclaim AMC file through the skeleton that an ASF write left in the same
// writer options, else through the ASF skeleton of those joints: one frame per period of the options' frame rate from
// "START", each bone's values taken from the global transforms of its node
// and its parent's node evaluated in the current take, so that pivots,
// offsets, pre- and post-rotations and scaling all reach the motion.
// The scene is not changed; the file is written to a temporary file that replaces the
// target only when complete.
class VQmtWriterAcclaimAmc : public VQmtWriterTextMotion
{
public:
    explicit VQmtWriterAcclaimAmc(VQmtSdkManager& manager);

    bool Write(VQmtDocument* document, VQmtStreamOptions* options) override;

    // The first frame number of a start time at a frame rate, rounded half up.
    static int FirstFrame(double startSeconds, double frameRate);

protected:
    VTextFile* CreateFileObject() override;

private:
    VQmtFileAcclaimAmc* File() const;
};
