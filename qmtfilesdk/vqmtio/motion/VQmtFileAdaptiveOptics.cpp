/*
 * Reads and writes marker positions as plain text: one line with the frame count, marker count and
 * rate, then one line of x, y and z for each marker of each frame. The file holds no names, frame
 * numbers or times, so the reader numbers the markers itself and counts frame and time on from the
 * caller's values. The header has to be read first, since it gives the marker count that tells
 * where a frame ends.
 */
#include "vqmtio/motion/VQmtFileAdaptiveOptics.h"

#include <cmath>

const char* VQmtFileAdaptiveOptics::mType = "AOA";
const char* VQmtFileAdaptiveOptics::mDel = " \t\r\n";
const char* VQmtFileAdaptiveOptics::mCom = "";

VQmtFileAdaptiveOptics::VQmtFileAdaptiveOptics() : VMotionTextFile(mType, mDel, mCom) {}

VQmtFileAdaptiveOptics::~VQmtFileAdaptiveOptics()
{
    VTextFile::Close();
}

bool VQmtFileAdaptiveOptics::ReadHeader(int& markerCount, VTime& start, int& frameCount, double& frameRate,
                                        double& scale)
{
    if (!FirstLine())
        return false;
    VString first;
    // Lines that begin with another word are passed over until one begins with "frames", in any
    // case.
    for (;;) {
        if (!GetString(first))
            return false;
        if (first.CompareNoCase("frames") == 0)
            break;
        if (!NextLine())
            return false;
    }
    // The rest of a line such as "frames = 120 markers = 5 Hz = 60". Writing the rate test as
    // !(frameRate > 0.0) also refuses a NaN.
    if (!Expect("=") || !GetInteger(frameCount) || frameCount < 0 || !Expect("markers") || !Expect("=") ||
        !GetInteger(markerCount) || markerCount < 0 || !Expect("Hz") || !Expect("=") || !GetDouble(frameRate) ||
        !(frameRate > 0.0) || !std::isfinite(frameRate))
        return false;
    start = VTime();
    scale = 1.0;
    return true;
}

bool VQmtFileAdaptiveOptics::ReadAnimationHeader(std::vector<VString>& names, bool)
{
    // The caller sizes names beforehand; index 0 becomes "Marker1".
    for (size_t i = 0; i < names.size(); ++i) {
        names[i] = "Marker";
        names[i] += static_cast<int>(i + 1);
    }
    return true;
}

bool VQmtFileAdaptiveOptics::ReadAnimationFrame(std::vector<VQmtVector4>& samples, int markerCount, VTime& time,
                                                int& frame, VTime period, bool exactZeroAsOccluded)
{
    // Samples are appended. If a line fails midway, the markers already read stay in samples while
    // frame and time are unchanged.
    for (int i = 0; i < markerCount; ++i) {
        double xyz[3] = {0.0, 0.0, 0.0};
        if (!NextLine() || !GetVector(xyz, 1.0))
            return false;
        const bool zero = xyz[0] == 0.0 && xyz[1] == 0.0 && xyz[2] == 0.0;
        // The fourth component is the occlusion flag: a marker at exactly 0 0 0 gets 1.0, but only
        // when the caller asks for it.
        samples.push_back(VQmtVector4(xyz[0], xyz[1], xyz[2], exactZeroAsOccluded && zero ? 1.0 : 0.0));
    }
    ++frame;
    time = time + period;
    return true;
}

bool VQmtFileAdaptiveOptics::PrintHeader(int markerCount, VTime, int frameCount, double frameRate, double)
{
    return Printed(Print(0, "frames = %d markers = %d Hz = %g\n", frameCount, markerCount, frameRate));
}

bool VQmtFileAdaptiveOptics::PrintAnimationFrame(const VQmtVector4* samples, int count, VTime, int)
{
    for (int i = 0; i < count; ++i)
        Printed(Print(0, "%g %g %g\n", samples[i][0], samples[i][1], samples[i][2]));
    // Single results are not looked at in the loop, so a failed line does not stop the ones after
    // it.
    return !mPrintFailed;
}
