#pragma once

#include "base/math/VQmtVector4.h"

// Rotation quaternion (x, y, z, w), w the scalar part. The default value is
// (0, 0, 0, 0), not the identity. `*` between quaternions is component-wise;
// the rotation product is Product. Plain value.
class VQmtQuaternion
{
public:
    VQmtQuaternion() : mData{0.0, 0.0, 0.0, 0.0} {}
    VQmtQuaternion(double x, double y, double z, double w) : mData{x, y, z, w} {}

    double& operator[](int i) { return mData[i]; }
    double const& operator[](int i) const { return mData[i]; }
    double GetAt(int i) const { return mData[i]; }
    void SetAt(int i, double value) { mData[i] = value; }
    void Set(double x, double y, double z, double w);
    operator double*() { return mData; }
    operator double const*() const { return mData; }

    VQmtQuaternion& operator+=(double s);
    VQmtQuaternion& operator-=(double s);
    VQmtQuaternion& operator*=(double s);
    VQmtQuaternion& operator/=(double s);
    VQmtQuaternion operator+(double s) const;
    VQmtQuaternion operator-(double s) const;
    VQmtQuaternion operator*(double s) const;
    VQmtQuaternion operator/(double s) const;
    VQmtQuaternion operator-() const;

    // Component by component.
    VQmtQuaternion& operator+=(VQmtQuaternion const& q);
    VQmtQuaternion& operator-=(VQmtQuaternion const& q);
    VQmtQuaternion& operator*=(VQmtQuaternion const& q);
    VQmtQuaternion& operator/=(VQmtQuaternion const& q);
    VQmtQuaternion operator+(VQmtQuaternion const& q) const;
    VQmtQuaternion operator-(VQmtQuaternion const& q) const;
    VQmtQuaternion operator*(VQmtQuaternion const& q) const;
    VQmtQuaternion operator/(VQmtQuaternion const& q) const;

    // Negates x, y, z in place.
    void Conjugate();
    // Hamilton product this * q.
    VQmtQuaternion Product(VQmtQuaternion const& q) const;
    // Divides by the four-component length.
    void Normalize();

    // Unnormalised turn from direction a onto direction b: (a x b, a.b + |a||b|).
    void GetVQmtQuaternionFromPositionToPosition(VQmtVector4 const& a, VQmtVector4 const& b);
    // Unit quaternion of the spherical XYZ angles (degrees).
    void ComposeSphericalXYZ(VQmtVector4 angles);
    // Spherical XYZ angles in radians (X, Y, Z, 0); the inverse of ComposeSphericalXYZ.
    VQmtVector4 DecomposeSphericalXYZ() const;

    // Each component within 1e-6.
    bool operator==(VQmtQuaternion const& q) const;
    bool operator!=(VQmtQuaternion const& q) const;

private:
    double mData[4];
};
