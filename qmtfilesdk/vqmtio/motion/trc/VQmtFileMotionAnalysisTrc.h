#pragma once

#include "vqmtio/motion/common/VMotionTextFile.h"

#include <string>
#include <vector>

// A TRC marker file: tab-separated text with a three-line header
// ("PathFileType" version 3 or 4, the column titles and their values), a
// line of marker names, a line of coordinate labels (X1 Y1 Z1 ...) and one
// line per frame: frame number, time in seconds and X, Y, Z of each marker,
// an occluded marker holding three empty fields. The header's words are
// apart by tabs or blanks; below it only tabs separate fields, and the
// blanks that pad a field (right-aligned columns) are not part of it, while
// blanks inside a name are. Files are written in millimetres.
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
    bool EndedBeforeFrame(bool& lastRowCut) const override;
    const char* GetFrameWarning() const override { return mFrameWarning.c_str(); }
    const char* GetReadWarning() const override { return mReadWarning.c_str(); }
    std::string GetMarkerCountSource() const override { return mMarkerCountSource; }

private:
    // One field of a frame row, blanks trimmed: [mBegin, mEnd) of the line.
    struct Field
    {
        char* mBegin;
        char* mEnd;
        bool Empty() const { return mBegin == mEnd; }
    };

    bool ReadHeaderWords(int& markerCount, VTime& start, int& frameCount, double& frameRate, double& scale);
    // The next field that is not empty once trimmed, continuing on the
    // following lines when the line is used up; false at the end of the file.
    bool NextString(VString& text);
    // The names of the names' line (whole, "Frame#" and "Time" first), at
    // most markers of them, in marker order up to the last marker named:
    // an empty one for a marker whose column holds no name.
    static std::vector<std::string> MarkerNames(const char* line, size_t markers);
    // The whole field as a number; false with the reason when it is none.
    bool ReadNumberField(const Field& field, double& value);
    // Whether nothing but white space follows the current line.
    bool RestIsBlank() const;
    // Whether the current line ended with a line feed in the file.
    bool LineEnded() const;
    // Fails the row with the reason; when it is the file's last, the file
    // ends there and the row counts as cut short.
    bool CutRow(const char* reason);
    // Composes the frames' warning from the wide rows and the last row.
    void NoteFrameWarning();

    std::vector<Field> mFields;
    // The file holds no more frame rows (its last one cut short when set).
    bool mEnded = false;
    bool mLastRowCut = false;
    // Rows with more fields than the header's markers: how many, the line
    // of the first, the most markers they add and the fields left out.
    long mWideRows = 0;
    int mFirstWideLine = 0;
    int mExtraMarkers = 0;
    long mLeftOutFields = 0;
    int mWideMarkers = 0;
    // The line of a last row without its line end (0: none).
    int mUnendedLine = 0;
    std::string mFrameWarning;
    // The names' line held fewer names than the header's markers: what it
    // held (-1 when it held them all), and the warning that says so.
    int mNamedMarkers = -1;
    std::string mReadWarning;
    // The line read after the names of a file without markers is its
    // first row, for the first frame read.
    bool mRowPending = false;
    // Where the header's marker count stands, for the reasons that name it.
    std::string mMarkerCountSource;
};
