/*
 * Builds, takes apart and combines affine matrices by passing the 16 doubles behind Raw() to the
 * Vm kernels. GetR, GetQ, MultR and M2V get their rotation through AnglesOf, which divides out the
 * signed scales before it extracts angles. The setters of a single part read the other parts back
 * and recompose the matrix from all three. Scratch matrices start from VmId because the later
 * steps need not fill column 3.
 */
#include "base/math/VQmtXMatrix.h"

#include <cmath>
#include <type_traits>

#include "base/math/VmKernels.h"

// Raw() reinterprets the object as a double array and element (i, j) is read at 4 * i + j, so
// padding or an extra field would shift the elements.
static_assert(sizeof(qmtMatrix4x4Storage) == 16 * sizeof(double), "4x4 storage must be 16 packed doubles");
static_assert(std::is_standard_layout<VQmtXMatrix>::value, "VQmtXMatrix must stay standard-layout");
// The VgeAMatrix conversions below only reinterpret this object, so both types must keep the same
// size and element order.
static_assert(sizeof(VQmtXMatrix) == sizeof(VgeAMatrix), "VQmtXMatrix and VgeAMatrix share their layout");

namespace {
const double kXMatrixMatrixTolerance = 1e-6;

// Signed scales and the rotation normalised by them.
void SignedScaleAndRotation(double const* A, double* s, double* N)
{
    // A mirrored matrix has all three scales negative, so dividing by them leaves a proper
    // rotation. For diag(-1, 1, 1) the scales are (-1, -1, -1) and N is diag(1, -1, -1), a half
    // turn about X.
    VmAtoVS(s, A);
    VmId(N);
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            N[4 * i + j] = A[4 * i + j] / s[i];
        }
    }
}

void AnglesOf(double const* A, double* angles)
{
    double s[3], N[16];
    SignedScaleAndRotation(A, s, N);
    VmRtoV(angles, N);
}

} // namespace

VQmtXMatrix::VQmtXMatrix()
{
    VmId(Raw());
}

VQmtXMatrix::VQmtXMatrix(VQmtVector4 const& T, VQmtVector4 const& R, VQmtVector4 const& S)
{
    VmId(Raw());
    SetTRS(T, R, S);
}

VQmtXMatrix::VQmtXMatrix(VQmtXMatrix const& m) : qmtMatrix4x4Storage()
{
    // Must come before VmAset, which leaves column 3 alone; the identity supplies it.
    VmId(Raw());
    VmAset(Raw(), m.Raw());
}

VQmtXMatrix::VQmtXMatrix(double const* all, AllElements) : qmtMatrix4x4Storage()
{
    double* A = Raw();
    for (int i = 0; i < 16; ++i) {
        A[i] = all[i];
    }
}

VQmtXMatrix& VQmtXMatrix::operator=(VQmtXMatrix const& m)
{
    VmAset(Raw(), m.Raw());
    return *this;
}

VQmtXMatrix& VQmtXMatrix::operator=(VgeAMatrix const& m)
{
    VmAset(Raw(), m.Data());
    return *this;
}

VQmtXMatrix::operator VgeAMatrix&()
{
    return *reinterpret_cast<VgeAMatrix*>(this);
}

VQmtXMatrix::operator VgeAMatrix const&() const
{
    return *reinterpret_cast<VgeAMatrix const*>(this);
}

VQmtVector4 VQmtXMatrix::GetRow(int i) const
{
    double const* A = Raw();
    return VQmtVector4(A[4 * i], A[4 * i + 1], A[4 * i + 2], A[4 * i + 3]);
}

VQmtVector4 VQmtXMatrix::GetColumn(int i) const
{
    double const* A = Raw();
    return VQmtVector4(A[i], A[4 + i], A[8 + i], A[12 + i]);
}

// w is 0 here and in GetS and GetR, whereas GetRow(3) returns the stored column 3 element as w.
VQmtVector4 VQmtXMatrix::GetT() const
{
    double const* A = Raw();
    return VQmtVector4(A[12], A[13], A[14], 0.0);
}

VQmtVector4 VQmtXMatrix::GetS() const
{
    double s[3];
    VmAtoVS(s, Raw());
    return VQmtVector4(s[0], s[1], s[2], 0.0);
}

VQmtVector4 VQmtXMatrix::GetR() const
{
    double v[3];
    AnglesOf(Raw(), v);
    return VQmtVector4(v[0], v[1], v[2], 0.0);
}

// Rebuilds the rotation from the extracted angles, so the quaternion describes the same scale-free
// rotation that GetR reports.
VQmtQuaternion VQmtXMatrix::GetQ() const
{
    double v[3];
    AnglesOf(Raw(), v);
    double R[16];
    VmId(R);
    VmVXYZtoR(R, v);
    double q[4];
    VmRtoQ(q, R);
    return VQmtQuaternion(q[0], q[1], q[2], q[3]);
}

void VQmtXMatrix::SetIdentity()
{
    VmId(Raw());
}

void VQmtXMatrix::SetTRS(VQmtVector4 const& T, VQmtVector4 const& R, VQmtVector4 const& S)
{
    VmTRStoA(Raw(), T, R, S);
}

void VQmtXMatrix::SetTQS(VQmtVector4 const& T, VQmtQuaternion const& Q, VQmtVector4 const& S)
{
    VmTQStoA(Raw(), T, Q, S);
}

// Does more than write row 3: the upper 3x3 part is rebuilt from its angles and scales, so it can
// change by rounding and loses any shear. The getters return copies, so they are complete before
// SetTRS overwrites the matrix. SetR, SetS and SetQ work the same way.
void VQmtXMatrix::SetT(VQmtVector4 const& T)
{
    SetTRS(T, GetR(), GetS());
}

void VQmtXMatrix::SetR(VQmtVector4 const& R)
{
    SetTRS(GetT(), R, GetS());
}

void VQmtXMatrix::SetS(VQmtVector4 const& S)
{
    SetTRS(GetT(), GetR(), S);
}

void VQmtXMatrix::SetQ(VQmtQuaternion const& Q)
{
    SetTQS(GetT(), Q, GetS());
}

void VQmtXMatrix::CreateVQmtXMatrixRotation(double X, double Y, double Z)
{
    double R[16];
    VmId(R);
    VmXYZtoR(R, X, Y, Z);
    double v[3];
    VmRtoV(v, R);
    VmVXYZtoR(Raw(), v);
}

namespace {
// Maps orders 1..6 to the even codes 2..12, so 3 gives 6; 0, 7 or -1 give code 0.
int OrderCode(ERotationOrder order)
{
    int const o = static_cast<int>(order);
    return (o >= 1 && o <= 6) ? 2 * o : 0;
}
} // namespace

void VQmtXMatrix::V2M(VQmtXMatrix& D, VQmtVector4 const& v, ERotationOrder order)
{
    double R[16];
    VmId(R);
    double const angles[3] = {v[0], v[1], v[2]};
    VPLRotationOrder(OrderCode(order)).V2M(R, angles);
    // R started as the identity, so D's translation becomes 0 along with the new rotation.
    VmAset(D.Raw(), R);
}

void VQmtXMatrix::M2V(VQmtVector4& v, VQmtXMatrix const& D, ERotationOrder order)
{
    double angles[3];
    // Going through XYZ angles first strips the scaling, so the extraction for the requested order
    // sees a pure rotation.
    AnglesOf(D.Raw(), angles);
    double R[16];
    VmId(R);
    VmVXYZtoR(R, angles);
    double out[3];
    VPLRotationOrder(OrderCode(order)).M2V(out, R);
    v[0] = out[0];
    v[1] = out[1];
    v[2] = out[2];
}

namespace {
// p × a, except that a coefficient of exactly 0 gives the zero that a
// finite p gives, also for an infinite or NaN p: a coordinate that is not
// finite stays out of the coordinates that do not depend on it (with 0 ×
// infinity it would make them all NaN), and every finite result is the
// same to the bit.
double TimesCoefficient(double p, double a)
{
    if (a != 0.0)
        return p * a;
    // Matches the sign of a finite product: p = -5 with a = 0 gives -0.0. The sign can survive in
    // the sum, since -0.0 + -0.0 stays -0.0.
    return std::signbit(p) != std::signbit(a) ? -0.0 : 0.0;
}
} // namespace

// Treats p as a point whatever its w: the translation is always added. With scaling 2 and
// translation (10, 0, 0), (1, 2, 3) becomes (12, 4, 6) with w = 0.
VQmtVector4 VQmtXMatrix::MultT(VQmtVector4 const& p) const
{
    double const* A = Raw();
    double r[3];
    for (int j = 0; j < 3; ++j) {
        r[j] = TimesCoefficient(p[0], A[j]) + TimesCoefficient(p[1], A[4 + j]) + TimesCoefficient(p[2], A[8 + j]) +
               A[12 + j];
    }
    return VQmtVector4(r[0], r[1], r[2], 0.0);
}

VQmtVector4 VQmtXMatrix::MultR(VQmtVector4 const& R) const
{
    double rot[16];
    VmId(rot);
    VmXYZtoR(rot, R[0], R[1], R[2]);
    double P[16];
    VmId(P);
    // Same operand order as *this * rot, so the given rotation is applied before this matrix's
    // own.
    VmAA(P, Raw(), rot);
    double v[3];
    AnglesOf(P, v);
    return VQmtVector4(v[0], v[1], v[2], 0.0);
}

VQmtVector4 VQmtXMatrix::MultS(VQmtVector4 const& S) const
{
    double P[16];
    VmId(P);
    VmAset(P, Raw());
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            // Multiplying row i by S[i] applies S before this matrix: scales of 2 with S = (1, 2,
            // 3) give (2, 4, 6). Signs are read back from the whole matrix, so S = (-1, 1, 1) on
            // the identity gives (-1, -1, -1).
            P[4 * i + j] *= S[i];
        }
    }
    double s[3];
    VmAtoVS(s, P);
    return VQmtVector4(s[0], s[1], s[2], 0.0);
}

VQmtQuaternion VQmtXMatrix::MultQ(VQmtQuaternion const& q) const
{
    double r[4];
    // The stored rows are passed on directly, without GetQ's scale removal and angle round trip;
    // this matrix's quaternion is the left factor of the product.
    VmRtoQ(r, Raw());
    return VQmtQuaternion(r[0], r[1], r[2], r[3]).Product(q);
}

VQmtXMatrix VQmtXMatrix::operator*(VQmtXMatrix const& B) const
{
    VQmtXMatrix R;
    VmAA(R.Raw(), Raw(), B.Raw());
    return R;
}

VQmtXMatrix& VQmtXMatrix::operator*=(VQmtXMatrix const& B)
{
    // Output and left operand are the same storage, so this relies on VmAA accepting that overlap.
    VmAA(Raw(), Raw(), B.Raw());
    return *this;
}

VQmtXMatrix& VQmtXMatrix::operator*=(double d)
{
    double* A = Raw();
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            A[4 * i + j] *= d;
        }
    }
    return *this;
}

VQmtXMatrix& VQmtXMatrix::operator/=(double d)
{
    double* A = Raw();
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            A[4 * i + j] /= d;
        }
    }
    return *this;
}

// R starts as the identity and only its 3x3 part is written, so m = m * 2 clears the translation
// while m *= 2 keeps it.
VQmtXMatrix VQmtXMatrix::operator*(double d) const
{
    VQmtXMatrix R;
    double* r = R.Raw();
    double const* A = Raw();
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            r[4 * i + j] = A[4 * i + j] * d;
        }
    }
    return R;
}

VQmtXMatrix VQmtXMatrix::operator/(double d) const
{
    VQmtXMatrix R;
    double* r = R.Raw();
    double const* A = Raw();
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            r[4 * i + j] = A[4 * i + j] / d;
        }
    }
    return R;
}

VQmtXMatrix VQmtXMatrix::operator-() const
{
    // A copy first (column 3 = (0, 0, 0, 1)), then all 16 negated.
    double r[16];
    VmId(r);
    VmAset(r, Raw());
    for (int i = 0; i < 16; ++i) {
        r[i] = -r[i];
    }
    // The all-elements constructor is needed to carry the negated column 3, whose last element is
    // -1; copying the 3x4 part would lose it.
    return VQmtXMatrix(r, AllElements());
}

VQmtXMatrix VQmtXMatrix::Inverse() const
{
    VQmtXMatrix I;
    double identity[16];
    VmId(identity);
    VmAiA(I.Raw(), Raw(), identity);
    return I;
}

// The translation moves into column 3 and the old column 3 into row 3. Assigning the result to an
// existing matrix copies only the 3x4 part, so the moved translation is not carried along.
VQmtXMatrix VQmtXMatrix::Transpose() const
{
    double t[16];
    double const* A = Raw();
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            t[4 * i + j] = A[4 * j + i];
        }
    }
    return VQmtXMatrix(t, AllElements());
}

bool VQmtXMatrix::operator==(VQmtXMatrix const& m) const
{
    double const* A = Raw();
    double const* B = m.Raw();
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 3; ++j) {
            // A NaN difference compares false and so does not make the matrices unequal.
            if (std::fabs(A[4 * i + j] - B[4 * i + j]) > kXMatrixMatrixTolerance) {
                return false;
            }
        }
    }
    return true;
}

bool VQmtXMatrix::operator!=(VQmtXMatrix const& m) const
{
    return !(*this == m);
}
