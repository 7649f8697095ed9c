#pragma once

#include "vqmtio/motion/common/VQmtWriterChannelBase.h"

// Writes VPM files: one segment per collected node, named after the node
// (the part after its last ":"), with every frame's translation, rotation
// and scaling relative to the root.
//
// A segment holds all frames of one node, so the writer samples node by
// node, each over every frame: nothing is held beyond one frame line.
class VQmtWriterPuppeteer : public VQmtWriterChannelBase
{
public:
    explicit VQmtWriterPuppeteer(VQmtSdkManager& manager);
    ~VQmtWriterPuppeteer() override;

protected:
    VTextFile* CreateFile() override;
    const char* StartlessKind() const override { return "VPM"; }
    bool WriteNodes(const std::vector<VQmtNode*>& nodes, VQmtNode* root, VTime start, VTime period, int count,
                    VQmtStreamOptionsMotionWriter& options) override;

private:
    // framesDone counts the frames written of framesInAll, the write's
    // progress.
    bool WriteNode(VQmtNode* node, VQmtNode* root, VTime start, VTime period, int count, double& framesDone,
                   double framesInAll);
};
