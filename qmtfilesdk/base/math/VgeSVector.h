#pragma once

// Scale along X, Y and Z; (1, 1, 1) by default.
struct VgeSVector
{
    double mData[3];

    VgeSVector() : mData{1.0, 1.0, 1.0} {}
    VgeSVector(double x, double y, double z) : mData{x, y, z} {}

    double& operator[](int i) { return mData[i]; }
    double const& operator[](int i) const { return mData[i]; }
    double* Data() { return mData; }
    double const* Data() const { return mData; }
};
