#pragma once

// Motion files of the benchmark programs, written as capture sessions shape
// them: markers moving on slow curves, skeletons of 31 joints.

#include "base/math/VQmtVector4.h"
#include "base/time/VTime.h"
#include "vqmtio/motion/c3d/VQmtFileVicon.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace bench {
// The angle, in degrees at time t (seconds), of one axis (0 to 2) of joint
// number `joint` of a skeleton swinging its limbs: each joint on a slow
// curve of its own, larger further down the body.
inline double JointAngle(double t, int joint, int axis)
{
    return (20.0 + joint) * std::sin(1.3 * t + 0.7 * joint + 1.1 * axis);
}

// A floating-point C3D file of `markers` markers moving on lines.
inline bool WriteC3d(const std::string& path, int markers, int frames)
{
    VQmtFileVicon file;
    if (!file.Open(path.c_str(), "wb"))
        return false;
    std::vector<VString> names;
    for (int m = 0; m < markers; ++m) {
        char name[16];
        std::snprintf(name, sizeof(name), "M%03d", m);
        names.emplace_back(name);
    }
    bool written = file.PrintHeader(markers, VTime(), frames, 120.0, -1.0) && file.PrintAnimationHeader(names);
    std::vector<VQmtVector4> samples(static_cast<size_t>(markers));
    for (int f = 0; f < frames && written; ++f) {
        for (int m = 0; m < markers; ++m)
            samples[size_t(m)] = VQmtVector4(m + 0.01 * f, 50.0 - 0.02 * f, 0.5 * m, 0.0);
        written = file.PrintAnimationFrame(samples.data(), markers, VTime(), f + 1);
    }
    return file.PrintFooter() && file.Close() && written;
}

// A TRC file of `markers` markers at 120 frames a second, millimetres with
// three decimals.
inline bool WriteTrc(const std::string& path, int markers, int frames)
{
    FILE* out = std::fopen(path.c_str(), "w");
    if (out == nullptr)
        return false;
    std::fprintf(out, "PathFileType\t4\t(X/Y/Z)\tbench.trc\n");
    std::fprintf(out, "DataRate\tCameraRate\tNumFrames\tNumMarkers\tUnits\tOrigDataRate\tOrigDataStartFrame\t"
                      "OrigNumFrames\n");
    std::fprintf(out, "120.00\t120.00\t%d\t%d\tmm\t120.00\t1\t%d\n", frames, markers, frames);
    std::fprintf(out, "Frame#\tTime");
    for (int m = 0; m < markers; ++m)
        std::fprintf(out, "\tM%03d\t\t", m);
    std::fprintf(out, "\n\t");
    for (int m = 1; m <= markers; ++m)
        std::fprintf(out, "\tX%d\tY%d\tZ%d", m, m, m);
    std::fprintf(out, "\n\n");
    for (int f = 0; f < frames; ++f) {
        const double t = f / 120.0;
        std::fprintf(out, "%d\t%.3f", f + 1, t);
        for (int m = 0; m < markers; ++m)
            std::fprintf(out, "\t%.3f\t%.3f\t%.3f", 100.0 * m + 50.0 * std::sin(1.1 * t + m),
                         900.0 + 40.0 * std::sin(0.7 * t + 0.3 * m), 500.0 * t + 2.0 * m);
        std::fprintf(out, "\n");
    }
    return std::fclose(out) == 0;
}

// An ASF skeleton of a root and `bones` bones in five chains, and its AMC
// motion of `frames` frames beside it (the same name, ".amc"): every bone
// turns about three axes on slow sines.
inline bool WriteAsfAmc(const std::string& asf, const std::string& amc, int bones, int frames)
{
    FILE* out = std::fopen(asf.c_str(), "w");
    if (out == nullptr)
        return false;
    std::fprintf(out, ":version 1.10\n:name bench\n:units\n  mass 1.0\n  length 1.0\n  angle deg\n"
                      ":root\n  order TX TY TZ RX RY RZ\n  axis XYZ\n  position 0 0 0\n  orientation 0 0 0\n"
                      ":bonedata\n");
    for (int b = 1; b <= bones; ++b)
        std::fprintf(out,
                     "  begin\n    id %d\n    name b%02d\n    direction 0 1 0\n    length %.2f\n"
                     "    axis 0 0 %d XYZ\n    dof rx ry rz\n  end\n",
                     b, b, 1.0 + 0.1 * b, b % 3 == 0 ? 90 : 0);
    // Bones 1-5 start the chains at the root; bone b follows bone b - 5.
    std::fprintf(out, ":hierarchy\n  begin\n    root");
    for (int b = 1; b <= bones && b <= 5; ++b)
        std::fprintf(out, " b%02d", b);
    std::fprintf(out, "\n");
    for (int b = 1; b + 5 <= bones; ++b)
        std::fprintf(out, "    b%02d b%02d\n", b, b + 5);
    std::fprintf(out, "  end\n");
    if (std::fclose(out) != 0)
        return false;
    out = std::fopen(amc.c_str(), "w");
    if (out == nullptr)
        return false;
    std::fprintf(out, ":FULLY-SPECIFIED\n:DEGREES\n");
    for (int f = 0; f < frames; ++f) {
        const double t = f / 120.0;
        std::fprintf(out, "%d\nroot %.5f %.5f %.5f %.5f %.5f %.5f\n", f + 1, 10.0 * std::sin(0.3 * t),
                     17.0 + 0.5 * std::sin(2.0 * t), 3.0 * t, 5.0 * std::sin(t), 150.0 * std::sin(0.05 * t), 2.0);
        for (int b = 1; b <= bones; ++b)
            std::fprintf(out, "b%02d %.5f %.5f %.5f\n", b, JointAngle(t, b, 0),
                         JointAngle(t, b, 1),
                         JointAngle(t, b, 2));
    }
    return std::fclose(out) == 0;
}
// An HTR file of `segments` segments (a root and chains of five below it, as
// WriteAsfAmc links its bones), millimetres and degrees in the order ZYX at
// 120 frames a second, written as capture programs print it: ten significant
// digits, one frame section a segment.
inline bool WriteHtr(const std::string& path, int segments, int frames)
{
    FILE* out = std::fopen(path.c_str(), "w");
    if (out == nullptr)
        return false;
    std::fprintf(out, "# bench capture\n[Header]\nFileType HTR\nDataType HTRS\nFileVersion 1\nNumSegments %d\n"
                      "NumFrames %d\nDataFrameRate 120\nEulerRotationOrder ZYX\nCalibrationUnits mm\n"
                      "RotationUnits Degrees\nGlobalAxisofGravity Y\nBoneLengthAxis Y\nScaleFactor 1.0\n"
                      "[SegmentNames&Hierarchy]\n",
                 segments, frames);
    // Segment 0 is the root; 1-5 start the chains below it, s follows s - 5.
    for (int s = 0; s < segments; ++s) {
        if (s == 0)
            std::fprintf(out, "s00\tGLOBAL\n");
        else
            std::fprintf(out, "s%02d\ts%02d\n", s, s <= 5 ? 0 : s - 5);
    }
    std::fprintf(out, "[BasePosition]\n");
    for (int s = 0; s < segments; ++s)
        std::fprintf(out, "s%02d\t%.10g\t%.10g\t%.10g\t%.10g\t%.10g\t%.10g\t%.10g\n", s, s == 0 ? 0.0 : 12.5 * (s % 5),
                     s == 0 ? 950.0 : 180.0 + 3.0 * s, 0.25 * s, 0.0, s % 3 == 0 ? 90.0 : 0.0, 2.5 * s,
                     200.0 + 4.0 * s);
    for (int s = 0; s < segments; ++s) {
        std::fprintf(out, "[s%02d]\n", s);
        for (int f = 0; f < frames; ++f) {
            const double t = f / 120.0;
            std::fprintf(out, "%d\t%.10g\t%.10g\t%.10g\t%.10g\t%.10g\t%.10g\t1.0\n", f + 1,
                         s == 0 ? 100.0 * std::sin(0.3 * t) : 0.0, s == 0 ? 20.0 * std::sin(2.0 * t) : 0.0,
                         s == 0 ? 1000.0 * t : 0.0, JointAngle(t, s, 0),
                         JointAngle(t, s, 1), JointAngle(t, s, 2));
        }
    }
    std::fprintf(out, "[EndOfFile]\n");
    return std::fclose(out) == 0;
}

// An AOA or MCD file (the two share their layout) of `markers` markers at
// 120 frames a second: the header line, then one line of x, y and z a marker
// and frame, six significant digits.
inline bool WriteAoa(const std::string& path, int markers, int frames)
{
    FILE* out = std::fopen(path.c_str(), "w");
    if (out == nullptr)
        return false;
    std::fprintf(out, "frames = %d markers = %d Hz = %g\n", frames, markers, 120.0);
    for (int f = 0; f < frames; ++f) {
        const double t = f / 120.0;
        for (int m = 0; m < markers; ++m)
            std::fprintf(out, "%g %g %g\n", 10.0 * m + 5.0 * std::sin(1.1 * t + m),
                         90.0 + 4.0 * std::sin(0.7 * t + 0.3 * m), 50.0 * t + 0.2 * m);
    }
    return std::fclose(out) == 0;
}

// A BRD file of `sensors` sensors at 120 frames a second, as a tracker
// streams it: every frame one record a sensor, position in centimetres and
// a unit quaternion, the time in whole seconds and microseconds.
inline bool WriteBrd(const std::string& path, int sensors, int frames)
{
    FILE* out = std::fopen(path.c_str(), "w");
    if (out == nullptr)
        return false;
    for (int f = 0; f < frames; ++f) {
        const double t = f / 120.0;
        const double seconds = std::floor(t);
        for (int s = 0; s < sensors; ++s) {
            const double half = 0.5 * std::sin(0.9 * t + 0.4 * s);
            std::fprintf(out, "%d\t%d\tP\t%g\t%g\t%g\tQ\t%g\t%g\t%g\t%g\t%g\t%g\n", f + 1, s + 1,
                         10.0 * s + 5.0 * std::sin(1.1 * t + s), 90.0 + 4.0 * std::sin(0.7 * t + 0.3 * s),
                         50.0 * t + 0.2 * s, std::sin(half), 0.0, 0.0, std::cos(half), seconds,
                         std::round((t - seconds) * 1e6));
        }
    }
    return std::fclose(out) == 0;
}

// A VPM file of `segments` segments, one after the other, each with its
// `frames` frame lines at 120 frames a second: inches, degrees, percent.
inline bool WriteVpm(const std::string& path, int segments, int frames)
{
    FILE* out = std::fopen(path.c_str(), "w");
    if (out == nullptr)
        return false;
    for (int s = 0; s < segments; ++s) {
        std::fprintf(out, "Segment:\tseg%02d\nFrames:\t%d\nFrame Time:\t%g\n", s, frames, 1.0 / 120.0);
        std::fprintf(out, "XTRAN\tYTRAN\tZTRAN\tXROT\tYROT\tZROT\tXSCALE\tYSCALE\tZSCALE\n"
                          "INCHES\tINCHES\tINCHES\tDEGREES\tDEGREES\tDEGREES\tPERCENT\tPERCENT\tPERCENT\n");
        for (int f = 0; f < frames; ++f) {
            const double t = f / 120.0;
            std::fprintf(out, "%g\t%g\t%g\t%g\t%g\t%g\t100\t100\t100\n", 4.0 * s + 2.0 * std::sin(1.1 * t + s),
                         35.0 + 1.5 * std::sin(0.7 * t + 0.3 * s), 20.0 * t + 0.1 * s,
                         JointAngle(t, s, 0), JointAngle(t, s, 1),
                         JointAngle(t, s, 2));
        }
    }
    return std::fclose(out) == 0;
}

// A MOV channel table of `nodes` nodes at 120 frames a second, every channel
// on: the time, then translation, rotation and scaling of each node, each
// value followed by a tab as the table is printed.
inline bool WriteMov(const std::string& path, int nodes, int frames)
{
    FILE* out = std::fopen(path.c_str(), "w");
    if (out == nullptr)
        return false;
    for (int f = 0; f < frames; ++f) {
        const double t = f / 120.0;
        std::fprintf(out, "%g\t", t);
        for (int n = 0; n < nodes; ++n)
            std::fprintf(out, "%g\t%g\t%g\t%g\t%g\t%g\t1\t1\t1\t", 10.0 * n + 5.0 * std::sin(1.1 * t + n),
                         90.0 + 4.0 * std::sin(0.7 * t + 0.3 * n), 50.0 * t + 0.2 * n,
                         JointAngle(t, n, 0), JointAngle(t, n, 1),
                         JointAngle(t, n, 2));
        std::fprintf(out, "\n");
    }
    return std::fclose(out) == 0;
}
// A BVH skeleton of 31 joints as capture sessions name them: a root with
// position and rotation channels, every other joint rotated only, some
// joints never moving.
struct BvhJoint
{
    const char* name;
    int parent;   // index of the parent joint, -1 for the root
    bool endSite; // the joint ends a chain
    bool still;   // its channels hold 0 in every frame
};

// The skeleton of the files: 31 joints as capture sessions name them.
inline const BvhJoint kBvhJoints[] = {
    {"Hips", -1, false, false},          {"LHipJoint", 0, false, true},       {"LeftUpLeg", 1, false, false},
    {"LeftLeg", 2, false, false},        {"LeftFoot", 3, false, false},       {"LeftToeBase", 4, true, false},
    {"RHipJoint", 0, false, true},       {"RightUpLeg", 6, false, false},     {"RightLeg", 7, false, false},
    {"RightFoot", 8, false, false},      {"RightToeBase", 9, true, false},    {"LowerBack", 0, false, false},
    {"Spine", 11, false, false},         {"Spine1", 12, false, false},        {"Neck", 13, false, false},
    {"Neck1", 14, false, false},         {"Head", 15, true, false},           {"LeftShoulder", 13, false, false},
    {"LeftArm", 17, false, false},       {"LeftForeArm", 18, false, false},   {"LeftHand", 19, false, false},
    {"LeftFingerBase", 20, false, true}, {"LeftHandIndex1", 21, true, true},  {"LThumb", 20, true, true},
    {"RightShoulder", 13, false, false}, {"RightArm", 24, false, false},      {"RightForeArm", 25, false, false},
    {"RightHand", 26, false, false},     {"RightFingerBase", 27, false, true}, {"RightHandIndex1", 28, true, true},
    {"RThumb", 27, true, true},
};
inline const int kBvhJointCount = int(sizeof(kBvhJoints) / sizeof(kBvhJoints[0]));

inline void WriteBvhJoint(FILE* out, int index, int depth)
{
    const std::string indent(size_t(depth), '\t');
    const BvhJoint& joint = kBvhJoints[index];
    std::fprintf(out, "%s%s %s\n%s{\n", indent.c_str(), index == 0 ? "ROOT" : "JOINT", joint.name, indent.c_str());
    std::fprintf(out, "%s\tOFFSET %.6f %.6f %.6f\n", indent.c_str(), index == 0 ? 0.0 : 1.5 + 0.1 * index,
                 index == 0 ? 0.0 : -2.0, 0.25 * (index % 3));
    if (index == 0)
        std::fprintf(out, "\tCHANNELS 6 Xposition Yposition Zposition Zrotation Yrotation Xrotation\n");
    else
        std::fprintf(out, "%s\tCHANNELS 3 Zrotation Yrotation Xrotation\n", indent.c_str());
    for (int child = index + 1; child < kBvhJointCount; ++child) {
        if (kBvhJoints[child].parent == index)
            WriteBvhJoint(out, child, depth + 1);
    }
    if (joint.endSite)
        std::fprintf(out, "%s\tEnd Site\n%s\t{\n%s\t\tOFFSET 0.000000 -1.000000 0.000000\n%s\t}\n", indent.c_str(),
                     indent.c_str(), indent.c_str(), indent.c_str());
    std::fprintf(out, "%s}\n", indent.c_str());
}

// A BVH file of `frames` frames of that skeleton, 120 a second; the joints swing on slow sines, so that
// successive frames differ as captured motion does.
inline bool WriteBvh(const std::string& path, int frames)
{
    FILE* out = std::fopen(path.c_str(), "w");
    if (out == nullptr)
        return false;
    std::fprintf(out, "HIERARCHY\n");
    WriteBvhJoint(out, 0, 0);
    std::fprintf(out, "MOTION\nFrames: %d\nFrame Time: 0.008333\n", frames);
    for (int f = 0; f < frames; ++f) {
        const double t = f / 120.0;
        std::fprintf(out, "%.4f %.4f %.4f", 10.0 * std::sin(0.3 * t), 17.0 + 0.5 * std::sin(2.0 * t), 3.0 * t);
        for (int j = 0; j < kBvhJointCount; ++j) {
            for (int axis = 0; axis < 3; ++axis) {
                const double value = kBvhJoints[j].still ? 0.0
                                                      : JointAngle(t, j, axis) +
                                                            (axis == 1 ? 150.0 * std::sin(0.05 * t) : 0.0);
                std::fprintf(out, " %.4f", value);
            }
        }
        std::fprintf(out, "\n");
    }
    return std::fclose(out) == 0;
}

} // namespace bench
