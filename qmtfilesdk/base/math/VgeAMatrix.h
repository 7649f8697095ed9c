#pragma once

#include "base/math/VgeMatrix16.h"
#include "base/math/VgeRVector.h"
#include "base/math/VgeSVector.h"
#include "base/math/VgeTVector.h"

// Affine kernel matrix; identity by default.
struct VgeAMatrix : public VgeMatrix16
{
    VgeAMatrix() {}
    // Identity with the Euler XYZ rotation of the angles.
    explicit VgeAMatrix(VgeRVector const& r);
    // Applies S, then R (Euler XYZ), then T.
    VgeAMatrix(VgeTVector const& t, VgeRVector const& r, VgeSVector const& s);

    void Init() { SetIdentity16(); }
};
