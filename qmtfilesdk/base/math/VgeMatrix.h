#pragma once

#include "base/math/VgeMatrix16.h"

// A 4x4 matrix of sixteen doubles in row order; identity by default.
struct VgeMatrix : public VgeMatrix16
{
};
