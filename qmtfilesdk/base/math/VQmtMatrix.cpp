/*
 * Implements a 4x4 matrix over 16 packed doubles, reached through Raw(). Points are row vectors,
 * with translation in elements 12 to 14 and the projective terms in column 3. The value-returning
 * operators copy the matrix and apply their in-place counterpart, while TRS and TQS building is
 * left to the shared kernels. Row, column and element indices are not range-checked.
 */
#include "base/math/VQmtMatrix.h"

#include <cmath>
#include <type_traits>

#include "base/math/VmKernels.h"

// Raw() reinterprets the object's address as a double array, so a virtual function or an added
// data member would break every element access; these two checks stop the build instead.
static_assert(std::is_standard_layout<VQmtMatrix>::value, "VQmtMatrix must stay standard-layout");
static_assert(sizeof(VQmtMatrix) == 16 * sizeof(double), "VQmtMatrix is 16 packed doubles");

namespace {
const double kMatrixTolerance = 1e-6;

void Copy16(double* d, double const* s)
{
    for (int i = 0; i < 16; ++i) {
        d[i] = s[i];
    }
}

// The tolerance is absolute and applies to each element on its own, so it does not grow with large
// values, and matrices whose elements all lie within 1e-6 of each other count as equal.
bool Equal16(double const* a, double const* b)
{
    for (int i = 0; i < 16; ++i) {
        if (std::fabs(a[i] - b[i]) > kMatrixTolerance) {
            return false;
        }
    }
    return true;
}

} // namespace

VQmtMatrix::VQmtMatrix()
{
    VmId(Raw());
}

VQmtMatrix::VQmtMatrix(VQmtMatrix const& m) : qmtMatrix4x4Storage()
{
    Copy16(Raw(), m.Raw());
}

VQmtMatrix::VQmtMatrix(VQmtXMatrix const& m)
{
    Copy16(Raw(), m.Raw());
}

VQmtMatrix::VQmtMatrix(VQmtVector4 const& T, VQmtVector4 const& R, VQmtVector4 const& S)
{
    // SetTRS leaves column 3 alone, so the identity must be written first to give a new matrix the
    // (0, 0, 0, 1) column.
    VmId(Raw());
    SetTRS(T, R, S);
}

VQmtMatrix::VQmtMatrix(VQmtVector4 const& T, VQmtQuaternion const& Q, VQmtVector4 const& S)
{
    // As in the Euler constructor, column 3 has to be filled before SetTQS.
    VmId(Raw());
    SetTQS(T, Q, S);
}

VQmtMatrix& VQmtMatrix::operator=(VQmtMatrix const& m)
{
    Copy16(Raw(), m.Raw());
    return *this;
}

void VQmtMatrix::SetIdentity()
{
    VmId(Raw());
}

void VQmtMatrix::SetTRS(VQmtVector4 const& T, VQmtVector4 const& R, VQmtVector4 const& S)
{
    VmTRStoA(Raw(), T, R, S);
}

void VQmtMatrix::SetTQS(VQmtVector4 const& T, VQmtQuaternion const& Q, VQmtVector4 const& S)
{
    VmTQStoA(Raw(), T, Q, S);
}

VQmtVector4 VQmtMatrix::GetRow(int i) const
{
    double const* A = Raw();
    return VQmtVector4(A[4 * i], A[4 * i + 1], A[4 * i + 2], A[4 * i + 3]);
}

VQmtVector4 VQmtMatrix::GetColumn(int i) const
{
    double const* A = Raw();
    return VQmtVector4(A[i], A[4 + i], A[8 + i], A[12 + i]);
}

void VQmtMatrix::SetRow(int i, VQmtVector4 const& v)
{
    double* A = Raw();
    for (int j = 0; j < 4; ++j) {
        A[4 * i + j] = v[j];
    }
}

void VQmtMatrix::SetColumn(int i, VQmtVector4 const& v)
{
    double* A = Raw();
    for (int j = 0; j < 4; ++j) {
        A[4 * j + i] = v[j];
    }
}

VQmtMatrix& VQmtMatrix::operator+=(VQmtMatrix const& m)
{
    for (int i = 0; i < 16; ++i) {
        Raw()[i] += m.Raw()[i];
    }
    return *this;
}

VQmtMatrix& VQmtMatrix::operator-=(VQmtMatrix const& m)
{
    for (int i = 0; i < 16; ++i) {
        Raw()[i] -= m.Raw()[i];
    }
    return *this;
}

VQmtMatrix VQmtMatrix::operator+(VQmtMatrix const& m) const
{
    return VQmtMatrix(*this) += m;
}

VQmtMatrix VQmtMatrix::operator-(VQmtMatrix const& m) const
{
    return VQmtMatrix(*this) -= m;
}

VQmtMatrix VQmtMatrix::operator-() const
{
    VQmtMatrix r(*this);
    for (int i = 0; i < 16; ++i) {
        r.Raw()[i] = -r.Raw()[i];
    }
    return r;
}

VQmtMatrix VQmtMatrix::operator*(VQmtMatrix const& B) const
{
    VQmtMatrix R(*this);
    R *= B;
    return R;
}

// Row i of B meets column j of this matrix, so B acts first on a row vector. If B doubles and this
// matrix moves x by 5, a point at x = 1 goes to 2 and then 7.
VQmtMatrix& VQmtMatrix::operator*=(VQmtMatrix const& B)
{
    double const* A = Raw();
    double const* b = B.Raw();
    // The sums need the old elements until the end, and B may be this same matrix, so nothing is
    // stored before all 16 are ready.
    double r[16];
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            double sum = 0.0;
            for (int m = 0; m < 4; ++m) {
                sum += b[4 * i + m] * A[4 * m + j];
            }
            r[4 * i + j] = sum;
        }
    }
    Copy16(Raw(), r);
    return *this;
}

VQmtMatrix VQmtMatrix::Transpose() const
{
    VQmtMatrix T;
    double const* A = Raw();
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            T.Raw()[4 * i + j] = A[4 * j + i];
        }
    }
    return T;
}

// The fourth component of p is ignored and taken as 1. With an identity whose column 3 is replaced
// by (0, 0, 1, 0), the point (2, 4, 2) gives (2, 4, 2, 2) and returns (1, 2, 1, 1).
VQmtVector4 VQmtMatrix::MultNormalize(VQmtVector4 const& p) const
{
    double const* A = Raw();
    double r[4];
    for (int j = 0; j < 4; ++j) {
        r[j] = p[0] * A[j] + p[1] * A[4 + j] + p[2] * A[8 + j] + A[12 + j];
    }
    // The point must not map to a fourth component of 0, as there is no check before the division.
    return VQmtVector4(r[0] / r[3], r[1] / r[3], r[2] / r[3], 1.0);
}

bool VQmtMatrix::operator==(VQmtMatrix const& m) const
{
    return Equal16(Raw(), m.Raw());
}

bool VQmtMatrix::operator!=(VQmtMatrix const& m) const
{
    return !Equal16(Raw(), m.Raw());
}

bool VQmtMatrix::operator==(VQmtXMatrix const& m) const
{
    return Equal16(Raw(), m.Raw());
}

bool VQmtMatrix::operator!=(VQmtXMatrix const& m) const
{
    return !Equal16(Raw(), m.Raw());
}
