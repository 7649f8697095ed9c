#pragma once

#include "base/math/VQmtQuaternion.h"
#include "base/math/VQmtVector4.h"
#include "base/math/VQmtXMatrix.h"
#include "base/math/qmtVectorTemplate.h"

// General 4x4 matrix: copies, sums, products, transpose and comparisons use
// all 16 elements, so projective matrices fit. Same layout and product
// convention as VQmtXMatrix (`A * B` applies B first). Only SetTRS and
// SetTQS confine themselves to the 3x4 part.
class VQmtMatrix : public qmtMatrix4x4Storage
{
public:
    VQmtMatrix();
    VQmtMatrix(VQmtMatrix const& m);
    VQmtMatrix(VQmtXMatrix const& m);
    VQmtMatrix(VQmtVector4 const& T, VQmtVector4 const& R, VQmtVector4 const& S);
    VQmtMatrix(VQmtVector4 const& T, VQmtQuaternion const& Q, VQmtVector4 const& S);
    ~VQmtMatrix() {}

    VQmtMatrix& operator=(VQmtMatrix const& m);

    void SetIdentity();
    // The 3x4 part from translation, Euler XYZ degrees and scaling; column 3 kept.
    void SetTRS(VQmtVector4 const& T, VQmtVector4 const& R, VQmtVector4 const& S);
    void SetTQS(VQmtVector4 const& T, VQmtQuaternion const& Q, VQmtVector4 const& S);

    double Get(int i, int j) const { return Raw()[4 * i + j]; }
    void Set(int i, int j, double value) { Raw()[4 * i + j] = value; }
    VQmtVector4 GetRow(int i) const;
    VQmtVector4 GetColumn(int i) const;
    void SetRow(int i, VQmtVector4 const& v);
    void SetColumn(int i, VQmtVector4 const& v);
    operator double*() { return Raw(); }
    operator double const*() const { return Raw(); }

    VQmtMatrix& operator+=(VQmtMatrix const& m);
    VQmtMatrix& operator-=(VQmtMatrix const& m);
    VQmtMatrix operator+(VQmtMatrix const& m) const;
    VQmtMatrix operator-(VQmtMatrix const& m) const;
    VQmtMatrix operator-() const;
    // R = B.A over all 16 elements: applies B first, then this matrix.
    VQmtMatrix operator*(VQmtMatrix const& B) const;
    VQmtMatrix& operator*=(VQmtMatrix const& B);
    VQmtMatrix Transpose() const;
    // (x, y, z, 1) times the matrix, divided by its fourth component.
    VQmtVector4 MultNormalize(VQmtVector4 const& p) const;

    // All 16 elements within 1e-6.
    bool operator==(VQmtMatrix const& m) const;
    bool operator!=(VQmtMatrix const& m) const;
    bool operator==(VQmtXMatrix const& m) const;
    bool operator!=(VQmtXMatrix const& m) const;

    double* Raw() { return reinterpret_cast<double*>(this); }
    double const* Raw() const { return reinterpret_cast<double const*>(this); }
};
