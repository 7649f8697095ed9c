#pragma once

#include "vqmtio/motion/common/VMotionTextFile.h"

#include <string>

// An AOA or MCD marker file: a header line
// "frames = <count> markers = <count> Hz = <rate>" (lines before it are
// ignored), then for each frame one line "x y z" per marker, in the scene's
// units. The file has no marker names and no occlusion flag: a marker at
// exactly 0 0 0 is its gap, so an occluded marker is written as 0 0 0 and
// such a marker can be read as occluded, while a marker seen at the origin
// is written as -0 -0 -0, which is a position (a zero of either sign is the
// origin for every reader).
class VQmtFileAdaptiveOptics : public VMotionTextFile
{
public:
    static const char* mType;
    static const char* mDel;
    static const char* mCom;

    // kind names the format in the reasons of a failed read: "AOA" or "MCD".
    explicit VQmtFileAdaptiveOptics(const char* kind = "AOA");
    ~VQmtFileAdaptiveOptics() override;

    bool ReadHeader(int& markerCount, VTime& start, int& frameCount, double& frameRate, double& scale) override;
    bool ReadAnimationHeader(std::vector<VString>& names, bool actorPrefix) override;
    bool ReadAnimationFrame(std::vector<VQmtVector4>& samples, int markerCount, VTime& time, int& frame, VTime period,
                            bool exactZeroAsOccluded) override;
    bool ReadFooter() override { return true; }
    // A last row that ends without its line end, as a write stopped inside
    // its last number leaves it (the number may have lost digits).
    const char* GetFrameWarning() const override { return mFrameWarning.c_str(); }

    bool PrintHeader(int markerCount, VTime start, int frameCount, double frameRate, double scale) override;
    bool PrintAnimationHeader(const std::vector<VString>& names) override;
    bool PrintAnimationFrame(const VQmtVector4* samples, int count, VTime time, int frame) override;
    bool PrintFooter() override { return !mPrintFailed; }
    // Names the samples written at the origin: this library reads them as
    // positions, a reader that compares with zero alone as gaps.
    std::string GetWriteWarning() const override;

private:
    // Whether three coordinates are the gap 0 0 0: all zero, none of them
    // negative zero.
    static bool IsGap(const double* xyz);
    // "not an AOA file: " and the reason; false.
    bool NotThisFormat(const char* reason);

    const char* mKind;
    std::string mFrameWarning;
    // The names of the markers written, the samples written at the origin,
    // and the first of them (its marker and frame, from 1).
    std::vector<VString> mNames;
    long mOrigins = 0;
    int mFirstOriginMarker = -1;
    int mFirstOriginFrame = 0;
};
