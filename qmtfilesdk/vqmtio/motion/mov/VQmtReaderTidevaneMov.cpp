#include "vqmtio/motion/mov/VQmtReaderTidevaneMov.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "animation/fcurve/VFCurve.h"
#include "base/files/PathFunctions.h"
#include "object/VQmtSdkManager.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtScene.h"
#include "vqmtio/VQmtStreamOptionsMotionReader.h"
#include "vqmtio/motion/common/VMotionOptions.h"
#include "vqmtio/motion/mov/VQmtFileTidevaneMov.h"

namespace {

// A rate that the times would give and that no take runs at
// (VTime::IsFrameRate) is taken as no rate at all: the global time mode is
// used.
// The error of a read with every channel off, after the reader's own ids.
const int kNoAnimationToImport = 10;
const char* const kChannelOptions[3] = {"TRANSLATION", "ROTATION", "SCALING"};

} // namespace

VQmtReaderTidevaneMov::VQmtReaderTidevaneMov(VQmtSdkManager& manager) : VQmtReaderChannelBase(manager) {}

VQmtReaderTidevaneMov::~VQmtReaderTidevaneMov() = default;

VTextFile* VQmtReaderTidevaneMov::CreateFile()
{
    return new VQmtFileTidevaneMov();
}

VQmtStreamOptions* VQmtReaderTidevaneMov::GetReadOptions(bool)
{
    VQmtFileTidevaneMov* file = static_cast<VQmtFileTidevaneMov*>(GetFile());
    if (file == nullptr) {
        mError.SetLastErrorID(eFileNotOpened);
        return nullptr;
    }
    int columns = 0;
    if (!file->GetColumnCount(columns)) {
        Corrupted(file->GetReadError().Buffer());
        return nullptr;
    }
    // The frames: rows that follow each other with the same time are one.
    double times[kRateRows] = {};
    int m = 0;
    int frames = 0;
    // Every row is read whole: a row cut short fails here already.
    std::vector<double> row(static_cast<size_t>(columns));
    double previous = 0.0;
    for (bool first = true; file->ReadRow(row.data(), columns, first); first = false) {
        const double value = row[0];
        if (!first && value == previous)
            continue;
        previous = value;
        if (m < kRateRows)
            times[m++] = value;
        if (frames < 0x7fffffff)
            ++frames;
    }
    if (file->GetReadError().GetLen() > 0) {
        Corrupted(file->GetReadError().Buffer());
        return nullptr;
    }
    const double t0 = m > 0 ? times[0] : 0.0;
    if (!(std::fabs(t0) < kMaxSeconds)) {
        Corrupted("the first row's time is no time a take can hold");
        return nullptr;
    }
    // A running average of the rates between frames, each new interval
    // weighing half; the first spans from the first row to the first later
    // time.
    double rate = 0.0;
    for (int j = 1; j < m; ++j) {
        if (!(times[j] > t0))
            continue;
        if (rate > 0.0)
            rate = (1.0 / (times[j] - times[j - 1]) + rate) * 0.5;
        else
            rate = 1.0 / (times[j] - t0);
    }
    VQmtStreamOptionsMotionReader* options = VQmtStreamOptionsMotionReader::Create(&mManager, "");
    if (options == nullptr)
        return nullptr;
    VTime start;
    start.SetSecondDouble(t0);
    VMotionOptions::SetTime(*options, "START", start);
    VMotionOptions::SetInt(*options, "FRAME COUNT", frames);
    if (VTime::IsFrameRate(rate))
        options->SetTimeMode(VTime::eModeDefault, rate);
    else
        options->SetTimeMode(VTime::GetGlobalTimeMode(), 0.0);
    for (const char* name : kChannelOptions)
        VMotionOptions::SetBool(*options, name, true);
    VMotionOptions::SetBool(*options, "AS OPTICAL SEGMENTS", false);
    return options;
}

VQmtReaderTidevaneMov::Channels VQmtReaderTidevaneMov::GetChannels(const VQmtStreamOptionsMotionReader& options)
{
    Channels channels{{false, false, false}, 0};
    for (int c = 0; c < 3; ++c) {
        channels.mOn[c] = VMotionOptions::GetBool(options, kChannelOptions[c]);
        channels.mCount += channels.mOn[c] ? 1 : 0;
    }
    return channels;
}

bool VQmtReaderTidevaneMov::ReadSamples(Samples& samples, int columns, int count, int nodes, int& frames,
                                        int& merged)
{
    VQmtFileTidevaneMov* file = static_cast<VQmtFileTidevaneMov*>(GetFile());
    frames = 0;
    merged = 0;
    // The table is made once for the rows asked for (the rows the options
    // found, unless the caller changed them), at most the rows the file can
    // hold: every number of a row takes a character and a delimiter.
    const long long fileRows = (GetFileSize() + 1) / (2LL * columns);
    const long long rows = count < fileRows ? count : fileRows;
    if (rows > 0 && WithinKeyBudget(rows * columns))
        samples.reserve(static_cast<size_t>(rows) * static_cast<size_t>(columns));
    std::vector<double> row(static_cast<size_t>(columns));
    for (bool first = true; count > 0 && file->ReadRow(row.data(), columns, first); first = false) {
        if (frames > 0 && row[0] == samples[static_cast<size_t>(frames - 1) * columns]) {
            // The same time as the row before: the later row wins.
            std::copy(row.begin(), row.end(), samples.end() - columns);
            ++merged;
            continue;
        }
        if (frames == count)
            break;
        // The table and its keys are bounded by the file's size.
        const long long cells = static_cast<long long>(frames + 1) * columns;
        if (!WithinKeyBudget(cells) || !WithinKeyBudget(static_cast<long long>(frames + 1) * nodes * 9))
            return Corrupted("more rows and columns than the file can hold");
        samples.insert(samples.end(), row.begin(), row.end());
        ++frames;
    }
    // A number that no double holds, or a row cut short, stopped the read: the file is refused.
    if (file->GetReadError().GetLen() > 0)
        return Corrupted(file->GetReadError().Buffer());
    if (count > 0 && frames == 0)
        return Corrupted("the file holds no row of samples");
    return true;
}

void VQmtReaderTidevaneMov::CreateAnimation(const Channels& channels, std::vector<VQmtNode*>& nodes,
                                            const char* take, const Samples& samples, int columns,
                                            VTime start, VTime period, int frames)
{
    int first = 1;
    for (VQmtNode* node : nodes) {
        VQmtProperty* properties[3] = {&node->LclTranslation, &node->LclRotation, &node->LclScaling};
        VFCurve* curves[9] = {};
        for (int c = 0; c < 3; ++c) {
            if (channels.mOn[c])
                BeginCurves(*properties[c], take, frames, curves + 3 * c);
        }
        int column = first;
        VTime time = start;
        for (int f = 0; f < frames; ++f) {
            column = first;
            const double* row = samples.data() + static_cast<size_t>(f) * columns;
            for (VFCurve* curve : curves) {
                if (curve == nullptr)
                    continue;
                KeySample(curve, f, time, column < columns ? row[column] : 0.0);
                ++column;
            }
            time += period;
        }
        first = column;
        for (int c = 0; c < 3; ++c) {
            if (!channels.mOn[c])
                continue;
            EndCurves(curves + 3 * c, 3);
            if (c == 1)
                FilterRotation(curves + 3);
            ReduceConstantKeys(curves + 3 * c, 3);
        }
    }
}

bool VQmtReaderTidevaneMov::ReadScene(VQmtScene& scene, VQmtStreamOptions* streamOptions)
{
    VQmtFileTidevaneMov* file = static_cast<VQmtFileTidevaneMov*>(GetFile());
    int columns = 0;
    if (!file->GetColumnCount(columns))
        return Corrupted(file->GetReadError().Buffer());
    VQmtStreamOptionsMotionReader* options = GetMotionOptions(streamOptions);
    if (options == nullptr)
        return false;
    const Channels channels = GetChannels(*options);
    if (channels.mCount == 0) {
        mError.SetLastError(kNoAnimationToImport, "No animation to import.");
        return false;
    }
    VFrameGrid grid;
    if (!GetFrameGrid(*options, grid))
        return false;
    const int nodeCount = (columns - 1) / (3 * channels.mCount);
    Samples samples;
    int frames = 0;
    int merged = 0;
    if (!ReadSamples(samples, columns, grid.mCount, nodeCount, frames, merged))
        return false;

    std::vector<int> numbers;
    for (int p = 0; p < nodeCount; ++p)
        numbers.push_back(p);
    std::vector<VQmtNode*> nodes;
    VQmtNode* group =
        CreateMarkerGroup(scene, "MOV", VMotionOptions::GetBool(*options, "AS OPTICAL SEGMENTS"), numbers, nodes);
    if (group == nullptr)
        return false;
    const VString take = TakeName();
    CreateAnimation(channels, nodes, take.Buffer(), samples, columns, grid.mStart, grid.mPeriod, frames);
    scene.GetRootNode()->AddChild(group);
    RecordTake(scene, grid.mStart, grid.mEnd, VMotionOptions::GetDouble(*options, "FRAME RATE"));
    if (merged > 0) {
        Warn("Samples at the same time",
             std::to_string(merged) + " rows of " + ExtractFileName(GetFileName().Buffer(), true).Buffer() +
                 " had the time of the row before them; the later row was kept.");
    }
    return true;
}
