#pragma once

// The numbers of a BVH file's frame lines, and the check that a file
// written back holds every one of its original's values: the BVH tests and
// the converter's road tests compare files so.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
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
