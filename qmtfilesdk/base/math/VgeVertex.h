#pragma once

// Single-precision point or direction (x, y, z).
struct VgeVertex
{
    float mData[3];

    VgeVertex() : mData{0.0f, 0.0f, 0.0f} {}
    VgeVertex(float x, float y, float z) : mData{x, y, z} {}

    float& operator[](int i) { return mData[i]; }
    float const& operator[](int i) const { return mData[i]; }
};
