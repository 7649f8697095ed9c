/*
 * Reads and writes a tab-separated marker table: a header with rates, counts and units, a row of
 * marker names, a row of axis labels, then one row a frame. The calls follow that order, as each
 * read goes on from the line where the last one stopped. Empty fields mean an occluded marker,
 * carried as 1.0 in the sample's fourth component, so frame rows are read character by character
 * instead of with the usual delimiters. Samples are read in the file's units, with the factor to
 * centimetres given by ReadHeader, and are written from centimetres as millimetres.
 */
#include "vqmtio/motion/VQmtFileMotionAnalysisTrc.h"

#include <cctype>
#include <cmath>
#include <cstring>
#include <string>

const char* VQmtFileMotionAnalysisTrc::mType = "TRC";
// The space is no delimiter here, so a marker name with spaces stays one field.
const char* VQmtFileMotionAnalysisTrc::mDel = "\t\r\n";
const char* VQmtFileMotionAnalysisTrc::mCom = "";

namespace {

const char* const kTrcTitles[] = {"DataRate", "CameraRate", "NumFrames", "NumMarkers", "Units"};
const char* const kTrcOrigTitles[] = {"OrigDataRate", "OrigDataStartFrame", "OrigNumFrames"};

bool IsTrcSpace(char c)
{
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

// A name as the file can hold it: tabs and line ends would split fields
// and lines.
VString TrcFieldText(const VString& name)
{
    // A std::string cannot be built from a null pointer, so a null buffer becomes an empty name.
    std::string text = name.Buffer() != nullptr ? name.Buffer() : "";
    for (char& c : text) {
        if (c == '\t' || c == '\r' || c == '\n')
            c = '_';
    }
    return VString(text.c_str());
}

} // namespace

VQmtFileMotionAnalysisTrc::VQmtFileMotionAnalysisTrc() : VMotionTextFile(mType, mDel, mCom) {}

VQmtFileMotionAnalysisTrc::~VQmtFileMotionAnalysisTrc()
{
    VTextFile::Close();
}

bool VQmtFileMotionAnalysisTrc::ReadHeader(int& markerCount, VTime& start, int& frameCount, double& frameRate,
                                           double& scale)
{
    if (!FirstLine())
        return false;
    int version = 0;
    if (!Expect("PathFileType") || !GetInteger(version) || (version != 3 && version != 4) || !Expect("(X/Y/Z)"))
        return false;
    // One more field on the first line is read and dropped; it may be absent.
    VString ignored;
    GetString(ignored);
    if (!NextLine())
        return false;
    for (const char* title : kTrcTitles) {
        if (!Expect(title))
            return false;
    }
    // Version 4 has three more columns, both in the titles and in the values below them.
    if (version == 4) {
        for (const char* title : kTrcOrigTitles) {
            if (!Expect(title))
                return false;
        }
    }
    if (!NextLine())
        return false;
    double cameraRate = 0.0;
    VString units;
    if (!GetDouble(frameRate) || !(frameRate > 0.0) || !std::isfinite(frameRate) || !GetDouble(cameraRate) ||
        !GetInteger(frameCount) || frameCount < 0 || !GetInteger(markerCount) || markerCount < 0 || !GetString(units))
        return false;
    // The factor that turns the file's unit into centimetres; an unknown unit fails the read.
    if (units.CompareNoCase("m") == 0)
        scale = 100.0;
    else if (units.CompareNoCase("cm") == 0)
        scale = 1.0;
    else if (units.CompareNoCase("mm") == 0)
        scale = 0.1;
    else
        return false;
    start = VTime();
    if (version == 4) {
        double origRate = 0.0;
        int origStart = 0;
        int origFrames = 0;
        if (!GetDouble(origRate) || !GetInteger(origStart) || !GetInteger(origFrames))
            return false;
        // Original frame numbers count from 1: start frame 101 at 100 Hz gives (101 - 1) / 100 = 1
        // second. PrintHeader does the reverse.
        start.SetSecondDouble((static_cast<double>(origStart) - 1.0) / frameRate);
    }
    return true;
}

bool VQmtFileMotionAnalysisTrc::NextString(VString& text)
{
    // Goes on to following lines when the current one has no more fields, so a row of names or
    // labels may be broken over several lines.
    while (!GetString(text)) {
        if (!NextLine())
            return false;
    }
    return true;
}

bool VQmtFileMotionAnalysisTrc::ReadAnimationHeader(std::vector<VString>& names, bool)
{
    if (!NextLine() || !Expect("Frame#") || !Expect("Time"))
        return false;
    for (size_t i = 0; i < names.size(); ++i) {
        VString name;
        if (!NextString(name))
            return false;
        // Repeats until the call finds no space left.
        while (name.FindAndReplace(" ", "_", 0)) {
        }
        // A name with "Unnamed" anywhere in it is replaced by one made from its position, so the
        // third marker becomes "*Unnamed_3".
        if (name.Find("Unnamed", 0) >= 0) {
            name = "*Unnamed_";
            name += static_cast<int>(i + 1);
        }
        names[i] = name;
    }
    if (!NextLine())
        return false;
    static const char kAxes[] = "XYZ";
    // Only the first letter of each label is checked, in either case: label 4, such as "Y2", has
    // to begin with kAxes[4 % 3], which is Y.
    for (size_t j = 0; j < 3 * names.size(); ++j) {
        VString label;
        if (!NextString(label) || label.GetLen() == 0 ||
            std::toupper(static_cast<unsigned char>(label.Buffer()[0])) != kAxes[j % 3])
            return false;
    }
    return true;
}

bool VQmtFileMotionAnalysisTrc::ReadSpace()
{
    char c = 0;
    return GetChar(c) && IsTrcSpace(c);
}

bool VQmtFileMotionAnalysisTrc::ReadField(double& value, bool& empty)
{
    char c = 0;
    if (!PeakChar(c))
        return false;
    // The white space is only looked at, not consumed, because it is also the separator that the
    // next ReadSpace has to take.
    if (IsTrcSpace(c)) {
        empty = true;
        return true;
    }
    return GetDouble(value);
}

bool VQmtFileMotionAnalysisTrc::ReadAnimationFrame(std::vector<VQmtVector4>& samples, int, VTime& time, int& frame,
                                                   VTime, bool)
{
    if (!NextLine())
        return false;
    // Fields are single white-space characters apart: none is skipped
    // implicitly while the frame is read.
    const char* delimiters = SetDel("");
    int number = 0;
    double seconds = 0.0;
    // The delimiters belong to the whole file object, so they are put back on this early return as
    // well as at the end.
    if (!GetInteger(number) || !ReadSpace() || !GetDouble(seconds) || !ReadSpace()) {
        SetDel(delimiters);
        return false;
    }
    for (;;) {
        if (AtLineEnd())
            break;
        VQmtVector4 sample(0.0, 0.0, 0.0, 0.0);
        bool complete = true;
        for (int axis = 0; axis < 3 && complete; ++axis) {
            // A row that ends inside a marker drops that marker and still counts as read, so
            // samples can grow by fewer than the header's marker count.
            if (axis > 0 && (!ReadSpace() || AtLineEnd())) {
                complete = false;
                break;
            }
            bool empty = false;
            double value = 0.0;
            if (!ReadField(value, empty)) {
                complete = false;
                break;
            }
            // One empty axis is enough to mark the whole marker as occluded. For three empty
            // fields each pass sees the next tab, and the marker is kept as 0, 0, 0, 1.
            if (empty)
                sample[3] = 1.0;
            else
                sample[axis] = value;
        }
        if (complete)
            samples.push_back(sample);
        if (!ReadSpace())
            break;
    }
    SetDel(delimiters);
    // The row's own number and time are used, not ones counted on from the previous frame.
    frame = number;
    time.SetSecondDouble(seconds);
    return true;
}

bool VQmtFileMotionAnalysisTrc::PrintHeader(int markerCount, VTime start, int frameCount, double frameRate, double)
{
    const double first = start.GetSecondDouble() * frameRate + 1.0;
    // Rounds to the nearest frame, since seconds times rate may fall just beside a whole number: a
    // start of 1 second at 100 Hz gives 101.
    const int origStart = static_cast<int>(std::floor(first + 0.5));
    Printed(Print(0, "PathFileType\t4\t(X/Y/Z)\tVelstro\t\n"));
    Printed(Print(0, "DataRate\tCameraRate\tNumFrames\tNumMarkers\tUnits\tOrigDataRate\tOrigDataStartFrame\t"
                     "OrigNumFrames\t\n"));
    return Printed(Print(0, "%.2f\t%.2f\t%d\t%d\tmm\t%.2f\t%d\t%d\t\n", frameRate, frameRate, frameCount, markerCount,
                         frameRate, origStart, frameCount));
}

bool VQmtFileMotionAnalysisTrc::PrintAnimationHeader(const std::vector<VString>& names)
{
    Printed(Print(0, "Frame#\tTime\t"));
    // Three tabs a name, so that each name stands above its X column and leaves the Y and Z
    // columns blank.
    for (const VString& name : names)
        Printed(Print(0, "%s\t\t\t", TrcFieldText(name).Buffer()));
    // The two tabs skip the Frame# and Time columns, which have no axis label.
    Printed(Print(0, "\n\t\t"));
    for (size_t i = 0; i < names.size(); ++i) {
        const int n = static_cast<int>(i + 1);
        Printed(Print(0, "X%d\tY%d\tZ%d\t", n, n, n));
    }
    return Printed(Print(0, "\n\n"));
}

bool VQmtFileMotionAnalysisTrc::PrintAnimationFrame(const VQmtVector4* samples, int count, VTime time, int frame)
{
    Printed(Print(0, "%d\t%.3f", frame, time.GetSecondDouble()));
    for (int i = 0; i < count; ++i) {
        const VQmtVector4& sample = samples[i];
        // Centimetres times 10 give the millimetres that the header states.
        if (sample[3] <= 0.5)
            Printed(Print(0, "\t%.5f\t%.5f\t%.5f", sample[0] * 10.0, sample[1] * 10.0, sample[2] * 10.0));
        else
            Printed(Print(0, "\t\t\t"));
    }
    // The space before the line end follows the last field. When the last marker is occluded, it
    // keeps ReadAnimationFrame from meeting the line end before the third empty field and dropping
    // the marker.
    return Printed(Print(0, " \n"));
}
