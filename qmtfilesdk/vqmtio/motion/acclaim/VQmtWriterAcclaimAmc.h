#pragma once

#include <memory>
#include <string>

#include "vqmtio/motion/common/VQmtWriterTextMotion.h"

class VQmtFileAcclaimAmc;
class VQmtFileAcclaimAsf;

// Writes the animation of a scene's skeleton (VMotionSkeletonRoot) as an
// Acclaim AMC file through the skeleton that an ASF write left in the same
// writer options, else through the ASF skeleton of those joints, which it
// then writes beside the motion as the ASF file of the same name (w.asf for
// w.amc), the one an AMC read looks for first; a skeleton that cannot be
// written there (a folder or a device stands there, the folder is not
// writable) fails the write, and nothing is put in place. A motion written
// into a stream gets a warning instead. One frame per period of the
// options' frame rate from "START", each bone's values taken from the
// global transforms of its node and its parent's node evaluated in the
// current take, so that pivots, offsets, pre- and post-rotations and
// scaling all reach the motion. The scene is not changed; the files are
// written to temporary files that replace the targets only when complete.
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
    // Opens the ASF file beside the motion (none for a motion written into
    // a stream, with a warning); false with the error set when it cannot be.
    bool OpenSkeletonBeside(std::unique_ptr<VQmtFileAcclaimAsf>& asf);
    // Once the skeleton is in place under a free name: when the file of
    // the usual name holds the same bytes, the new one goes and the usual
    // one serves; otherwise the warning names the file written.
    void SettleFreeName();

    std::string mSkeletonFileName;
    // The ASF file of the motion's name, when another file held it and the
    // skeleton went under a free name; why that file was not written over.
    std::string mUsualSkeletonName;
    std::string mUsualSkeletonKept;
};
