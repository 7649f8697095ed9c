/*
 * Writes the segments one after another: WriteNodes hands each node to WriteNode, which prints the
 * two headers and then one line per frame. The first print that fails ends the whole write with
 * false. The frame counter lives in WriteNodes and is passed by reference, so progress runs on
 * from node to node instead of starting again.
 */
#include "vqmtio/motion/vpm/VQmtWriterPuppeteer.h"
#include "base/core/VWorkProgress.h"

#include "scene/graph/VQmtNode.h"
#include "vqmtio/motion/vpm/VQmtFilePuppeteer.h"

VQmtWriterPuppeteer::VQmtWriterPuppeteer(VQmtSdkManager& manager) : VQmtWriterChannelBase(manager) {}

VQmtWriterPuppeteer::~VQmtWriterPuppeteer() = default;

VTextFile* VQmtWriterPuppeteer::CreateFile()
{
    return new VQmtFilePuppeteer();
}

bool VQmtWriterPuppeteer::WriteNode(VQmtNode* node, VQmtNode* root, VTime start, VTime period, int count,
                                    double& framesDone, double framesInAll)
{
    VQmtFilePuppeteer* file = static_cast<VQmtFilePuppeteer*>(GetFile());
    VString name = node->GetName();
    const int colon = name.ReverseFind(':');
    // "Set:Arm:Hand" is written as "Hand", because the search runs from the right.
    if (colon >= 0)
        name = name.Mid(static_cast<size_t>(colon) + 1);
    if (!file->PrintHeader(name, count, period.GetSecondDouble()) || !file->PrintAnimationHeader())
        return false;
    VTime time = start;
    for (int i = 0; i < count; ++i) {
        const VQmtXMatrix global = Sample(node, root, time);
        if (!file->PrintAnimationFrame(global.GetT(), global.GetR(), global.GetS()))
            return false;
        VWorkProgress::Report(++framesDone, framesInAll);
        time += period;
    }
    return true;
}

bool VQmtWriterPuppeteer::WriteNodes(const std::vector<VQmtNode*>& nodes, VQmtNode* root, VTime start, VTime period,
                                     int count, VQmtStreamOptionsMotionWriter&)
{
    double framesDone = 0.0;
    // Multiplied as doubles: 100000 frames of 50000 nodes make 5e9, more than an int holds.
    const double framesInAll = double(count) * double(nodes.size());
    for (VQmtNode* node : nodes) {
        if (!WriteNode(node, root, start, period, count, framesDone, framesInAll))
            return false;
    }
    return true;
}
