#pragma once

#include "vqmtio/motion/common/VQmtWriterChannelBase.h"

// Writes BRD files: a record line per collected node and frame, frames
// numbered from 0 and nodes by their place in the collection, with the
// position and rotation quaternion relative to the root and the frame's
// time. Unless "GAPS AS VALID DATA" is on (GetWriteOptions offers it off),
// an optical marker occluded at a frame has no line there: the file keeps
// the gap.
class VQmtWriterAscension : public VQmtWriterChannelBase
{
public:
    explicit VQmtWriterAscension(VQmtSdkManager& manager);
    ~VQmtWriterAscension() override;

protected:
    VTextFile* CreateFile() override;
    void SetWriteOptions(VQmtStreamOptionsMotionWriter& options) override;
    bool HoldsGaps() const override { return true; }
    // Records hold times, but a read starts the motion at its first frame
    // number, which is written from 0.
    const char* StartlessKind() const override { return "BRD"; }
    bool WriteNodes(const std::vector<VQmtNode*>& nodes, VQmtNode* root, VTime start, VTime period, int count,
                    VQmtStreamOptionsMotionWriter& options) override;

private:
    bool WriteNode(VQmtNode* node, VQmtNode* root, VTime time, int frameIndex, int nodeIndex, bool skipOccluded);
};
