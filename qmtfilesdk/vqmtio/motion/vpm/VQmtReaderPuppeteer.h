#pragma once

#include "vqmtio/motion/common/VQmtReaderChannelBase.h"

// Reads VPM files: one optical marker node per segment, named after it,
// keyed once a frame in translation, rotation and scaling, under the group
// "VPM:reference" or "VPM:optical". The keys lie on the options' time grid
// (the segments' own frame times are not used) and a segment keeps at most
// "FRAME COUNT" frames.
//
// A broken first segment fails the read; a broken later segment ends it:
// the segments before it stay, and a warning says where reading stopped.
class VQmtReaderPuppeteer : public VQmtReaderChannelBase
{
public:
    explicit VQmtReaderPuppeteer(VQmtSdkManager& manager);
    ~VQmtReaderPuppeteer() override;

    VQmtStreamOptions* GetReadOptions(bool parseFileAsNeeded) override;

protected:
    VTextFile* CreateFile() override;
    bool ReadScene(VQmtScene& scene, VQmtStreamOptions* options) override;

private:
    // Reads one segment into a new child of parent; false, nothing made,
    // when the segment is missing (ended set) or broken.
    bool ReadNode(VQmtScene& scene, VQmtNode* parent, const char* take, const VFrameGrid& grid, bool first,
                  bool& ended);
};
