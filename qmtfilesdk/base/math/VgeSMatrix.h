#pragma once

#include "base/math/VgeMatrix16.h"

// Scaling kernel matrix: diagonal, or a full 3x3 part when scaling is
// inherited through rotated parents. Identity by default.
struct VgeSMatrix : public VgeMatrix16
{
    VgeSMatrix() {}
};
