#pragma once

#include <string>

#include "vqmtio/motion/common/IQmtFileMotionBase.h"
#include "vqmtio/motion/common/VMotionOutputStream.h"
#include "vqmtio/motion/c3d/VViconLoaderBase.h"

class VQmtStreamOptionsMotionReader;
class VViconParameter;

// A C3D marker file behind the marker-file interface. Reading takes the
// marker count, rate and frame range from the header (frame ranges past
// 65535 from the TRIAL group's 32-bit ACTUAL_START_FIELD and
// ACTUAL_END_FIELD), the labels, unit and screen axes from the POINT group
// and each marker's position and visibility from the frames, in any of the
// three processor formats. The screen axes are turned into a rotation of
// the file's axes onto the scene's (Y up), never a mirror.
//
// Writing makes a DEC file: the header, the POINT group (counts, scale,
// rate, axes, millimetres, labels, blank descriptions), the TRIAL range
// when the frames run past 65535, and one point record per marker and
// frame. It is written to a temporary file that replaces the target when
// Close succeeds.
class VQmtFileVicon : public VViconLoaderBase, public IQmtFileMotionBase
{
public:
    // The most markers a file holds: the header counts them in 16 bits.
    static const int kMaxMarkers = 65535;
    // The widest label written: the row width is one byte.
    static const int kMaxLabelLength = 254;

    VQmtFileVicon();
    ~VQmtFileVicon() override;

    IVObject* IQuery(unsigned long id, int flags) override;
    void Destroy(int flags) override;
    bool Open(const char* name, const char* mode) override;
    bool Close() override;
    const char* GetWriteError() const override;
    const char* GetReadError() const override { return mReadError.c_str(); }
    const char* GetReadWarning() const override { return mReadWarning.c_str(); }

    bool ReadHeader(int& markerCount, VTime& start, int& frameCount, double& frameRate, double& scale) override;
    bool ReadAnimationHeader(std::vector<VString>& names, bool actorPrefix) override;
    bool ReadAnimationFrame(std::vector<VQmtVector4>& samples, int markerCount, VTime& time, int& frame, VTime period,
                            bool exactZeroAsOccluded) override;
    bool ReadFooter() override { return true; }

    bool PrintHeader(int markerCount, VTime start, int frameCount, double frameRate, double scale) override;
    bool PrintAnimationHeader(const std::vector<VString>& names) override;
    bool PrintAnimationFrame(const VQmtVector4* samples, int count, VTime time, int frame) override;
    bool PrintFooter() override;

    // Adds the file's TIMECODES (hours, minutes, seconds, frames) to "START".
    void GetTimeOffset(VQmtStreamOptionsMotionReader* options);

    // The factor from a UNITS text (the whole text: mm, cm, m, in, ft and
    // their long names) to centimetres; 0 for an unknown unit.
    static double UnitFactor(const char* units);
    // Sets the axis map from the screen axes ("+X", "-Z", ...): scene X and
    // Y from the X and Y screen axes, scene Z so that the map is a rotation.
    // False (map unchanged) when a text names no axis or both the same.
    bool SetScreenAxes(const char* xScreen, const char* yScreen);
    // The scene point of a file point by the axis map.
    void MapPoint(const double file[3], double scene[3]) const;

private:
    void PrintLabelsAndDescriptions(const std::vector<VString>& names);
    // The reason of a failed write for the user.
    const char* WriteFailure() const;
    bool Failed(const char* reason);
    bool FailRead(const char* reason);
    // Lowers the frame count to the frames the point data holds, with a
    // warning that gives both numbers.
    void FitFramesToData(long long first, long long last, long long& count);
    // The TRIAL group's range (false when the file has none) and the
    // POINT group's RATE (0 when it has none).
    bool ReadTrialRange(long long& first, long long& last, double& pointRate);

    VMotionOutputStream mOutput;
    bool mWriting = false;
    std::string mWriteError;
    std::string mReadError;
    std::string mReadWarning;
    // The frames read so far, for the reason of a failed frame.
    int mFramesRead = 0;
    long long mFirstFrame32 = 0;
    long long mLastFrame32 = 0;
};
