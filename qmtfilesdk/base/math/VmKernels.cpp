/*
 * Converts Euler angles, quaternions and scaling to and from row-vector matrices, and multiplies
 * and inverts affine ones. The rotation builders write only nine elements, so a caller that needs
 * a complete matrix must set the rest itself. VmTRStoA and VmTQStoA differ only in where the
 * rotation comes from and share WriteTRS, while VmAiA builds an inverse and leaves the product to
 * VmAA.
 */
#include "base/math/VmKernels.h"

const double VmIdentity[4][4] = {
    {1.0, 0.0, 0.0, 0.0},
    {0.0, 1.0, 0.0, 0.0},
    {0.0, 0.0, 1.0, 0.0},
    {0.0, 0.0, 0.0, 1.0},
};

void VmId(double* A)
{
    for (int i = 0; i < 16; ++i) {
        A[i] = (i % 5 == 0) ? 1.0 : 0.0;
    }
}

void VmAset(double* D, double const* S)
{
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 3; ++j) {
            D[4 * i + j] = S[4 * i + j];
        }
    }
}

// The turns apply to row vectors in the order X, Y, Z. With X = Y = 0 and Z = 90, row 0 becomes
// about (0, 1, 0): the X axis turns onto Y.
void VmXYZtoR(double* A, double X, double Y, double Z)
{
    double cX, cY, cZ;
    double sX = kSinCos(X * vmath::kDegToRad, &cX);
    double sY = kSinCos(Y * vmath::kDegToRad, &cY);
    double sZ = kSinCos(Z * vmath::kDegToRad, &cZ);
    A[0] = cY * cZ;
    A[1] = cY * sZ;
    A[2] = -sY;
    A[4] = sX * sY * cZ - cX * sZ;
    A[5] = sX * sY * sZ + cX * cZ;
    A[6] = sX * cY;
    A[8] = cX * sY * cZ + sX * sZ;
    A[9] = cX * sY * sZ - sX * cZ;
    A[10] = cX * cY;
}

void VmVXYZtoR(double* A, double const* v)
{
    VmXYZtoR(A, v[0], v[1], v[2]);
}

void VmRtoV(double* v, double const* A)
{
    double const e = A[2];
    // Near Y = -90 only X + Z can be recovered, since A[8] and A[9] become -cos(X + Z) and -sin(X
    // + Z). X takes the whole sum and Z is 0; the last branch does the same with X - Z at Y = 90.
    if (e >= vmath::kGimbalSine) {
        v[0] = std::atan2(-A[9], -A[8]) * vmath::kRadToDeg;
        v[1] = -90.0;
        v[2] = 0.0;
    } else if (e > -vmath::kGimbalSine) {
        v[0] = std::atan2(A[6], A[10]) * vmath::kRadToDeg;
        v[1] = -std::asin(A[2]) * vmath::kRadToDeg;
        v[2] = std::atan2(A[1], A[0]) * vmath::kRadToDeg;
    } else {
        // Also taken when e is not a number.
        v[0] = std::atan2(A[4], A[5]) * vmath::kRadToDeg;
        v[1] = 90.0;
        v[2] = 0.0;
    }
}

void VmQtoR(double* A, double const* q)
{
    double const x = q[0], y = q[1], z = q[2], w = q[3];
    double const n = x * x + y * y + z * z + w * w;
    // Dividing by the squared length lets q have any nonzero length. For (0, 0, 2, 2), n is 8 and
    // f is 0.25, so A[0] = 0 and A[1] = 1, a 90 degree turn about Z.
    double const f = (n == 0.0) ? 0.0 : 2.0 / n;
    A[0] = 1.0 - f * (y * y + z * z);
    A[1] = f * (x * y + w * z);
    A[2] = f * (x * z - w * y);
    A[4] = f * (x * y - w * z);
    A[5] = 1.0 - f * (x * x + z * z);
    A[6] = f * (y * z + w * x);
    A[8] = f * (x * z + w * y);
    A[9] = f * (y * z - w * x);
    A[10] = 1.0 - f * (x * x + y * y);
}

namespace {
void WriteTRS(double* A, double const* T, double const* rotation, double const* S)
{
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            A[4 * i + j] = rotation[4 * i + j] * S[i];
        }
    }
    A[12] = T[0];
    A[13] = T[1];
    A[14] = T[2];
}
} // namespace

void VmTRStoA(double* A, double const* T, double const* R, double const* S)
{
    double rotation[16];
    VmId(rotation);
    VmXYZtoR(rotation, R[0], R[1], R[2]);
    WriteTRS(A, T, rotation, S);
}

void VmTQStoA(double* A, double const* T, double const* q, double const* S)
{
    double rotation[16];
    VmId(rotation);
    VmQtoR(rotation, q);
    WriteTRS(A, T, rotation, S);
}

void VmRtoQ(double* q, double const* A)
{
    // For a rotation matrix t equals w squared. Dividing by a w near 0 would magnify rounding
    // errors, so half turns go on to try x, then y, and end at z = 1.
    double t = (A[0] + A[5] + A[10] + 1.0) * 0.25;
    if (t > 1e-10) {
        double const w = std::sqrt(t);
        double const f = 0.25 / w;
        q[3] = w;
        q[0] = (A[6] - A[9]) * f;
        q[1] = (A[8] - A[2]) * f;
        q[2] = (A[1] - A[4]) * f;
        return;
    }
    q[3] = 0.0;
    t = (A[5] + A[10]) * -0.5;
    if (t > 1e-10) {
        double const x = std::sqrt(t);
        double const f = 0.5 / x;
        q[0] = x;
        q[1] = A[1] * f;
        q[2] = A[2] * f;
        return;
    }
    q[0] = 0.0;
    t = (1.0 - A[10]) * 0.5;
    if (t > 1e-10) {
        double const y = std::sqrt(t);
        q[1] = y;
        q[2] = A[6] * 0.5 / y;
        return;
    }
    q[1] = 0.0;
    q[2] = 1.0;
}

bool VmIsRightHand(double const* A)
{
    double const cx = A[1] * A[6] - A[2] * A[5];
    double const cy = A[2] * A[4] - A[0] * A[6];
    double const cz = A[0] * A[5] - A[1] * A[4];
    return !(cx * A[8] + cy * A[9] + cz * A[10] < 0.0);
}

double VmVlength(double const* v)
{
    double const s = v[0] * v[0] + v[1] * v[1] + v[2] * v[2];
    return s == 0.0 ? 0.0 : std::sqrt(s);
}

void VmAtoVS(double* s, double const* A)
{
    double const n0 = VmVlength(A);
    double const n1 = VmVlength(A + 4);
    double const n2 = VmVlength(A + 8);
    // Lengths can't show which axis was mirrored, so all share one sign: diag(-1, 2, 3) gives (-1,
    // -2, -3).
    double const sign = VmIsRightHand(A) ? 1.0 : -1.0;
    s[0] = sign * n0;
    s[1] = sign * n1;
    s[2] = sign * n2;
}

void VmAA(double* R, double const* A, double const* B)
{
    // Collecting the result here keeps A and B intact while they are read, which is what allows R
    // to be either.
    double r[12];
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 3; ++j) {
            double v = B[4 * i] * A[j] + B[4 * i + 1] * A[4 + j] + B[4 * i + 2] * A[8 + j];
            if (i == 3) {
                v += A[12 + j];
            }
            r[3 * i + j] = v;
        }
    }
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 3; ++j) {
            R[4 * i + j] = r[3 * i + j];
        }
    }
}

void VmAiA(double* R, double const* A, double const* B)
{
    double inv[16];
    VmId(inv);
    for (int j = 0; j < 3; ++j) {
        // The inverse is the transpose with each row of A divided by its squared length: (2, 0, 0)
        // gives 2 / 4 = 0.5. Rows of A must therefore not be zero.
        double const nj = A[4 * j] * A[4 * j] + A[4 * j + 1] * A[4 * j + 1] + A[4 * j + 2] * A[4 * j + 2];
        for (int m = 0; m < 3; ++m) {
            inv[4 * m + j] = A[4 * j + m] / nj;
        }
    }
    // Needs the finished 3x3 part, since the inverse translation is -T taken through it.
    for (int j = 0; j < 3; ++j) {
        inv[12 + j] = -(A[12] * inv[j] + A[13] * inv[4 + j] + A[14] * inv[8 + j]);
    }
    VmAA(R, inv, B);
}

void VgeMult(VgeAMatrix& R, VgeAMatrix const& A, VgeAMatrix const& B)
{
    VmAA(R.Data(), A.Data(), B.Data());
}

void VgeMult(VgeAMatrix& R, VgeAMatrix const& A, VgeSVector const& s)
{
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            R[i][j] = s[i] * A[i][j];
        }
    }
}

void VgeInvMult(VgeAMatrix& R, VgeAMatrix const& A, VgeAMatrix const& B)
{
    VmAiA(R.Data(), A.Data(), B.Data());
}

void VgeSet(VgeSVector& s, VgeAMatrix const& A)
{
    VmAtoVS(s.Data(), A.Data());
}
