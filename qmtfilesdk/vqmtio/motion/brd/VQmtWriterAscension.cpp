/*
 * Samples the collected nodes frame by frame and prints a record for each node that is not skipped
 * as occluded. WriteNodes steps the time and the frame number together and hands each pair to
 * WriteNode, which decides on the gap, samples the transform and prints through the file object
 * that CreateFile made.
 */
#include "vqmtio/motion/brd/VQmtWriterAscension.h"
#include "base/core/VWorkProgress.h"

#include "animation/fcurve/VFCurve.h"
#include "scene/attributes/VQmtMarker.h"
#include "scene/graph/VQmtNode.h"
#include "vqmtio/VQmtStreamOptionsMotionWriter.h"
#include "vqmtio/motion/common/VMotionOptions.h"
#include "vqmtio/motion/brd/VQmtFileAscension.h"

VQmtWriterAscension::VQmtWriterAscension(VQmtSdkManager& manager) : VQmtWriterChannelBase(manager) {}

VQmtWriterAscension::~VQmtWriterAscension() = default;

VTextFile* VQmtWriterAscension::CreateFile()
{
    // WriteNode casts GetFile() to this type without a check, so the two must change together.
    return new VQmtFileAscension();
}

void VQmtWriterAscension::SetWriteOptions(VQmtStreamOptionsMotionWriter& options)
{
    // A marker's gaps are kept: its records of those frames are left out.
    VMotionOptions::SetBool(options, "GAPS AS VALID DATA", false);
}

bool VQmtWriterAscension::WriteNode(VQmtNode* node, VQmtNode* root, VTime time, int frameIndex, int nodeIndex,
                                    bool skipOccluded)
{
    if (skipOccluded) {
        if (VQmtMarker* marker = node->GetMarker()) {
            VQmtProperty* occlusion = marker->GetOcclusion();
            VFCurve* curve = occlusion != nullptr && occlusion->IsValid() ? occlusion->GetVFCurve(nullptr) : nullptr;
            // The reader keys occlusion as 1 for a gap and 0 for a seen marker, and 0.5 parts the
            // two. A skipped record counts as success, since false would end the whole write.
            if (curve != nullptr && curve->Evaluate(time) >= 0.5f)
                return true;
        }
    }
    const VQmtXMatrix global = Sample(node, root, time);
    return static_cast<VQmtFileAscension*>(GetFile())->PrintLine(frameIndex, nodeIndex, global.GetT(), global.GetQ(),
                                                                  time);
}

bool VQmtWriterAscension::WriteNodes(const std::vector<VQmtNode*>& nodes, VQmtNode* root, VTime start, VTime period,
                                     int count, VQmtStreamOptionsMotionWriter& options)
{
    const bool skipOccluded = !VMotionOptions::GetBool(options, "GAPS AS VALID DATA");
    VTime time = start;
    for (int i = 0; i < count; ++i) {
        for (size_t c = 0; c < nodes.size(); ++c) {
            // The node number is the place in the list, not a count of printed lines, so a skipped
            // marker leaves the numbers of the others unchanged.
            if (!WriteNode(nodes[c], root, time, i, static_cast<int>(c), skipOccluded))
                return false;
        }
        VWorkProgress::Report(i + 1, count);
        time += period;
    }
    return true;
}
