#pragma once

#include "base/math/VPLRotationOrder.h"
#include "base/math/VQmtQuaternion.h"
#include "base/math/VQmtVector4.h"
#include "base/math/VgeAMatrix.h"
#include "base/math/qmtVectorTemplate.h"

// Affine transformation matrix: rows 0..2 are the images of the X, Y and Z
// axes (rotation times scaling), row 3 the translation; points are row
// vectors. `A * B` applies B first, then A. Column 3 is written only by the
// constructors, SetIdentity and the operations returning a new matrix; every
// other operation works on the 3x4 part, and comparisons ignore column 3.
// Rotations are Euler XYZ angles in degrees; scalings are signed (a
// left-handed matrix reports all three scales negative).
class VQmtXMatrix : public qmtMatrix4x4Storage
{
public:
    VQmtXMatrix();
    VQmtXMatrix(VQmtVector4 const& T, VQmtVector4 const& R, VQmtVector4 const& S);
    // Copies the 3x4 part; the copy's column 3 is (0, 0, 0, 1).
    VQmtXMatrix(VQmtXMatrix const& m);
    ~VQmtXMatrix() {}

    // Copy the 3x4 part; column 3 of this matrix keeps its values.
    VQmtXMatrix& operator=(VQmtXMatrix const& m);
    VQmtXMatrix& operator=(VgeAMatrix const& m);

    // Views of the 16 doubles.
    operator VgeAMatrix&();
    operator VgeAMatrix const&() const;
    operator double*() { return Raw(); }
    operator double const*() const { return Raw(); }

    double Get(int i, int j) const { return Raw()[4 * i + j]; }
    VQmtVector4 GetRow(int i) const;
    VQmtVector4 GetColumn(int i) const;

    VQmtVector4 GetT() const;
    VQmtVector4 GetR() const;
    VQmtQuaternion GetQ() const;
    VQmtVector4 GetS() const;

    void SetIdentity();
    void SetT(VQmtVector4 const& T);
    void SetR(VQmtVector4 const& R);
    void SetQ(VQmtQuaternion const& Q);
    void SetS(VQmtVector4 const& S);
    void SetTRS(VQmtVector4 const& T, VQmtVector4 const& R, VQmtVector4 const& S);
    void SetTQS(VQmtVector4 const& T, VQmtQuaternion const& Q, VQmtVector4 const& S);
    // Rotation part = the Euler XYZ rotation of the angles after one round
    // trip through the gimbal-snapping extraction.
    void CreateVQmtXMatrixRotation(double X, double Y, double Z);

    // Pure rotation of v for the rotation order into D (3x4 assignment);
    // 0 and any value outside 1..6 mean Euler XYZ.
    static void V2M(VQmtXMatrix& D, VQmtVector4 const& v, ERotationOrder order);
    // Angles of D's rotation for the order into v.x, v.y, v.z (v.w kept).
    static void M2V(VQmtVector4& v, VQmtXMatrix const& D, ERotationOrder order);

    VQmtVector4 MultT(VQmtVector4 const& p) const;
    VQmtVector4 MultR(VQmtVector4 const& R) const;
    VQmtVector4 MultS(VQmtVector4 const& S) const;
    VQmtQuaternion MultQ(VQmtQuaternion const& q) const;

    VQmtXMatrix operator*(VQmtXMatrix const& B) const;
    VQmtXMatrix& operator*=(VQmtXMatrix const& B);
    // Scale the rotation part in place; translation and column 3 kept.
    VQmtXMatrix& operator*=(double d);
    VQmtXMatrix& operator/=(double d);
    // New matrix: rotation part scaled, translation 0.
    VQmtXMatrix operator*(double d) const;
    VQmtXMatrix operator/(double d) const;
    VQmtXMatrix operator-() const;
    // Inverse of a shear-free matrix.
    VQmtXMatrix Inverse() const;
    VQmtXMatrix Transpose() const;

    // The 12 elements of the 3x4 part each within 1e-6.
    bool operator==(VQmtXMatrix const& m) const;
    bool operator!=(VQmtXMatrix const& m) const;

    double* Raw() { return reinterpret_cast<double*>(this); }
    double const* Raw() const { return reinterpret_cast<double const*>(this); }

private:
    struct AllElements
    {
    };
    // All 16 elements, column 3 included (results that carry column 3).
    VQmtXMatrix(double const* all, AllElements);
};
