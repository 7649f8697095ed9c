#pragma once

class HMatrix;
class HQuaternion;

// Three rotation angles in radians, applied in the given order.
class HEulerRotation
{
public:
    enum RotationOrder
    {
        kXYZ = 0,
        kYZX = 1,
        kZXY = 2,
        kXZY = 3,
        kYXZ = 4,
        kZYX = 5
    };

    HEulerRotation() = default;
    HEulerRotation(double x, double y, double z, RotationOrder order = kXYZ) : x(x), y(y), z(z), order(order) {}

    HMatrix asMatrix() const;
    HQuaternion asQuaternion() const;
    // The angles of a rotation matrix in the given order.
    static HEulerRotation decompose(const HMatrix& matrix, RotationOrder order);
    bool isEquivalent(const HEulerRotation& other, double tolerance = 1.0e-10) const;
    bool operator==(const HEulerRotation& o) const { return x == o.x && y == o.y && z == o.z && order == o.order; }

    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    RotationOrder order = kXYZ;
};
