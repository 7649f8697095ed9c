#pragma once

// Single-precision point or direction. The kernels read and write x, y and
// z; the fourth component is carried for callers that keep one (0 by
// default).
struct VgeVertex
{
    float mData[4];

    VgeVertex() : mData{0.0f, 0.0f, 0.0f, 0.0f} {}
    VgeVertex(float x, float y, float z, float w = 0.0f) : mData{x, y, z, w} {}

    float& operator[](int i) { return mData[i]; }
    float const& operator[](int i) const { return mData[i]; }
};
