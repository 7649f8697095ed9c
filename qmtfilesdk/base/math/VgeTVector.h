#pragma once

// Translation or point of the kernels: x, y, z, w; (0, 0, 0, 1) by default.
struct VgeTVector
{
    double mData[4];

    VgeTVector() : mData{0.0, 0.0, 0.0, 1.0} {}
    VgeTVector(double x, double y, double z, double w = 1.0) : mData{x, y, z, w} {}

    double& operator[](int i) { return mData[i]; }
    double const& operator[](int i) const { return mData[i]; }
    double* Data() { return mData; }
    double const* Data() const { return mData; }
};
