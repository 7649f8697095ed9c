#pragma once

class HMatrix;
class HEulerRotation;
class HVector;

// A rotation as a unit quaternion (x, y, z imaginary, w real).
class HQuaternion
{
public:
    HQuaternion() = default;
    HQuaternion(double x, double y, double z, double w) : x(x), y(y), z(z), w(w) {}
    // Rotation of angle radians about axis.
    HQuaternion(double angle, const HVector& axis);

    HMatrix asMatrix() const;
    HEulerRotation asEulerRotation() const;
    static HQuaternion fromMatrix(const HMatrix& m);
    // a * b rotates by a, then by b.
    HQuaternion operator*(const HQuaternion& other) const;
    HQuaternion conjugate() const { return HQuaternion(-x, -y, -z, w); }
    HQuaternion inverse() const;
    HQuaternion normal() const;
    bool isEquivalent(const HQuaternion& other, double tolerance = 1.0e-10) const;

    static const HQuaternion identity;

    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    double w = 1.0;
};
