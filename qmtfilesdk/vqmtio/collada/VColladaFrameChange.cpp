#include "vqmtio/collada/VColladaFrameChange.h"

#include <cmath>
#include <set>

#include "vqmtio/collada/VColladaModel.h"

namespace {
// The turn of an up axis's coordinates into Y_UP's: (x, y, z) of Z_UP is
// (x, z, -y) of Y_UP; (x, y, z) of X_UP is (-y, x, z).
void ToYUp(int upAxis, double turn[3][3])
{
    static const double kIdentity[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    static const double kFromZ[3][3] = {{1, 0, 0}, {0, 0, 1}, {0, -1, 0}};
    static const double kFromX[3][3] = {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}};
    const double(*from)[3] = upAxis == 3 ? kFromZ : upAxis == 1 ? kFromX : kIdentity;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            turn[r][c] = from[r][c];
}
} // namespace

VColladaFrameChange::VColladaFrameChange(const VColladaFrame& from, const VColladaFrame& to)
{
    mScale = to.mMeter > 0.0 ? from.mMeter / to.mMeter : 1.0;
    if (!std::isfinite(mScale) || !(mScale > 0.0))
        mScale = 1.0;
    mTurned = from.mUpAxis != to.mUpAxis;
    double a[3][3], b[3][3];
    ToYUp(from.mUpAxis, a);
    ToYUp(to.mUpAxis, b);
    // From the element's axes to Y_UP, then back from Y_UP to the
    // document's (the transpose of a quarter turn is its inverse).
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            double sum = 0.0;
            for (int k = 0; k < 3; ++k)
                sum += b[k][r] * a[k][c];
            mTurn[r][c] = sum;
        }
    }
}

std::string VColladaFrameChange::AxisName(int upAxis)
{
    return upAxis == 1 ? "X_UP" : upAxis == 3 ? "Z_UP" : "Y_UP";
}

void VColladaFrameChange::Direction(double* v) const
{
    const double in[3] = {v[0], v[1], v[2]};
    for (int r = 0; r < 3; ++r)
        v[r] = mTurn[r][0] * in[0] + mTurn[r][1] * in[1] + mTurn[r][2] * in[2];
}

void VColladaFrameChange::Point(double* v) const
{
    Direction(v);
    for (int k = 0; k < 3; ++k)
        v[k] *= mScale;
}

void VColladaFrameChange::RowMajor(double* m) const
{
    // The linear part turns (C A C^-1 = R A R^T: the scales cancel), the
    // translation scales and turns.
    double linear[3][3];
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            double sum = 0.0;
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 3; ++j)
                    sum += mTurn[r][i] * m[4 * i + j] * mTurn[c][j];
            linear[r][c] = sum;
        }
    }
    double t[3] = {m[3], m[7], m[11]};
    Point(t);
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c)
            m[4 * r + c] = linear[r][c];
        m[4 * r + 3] = t[r];
    }
}

void VColladaFrameChange::Transform(VColladaTransform& transform) const
{
    double* v = transform.mValues;
    const std::string& tag = transform.mTag;
    if (tag == "translate") {
        Point(v);
    } else if (tag == "rotate") {
        // A quarter turn keeps handedness: the angle stays, the axis turns.
        Direction(v);
    } else if (tag == "scale") {
        // R diag(s) R^T of a signed permutation is the diagonal permuted.
        const double in[3] = {v[0], v[1], v[2]};
        for (int r = 0; r < 3; ++r)
            v[r] = std::fabs(mTurn[r][0]) * in[0] + std::fabs(mTurn[r][1]) * in[1] + std::fabs(mTurn[r][2]) * in[2];
    } else if (tag == "matrix") {
        RowMajor(v);
    } else if (tag == "lookat") {
        Point(v);
        Point(v + 3);
        Direction(v + 6);
    } else if (tag == "skew") {
        Direction(v + 1);
        Direction(v + 4);
    }
}

void VColladaFrameChange::Matrix(VQmtXMatrix& matrix) const
{
    double* cells = matrix;
    double m[16];
    for (int i = 0; i < 16; ++i)
        m[i] = cells[4 * (i % 4) + i / 4];
    RowMajor(m);
    for (int i = 0; i < 16; ++i)
        cells[4 * (i % 4) + i / 4] = m[i];
}

void VColladaFrameChange::Geometry(VColladaGeometry& geometry) const
{
    for (VQmtVector4& p : geometry.mPositions) {
        double v[3] = {p[0], p[1], p[2]};
        Point(v);
        p = VQmtVector4(v[0], v[1], v[2], p[3]);
    }
    if (!IsTurned())
        return;
    for (VQmtVector4& n : geometry.mNormals) {
        double v[3] = {n[0], n[1], n[2]};
        Direction(v);
        n = VQmtVector4(v[0], v[1], v[2], n[3]);
    }
    // The per-corner directions: each source once, however many primitives
    // read it.
    std::set<std::string> turned;
    for (const VColladaPrimitive& primitive : geometry.mPrimitives) {
        for (const VColladaInput& input : primitive.mInputs) {
            const std::string& semantic = input.mSemantic;
            if (semantic != "NORMAL" && semantic != "TANGENT" && semantic != "BINORMAL" && semantic != "TEXTANGENT" &&
                semantic != "TEXBINORMAL")
                continue;
            const auto source = geometry.mSources.find(input.mSource);
            if (source == geometry.mSources.end() || source->second.mStride < 3 || !turned.insert(input.mSource).second)
                continue;
            VColladaMeshSource& values = source->second;
            const size_t stride = static_cast<size_t>(values.mStride);
            for (size_t at = 0; at + 3 <= values.mNumbers.size(); at += stride)
                Direction(&values.mNumbers[at]);
        }
    }
}

void VColladaFrameChange::Controller(VColladaController& controller) const
{
    Matrix(controller.mBindShapeMatrix);
    for (VQmtXMatrix& matrix : controller.mInverseBindMatrices)
        Matrix(matrix);
}
