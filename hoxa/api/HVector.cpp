/*
 * Computes lengths, products, matrix transforms and rotations of three-component vectors. Apart
 * from normalize, which changes the vector in place, the methods leave their operands alone and
 * return a result.
 */
#include "api/HVector.h"

#include "api/HMatrix.h"

#include <cmath>

const HVector HVector::zero(0, 0, 0);
const HVector HVector::xAxis(1, 0, 0);
const HVector HVector::yAxis(0, 1, 0);
const HVector HVector::zAxis(0, 0, 1);

double HVector::length() const
{
    return std::sqrt(x * x + y * y + z * z);
}

HVector HVector::normal() const
{
    HVector r(*this);
    return r.normalize();
}

HVector& HVector::normalize()
{
    double l = length();
    // A zero vector stays zero here instead of becoming NaN, so callers cannot assume unit length
    // afterwards.
    if (l > 0.0) {
        x /= l;
        y /= l;
        z /= l;
    }
    return *this;
}

double HVector::operator*(const HVector& o) const
{
    return x * o.x + y * o.y + z * o.z;
}

HVector HVector::operator^(const HVector& o) const
{
    return HVector(y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x);
}

HVector HVector::operator*(const HMatrix& m) const
{
    return HVector(x * m(0, 0) + y * m(1, 0) + z * m(2, 0), x * m(0, 1) + y * m(1, 1) + z * m(2, 1),
                   x * m(0, 2) + y * m(1, 2) + z * m(2, 2));
}

bool HVector::isEquivalent(const HVector& o, double tolerance) const
{
    // Each axis is tested alone, so the distance may exceed tolerance.
    return std::fabs(x - o.x) <= tolerance && std::fabs(y - o.y) <= tolerance && std::fabs(z - o.z) <= tolerance;
}

HVector HVector::rotateBy(double ax, double ay, double az) const
{
    double cx = std::cos(ax), sx = std::sin(ax), cy = std::cos(ay), sy = std::sin(ay), cz = std::cos(az),
           sz = std::sin(az);
    HVector v(*this);
    // Angles are in radians and the order X, Y, Z matters: (0,1,0) turned 90 degrees about X, then
    // Y, goes through (0,0,1) to (1,0,0).
    v = HVector(v.x, v.y * cx - v.z * sx, v.y * sx + v.z * cx);
    v = HVector(v.x * cy + v.z * sy, v.y, -v.x * sy + v.z * cy);
    v = HVector(v.x * cz - v.y * sz, v.x * sz + v.y * cz, v.z);
    return v;
}
