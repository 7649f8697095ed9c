/*
 * Places boxes in frames, lists polygon triangles, converts between matrices and look-at data,
 * meets lines with spheres and builds axis rotations. The view axis is row 0 of a matrix and the
 * position is row 3, in both look-at directions. The wrapped sphere test bends its ray when needed
 * and leaves the hit to the plain one, and the two-point rotation finds an axis and angle for the
 * general axis rotation. On VgVector, ^ is the dot product and * the cross product; ^ binds more
 * loosely than + or ==, hence the brackets around it.
 */
#include "base/math/GeometryRoutines.h"

#include <cmath>

#include "base/math/VmKernels.h"

// Without resize the box keeps its size, and centring may then give an offset before the frame's
// origin. The ratios need non-zero heights and the scales non-zero box sides.
void VFitBoxInBox(double boxWidth, double boxHeight, double originX, double originY, double frameWidth,
                  double frameHeight, bool center, bool resize, bool keepRatio, bool fill, bool /*unused*/, double* x,
                  double* y, double* width, double* height)
{
    double outWidth = boxWidth;
    double outHeight = boxHeight;
    if (resize) {
        if (!keepRatio) {
            outWidth = frameWidth;
            outHeight = frameHeight;
        } else {
            double const boxRatio = boxWidth / boxHeight;
            double const frameRatio = frameWidth / frameHeight;
            double s;
            // Without fill the tighter side sets the scale, with fill the looser one. A 200 x 100
            // box in a 100 x 100 frame becomes 100 x 50 at y offset 25 without fill, or stays 200
            // x 100 at x offset -50 with it.
            if (!fill) {
                s = (boxRatio <= frameRatio) ? frameHeight / boxHeight : frameWidth / boxWidth;
            } else {
                s = (boxRatio < frameRatio) ? frameWidth / boxWidth : frameHeight / boxHeight;
            }
            outWidth = boxWidth * s;
            outHeight = boxHeight * s;
        }
    }
    double outX = originX;
    double outY = originY;
    if (center) {
        outX = originX + (frameWidth - outWidth) * 0.5;
        outY = originY + (frameHeight - outHeight) * 0.5;
    }
    *x = outX;
    *y = outY;
    *width = outWidth;
    *height = outHeight;
}

// Works from the vertex count alone, so the triangles suit a convex polygon. They zigzag between
// the two ends of the remaining range and all keep the polygon's winding. For n = 6 the output is
// 0 1 2, 2 3 0, 0 3 5, 3 4 5.
void VTriangulation(int* indices, int n)
{
    if (n < 3) {
        return;
    }
    int const total = 3 * (n - 2);
    int count = 0;
    auto put = [&](int a, int b, int c) {
        indices[count++] = a;
        indices[count++] = b;
        indices[count++] = c;
    };
    put(0, 1, 2);
    if (n == 3) {
        return;
    }
    put(2, 3, 0);
    if (n == 4) {
        return;
    }
    int low = 3;
    int high = n - 1;
    int previous = 0;
    while (count < total) {
        put(previous, low, high);
        // low and high are now neighbours, so no vertex is left between them.
        if (low + 1 > high - 1 || count >= total) {
            break;
        }
        put(low, low + 1, high);
        if (count >= total) {
            break;
        }
        previous = high;
        --high;
        ++low;
    }
}

void VTransformation2LookAtRoll(VgeTVector& lookAt, double* roll, VgeTVector& position, VgeAMatrix const& m)
{
    double const* a = m.Data();
    position[0] = a[12];
    position[1] = a[13];
    position[2] = a[14];
    lookAt[0] = position[0] + a[0];
    lookAt[1] = position[1] + a[1];
    lookAt[2] = position[2] + a[2];
    double r;
    // When the view axis is almost along Z, a[6] and a[10] both approach 0 and their ratio means
    // nothing, so the roll is read from other elements. Looking along +Z with Y up,
    // VLookAtRoll2Transformation stores -cos(roll) in a[8] and -sin(roll) in a[9], which this
    // branch turns back into roll.
    if (a[2] >= vmath::kGimbalSine) {
        r = std::atan2(-a[9], -a[8]);
    } else if (a[2] <= -vmath::kGimbalSine) {
        r = std::atan2(a[4], a[5]);
    } else {
        r = std::atan2(a[6], a[10]);
    }
    *roll = r * vmath::kRadToDeg;
}

namespace {
VgVector FromT(VgeTVector const& v)
{
    return VgVector(v[0], v[1], v[2]);
}

// Normalised when the squared length is not 0.
VgVector UnitIfNonZero(VgVector const& v)
{
    double const s = v ^ v;
    if (s == 0.0) {
        return v;
    }
    return v / std::sqrt(s);
}
} // namespace

void VLookAtRoll2Transformation(VgeAMatrix& m, VgeTVector const& position, VgeTVector const& lookAt, double roll,
                                VgeTVector const& up)
{
    // The order matters: Z is made perpendicular to X and up, and Y then follows with unit length
    // without normalising. If up is parallel to the view axis, Z and Y are zero; if both points
    // coincide, all three axes are.
    VgVector const X = UnitIfNonZero(FromT(lookAt) - FromT(position));
    VgVector const Z = UnitIfNonZero(X * FromT(up));
    VgVector const Y = Z * X;
    double const c = std::cos(roll * vmath::kDegToRad);
    double const s = std::sin(roll * vmath::kDegToRad);
    VgVector const r1 = Y * c + Z * s;
    VgVector const r2 = Y * -s + Z * c;
    for (int j = 0; j < 3; ++j) {
        m[0][j] = X[j];
        m[1][j] = r1[j];
        m[2][j] = r2[j];
        m[3][j] = position[j];
    }
    m[0][3] = m[1][3] = m[2][3] = 0.0;
    m[3][3] = 1.0;
}

// Solves the quadratic in t for the whole line, so a hit may lie behind origin, and direction need
// not be unit but must not be zero. From (-3,0,0) along (1,0,0) to a unit sphere at 0: B = -6, C =
// 8, D = 4, so t is 2 for nearest and 4 otherwise.
bool IntersectRayWithSphere(VgVector& hit, VgVector const& center, double radius, VgVector const& origin,
                            VgVector const& direction, bool nearest)
{
    VgVector const& d = direction;
    VgVector const& o = origin;
    double const A = d ^ d;
    double const B = 2.0 * ((d ^ o) - (d ^ center));
    VgVector const oc = o - center;
    double const C = (oc ^ oc) - radius * radius;
    double const D = B * B - 4.0 * A * C;
    // Written as a negated comparison so that a NaN also counts as a miss.
    if (!(D >= 0.0)) {
        return false;
    }
    double t;
    if (D == 0.0) {
        t = B / (-2.0 * A);
    } else if (nearest) {
        t = (-B - std::sqrt(D)) / (2.0 * A);
    } else {
        t = (std::sqrt(D) - B) / (2.0 * A);
    }
    VgVector const p = o + d * t;
    hit[0] = p[0];
    hit[1] = p[1];
    hit[2] = p[2];
    return true;
}

bool IntersectRayWithWrapSphere(VgVector& hit, VgVector const& center, double radius, VgVector const& origin,
                                VgVector const& direction)
{
    VgVector u(direction[0], direction[1], direction[2]);
    u.Normalize();
    // Parameter of the point on the line closest to the center; its distance h decides between a
    // plain hit and wrapping.
    double const s = ((u ^ center) - (u ^ origin)) / (u ^ u);
    VgVector const Q = origin + u * s;
    VgVector const toQ = Q - center;
    double const h = toQ.Length();
    if (h <= radius) {
        return IntersectRayWithSphere(hit, center, radius, origin, u, true);
    }
    // The overshoot is folded over the sphere's diameter. In even folds q falls from 1 to -1 and
    // the far side is hit, in odd folds it rises again and the near side is hit; sides swap where
    // the line is tangent, so the hit moves without a jump. Radius 1 and h = 1.5 give j = 0, q =
    // 0.5; h = 3.5 gives j = 1, q = -0.5. The radius must be positive.
    double const e = h - radius;
    double const d = 2.0 * radius;
    double const j = std::floor(e / d);
    double const f = std::fmod(e, d);
    bool nearest;
    double q;
    if (std::fmod(j, 2.0) == 0.0) {
        q = (radius - f) / radius;
        nearest = false;
    } else {
        q = (f - radius) / radius;
        nearest = true;
    }
    VgVector const v = toQ.GetNormalizedVector();
    // |q| is at most 1, so E lies within the sphere and a line through it meets the surface.
    VgVector const E = center + v * (q * radius);
    VgVector const newDirection = (E - origin).GetNormalizedVector();
    return IntersectRayWithSphere(hit, center, radius, origin, newDirection, nearest);
}

VgeAMatrix VgeMatrixRotation(double angle, VgeTVector const& axis)
{
    VgeAMatrix m;
    double const s2 = axis[0] * axis[0] + axis[1] * axis[1] + axis[2] * axis[2];
    if (s2 == 0.0) {
        return m;
    }
    double const l = std::sqrt(s2);
    if (!(l > 0.0)) {
        return m;
    }
    double const u[3] = {axis[0] / l, axis[1] / l, axis[2] / l};
    double const theta = angle * vmath::kDegToRad;
    double const c = std::cos(theta);
    double const s = std::sin(theta);
    double const S[3][3] = {{0.0, u[2], -u[1]}, {-u[2], 0.0, u[0]}, {u[1], -u[0], 0.0}};
    // Rodrigues' formula with the sine term laid out for row vectors: 90 degrees about Z makes row
    // 0 equal (0,1,0), so X goes to Y. Row 3 and column 3 stay as constructed.
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            double const uu = u[i] * u[j];
            double const identity = (i == j) ? 1.0 : 0.0;
            m[i][j] = uu + c * (identity - uu) + s * S[i][j];
        }
    }
    return m;
}

VgeAMatrix GetRotMatrixWith2Points(VgVector const& pivot, VgVector const& a, VgVector const& b)
{
    VgVector const va = a - pivot;
    VgVector const vb = b - pivot;
    VgVector axis = va * vb;
    double const s2 = axis ^ axis;
    double const l = (s2 == 0.0) ? 0.0 : std::sqrt(s2);
    // Parallel or opposite directions, or a point on the pivot, leave no axis; VgeMatrixRotation
    // then returns before it uses the angle.
    if (l == 0.0) {
        axis = VgVector(0.0, 0.0, 0.0);
    } else {
        axis /= l;
    }
    double cosine = ((va ^ vb) / va.Length()) / vb.Length();
    // Rounding can push the quotient just past 1, where acos would return NaN.
    if (cosine > 1.0) {
        cosine = 1.0;
    } else if (cosine < -1.0) {
        cosine = -1.0;
    }
    double const phi = std::acos(cosine) * vmath::kRadToDeg;
    return VgeMatrixRotation(phi, VgeTVector(axis[0], axis[1], axis[2]));
}
