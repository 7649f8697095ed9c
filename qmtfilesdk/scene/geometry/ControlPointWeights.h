#pragma once

#include "base/math/VQmtVector4.h"

#include <cmath>

// Whether any control point has a weight (its w) other than 1.
inline bool HasRationalWeight(const VQmtVector4* points, int count)
{
    for (int i = 0; i < count; ++i) {
        if (std::fabs(points[i][3] - 1.0) > 1e-6) {
            return true;
        }
    }
    return false;
}
