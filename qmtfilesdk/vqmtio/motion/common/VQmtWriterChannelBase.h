#pragma once

#include <vector>

#include "base/core/VString.h"
#include "base/math/VQmtXMatrix.h"
#include "base/time/VTime.h"
#include "vqmtio/VQmtWriter.h"

class VQmtNode;
class VQmtStreamOptionsMotionWriter;
class VTextFile;

// The base of the channel-file writers (BRD, VPM, MOV): collects the
// selected nodes of a scene, else its markers (optical reference nodes left
// out; a scene with neither is refused and no file is left), depth first
// below the chosen root, and lets the format print their transforms sampled
// at "START" plus multiples of the options' frame period.
//
// A sample is the node's global transform from the current take at the
// frame's own time relative to the root, whose own transform counts as
// identity: the scene's nodes are evaluated, never changed. The file is
// written to a temporary file that replaces the target only when every
// line was printed; a failed write returns false with the reason.
//
// A file that has no gap (HoldsGaps) writes a marker hidden at a frame at
// the position its curves give there, and one warning says how many such
// gaps were written and where the first is.
class VQmtWriterChannelBase : public VQmtWriter
{
public:
    ~VQmtWriterChannelBase() override;

    bool FileCreate(const char* fileName) override;
    bool FileClose() override;
    bool IsFileOpen() override;
    VQmtStreamOptions* GetWriteOptions() override;
    bool Write(VQmtDocument* document, VQmtStreamOptions* options) override;
    bool PreprocessScene(VQmtScene& scene) override;
    bool PostprocessScene(VQmtScene& scene) override;

    // The nodes a motion writer writes: below root (itself included), depth
    // first, each node before its children, the selected ones that are no
    // optical reference; when none is selected, the markers.
    static void FillNodeArray(std::vector<VQmtNode*>& nodes, VQmtNode* root);
    // The reason a marker writer gives when it finds nothing to write.
    static constexpr const char* kNoMarkers =
        "the scene holds no markers: add markers to the scene (or read a marker file), or select the nodes to write";

    // The node's global transform at time relative to root: in root's frame,
    // as if root's own global transform were the identity.
    static VQmtXMatrix Sample(VQmtNode* node, VQmtNode* root, VTime time);

    // Whether the node is a marker that its occlusion curve hides at time
    // (a value above 0.5): a gap in its track.
    static bool Occluded(VQmtNode* node, VTime time);

    // The furthest time a write may sample, in seconds.
    static constexpr double kMaxSeconds = 1.0e8;

protected:
    explicit VQmtWriterChannelBase(VQmtSdkManager& manager);

    // The format's text file, not opened yet.
    virtual VTextFile* CreateFile() = 0;
    // The format's values of the options GetWriteOptions offers.
    virtual void SetWriteOptions(VQmtStreamOptionsMotionWriter&) {}
    // Whether the format keeps a marker's gaps (or writes them as positions
    // only when the options ask for that).
    virtual bool HoldsGaps() const { return false; }
    // The format's name when its files hold no start time (the motion is
    // then written from 0, with a warning); null when they hold one.
    virtual const char* StartlessKind() const { return nullptr; }
    // The format's own checks of the options; false with the error set.
    virtual bool CheckOptions(VQmtStreamOptionsMotionWriter&) { return true; }
    // Prints the nodes at count times start + i * period; false when a line
    // could not be printed.
    virtual bool WriteNodes(const std::vector<VQmtNode*>& nodes, VQmtNode* root, VTime start, VTime period,
                            int count, VQmtStreamOptionsMotionWriter& options) = 0;

    VTextFile* GetFile() const { return mFile; }
    // Prints formatted text; false once any print has failed.
    bool Print(const char* format, ...)
#if defined(__GNUC__)
        __attribute__((format(printf, 2, 3)))
#endif
        ;

private:
    bool Failed(VQmtScene& scene, const char* reason);
    // The warning for the gaps of the written markers, when there are any.
    void WarnGaps(const std::vector<VQmtNode*>& nodes, VTime start, VTime period, int count);

    VTextFile* mFile = nullptr;
    VString mFileName;
    bool mPrintFailed = false;
};
