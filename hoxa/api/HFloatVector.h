/*
 * Holds three floats that start at 0; equality is exact, with no tolerance, so a NaN component
 * makes a vector unequal to itself.
 */
#pragma once

// A direction of three floats.
class HFloatVector
{
public:
    HFloatVector() = default;
    HFloatVector(float x, float y, float z = 0.0f) : x(x), y(y), z(z) {}
    bool operator==(const HFloatVector& o) const { return x == o.x && y == o.y && z == o.z; }
    bool operator!=(const HFloatVector& o) const { return !(*this == o); }

    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};
