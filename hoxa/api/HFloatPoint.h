/*
 * Holds four floats, with w starting at 1; equality is exact, with no tolerance, and takes w into
 * account without dividing by it.
 */
#pragma once

// A position of four floats.
class HFloatPoint
{
public:
    HFloatPoint() = default;
    HFloatPoint(float x, float y, float z = 0.0f, float w = 1.0f) : x(x), y(y), z(z), w(w) {}
    bool operator==(const HFloatPoint& o) const { return x == o.x && y == o.y && z == o.z && w == o.w; }
    bool operator!=(const HFloatPoint& o) const { return !(*this == o); }

    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;
};
