#pragma once

#include "api/HVector.h"

class HMatrix;

// A position in homogeneous coordinates (w = 1 for ordinary points).
class HPoint
{
public:
    HPoint() = default;
    HPoint(double x, double y, double z = 0.0, double w = 1.0) : x(x), y(y), z(z), w(w) {}
    explicit HPoint(const HVector& v) : x(v.x), y(v.y), z(v.z) {}

    HPoint operator+(const HVector& v) const { return HPoint(x + v.x, y + v.y, z + v.z, w); }
    HVector operator-(const HPoint& o) const { return HVector(x - o.x, y - o.y, z - o.z); }
    HPoint operator*(const HMatrix& m) const;
    bool operator==(const HPoint& o) const { return x == o.x && y == o.y && z == o.z && w == o.w; }
    bool operator!=(const HPoint& o) const { return !(*this == o); }
    bool isEquivalent(const HPoint& o, double tolerance = 1.0e-10) const;
    double distanceTo(const HPoint& o) const;
    HPoint& cartesianize();

    static const HPoint origin;

    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    double w = 1.0;
};
