/*
 * Converts marker motion to and from rows of text, one marker per row, below a single header line
 * with the counts and the rate. A read runs ReadHeader, which stops on the header line, then
 * ReadAnimationHeader, then ReadAnimationFrame for each frame, which steps on from the line before
 * it. A write runs the Print methods in the same order, and mPrintFailed keeps further rows from
 * being written. In both directions the sign of zero tells a gap from a marker at the origin.
 */
#include "vqmtio/motion/aoa/VQmtFileAdaptiveOptics.h"

#include "vqmtio/motion/common/VMotionReadWarning.h"

#include <cmath>
#include <cstdio>

#include "vqmtio/motion/common/VMotionOptions.h"

const char* VQmtFileAdaptiveOptics::mType = "AOA";
const char* VQmtFileAdaptiveOptics::mDel = " \t\r\n";
const char* VQmtFileAdaptiveOptics::mCom = "";

// Only the pointer to the kind is kept, so the string must live as long as this object; null falls
// back to "AOA".
VQmtFileAdaptiveOptics::VQmtFileAdaptiveOptics(const char* kind)
    : VMotionTextFile(mType, mDel, mCom), mKind(kind != nullptr ? kind : "AOA")
{
}

bool VQmtFileAdaptiveOptics::NotThisFormat(const char* reason)
{
    // The text is cut at 199 characters, so a long reason is shortened and cannot overrun the
    // buffer.
    char text[200];
    std::snprintf(text, sizeof(text), "not an %s file: %s", mKind, reason);
    return FailRead(text);
}

// A file being written is put in place only by Close: the base drops an
// unfinished one, so a failed write leaves the target as it was.
VQmtFileAdaptiveOptics::~VQmtFileAdaptiveOptics() = default;

bool VQmtFileAdaptiveOptics::ReadHeader(int& markerCount, VTime& start, int& frameCount, double& frameRate,
                                        double& scale)
{
    ClearReadError();
    if (!FirstLine())
        return NotThisFormat("the file is empty");
    // A file that is no text has no header line to find.
    if (!IsText())
        return NotThisFormat("the file holds bytes that are no text");
    VString first;
    for (;;) {
        // Only the first word of each line is compared, in any case, so a title line above the
        // header is skipped, and the line that matches stays current for the fields parsed below.
        if (GetString(first) && first.CompareNoCase("frames") == 0)
            break;
        if (!NextLine())
            return NotThisFormat("no header line \"frames = ... markers = ... Hz = ...\"");
    }
    // For "frames = 120 markers = 40 Hz = 60" this leaves 120 in frameCount, then 40 in
    // markerCount and 60 in frameRate. Zero counts pass. The outputs are filled as parsing goes,
    // so a failed read may have changed some of them.
    if (!Expect("=") || !GetInteger(frameCount) || frameCount < 0)
        return FailRead("the header's frame count is missing or negative");
    // The marker count's keyword is "markers" in the files this library
    // writes and "nummarkers" in the format's public description.
    VString keyword;
    if (!GetString(keyword) || (keyword.CompareNoCase("markers") != 0 && keyword.CompareNoCase("nummarkers") != 0))
        return FailRead("the header's \"markers\" or \"nummarkers\" is missing");
    if (!Expect("=") || !GetInteger(markerCount) || markerCount < 0)
        return FailRead("the header's marker count is missing or negative");
    if (!Expect("Hz") || !Expect("=") || !GetDouble(frameRate))
        return FailRead("the header's \"Hz =\" and a frame rate are missing");
    if (!VTime::IsFrameRate(frameRate))
        return FailRead(VMotionOptions::NotAFrameRate(frameRate, "Hz").c_str());
    // The header holds neither a start time nor a scale, so both get neutral values and the
    // coordinates stay as read.
    start = VTime();
    scale = 1.0;
    return true;
}

bool VQmtFileAdaptiveOptics::ReadAnimationHeader(std::vector<VString>& names, bool)
{
    // The caller sizes the vector; its entries become Marker1, Marker2 and so on, numbered from 1.
    for (size_t i = 0; i < names.size(); ++i) {
        names[i] = "Marker";
        names[i] += static_cast<int>(i + 1);
    }
    return true;
}

bool VQmtFileAdaptiveOptics::IsGap(const double* xyz)
{
    for (int k = 0; k < 3; ++k) {
        // Negative zero compares equal to 0.0, so only signbit tells it apart: 0 0 0 is a gap,
        // while 0 0 -0 is a position.
        if (xyz[k] != 0.0 || std::signbit(xyz[k]))
            return false;
    }
    return true;
}

// Appends one sample per marker and leaves earlier contents of the vector alone. The frame number
// and time advance only after a whole frame; a failure midway keeps the rows already appended.
bool VQmtFileAdaptiveOptics::ReadAnimationFrame(std::vector<VQmtVector4>& samples, int markerCount, VTime& time,
                                                int& frame, VTime period, bool exactZeroAsOccluded)
{
    for (int i = 0; i < markerCount; ++i) {
        double xyz[3] = {0.0, 0.0, 0.0};
        if (!NextLine()) {
            char text[120];
            // Both indexes count from 0 and are reported from 1: i = 2 with frame = 4 gives marker
            // 3 of frame 5.
            std::snprintf(text, sizeof(text), "the file ends before marker %d of frame %d (from 1)", i + 1, frame + 1);
            return FailRead(text);
        }
        if (!GetVector(xyz, 1.0)) {
            char text[120];
            std::snprintf(text, sizeof(text), "marker %d of frame %d (from 1) needs three numbers", i + 1, frame + 1);
            return FailRead(text);
        }
        // The fourth component is the occlusion flag, 1.0 for a gap and 0.0 otherwise.
        samples.push_back(VQmtVector4(xyz[0], xyz[1], xyz[2], exactZeroAsOccluded && IsGap(xyz) ? 1.0 : 0.0));
        if (IsLineUnended())
            mFrameWarning = VMotionReadWarning::UnendedLastRow(GetLineNumber());
    }
    ++frame;
    time = time + period;
    return true;
}

bool VQmtFileAdaptiveOptics::PrintHeader(int markerCount, VTime, int frameCount, double frameRate, double)
{
    return Printed(Print(0, "frames = %d markers = %d Hz = %g\n", frameCount, markerCount, frameRate));
}

bool VQmtFileAdaptiveOptics::PrintAnimationHeader(const std::vector<VString>& names)
{
    // Kept for GetWriteWarning alone, since the file has no place for names.
    mNames = names;
    return !mPrintFailed;
}

std::string VQmtFileAdaptiveOptics::GetWriteWarning() const
{
    if (mOrigins == 0)
        return "";
    const bool one = mOrigins == 1;
    // Without a name for that index the marker is given by its number, so index 1 shows as 2.
    const std::string marker = mFirstOriginMarker >= 0 && static_cast<size_t>(mFirstOriginMarker) < mNames.size()
                                   ? std::string("\"") + mNames[static_cast<size_t>(mFirstOriginMarker)].Buffer() + "\""
                                   : std::to_string(mFirstOriginMarker + 1);
    return std::to_string(mOrigins) + (one ? " sample of a marker" : " samples of markers") +
           " seen at the origin (the first of marker " + marker + " at frame " + std::to_string(mFirstOriginFrame) +
           ", from 1) written as -0 -0 -0, apart from a gap's 0 0 0: this library reads " +
           (one ? "it as a position" : "them as positions") + ", but a reader that takes any zero for the gap of " +
           mKind + " files reads " + (one ? "it as a gap." : "them as gaps.");
}

bool VQmtFileAdaptiveOptics::PrintAnimationFrame(const VQmtVector4* samples, int count, VTime, int frame)
{
    // An occluded marker is written at exactly 0 0 0, which the reader
    // takes for a gap: the file keeps it instead of a position. A marker
    // seen at the origin is written as -0 -0 -0: the same position for
    // every reader, and no gap for this one.
    for (int i = 0; i < count && !mPrintFailed; ++i) {
        const VQmtVector4& sample = samples[i];
        // Occlusion is tested first, so an occluded marker that lies at the origin is still
        // written as a gap and not counted in mOrigins.
        if (sample[3] > 0.5)
            Printed(Print(0, "0 0 0\n"));
        else if (sample[0] == 0.0 && sample[1] == 0.0 && sample[2] == 0.0) {
            Printed(Print(0, "-0 -0 -0\n"));
            if (mOrigins++ == 0) {
                mFirstOriginMarker = i;
                mFirstOriginFrame = frame;
            }
        }
        else
            Printed(Print(0, "%g %g %g\n", sample[0], sample[1], sample[2]));
    }
    return !mPrintFailed;
}
