/*
 * Turns the transform elements of a COLLADA node into matrices, and matrices back into the fields
 * of a node. Matrices are stored with the image of each basis vector in a row of cells and the
 * translation in cells 12 to 14, so values written row by row in a document are transposed on the
 * way in. ElementMatrix gives the matrix of one element and Compose the product of a list. Split
 * and Runs cut a chain where translation, rotation and scale could not hold the product, and
 * SetNodeMatrix and NodeLocal write and read a node. ParseAddress and AddressedValues resolve
 * animation targets. No state is kept between calls.
 */
#include "vqmtio/collada/VColladaTransformStack.h"

#include <algorithm>
#include <cmath>

#include "scene/graph/VQmtNode.h"

namespace {
const double kRadiansPerDegree = 0.017453292519943295;
// Numbers written with six decimals leave a rotation about 1e-6 from
// orthogonal: what stays within this is taken as exact.
const double kTolerance = 1e-5;

double Dot(const double* a, const double* b)
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

// Makes v a unit vector in place. A false result leaves v as it was, and callers use it as their
// test for a missing or degenerate direction.
bool Normalize(double* v)
{
    const double length = std::sqrt(Dot(v, v));
    // Written as a negated comparison so that a NaN length is refused along with zero.
    if (!(length > 0.0) || !std::isfinite(length))
        return false;
    for (int k = 0; k < 3; ++k)
        v[k] /= length;
    return true;
}

// out must be another array than a and b: out[0] is written before a[0] and b[0] are last read.
void Cross(const double* a, const double* b, double* out)
{
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}

// A matrix whose linear part maps the basis vector i onto column i of
// linear[][i] (column convention), with the translation t.
VQmtXMatrix FromColumns(const double linear[3][3], const double* t)
{
    // The last cell of each row is not written here, so the result counts on a new matrix being
    // the identity. Translation and ElementMatrix count on it too.
    VQmtXMatrix m;
    double* cells = m;
    for (int i = 0; i < 3; ++i) {
        // The indices swap because linear is [row][column]: linear[1][0], how far X moves along Y,
        // lands in cell 1.
        for (int j = 0; j < 3; ++j)
            cells[4 * i + j] = linear[j][i];
        cells[12 + i] = t != nullptr ? t[i] : 0.0;
    }
    return m;
}

VQmtXMatrix Translation(const VQmtVector4& v)
{
    VQmtXMatrix m;
    double* cells = m;
    for (int k = 0; k < 3; ++k)
        cells[12 + k] = v[k];
    return m;
}

VQmtXMatrix Rotation(const VQmtVector4& angles, ERotationOrder order)
{
    VQmtXMatrix m;
    VQmtXMatrix::V2M(m, angles, order);
    return m;
}

// Eigenvectors (columns of v) and eigenvalues of a symmetric 3x3 matrix, by
// Jacobi rotations.
void SymmetricEigen(double a[3][3], double v[3][3], double values[3])
{
    // v starts as the identity and gathers every rotation. The array a is overwritten, and the
    // eigenvalues come out in no particular order.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            v[i][j] = i == j ? 1.0 : 0.0;
    for (int sweep = 0; sweep < 64; ++sweep) {
        // The squared size of what is left off the diagonal. The sweep limit ends the loop even if
        // rounding keeps this above the threshold, and a NaN ends it at once.
        const double off = a[0][1] * a[0][1] + a[0][2] * a[0][2] + a[1][2] * a[1][2];
        if (!(off > 1e-30))
            break;
        for (int p = 0; p < 2; ++p) {
            for (int q = p + 1; q < 3; ++q) {
                if (a[p][q] == 0.0)
                    continue;
                // Picks the turn that makes a[p][q] zero. t is the tangent of the smaller of the
                // two possible angles, at most 45 degrees. With both diagonal cells 2 and a[p][q]
                // 1, theta is 0, t is 1, and the diagonal becomes 1 and 3.
                const double theta = (a[q][q] - a[p][p]) / (2.0 * a[p][q]);
                const double t = (theta >= 0.0 ? 1.0 : -1.0) / (std::fabs(theta) + std::sqrt(theta * theta + 1.0));
                const double c = 1.0 / std::sqrt(t * t + 1.0);
                const double s = t * c;
                for (int k = 0; k < 3; ++k) {
                    const double akp = a[k][p], akq = a[k][q];
                    a[k][p] = c * akp - s * akq;
                    a[k][q] = s * akp + c * akq;
                }
                // The rows are turned after the columns and from their results. Both passes are
                // needed to keep the matrix symmetric and its eigenvalues unchanged.
                for (int k = 0; k < 3; ++k) {
                    const double apk = a[p][k], aqk = a[q][k];
                    a[p][k] = c * apk - s * aqk;
                    a[q][k] = s * apk + c * aqk;
                }
                for (int k = 0; k < 3; ++k) {
                    const double vkp = v[k][p], vkq = v[k][q];
                    v[k][p] = c * vkp - s * vkq;
                    v[k][q] = s * vkp + c * vkq;
                }
            }
        }
    }
    for (int k = 0; k < 3; ++k)
        values[k] = a[k][k];
}

// Factor uses only the sign, which is negative when the three columns form a mirrored frame.
double Determinant(const double m[3][3])
{
    return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) - m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
           m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
}
} // namespace

namespace {
// The shear of a "skew": points move along the second axis (n2) by alpha
// times their distance along the part of the first axis perpendicular to it
// (n1), so that the first axis turns by the angle towards the second. False
// when the axes are zero or parallel, or the angle turns the first axis onto
// the second's normal plane edge (no finite shear).
bool SkewShear(const double* v, double n1[3], double n2[3], double& alpha)
{
    // The seven values are the angle in degrees, the first axis, then the second axis.
    double a[3] = {v[1], v[2], v[3]};
    for (int k = 0; k < 3; ++k)
        n2[k] = v[4 + k];
    if (!Normalize(a) || !Normalize(n2))
        return false;
    // Taking away the part along n2 leaves the direction that measures the shear. Nothing is left
    // when the axes are parallel, which the next Normalize catches.
    const double along = Dot(a, n2);
    for (int k = 0; k < 3; ++k)
        n1[k] = a[k] - along * n2[k];
    if (!Normalize(n1))
        return false; // the axes are parallel: no plane to skew in
    const double an1 = Dot(a, n1), an2 = Dot(a, n2);
    const double angle = v[0] * kRadiansPerDegree;
    const double rx = an1 * std::cos(angle) - an2 * std::sin(angle);
    const double ry = an1 * std::sin(angle) + an2 * std::cos(angle);
    // A right angle between perpendicular axes gives a cosine near 6e-17 rather than 0, hence a
    // threshold instead of a test for zero.
    if (!(std::fabs(rx) >= 1e-12))
        return false; // turned onto the second axis: no finite skew
    // The slope of the first axis after the turn less its slope before. For 45 degrees from X
    // towards Y this is 1 - 0 = 1, so the point (2, 0, 0) moves to (2, 2, 0). an1 cannot be zero
    // here, as n1 was made from that very part of the axis.
    alpha = ry / rx - an2 / an1;
    return std::isfinite(alpha);
}

// Whether an up is along the view z (a unit vector), or zero: closer to it
// than a sine of 1e-6 faces no way that the file means. x: up cross z, made
// unit when the up is not along the view.
bool UpAlongView(const double* up, const double* z, double x[3])
{
    // The length of the cross product is the sine times the length of up, so the test does not
    // depend on how long up is. A zero up compares 0 with 0 and counts as along the view. x is a
    // unit vector only when the result is false.
    Cross(up, z, x);
    return !(std::sqrt(Dot(x, x)) > 1e-6 * std::sqrt(Dot(up, up))) || !Normalize(x);
}

// The frame of a "lookat": z from the interest to the eye, y the up made
// perpendicular to it (the file's, else the first of the axes Y, Z and X
// that is not along the view), x = y cross z. False when the interest is at
// the eye.
bool LookAtFrame(const double* v, double x[3], double y[3], double z[3])
{
    z[0] = v[0] - v[3];
    z[1] = v[1] - v[4];
    z[2] = v[2] - v[5];
    if (!Normalize(z))
        return false;
    static const double kAxes[3][3] = {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}};
    const double* up = v + 6;
    // Tries the file's up first, then the axes in turn. With the eye at (0, 5, 0), the interest at
    // the origin and up Y, both the file's up and the axis Y fail. Z is taken, which gives x =
    // (-1, 0, 0) and y = (0, 0, 1).
    for (int k = 0; UpAlongView(up, z, x); ++k) {
        if (k == 3)
            return false;
        up = kAxes[k];
    }
    // z and x are perpendicular unit vectors, so y has unit length without another Normalize.
    Cross(z, x, y);
    return true;
}
} // namespace

// Gives the up that ElementMatrix really uses, perpendicular to the view. When the interest is at
// the eye the result is false and up is not written.
bool VColladaTransformStack::LookAtUp(const double* v, double up[3])
{
    double x[3], z[3];
    return LookAtFrame(v, x, up, z);
}

// Says in words which fallback ElementMatrix takes for the same values, and an empty string means
// none. Both rest on the same helpers and thresholds, so a change to a fallback must be made in
// both places.
std::string VColladaTransformStack::Fault(const std::string& tag, const double* v)
{
    if (tag == "lookat") {
        double x[3], z[3] = {v[0] - v[3], v[1] - v[4], v[2] - v[5]};
        if (!Normalize(z))
            return "its <lookat> has its interest at its eye: it places the node without turning it";
        if (UpAlongView(v + 6, z, x))
            return "its <lookat> has its up vector along its view: the node faces the interest with an up "
                   "perpendicular to the view";
    } else if (tag == "skew") {
        double n1[3], n2[3], alpha = 0.0;
        if (!SkewShear(v, n1, n2, alpha))
            return "its <skew> has an angle that is not valid for its axes: the skew is ignored";
    }
    return std::string();
}

// The number of values the other methods read for a tag, so v must hold at least that many. Any
// tag not named here, translate and scale among them, counts as three.
int VColladaTransformStack::ValueCount(const std::string& tag)
{
    if (tag == "matrix")
        return 16;
    if (tag == "lookat")
        return 9;
    if (tag == "skew")
        return 7;
    if (tag == "rotate")
        return 4;
    return 3;
}

VQmtXMatrix VColladaTransformStack::FromCollada(const double* values)
{
    VQmtXMatrix matrix;
    double* cells = matrix;
    // Transposes the sixteen values: the translation, at values 3, 7 and 11 of the text, goes to
    // cells 12, 13 and 14.
    for (int i = 0; i < 16; ++i)
        cells[4 * (i % 4) + i / 4] = values[i];
    return matrix;
}

// An unknown tag, a rotation without an axis and a skew without a finite shear all give the
// identity, so a bad element drops out of the product instead of spoiling it.
VQmtXMatrix VColladaTransformStack::ElementMatrix(const std::string& tag, const double* v)
{
    VQmtXMatrix m;
    double* cells = m;
    if (tag == "translate") {
        for (int k = 0; k < 3; ++k)
            cells[12 + k] = v[k];
    } else if (tag == "scale") {
        for (int k = 0; k < 3; ++k)
            cells[5 * k] = v[k];
    } else if (tag == "rotate") {
        double axis[3] = {v[0], v[1], v[2]};
        if (!Normalize(axis))
            return m; // no axis: no turn
        const double angle = v[3] * kRadiansPerDegree;
        const double c = std::cos(angle), s = std::sin(angle), t = 1.0 - c;
        const double x = axis[0], y = axis[1], z = axis[2];
        // The turn about a unit axis, by rows. For the axis Z and 90 degrees, r[1][0] is 1 and
        // r[0][0] is 0, so X goes to Y.
        const double r[3][3] = {{c + t * x * x, t * x * y - s * z, t * x * z + s * y},
                                {t * x * y + s * z, c + t * y * y, t * y * z - s * x},
                                {t * x * z - s * y, t * y * z + s * x, c + t * z * z}};
        return FromColumns(r, nullptr);
    } else if (tag == "matrix") {
        return FromCollada(v);
    } else if (tag == "lookat") {
        // The frame of a viewer at the eye looking at the interest down its
        // -Z axis, its Y axis towards up.
        const double eye[3] = {v[0], v[1], v[2]};
        double x[3], y[3], z[3];
        if (!LookAtFrame(v, x, y, z)) {
            // No direction: the eye places, nothing turns.
            for (int k = 0; k < 3; ++k)
                cells[12 + k] = eye[k];
            return m;
        }
        // The axes of the frame are the columns, so the node's own X, Y and Z become x, y and z,
        // and its -Z points at the interest.
        const double r[3][3] = {{x[0], y[0], z[0]}, {x[1], y[1], z[1]}, {x[2], y[2], z[2]}};
        return FromColumns(r, eye);
    } else if (tag == "skew") {
        double n1[3], n2[3], alpha = 0.0;
        if (!SkewShear(v, n1, n2, alpha))
            return m;
        double r[3][3];
        // The identity plus alpha times n2 and n1: a point moves along n2 by alpha times its
        // distance along n1.
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 3; ++i)
                r[j][i] = (i == j ? 1.0 : 0.0) + alpha * n2[j] * n1[i];
        return FromColumns(r, nullptr);
    }
    return m;
}

VQmtXMatrix VColladaTransformStack::Compose(const std::vector<VColladaTransform>& stack)
{
    // Elements are multiplied on the right in document order, so the last one acts on a point
    // first. An empty stack gives the identity.
    VQmtXMatrix product;
    for (const VColladaTransform& element : stack)
        product = product * ElementMatrix(element.mTag, element.mValues);
    return product;
}

// Looks for two basis vectors whose images are not perpendicular. The limit is relative to their
// lengths, so plain scaling, even uneven or mirrored, is no shear, and neither is a row of zeros.
bool VColladaTransformStack::HasShear(const VQmtXMatrix& matrix)
{
    const double* cells = matrix;
    for (int i = 0; i < 3; ++i) {
        for (int j = i + 1; j < 3; ++j) {
            const double* a = cells + 4 * i;
            const double* b = cells + 4 * j;
            const double lengths = std::sqrt(Dot(a, a) * Dot(b, b));
            if (std::fabs(Dot(a, b)) > kTolerance * lengths)
                return true;
        }
    }
    return false;
}

bool VColladaTransformStack::Same(const VQmtXMatrix& a, const VQmtXMatrix& b)
{
    const double* x = a;
    const double* y = b;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 3; ++j) {
            const double p = x[4 * i + j], q = y[4 * i + j];
            // The tolerance is absolute up to 1 and relative above it: 1000 and 1000.005 are the
            // same, 1 and 1.005 are not. The negated test makes a NaN differ from everything.
            if (!(std::fabs(p - q) <= kTolerance * std::max(1.0, std::max(std::fabs(p), std::fabs(q)))))
                return false;
        }
    }
    return true;
}

// Rebuilds the local matrix from the node's default translation, rotation and scale and its source
// pivot set.
VQmtXMatrix VColladaTransformStack::NodeLocal(VQmtNode& node)
{
    const VQmtNode::EPivotSet set = VQmtNode::eSourcePivotSet;
    VQmtVector4 t, r, s;
    node.GetDefaultT(t);
    node.GetDefaultR(r);
    node.GetDefaultS(s);
    ERotationOrder order = eEULER_XYZ;
    node.GetRotationOrder(set, order);
    const VQmtVector4 pivot = node.GetRotationPivot(set);
    const VQmtVector4 scalingPivot = node.GetScalingPivot(set);
    VQmtXMatrix scaling;
    double* cells = scaling;
    for (int k = 0; k < 3; ++k)
        cells[5 * k] = s[k];
    const VQmtVector4 back(-pivot[0], -pivot[1], -pivot[2], 0.0);
    const VQmtVector4 scalingBack(-scalingPivot[0], -scalingPivot[1], -scalingPivot[2], 0.0);
    // The order of the factors is the rule here, and IsHostOrder ranks elements by the same
    // sequence. The post-rotation enters inverted, and pre- and post-rotation are read as XYZ
    // whatever the node's own order is. With all pivots, offsets and extra rotations zero, this is
    // translation, rotation, scale.
    return Translation(t) * Translation(node.GetRotationOffset(set)) * Translation(pivot) *
           Rotation(node.GetPreRotation(set), eEULER_XYZ) * Rotation(r, order) *
           Rotation(node.GetPostRotation(set), eEULER_XYZ).Inverse() * Translation(back) *
           Translation(node.GetScalingOffset(set)) * Translation(scalingPivot) * scaling * Translation(scalingBack);
}

// Everything but translation, rotation and scale is cleared first, since a pivot or pre-rotation
// left in place would change the product NodeLocal gives. The order is set to XYZ to go with the
// angles taken from the matrix. The matrix must be free of shear, as those three parts cannot hold
// one; Split yields such pieces.
void VColladaTransformStack::SetNodeMatrix(VQmtNode& node, const VQmtXMatrix& matrix)
{
    const VQmtNode::EPivotSet set = VQmtNode::eSourcePivotSet;
    const VQmtVector4 zero(0.0, 0.0, 0.0, 1.0);
    node.SetRotationOffset(set, zero);
    node.SetRotationPivot(set, zero);
    node.SetScalingOffset(set, zero);
    node.SetScalingPivot(set, zero);
    node.SetPreRotation(set, zero);
    node.SetPostRotation(set, zero);
    node.SetRotationOrder(set, eEULER_XYZ);
    node.SetDefaultT(matrix.GetT());
    node.SetDefaultR(matrix.GetR());
    node.SetDefaultS(matrix.GetS());
}

// Splits a sheared matrix into first, a rotation with scale and the whole translation, and second,
// a pure rotation, so that first times second is the matrix again. The 45 degree skew from X to Y
// has the scales 1.618, 0.618 and 1.
void VColladaTransformStack::Factor(const VQmtXMatrix& matrix, VQmtXMatrix& first, VQmtXMatrix& second)
{
    // The linear part A (column convention) as U * D * V^T: A^T A = V D^2 V^T.
    const double* cells = matrix;
    double a[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            a[j][i] = cells[4 * i + j];
    double ata[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            ata[i][j] = a[0][i] * a[0][j] + a[1][i] * a[1][j] + a[2][i] * a[2][j];
    double v[3][3], values[3];
    SymmetricEigen(ata, v, values);
    // A mirrored V is no rotation. Turning one column round makes it one, and the column is still
    // an eigenvector.
    if (Determinant(v) < 0.0) {
        for (int k = 0; k < 3; ++k)
            v[k][2] = -v[k][2];
    }
    double d[3], u[3][3];
    for (int c = 0; c < 3; ++c) {
        // Rounding can leave an eigenvalue slightly below zero, and its root would be a NaN.
        d[c] = std::sqrt(std::max(0.0, values[c]));
        for (int r = 0; r < 3; ++r) {
            const double av = a[r][0] * v[0][c] + a[r][1] * v[1][c] + a[r][2] * v[2][c];
            u[r][c] = d[c] > 0.0 ? av / d[c] : 0.0;
        }
    }
    if (!(d[0] > 0.0 && d[1] > 0.0 && d[2] > 0.0)) {
        // A flat matrix: nothing to split that would keep it exact.
        first = matrix;
        second = VQmtXMatrix();
        return;
    }
    // A mirroring matrix leaves U mirrored. Moving the sign into the last scale makes U a rotation
    // and leaves the product U * D unchanged.
    if (Determinant(u) < 0.0) {
        d[2] = -d[2];
        for (int k = 0; k < 3; ++k)
            u[k][2] = -u[k][2];
    }
    double ud[3][3], vt[3][3];
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            ud[r][c] = u[r][c] * d[c];
            vt[r][c] = v[c][r];
        }
    }
    // The translation goes with the first matrix, the outer one. In the second it would be turned
    // and scaled by the first.
    first = FromColumns(ud, cells + 12);
    second = FromColumns(vt, nullptr);
}

std::vector<VQmtXMatrix> VColladaTransformStack::Split(const std::vector<VQmtXMatrix>& factors)
{
    // Works in two passes: each sheared factor is broken in two, then neighbours are joined again
    // for as long as the product stays free of shear. This keeps the number of runs low, and their
    // product is that of the factors.
    std::vector<VQmtXMatrix> pieces;
    for (const VQmtXMatrix& factor : factors) {
        if (HasShear(factor)) {
            VQmtXMatrix first, second;
            Factor(factor, first, second);
            pieces.push_back(first);
            pieces.push_back(second);
        } else {
            pieces.push_back(factor);
        }
    }
    std::vector<VQmtXMatrix> runs;
    VQmtXMatrix product;
    bool open = false;
    for (const VQmtXMatrix& piece : pieces) {
        const VQmtXMatrix joined = product * piece;
        // A turn, an uneven scale and a turn by 30 degrees give two runs: the first two joined,
        // then the last turn. The open flag keeps a first piece that is itself sheared, such as a
        // flat matrix, from leaving an identity run before it.
        if (open && HasShear(joined)) {
            runs.push_back(product);
            product = piece;
        } else {
            product = joined;
        }
        open = true;
    }
    // The run still being built is always added, so the result is never empty; no factors give one
    // identity.
    runs.push_back(product);
    return runs;
}

std::vector<size_t> VColladaTransformStack::Runs(const std::vector<VColladaTransform>& stack,
                                                 const std::vector<bool>& animated)
{
    // Holds the index at which each run begins. The first is 0 even for an empty stack.
    std::vector<size_t> starts(1, 0);
    bool scaled = false;
    for (size_t i = 0; i < stack.size(); ++i) {
        const std::string& tag = stack[i].mTag;
        const double* v = stack[i].mValues;
        const bool moving = i < animated.size() && animated[i];
        const bool turns = tag == "rotate" || tag == "matrix" || tag == "lookat" || tag == "skew";
        // A turn after an uneven scale would shear the run, so it begins a new one. For translate,
        // scale 2 1 1, rotate, rotate the starts are 0 and 2: the second rotate stays, as no scale
        // has come since the cut.
        if (turns && scaled && i > starts.back()) {
            starts.push_back(i);
            scaled = false;
        }
        if (tag == "scale") {
            // An even scale can trade places with a turn and needs no cut. An animated one counts
            // as uneven whatever it holds now, since its keys may make it so.
            scaled = scaled || moving || std::fabs(v[0] - v[1]) > kTolerance || std::fabs(v[0] - v[2]) > kTolerance;
        } else if (tag == "matrix" || tag == "skew") {
            // A matrix or skew is judged after the cut above: the scale inside it affects only the
            // turns that follow it.
            const VQmtXMatrix m = ElementMatrix(tag, v);
            const VQmtVector4 s = m.GetS();
            scaled = scaled || moving || HasShear(m) || std::fabs(s[0] - s[1]) > kTolerance ||
                     std::fabs(s[0] - s[2]) > kTolerance;
        }
    }
    return starts;
}

VQmtVector4 VColladaTransformStack::NearestAngles(const VQmtVector4& angles, const VQmtVector4& before)
{
    // The same turn has two sets of Euler XYZ angles (x + 180, 180 - y,
    // z + 180); each is brought within 180 degrees of the angles before,
    // and the nearer set is taken.
    auto wrap = [](double value, double near) { return value + 360.0 * std::round((near - value) / 360.0); };
    VQmtVector4 a(angles), b(angles[0] + 180.0, 180.0 - angles[1], angles[2] + 180.0, 0.0);
    double da = 0.0, db = 0.0;
    for (int k = 0; k < 3; ++k) {
        // Whole turns are added to come near the angle before: 10 after 350 becomes 370.
        a[k] = wrap(a[k], before[k]);
        b[k] = wrap(b[k], before[k]);
        da += std::fabs(a[k] - before[k]);
        db += std::fabs(b[k] - before[k]);
    }
    // For (180, 0, 180) after (0, 170, 0) the second set wraps to (0, 180, 0), 10 degrees away in
    // sum against 530, and is taken. A tie keeps the angles as given.
    return db < da ? b : a;
}

// Splits a target such as "cube/size.X" or "cube/m(3)(0)" into its path and either a member or up
// to two indices. A target without a slash is refused. After a false result the address may be
// partly filled and is not to be used.
bool VColladaTransformStack::ParseAddress(const std::string& target, Address& address)
{
    const size_t slash = target.find('/');
    if (slash == std::string::npos)
        return false;
    // The search begins after the slash, so a dot in the id before it stays part of the path.
    const size_t end = target.find_first_of(".(", slash + 1);
    address.mPath = target.substr(0, end);
    address.mMember.clear();
    address.mIndices.clear();
    if (end == std::string::npos)
        return true;
    if (target[end] == '.') {
        address.mMember = target.substr(end + 1);
        return true;
    }
    // One or two indices, each a number in parentheses.
    size_t at = end;
    while (at < target.size()) {
        if (target[at] != '(' || address.mIndices.size() == 2)
            return false;
        const size_t close = target.find(')', at);
        // Empty parentheses and more than three digits are refused, so an index is at most 999 and
        // cannot overflow.
        if (close == std::string::npos || close == at + 1 || close - at > 4)
            return false;
        int index = 0;
        for (size_t k = at + 1; k < close; ++k) {
            if (target[k] < '0' || target[k] > '9')
                return false;
            index = 10 * index + (target[k] - '0');
        }
        address.mIndices.push_back(index);
        at = close + 1;
    }
    return true;
}

// Turns a parsed member or indices into the range of an element's values that is animated. first
// and count hold a valid range only when the result is true.
bool VColladaTransformStack::AddressedValues(const std::string& tag, const std::string& member,
                                             const std::vector<int>& indices, int& first, int& count)
{
    const int values = ValueCount(tag);
    if (!member.empty()) {
        if (!indices.empty())
            return false;
        const bool vector = tag == "translate" || tag == "scale" || tag == "rotate";
        if (vector && (member == "X" || member == "Y" || member == "Z")) {
            first = member[0] - 'X';
        } else if ((tag == "rotate" || tag == "skew") && member == "ANGLE") {
            // A rotate keeps its angle after the axis, a skew before its axes.
            first = tag == "rotate" ? 3 : 0;
        } else {
            return false;
        }
        count = 1;
        return true;
    }
    if (indices.empty()) {
        first = 0;
        count = values;
        return true;
    }
    // A matrix is addressed by row and column, as its text gives them.
    first =
        indices.size() == 2 ? (tag == "matrix" && indices[1] < 4 ? 4 * indices[0] + indices[1] : values) : indices[0];
    count = 1;
    // This also refuses two indices on anything but a matrix, for which first was set to the value
    // count. The column is checked above because (0)(5) would otherwise pass as value 5 of the
    // next row; (1)(3) is value 7.
    return first >= 0 && first < values;
}

// Tells whether the elements follow the sequence of factors in NodeLocal, so that each has a place
// of its own in a node. An empty stack does. Only the order, the sids and the rotation axes are
// looked at, not the amounts.
bool VColladaTransformStack::IsHostOrder(const std::vector<VColladaTransform>& stack)
{
    if (stack.size() == 1 && stack.front().mTag == "matrix")
        return true;
    int last = -1;
    bool axes[3] = {false, false, false};
    int rotations = 0;
    bool otherAxis = false;
    for (const VColladaTransform& element : stack) {
        const std::string& sid = element.mSid;
        int rank = -1;
        if (element.mTag == "translate") {
            // The sid tells the pivot and offset translations apart, and a translate with any
            // other sid is the node's own translation. A scale followed by a plain rotate goes
            // from rank 9 to 4 and is refused.
            rank = sid == "rotatePivotTranslation"  ? 1
                   : sid == "rotatePivot"           ? 2
                   : sid == "rotatePivotInverse"    ? 6
                   : sid == "scalePivotTranslation" ? 7
                   : sid == "scalePivot"            ? 8
                   : sid == "scalePivotInverse"     ? 10
                                                    : 0;
        } else if (element.mTag == "scale") {
            rank = 9;
        } else if (element.mTag == "rotate") {
            if (sid == "jointOrientX" || sid == "jointOrientY" || sid == "jointOrientZ") {
                rank = 3;
            } else if (sid == "post-rotationX" || sid == "post-rotationY" || sid == "post-rotationZ") {
                rank = 5;
            } else {
                rank = 4;
                const double* v = element.mValues;
                int axis = -1;
                for (int k = 0; k < 3; ++k) {
                    // Only the positive unit axes match: "0 0 -1" and "0 0 2" count as some other
                    // axis.
                    if (std::fabs(v[k] - 1.0) <= 1e-6 && std::fabs(v[(k + 1) % 3]) <= 1e-6 &&
                        std::fabs(v[(k + 2) % 3]) <= 1e-6)
                        axis = k;
                }
                if (axis < 0)
                    otherAxis = true;
                else if (axes[axis])
                    return false;
                else
                    axes[axis] = true;
                // A turn about another axis is accepted only as the single plain rotation. Up to
                // three turns about different main axes pass in any sequence.
                if (++rotations > 1 && otherAxis)
                    return false;
            }
        } else {
            return false; // a matrix among other elements, a lookat, a skew
        }
        // Ranks 3 to 5 may repeat; every other element stands once.
        if (rank < last || (rank == last && (rank < 3 || rank > 5)))
            return false;
        last = rank;
    }
    return true;
}
