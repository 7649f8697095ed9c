#pragma once

// The numbers of the frame lines of BVH, HTR and AMC files, and the check
// that a file written back holds every one of its original's values: the
// format tests and the converter's road tests compare files so.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace bvhvalues {

// Every number after the "Frame Time:" line, frame after frame.
inline std::vector<double> MotionValues(const std::string& text)
{
    std::vector<double> values;
    const size_t at = text.find("Frame Time:");
    if (at == std::string::npos)
        return values;
    const char* p = text.c_str() + text.find('\n', at);
    char* end = nullptr;
    for (double value = std::strtod(p, &end); end != p; value = std::strtod(p, &end)) {
        values.push_back(value);
        p = end;
    }
    return values;
}

// The values of one joint's channels, frame after frame: its columns of the
// frame lines, found from the channel counts of the joints before it in the
// hierarchy. Empty when no joint has that name.
inline std::vector<double> JointValues(const std::string& text, const std::string& joint)
{
    const size_t motion = text.find("\nMOTION");
    std::istringstream words(text.substr(0, motion));
    size_t column = 0;
    size_t first = 0;
    size_t count = 0;
    bool found = false;
    bool named = false;
    for (std::string word; words >> word;) {
        if (word == "ROOT" || word == "JOINT") {
            words >> word;
            named = word == joint;
        } else if (word == "CHANNELS") {
            size_t channels = 0;
            words >> channels;
            if (named && !found) {
                found = true;
                first = column;
                count = channels;
            }
            column += channels;
        }
    }
    std::vector<double> all = MotionValues(text);
    std::vector<double> values;
    for (size_t row = 0; found && column > 0 && row + column <= all.size(); row += column)
        values.insert(values.end(), all.begin() + row + first, all.begin() + row + first + count);
    return values;
}

// Every number of the frame sections of an HTR file, section after section
// (frame numbers and scale columns among them).
inline std::vector<double> HtrFrameValues(const std::string& text)
{
    std::vector<double> values;
    size_t at = text.find("[BasePosition]");
    if (at == std::string::npos)
        return values;
    at = text.find("\n[", at);
    while (at != std::string::npos && at + 1 < text.size()) {
        size_t end = text.find('\n', at + 1);
        if (end == std::string::npos)
            break;
        const std::string line = text.substr(at + 1, end - at - 1);
        if (!line.empty() && line[0] != '[') {
            const char* p = line.c_str();
            char* stop = nullptr;
            for (double value = std::strtod(p, &stop); stop != p; value = std::strtod(p, &stop)) {
                values.push_back(value);
                p = stop;
            }
        }
        at = end;
    }
    return values;
}

// The values of an AMC file's bone lines, line after line (frame number
// lines left out).
inline std::vector<double> AmcBoneValues(const std::string& text)
{
    std::vector<double> values;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(at, end - at);
        at = end + 1;
        if (line.empty() || line[0] == ':' || line[0] == '#' || (line[0] >= '0' && line[0] <= '9'))
            continue;
        const size_t name = line.find_first_of(" \t");
        if (name == std::string::npos)
            continue;
        const char* p = line.c_str() + name;
        char* stop = nullptr;
        for (double value = std::strtod(p, &stop); stop != p; value = std::strtod(p, &stop)) {
            values.push_back(value);
            p = stop;
        }
    }
    return values;
}

// Two segments whose knee turns near half turns, one angle nearly still,
// and whose hips move by less than the tolerance along X: frames lines of
// eight numbers.
inline std::string KneeHtr(int frames)
{
    std::string text = "[Header]\nFileType htr\nDataType HTRS\nFileVersion 1\nNumSegments 2\nNumFrames " +
                       std::to_string(frames) +
                       "\nDataFrameRate 120\nEulerRotationOrder ZYX\nCalibrationUnits mm\nRotationUnits Degrees\n"
                       "GlobalAxisofGravity Y\nBoneLengthAxis Y\nScaleFactor 1.0\n[SegmentNames&Hierarchy]\n"
                       "Hips\tGLOBAL\nKnee\tHips\n[BasePosition]\nHips\t0\t900\t0\t0\t0\t0\t400\n"
                       "Knee\t0\t-400\t0\t25\t-40\t160\t400\n";
    char line[200];
    text += "[Hips]\n";
    for (int f = 0; f < frames; ++f) {
        std::snprintf(line, sizeof(line), "%d\t%.4f\t%.4f\t0\t0\t90\t0\t1.0\n", f + 1, 0.004 * std::sin(f * 0.3),
                      2.5 * f);
        text += line;
    }
    text += "[Knee]\n";
    for (int f = 0; f < frames; ++f) {
        const double wobble = std::sin(f * 0.21);
        std::snprintf(line, sizeof(line), "%d\t0\t0\t0\t%.4f\t%.4f\t%.4f\t1.0\n", f + 1, -178.78 + 0.03 * wobble,
                      84.0 + 0.002 * std::cos(f * 0.17), 176.605 + 0.005 * std::sin(f * 0.37));
        text += line;
    }
    return text + "[EndOfFile]\n";
}

// A root and a knee turned about axes of its own, the knee's DOFs near
// half turns with one nearly still, the root moving by less than the
// tolerance along X; its motion at 120 frames a second, nine values a
// frame. The skeleton's "length" line gives its length unit (1.0 inches,
// 25.4 millimetres, as the reader scales them); the root's sway along X is
// in that unit.
inline std::string KneeAsf(const std::string& length = "1.0")
{
    return ":version 1.10\n:name knee\n:units\n  mass 1.0\n  length " + length + "\n  angle deg\n:root\n"
           "  order TX TY TZ RZ RX RY\n  axis XYZ\n  position 0 0 0\n  orientation 0 0 0\n:bonedata\n"
           "  begin\n    id 1\n    name knee\n    direction 0 -1 0\n    length 40\n    axis 25 -40 160 XYZ\n"
           "    dof rx ry rz\n  end\n:hierarchy\n  begin\n    root knee\n  end\n";
}

inline std::string KneeAmc(int frames, double sway = 0.004)
{
    std::string text = ":SAMPLES-PER-SECOND 120\n:FULLY-SPECIFIED\n:DEGREES\n";
    char line[200];
    for (int f = 0; f < frames; ++f) {
        const double wobble = std::sin(f * 0.21);
        std::snprintf(line, sizeof(line), "%d\nroot %.4f %.4f 0 0 90 0\nknee %.4f %.4f %.4f\n", f + 1,
                      sway * std::sin(f * 0.3), 2.5 * f, -178.78 + 0.03 * wobble, 84.0 + 0.002 * std::cos(f * 0.17),
                      176.605 + 0.005 * std::sin(f * 0.37));
        text += line;
    }
    return text;
}

// Expects back to hold original's values, channels per frame each, within
// the tolerance; angles whole turns apart are the same, and a float's
// precision is allowed beyond the tolerance. Names the first few values off.
inline void ExpectSameValues(const std::vector<double>& original, const std::vector<double>& back, size_t channels,
                             double tolerance)
{
    ASSERT_EQ(back.size(), original.size());
    int off = 0;
    for (size_t i = 0; i < original.size(); ++i) {
        const double difference = std::remainder(back[i] - original[i], 360.0);
        if (std::fabs(difference) > tolerance + 1e-4 && off++ < 5)
            ADD_FAILURE() << "frame " << i / channels << " channel " << i % channels << ": " << original[i]
                          << " written back as " << back[i];
    }
    EXPECT_EQ(off, 0) << "values off by more than " << tolerance;
}

} // namespace bvhvalues
