#pragma once

// Kernel quaternion (x, y, z, w), w the scalar part. Users set all four;
// the default value is all zero so that nothing is left undefined.
struct VgeQuaternion
{
    double mData[4];

    VgeQuaternion() : mData{0.0, 0.0, 0.0, 0.0} {}
    VgeQuaternion(double x, double y, double z, double w) : mData{x, y, z, w} {}

    double& operator[](int i) { return mData[i]; }
    double const& operator[](int i) const { return mData[i]; }
    double* Data() { return mData; }
    double const* Data() const { return mData; }
};
