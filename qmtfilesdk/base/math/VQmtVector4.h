#pragma once

#include "base/math/qmtVectorTemplate.h"

// Four-component vector: points, directions, normals, Euler angles,
// translations and scalings. Arithmetic treats w as a fourth number; length,
// dot and cross products, distance, normalisation and equality use x, y and
// z only. Plain value.
class VQmtVector4
{
public:
    VQmtVector4() : mData{0.0, 0.0, 0.0, 0.0} {}
    VQmtVector4(double x, double y, double z, double w = 1.0) : mData{x, y, z, w} {}
    explicit VQmtVector4(double const* v) : mData{v[0], v[1], v[2], v[3]} {}
    // x, y, z copied, w = 1.
    VQmtVector4(qmtVectorTemplate3<double> const& v) : mData{v[0], v[1], v[2], 1.0} {}

    VQmtVector4& operator=(double const* v);
    VQmtVector4& operator=(qmtVectorTemplate3<double> const& v);

    double& operator[](int i) { return mData[i]; }
    double const& operator[](int i) const { return mData[i]; }
    double GetAt(int i) const { return mData[i]; }
    void SetAt(int i, double value) { mData[i] = value; }
    void Set(double x, double y, double z, double w = 1.0);
    operator double*() { return mData; }
    operator double const*() const { return mData; }

    // Scalar arithmetic reaches all four components, w included.
    VQmtVector4& operator+=(double s);
    VQmtVector4& operator-=(double s);
    VQmtVector4& operator*=(double s);
    VQmtVector4& operator/=(double s);
    VQmtVector4 operator+(double s) const;
    VQmtVector4 operator-(double s) const;
    VQmtVector4 operator*(double s) const;
    VQmtVector4 operator/(double s) const;

    // Component by component on all four components.
    VQmtVector4& operator+=(VQmtVector4 const& v);
    VQmtVector4& operator-=(VQmtVector4 const& v);
    VQmtVector4& operator*=(VQmtVector4 const& v);
    VQmtVector4& operator/=(VQmtVector4 const& v);
    VQmtVector4 operator+(VQmtVector4 const& v) const;
    VQmtVector4 operator-(VQmtVector4 const& v) const;
    VQmtVector4 operator*(VQmtVector4 const& v) const;
    VQmtVector4 operator/(VQmtVector4 const& v) const;
    VQmtVector4 operator-() const;

    double DotProduct(VQmtVector4 const& v) const;
    // (y*v.z - z*v.y, z*v.x - x*v.z, x*v.y - y*v.x, 1).
    VQmtVector4 CrossProduct(VQmtVector4 const& v) const;
    double SquareLength() const;
    double Length() const;
    double Distance(VQmtVector4 const& v) const;
    // Scales x, y, z to unit length; a zero vector gets x = y = z = 0. w kept.
    void Normalize();

    // x, y and z each within 1e-6; w ignored.
    bool operator==(VQmtVector4 const& v) const;
    bool operator!=(VQmtVector4 const& v) const;

    // Euler XYZ angles in degrees (into x, y, z of angles) of the rotation that
    // turns the direction A->B onto the direction A->C. Always returns true.
    static bool AxisAlignmentInEulerAngle(VQmtVector4 const& A, VQmtVector4 const& B, VQmtVector4 const& C,
                                          VQmtVector4& angles);

private:
    double mData[4];
};
