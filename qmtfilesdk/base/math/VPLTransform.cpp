/*
 * Builds the local and global matrices of a node from its pivots, rotation settings and scale
 * inheritance. Matrices are 16 doubles stored by rows and points are row vectors, so in a product
 * the left factor acts first and translation sits in row 3. DoF2LRM and LRM2DoF convert between
 * angles and a local rotation, and both ask UsesPlainRotation which path to take, so they stay
 * inverse only when given the same forLimits. SumPivots takes the resulting rotation, and LSM2GSM
 * prepares the global scaling that GTRSM2GX joins with global rotation and translation.
 */
#include "base/math/VPLTransform.h"

#include "base/math/VmKernels.h"

namespace {
// R[i][j] = sum over m < 3 of A[i][m] * B[m][j] on the rotation parts.
void Mul3(double* R, double const* A, double const* B)
{
    // The product is collected here first because callers pass R as one of its own factors, as in
    // Mul3(work, work, rT). Only the 3x3 part of R is written back; row 3 and column 3 stay as
    // they were.
    double r[9];
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            r[3 * i + j] = A[4 * i] * B[j] + A[4 * i + 1] * B[4 + j] + A[4 * i + 2] * B[8 + j];
        }
    }
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            R[4 * i + j] = r[3 * i + j];
        }
    }
}

// Transposed rotation part into a full 16-double matrix.
void Transpose3(double* T, double const* A)
{
    // T is overwritten before A is read, so the two must be different arrays.
    VmId(T);
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            T[4 * i + j] = A[4 * j + i];
        }
    }
}

// Row vector (x, y, z) times the rotation part of R.
void RowTimes(double* out, double const* v, double const* R)
{
    // SumPivots passes the same array as out and v, so the sums must be complete before out is
    // written.
    double r[3];
    for (int j = 0; j < 3; ++j) {
        r[j] = v[0] * R[j] + v[1] * R[4 + j] + v[2] * R[8 + j];
    }
    out[0] = r[0];
    out[1] = r[1];
    out[2] = r[2];
}
} // namespace

// All flags start at 0, so a new object takes the plain rotation path: pre-rotation, post-rotation
// and rotation order have no effect until eLIMIT_ACTIVE is set in mRotationLimits.
VPLTransform::VPLTransform()
    : mPivotFlags(0), mInheritType(eINHERIT_RrSs), mRotationSpaceForLimitOnly(false), mRotationSpaceFlags(0),
      mReserved(0), mRotationOrder(0), mRotationLimits(0.0), mTranslationLimits(0.0), mScalingLimits(1.0)
{
}

// True when rotation order, pre-rotation and post-rotation are to be ignored: either rotation
// limits are inactive, or the settings serve limits only and the caller is not working on limits.
bool VPLTransform::UsesPlainRotation(bool forLimits) const
{
    return (mRotationLimits.mFlags & eLIMIT_ACTIVE) == 0 || (mRotationSpaceForLimitOnly && !forLimits);
}

void VPLTransform::SumPivots(VgeTVector& T, VgeRMatrix const& R, VgeSMatrix const& S) const
{
    double t[3] = {0.0, 0.0, 0.0};
    if (mPivotFlags & eSCALING_PIVOT) {
        for (int i = 0; i < 3; ++i) {
            // Keeps the scaling pivot in place: with scale 2 and pivot 3 the pivot would land on
            // 6, and (1 - 2) * 3 = -3 brings it back to 3.
            t[i] = (1.0 - S[i][i]) * mScalingPivot[i];
        }
    }
    if (mPivotFlags & eSCALING_OFFSET) {
        for (int i = 0; i < 3; ++i) {
            t[i] += mScalingOffset[i];
        }
    }
    if (mPivotFlags & eROTATION_PIVOT) {
        for (int i = 0; i < 3; ++i) {
            t[i] -= mRotationPivot[i];
        }
        // Computes (t - pivot) * R + pivot, so the scaling terms turn with the node while the
        // rotation pivot stays fixed. For pivot (1, 0, 0) and a turn taking +x to +y this gives
        // (1, -1, 0), which moves the turned pivot (0, 1, 0) back to (1, 0, 0).
        RowTimes(t, t, R.Data());
        for (int i = 0; i < 3; ++i) {
            t[i] += mRotationPivot[i];
        }
    } else if (mPivotFlags & (eSCALING_OFFSET | eSCALING_PIVOT)) {
        RowTimes(t, t, R.Data());
    }
    if (mPivotFlags & eROTATION_OFFSET) {
        for (int i = 0; i < 3; ++i) {
            t[i] += mRotationOffset[i];
        }
    }
    T[0] = t[0];
    T[1] = t[1];
    T[2] = t[2];
}

void VPLTransform::DoF2LRM(VgeRMatrix& R, VgeRVector const& v, bool forLimits) const
{
    if (UsesPlainRotation(forLimits)) {
        VmVXYZtoR(R.Data(), v.Data());
        return;
    }
    mRotationOrder.V2M(R.Data(), v.Data());
    if (mRotationSpaceFlags & ePRE_ROTATION) {
        Mul3(R.Data(), R.Data(), mPreRotation.Data());
    }
    if (mRotationSpaceFlags & ePOST_ROTATION) {
        double postT[16];
        Transpose3(postT, mPostRotation.Data());
        // The result is transpose(post) * ordered rotation * pre, so the transposed post-rotation
        // acts on a point first and the pre-rotation last.
        Mul3(R.Data(), postT, R.Data());
    }
}

void VPLTransform::LRM2DoF(VgeRVector& v, VgeRMatrix const& R, bool forLimits) const
{
    if (UsesPlainRotation(forLimits)) {
        VmRtoV(v.Data(), R.Data());
        return;
    }
    VgeRMatrix W(R);
    if (mRotationSpaceFlags & ePRE_ROTATION) {
        double preT[16];
        Transpose3(preT, mPreRotation.Data());
        // Undoes DoF2LRM from the outside in: the transposed pre-rotation cancels on the right,
        // then the post-rotation on the left. A transpose stands in for the inverse, so both
        // matrices must be pure rotations.
        Mul3(W.Data(), W.Data(), preT);
    }
    if (mRotationSpaceFlags & ePOST_ROTATION) {
        Mul3(W.Data(), mPostRotation.Data(), W.Data());
    }
    mRotationOrder.M2V(v.Data(), W.Data());
}

void VPLTransform::LSM2GSM(VgeSMatrix& G, VgeSMatrix const& P, VgeSMatrix const& L, VgeRMatrix const& R,
                           VgeSVector const& p) const
{
    switch (mInheritType) {
    case eINHERIT_RrSs:
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j) {
                G[i][j] = (i == j) ? L[i][i] * P[i][i] : 0.0;
            }
        }
        break;
    case eINHERIT_RSrs:
    case eINHERIT_Rrs:
    {
        double parent[16];
        VmId(parent);
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j) {
                // Rrs divides row i by the parent's local scale, which takes that scale out of
                // what the child inherits: 6 / 2 leaves 3. Each component of p must be nonzero
                // here; the other inherit types do not read p.
                parent[4 * i + j] = (mInheritType == eINHERIT_Rrs) ? P[i][j] / p[i] : P[i][j];
            }
        }
        double rT[16];
        Transpose3(rT, R.Data());
        double work[16];
        VmId(work);
        Mul3(work, R.Data(), parent);
        Mul3(work, work, rT);
        // G becomes L * R * parent * transpose(R). When GTRSM2GX later multiplies by a global
        // rotation that begins with R, the transpose cancels and the parent's scaling acts after
        // the local rotation, which can shear.
        Mul3(G.Data(), L.Data(), work);
        break;
    }
    default:
        break;
    }
}

void VPLTransform::GTRSM2GX(VgeAMatrix& X, VgeTVector const& T, VgeRMatrix const& R, VgeSMatrix const& S) const
{
    switch (mInheritType) {
    case eINHERIT_RrSs:
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j) {
                // Scaling each row of R by the diagonal of S applies the scale before the
                // rotation. Column 3 of X is not written in this case and keeps what the caller
                // had there.
                X[i][j] = S[i][i] * R[i][j];
            }
        }
        X[3][0] = T[0];
        X[3][1] = T[1];
        X[3][2] = T[2];
        break;
    case eINHERIT_RSrs:
    case eINHERIT_Rrs:
        // Init has to come before the writes below, or it could undo them. The full 3x3 of S is
        // used, since LSM2GSM can leave terms off the diagonal.
        X.Init();
        X[3][0] = T[0];
        X[3][1] = T[1];
        X[3][2] = T[2];
        Mul3(X.Data(), S.Data(), R.Data());
        break;
    default:
        break;
    }
}
