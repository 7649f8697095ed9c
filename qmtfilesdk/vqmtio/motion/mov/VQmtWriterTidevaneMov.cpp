#include "vqmtio/motion/mov/VQmtWriterTidevaneMov.h"
#include "base/core/VWorkProgress.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "scene/graph/VQmtNode.h"
#include "vqmtio/VQmtStreamOptionsMotionWriter.h"
#include "vqmtio/motion/common/VMotionOptions.h"
#include "vqmtio/motion/mov/VQmtFileTidevaneMov.h"

namespace {

const char* const kChannelOptions[3] = {"TRANSLATION", "ROTATION", "SCALING"};
// The writer's error of a write with every channel off.
const int kNoAnimationToExport = 2;

// Whether every value of the three channels is finite.
bool Finite(const VQmtVector4 (&channels)[3])
{
    for (const VQmtVector4& channel : channels) {
        for (int k = 0; k < 3; ++k) {
            if (!std::isfinite(channel[k]))
                return false;
        }
    }
    return true;
}

// Whether the matrix is the identity, to the precision of a sampled one.
bool IsIdentity(const VQmtXMatrix& matrix)
{
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            if (!(std::fabs(matrix.Get(i, j) - (i == j ? 1.0 : 0.0)) <= 1e-12))
                return false;
        }
    }
    return true;
}

} // namespace

VQmtWriterTidevaneMov::VQmtWriterTidevaneMov(VQmtSdkManager& manager) : VQmtWriterChannelBase(manager) {}

VQmtWriterTidevaneMov::~VQmtWriterTidevaneMov() = default;

VTextFile* VQmtWriterTidevaneMov::CreateFile()
{
    return new VQmtFileTidevaneMov();
}

void VQmtWriterTidevaneMov::SetWriteOptions(VQmtStreamOptionsMotionWriter& options)
{
    for (const char* name : kChannelOptions)
        VMotionOptions::SetBool(options, name, true);
}

bool VQmtWriterTidevaneMov::CheckOptions(VQmtStreamOptionsMotionWriter& options)
{
    for (const char* name : kChannelOptions) {
        if (VMotionOptions::GetBool(options, name))
            return true;
    }
    mError.SetLastError(kNoAnimationToExport, "No animation to export.");
    return false;
}

void VQmtWriterTidevaneMov::FormatTime(double value, char* text, int size)
{
    for (int digits = 6; digits <= 17; ++digits) {
        std::snprintf(text, static_cast<size_t>(size), "%.*g", digits, value);
        if (std::strtod(text, nullptr) == value)
            return;
    }
}

bool VQmtWriterTidevaneMov::WriteNodes(const std::vector<VQmtNode*>& nodes, VQmtNode* root, VTime start,
                                       VTime period, int count, VQmtStreamOptionsMotionWriter& options)
{
    bool on[3];
    for (int c = 0; c < 3; ++c)
        on[c] = VMotionOptions::GetBool(options, kChannelOptions[c]);
    VTime time = start;
    for (int i = 0; i < count; ++i) {
        char text[40];
        FormatTime(time.GetSecondDouble(), text, sizeof(text));
        if (!Print("%s\t", text))
            return false;
        for (VQmtNode* node : nodes) {
            const VQmtXMatrix global = Sample(node, root, time);
            VQmtVector4 channels[3] = {global.GetT(), global.GetR(), global.GetS()};
            // A value that is not finite spreads through the matrix to the
            // values around it. A node whose parent stands where the root
            // stands (right under it, or under a group that does not move)
            // has its own values as its channels: they are written as read,
            // the one that is not finite among them.
            if (!Finite(channels) && node->GetParent() != nullptr &&
                IsIdentity(node->GetParent() == root ? VQmtXMatrix() : Sample(node->GetParent(), root, time))) {
                channels[0] = node->GetLocalTFromCurrentTake(time);
                channels[1] = node->GetLocalRFromCurrentTake(time);
                channels[2] = node->GetLocalSFromCurrentTake(time);
            }
            for (int c = 0; c < 3; ++c) {
                if (on[c] && !Print("%g\t%g\t%g\t", channels[c][0], channels[c][1], channels[c][2]))
                    return false;
            }
        }
        if (!Print("\n"))
            return false;
        VWorkProgress::Report(i + 1, count);
        time += period;
    }
    return true;
}
