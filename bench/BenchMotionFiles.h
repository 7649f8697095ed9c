#pragma once

// Motion files of the benchmark programs, written as capture sessions shape
// them: markers moving on slow curves, skeletons of 31 joints.

#include "base/math/VQmtVector4.h"
#include "base/time/VTime.h"
#include "vqmtio/motion/VQmtFileVicon.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace bench {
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
            std::fprintf(out, "b%02d %.5f %.5f %.5f\n", b, (20.0 + b) * std::sin(1.3 * t + 0.7 * b),
                         (20.0 + b) * std::sin(1.3 * t + 0.7 * b + 1.1),
                         (20.0 + b) * std::sin(1.3 * t + 0.7 * b + 2.2));
    }
    return std::fclose(out) == 0;
}
} // namespace bench
