/*
 * Writes sampled node transforms as tab-separated text, one line per frame: the time in seconds,
 * then the enabled translation, rotation and scaling triples of each node. SetWriteOptions turns
 * all three channels on, CheckOptions refuses options with none left on, and WriteNodes samples
 * the nodes and prints the lines.
 */
#include "vqmtio/motion/VQmtWriterTidevaneMov.h"

#include <cstdio>
#include <cstdlib>

#include "scene/graph/VQmtNode.h"
#include "vqmtio/VQmtStreamOptionsMotionWriter.h"
#include "vqmtio/motion/VMotionOptions.h"
#include "vqmtio/motion/VQmtFileTidevaneMov.h"

namespace {

// The order is the column order and must match the channels array in WriteNodes, which is indexed
// in parallel.
const char* const kChannelOptions[3] = {"TRANSLATION", "ROTATION", "SCALING"};
// The writer's error of a write with every channel off.
const int kNoAnimationToExport = 2;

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

// Finds the fewest digits, from 6 up, that read back as the same number. 0.5 passes at once, while
// 1/3 fails as 0.333333 and needs 16 digits. Seventeen digits restore any finite double, so the
// loop needs no further fallback for those.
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
    // The switches are read once, so each line of the file has the same columns.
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
            const VQmtVector4 channels[3] = {global.GetT(), global.GetR(), global.GetS()};
            for (int c = 0; c < 3; ++c) {
                // Two nodes with translation and rotation on give 12 numbers after the time. Each
                // number is followed by a tab, the last one on the line included.
                if (on[c] && !Print("%g\t%g\t%g\t", channels[c][0], channels[c][1], channels[c][2]))
                    return false;
            }
        }
        if (!Print("\n"))
            return false;
        // The time moves on by adding the period, so frame i is sampled at start plus i periods.
        time += period;
    }
    return true;
}
