#pragma once

#include "vqmtio/motion/common/VMotionTextFile.h"

// A TRC marker file: tab-separated text with a three-line header
// ("PathFileType" version 3 or 4, the column titles and their values), a
// line of marker names, a line of coordinate labels (X1 Y1 Z1 ...) and one
// line per frame: frame number, time in seconds and X, Y, Z of each marker,
// an occluded marker holding three empty fields. Blanks belong to names and
// values; only tabs separate fields. Files are written in millimetres.
class VQmtFileMotionAnalysisTrc : public VMotionTextFile
{
public:
    static const char* mType;
    static const char* mDel;
    static const char* mCom;

    VQmtFileMotionAnalysisTrc();
    ~VQmtFileMotionAnalysisTrc() override;

    bool ReadHeader(int& markerCount, VTime& start, int& frameCount, double& frameRate, double& scale) override;
    bool ReadAnimationHeader(std::vector<VString>& names, bool actorPrefix) override;
    bool ReadAnimationFrame(std::vector<VQmtVector4>& samples, int markerCount, VTime& time, int& frame, VTime period,
                            bool exactZeroAsOccluded) override;
    bool ReadFooter() override { return true; }

    bool PrintHeader(int markerCount, VTime start, int frameCount, double frameRate, double scale) override;
    bool PrintAnimationHeader(const std::vector<VString>& names) override;
    bool PrintAnimationFrame(const VQmtVector4* samples, int count, VTime time, int frame) override;
    bool PrintFooter() override { return !mPrintFailed; }

private:
    // The next string, continuing on the following lines when the line is
    // used up; false at the end of the file.
    bool NextString(VString& text);
    // One field of a frame line: empty (occluded) or a number.
    bool ReadField(double& value, bool& empty);
    bool ReadSpace();
};
