#pragma once

// Rotation angles about X, Y and Z in degrees; (0, 0, 0) by default. The
// angle about X is always at index 0, whatever the rotation order.
struct VgeRVector
{
    double mData[3];

    VgeRVector() : mData{0.0, 0.0, 0.0} {}
    VgeRVector(double x, double y, double z) : mData{x, y, z} {}

    double& operator[](int i) { return mData[i]; }
    double const& operator[](int i) const { return mData[i]; }
    double* Data() { return mData; }
    double const* Data() const { return mData; }
};
