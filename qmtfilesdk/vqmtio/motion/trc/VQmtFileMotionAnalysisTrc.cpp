#include "vqmtio/motion/trc/VQmtFileMotionAnalysisTrc.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

const char* VQmtFileMotionAnalysisTrc::mType = "TRC";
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
    std::string text = name.Buffer() != nullptr ? name.Buffer() : "";
    for (char& c : text) {
        if (c == '\t' || c == '\r' || c == '\n')
            c = '_';
    }
    return VString(text.c_str());
}

} // namespace

VQmtFileMotionAnalysisTrc::VQmtFileMotionAnalysisTrc() : VMotionTextFile(mType, mDel, mCom) {}

// A file being written is put in place only by Close: the base drops an
// unfinished one, so a failed write leaves the target as it was.
VQmtFileMotionAnalysisTrc::~VQmtFileMotionAnalysisTrc() = default;

bool VQmtFileMotionAnalysisTrc::ReadHeader(int& markerCount, VTime& start, int& frameCount, double& frameRate,
                                           double& scale)
{
    ClearReadError();
    if (!FirstLine())
        return FailRead("not a TRC file: the file is empty");
    if (!IsText() || !Expect("PathFileType"))
        return FailRead("not a TRC file: the first line does not begin with \"PathFileType\"");
    int version = 0;
    if (!GetInteger(version) || (version != 3 && version != 4))
        return FailRead("the PathFileType version is neither 3 nor 4");
    if (!Expect("(X/Y/Z)"))
        return FailRead("the PathFileType line lacks \"(X/Y/Z)\"");
    VString ignored;
    GetString(ignored);
    if (!NextLine())
        return FailRead("the file ends before the header's titles");
    for (const char* title : kTrcTitles) {
        if (!Expect(title))
            return FailRead((VString("the header's title \"") + title + "\" is missing").Buffer());
    }
    if (version == 4) {
        for (const char* title : kTrcOrigTitles) {
            if (!Expect(title))
                return FailRead((VString("the header's title \"") + title + "\" is missing").Buffer());
        }
    }
    if (!NextLine())
        return FailRead("the file ends before the header's values");
    double cameraRate = 0.0;
    VString units;
    if (!GetDouble(frameRate) || !(frameRate > 0.0) || !std::isfinite(frameRate) || !GetDouble(cameraRate) ||
        !GetInteger(frameCount) || frameCount < 0 || !GetInteger(markerCount) || markerCount < 0 || !GetString(units))
        return FailRead("the header's values (rates, frame and marker counts, units) are missing or out of range");
    if (units.CompareNoCase("m") == 0)
        scale = 100.0;
    else if (units.CompareNoCase("cm") == 0)
        scale = 1.0;
    else if (units.CompareNoCase("mm") == 0)
        scale = 0.1;
    else
        return FailRead((VString("the units \"") + units + "\" are none of m, cm and mm").Buffer());
    start = VTime();
    if (version == 4) {
        double origRate = 0.0;
        int origStart = 0;
        int origFrames = 0;
        if (!GetDouble(origRate) || !GetInteger(origStart) || !GetInteger(origFrames))
            return FailRead("the header's original rate, start frame and frame count are missing");
        start.SetSecondDouble((static_cast<double>(origStart) - 1.0) / frameRate);
    }
    return true;
}

bool VQmtFileMotionAnalysisTrc::NextString(VString& text)
{
    while (!GetString(text)) {
        if (!NextLine())
            return false;
    }
    return true;
}

bool VQmtFileMotionAnalysisTrc::ReadAnimationHeader(std::vector<VString>& names, bool)
{
    if (!NextLine() || !Expect("Frame#") || !Expect("Time"))
        return FailRead("the marker names' line does not begin with \"Frame#\" and \"Time\"");
    for (size_t i = 0; i < names.size(); ++i) {
        VString name;
        if (!NextString(name)) {
            char text[100];
            std::snprintf(text, sizeof(text), "the name of marker %d is missing", static_cast<int>(i + 1));
            return FailRead(text);
        }
        while (name.FindAndReplace(" ", "_", 0)) {
        }
        if (name.Find("Unnamed", 0) >= 0) {
            name = "*Unnamed_";
            name += static_cast<int>(i + 1);
        }
        names[i] = name;
    }
    if (!NextLine())
        return FailRead("the file ends before the coordinate labels' line");
    static const char kAxes[] = "XYZ";
    for (size_t j = 0; j < 3 * names.size(); ++j) {
        VString label;
        if (!NextString(label) || label.GetLen() == 0 ||
            std::toupper(static_cast<unsigned char>(label.Buffer()[0])) != kAxes[j % 3]) {
            char text[100];
            std::snprintf(text, sizeof(text), "coordinate label %d is not the %c label of marker %d",
                          static_cast<int>(j + 1), kAxes[j % 3], static_cast<int>(j / 3 + 1));
            return FailRead(text);
        }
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
    if (IsTrcSpace(c)) {
        empty = true;
        return true;
    }
    return GetDouble(value);
}

bool VQmtFileMotionAnalysisTrc::ReadAnimationFrame(std::vector<VQmtVector4>& samples, int, VTime& time, int& frame,
                                                   VTime, bool)
{
    if (!NextLine()) {
        char text[100];
        std::snprintf(text, sizeof(text), "the file ends before frame %d (from 1)", frame + 1);
        return FailRead(text);
    }
    // Fields are single white-space characters apart: none is skipped
    // implicitly while the frame is read.
    const char* delimiters = SetDel("");
    int number = 0;
    double seconds = 0.0;
    if (!GetInteger(number) || !ReadSpace() || !GetDouble(seconds) || !ReadSpace()) {
        SetDel(delimiters);
        char text[100];
        std::snprintf(text, sizeof(text), "frame %d (from 1) does not begin with its number and time", frame + 1);
        return FailRead(text);
    }
    for (int marker = 1;; ++marker) {
        if (AtLineEnd())
            break;
        VQmtVector4 sample(0.0, 0.0, 0.0, 0.0);
        bool complete = true;
        bool numbers = false;
        for (int axis = 0; axis < 3 && complete; ++axis) {
            bool empty = false;
            double value = 0.0;
            if (axis > 0) {
                const bool separated = !AtLineEnd() && ReadSpace();
                if (AtLineEnd() && numbers) {
                    // The line ends after some of a marker's numbers: it is
                    // cut short, and the marker is no occluded one.
                    SetDel(delimiters);
                    char text[120];
                    std::snprintf(text, sizeof(text), "frame %d (from 1) ends inside marker %d: the line is cut short",
                                  frame + 1, marker);
                    return FailRead(text);
                }
                if (!separated || AtLineEnd()) {
                    complete = false;
                    break;
                }
            }
            if (!ReadField(value, empty)) {
                // A field that is there and is no number (or too large for
                // a double) is no value: the file is refused.
                if (!AtLineEnd()) {
                    if (VTextFile::GetReadError().GetLen() == 0)
                        FailNotANumber();
                    SetDel(delimiters);
                    return false;
                }
                complete = false;
                break;
            }
            if (empty) {
                sample[3] = 1.0;
            } else {
                sample[axis] = value;
                numbers = true;
            }
        }
        if (complete)
            samples.push_back(sample);
        if (!ReadSpace())
            break;
    }
    SetDel(delimiters);
    frame = number;
    time.SetSecondDouble(seconds);
    return true;
}

bool VQmtFileMotionAnalysisTrc::PrintHeader(int markerCount, VTime start, int frameCount, double frameRate, double)
{
    const double first = start.GetSecondDouble() * frameRate + 1.0;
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
    for (const VString& name : names)
        Printed(Print(0, "%s\t\t\t", TrcFieldText(name).Buffer()));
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
        if (sample[3] <= 0.5)
            Printed(Print(0, "\t%.5f\t%.5f\t%.5f", sample[0] * 10.0, sample[1] * 10.0, sample[2] * 10.0));
        else
            Printed(Print(0, "\t\t\t"));
    }
    return Printed(Print(0, " \n"));
}
