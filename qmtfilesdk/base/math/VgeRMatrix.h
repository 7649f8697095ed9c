#pragma once

#include "base/math/VgeMatrix16.h"
#include "base/math/VgeRVector.h"

// Rotation kernel matrix: only the rotation part counts. Identity by default.
struct VgeRMatrix : public VgeMatrix16
{
    VgeRMatrix() {}
    // The Euler XYZ rotation of the angles, no translation.
    explicit VgeRMatrix(VgeRVector const& r);
};
