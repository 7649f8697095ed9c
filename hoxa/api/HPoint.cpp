#include "api/HPoint.h"

#include "api/HMatrix.h"

#include <cmath>

const HPoint HPoint::origin(0, 0, 0, 1);

HPoint HPoint::operator*(const HMatrix& m) const
{
    return HPoint(
        x * m(0, 0) + y * m(1, 0) + z * m(2, 0) + w * m(3, 0), x * m(0, 1) + y * m(1, 1) + z * m(2, 1) + w * m(3, 1),
        x * m(0, 2) + y * m(1, 2) + z * m(2, 2) + w * m(3, 2), x * m(0, 3) + y * m(1, 3) + z * m(2, 3) + w * m(3, 3));
}

bool HPoint::isEquivalent(const HPoint& o, double t) const
{
    return std::fabs(x - o.x) <= t && std::fabs(y - o.y) <= t && std::fabs(z - o.z) <= t && std::fabs(w - o.w) <= t;
}

double HPoint::distanceTo(const HPoint& o) const
{
    return (*this - o).length();
}

HPoint& HPoint::cartesianize()
{
    if (w != 0.0 && w != 1.0) {
        x /= w;
        y /= w;
        z /= w;
        w = 1.0;
    }
    return *this;
}
