/*
 * Combines the channel values of animation layers according to each layer's type: sum, product,
 * Euler rotation or quaternion. The evaluator walks a chain of layers and folds each one's values
 * into a running result through the type dispatcher, which passes the same array as input and
 * output. Rotations given as Euler angles go through 3x3 matrices and back, and the axis alignment
 * reuses that conversion. Angles are in degrees at every interface here, and value arrays hold up
 * to four channels.
 */
#include "animation/layertools/VFCurveLayerValues.h"

#include "animation/curvenode/VFCurveNode.h"
#include "base/math/GeometryKernels.h"
#include "base/math/VgeQuaternion.h"
#include "base/math/VgeTVector.h"

#include <cmath>

namespace {
constexpr double kToRadians = 0.017453292519943295;
constexpr double kToDegrees = 57.29577951308232;

int ChannelCount(VFCurveNode* node)
{
    const int n = node->GetCount();
    return n == 0 && node->FCurveGet() != nullptr ? 1 : n;
}

// Applies the operation to the channels the node really has, at most four. Slots beyond them keep
// their previous content.
template <class Op>
void Combine(VFCurveNode* node, double* out, const double* a, const double* b, Op op)
{
    if (node == nullptr)
        return;
    if (node->FCurveGet() != nullptr)
        out[0] = op(a[0], b[0]);
    const int n = node->GetCount();
    for (int i = 0; i < n && i < 4; ++i)
        out[i] = op(a[i], b[i]);
}
} // namespace

// Builds the matrix for column vectors, so X is applied first, then Y, then Z. Angles of (0, 0,
// 90) give the rows (0, -1, 0), (1, 0, 0), (0, 0, 1), which turn the X axis onto Y.
void VFCurve_ColumnMatrixFromEuler(const double* e, double c[3][3])
{
    const double cx = std::cos(e[0] * kToRadians);
    const double sx = std::sin(e[0] * kToRadians);
    const double cy = std::cos(e[1] * kToRadians);
    const double sy = std::sin(e[1] * kToRadians);
    const double cz = std::cos(e[2] * kToRadians);
    const double sz = std::sin(e[2] * kToRadians);
    // Rz * Ry * Rx
    c[0][0] = cz * cy;
    c[0][1] = cz * sy * sx - sz * cx;
    c[0][2] = cz * sy * cx + sz * sx;
    c[1][0] = sz * cy;
    c[1][1] = sz * sy * sx + cz * cx;
    c[1][2] = sz * sy * cx - cz * sx;
    c[2][0] = -sy;
    c[2][1] = cy * sx;
    c[2][2] = cy * cx;
}

void VFCurve_EulerFromColumnMatrix(const double c[3][3], double* angles)
{
    // This element equals minus the sine of the Y angle. Near 1 or -1 the X and Z axes coincide
    // and only their combined turn can be recovered, so Z is set to 0 and X takes all of it. For
    // example, (30, 90, 10) comes back as (20, 90, 0), the same rotation.
    const double s = c[2][0];
    if (s >= 0.999999) {
        angles[0] = std::atan2(-c[0][1], -c[0][2]) * kToDegrees;
        angles[1] = -90.0;
        angles[2] = 0.0;
    } else if (s > -0.999999 || std::isnan(s)) {
        // NaN is sent here on purpose of the test above, so that it carries through to the angles
        // and is not reported as a 90 degree turn.
        angles[0] = std::atan2(c[2][1], c[2][2]) * kToDegrees;
        angles[1] = -std::asin(s) * kToDegrees;
        angles[2] = std::atan2(c[1][0], c[0][0]) * kToDegrees;
    } else {
        angles[0] = std::atan2(c[0][1], c[0][2]) * kToDegrees;
        angles[1] = 90.0;
        angles[2] = 0.0;
    }
}

void AddValuesAlongLayerType_VFCL_ADD(VFCurveNode* node, double* out, double* accumulated, double* layer)
{
    Combine(node, out, accumulated, layer, [](double a, double b) { return a + b; });
}

void AddValuesAlongLayerType_VFCL_MULT(VFCurveNode* node, double* out, double* accumulated, double* layer)
{
    Combine(node, out, accumulated, layer, [](double a, double b) { return a * b; });
}

// Multiplies accumulated by layer, so the layer's rotation acts on a vector first. The order
// matters because rotations do not commute. Both inputs are turned into matrices before out is
// written, which lets out be the accumulated array.
void AddValuesAlongLayerType_VFCL_EULER_XYZ(VFCurveNode* /*node*/, double* out, double* accumulated, double* layer)
{
    double p[3][3];
    double g[3][3];
    VFCurve_ColumnMatrixFromEuler(accumulated, p);
    VFCurve_ColumnMatrixFromEuler(layer, g);
    double c[3][3];
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            c[i][j] = 0.0;
            for (int k = 0; k < 3; ++k)
                c[i][j] += p[i][k] * g[k][j];
        }
    }
    VFCurve_EulerFromColumnMatrix(c, out);
}

void AddValuesAlongLayerType_VFCL_QUAT(VFCurveNode* /*node*/, double* out, double* a, double* b)
{
    // The Hamilton product a * b with w stored last. The results wait in locals because out may be
    // the same array as a.
    const double x = a[3] * b[0] + b[3] * a[0] + a[1] * b[2] - a[2] * b[1];
    const double y = a[3] * b[1] - b[2] * a[0] + a[1] * b[3] + a[2] * b[0];
    const double z = a[3] * b[2] + b[1] * a[0] - a[1] * b[0] + a[2] * b[3];
    const double w = a[3] * b[3] - b[0] * a[0] - b[1] * a[1] - b[2] * a[2];
    out[0] = x;
    out[1] = y;
    out[2] = z;
    out[3] = w;
}

// An untyped layer is added like an additive one. An unlisted type leaves out unchanged.
void AddValuesAlongLayerType(VFCurveNode* node, double* out, double* accumulated, double* layer)
{
    if (node == nullptr)
        return;
    switch (node->GetLayerType()) {
    case VFCL_NONE:
    case VFCL_ADD:
        AddValuesAlongLayerType_VFCL_ADD(node, out, accumulated, layer);
        break;
    case VFCL_EULER_XYZ:
        AddValuesAlongLayerType_VFCL_EULER_XYZ(node, out, accumulated, layer);
        break;
    case VFCL_MULT:
        AddValuesAlongLayerType_VFCL_MULT(node, out, accumulated, layer);
        break;
    case VFCL_QUAT:
        AddValuesAlongLayerType_VFCL_QUAT(node, out, accumulated, layer);
        break;
    default:
        break;
    }
}

// Produces the values that undo a layer under its own way of combining: negation for sums,
// reciprocals for products.
void InverseValuesAlongLayerType(VFCurveNode* node, double* out, double* values)
{
    if (node == nullptr)
        return;
    const int n = ChannelCount(node) < 4 ? ChannelCount(node) : 4;
    switch (node->GetLayerType()) {
    case VFCL_NONE:
    case VFCL_ADD:
        for (int i = 0; i < n; ++i)
            out[i] = -values[i];
        break;
    case VFCL_MULT:
        for (int i = 0; i < n; ++i)
            out[i] = 1.0 / values[i];
        break;
    case VFCL_EULER_XYZ:
    {
        double r[3][3];
        VFCurve_ColumnMatrixFromEuler(values, r);
        // Negating the three angles would not undo an ordered rotation, so the matrix is
        // transposed, which inverts a rotation matrix, and converted back to angles.
        double t[3][3];
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j)
                t[i][j] = r[j][i];
        }
        VFCurve_EulerFromColumnMatrix(t, out);
        break;
    }
    case VFCL_QUAT:
        // The conjugate, which equals the inverse when the quaternion has unit length.
        out[0] = -values[0];
        out[1] = -values[1];
        out[2] = -values[2];
        out[3] = values[3];
        break;
    default:
        break;
    }
}

// Folds layers into accumulated, which must already hold the start values. With an id list, the
// chain and the list are walked side by side, which relies on both being in ascending id order.
// For ids 1 and 3 over layers 0 to 3, layers 0 and 2 are passed over and 1 and 3 applied. A null
// list applies the whole chain.
void VFCurve_CandidateEvaluateInLayersRecursive(VFCurveNode* node, double* accumulated, VTime time,
                                                VArrayTemplate<int>* layerIds, int position, int* lastIndex)
{
    VFCurveNode* layer = node;
    while (layer != nullptr) {
        const bool listed = layerIds != nullptr;
        if (listed && position >= layerIds->GetCount())
            return;
        const int wanted = listed ? (*layerIds)[position] : 0;
        if (!listed || layer->GetLayerID() == wanted) {
            double values[4] = {0.0, 0.0, 0.0, 0.0};
            layer->EvaluateSpecificLayer(values, time, layer->GetLayerID(), lastIndex);
            AddValuesAlongLayerType(layer, accumulated, accumulated, values);
            layer = layer->LayerGet();
            // Moving past both the layer and the id makes each list entry match one layer at most.
            ++position;
        } else if (wanted < layer->GetLayerID()) {
            // The chain has already gone beyond the wanted id, so that id has no layer and is
            // dropped while the layer stays for the next one.
            ++position;
        } else {
            layer = layer->LayerGet();
        }
    }
}

int AxisAlignmentInEulerAngle(double* origin, double* first, double* second, double* angles)
{
    double u[3];
    double v[3];
    for (int i = 0; i < 3; ++i) {
        u[i] = first[i] - origin[i];
        v[i] = second[i] - origin[i];
    }
    for (double* w : {u, v}) {
        const double length2 = w[0] * w[0] + w[1] * w[1] + w[2] * w[2];
        // A point that coincides with the origin gives a zero vector here, avoiding a division by
        // zero.
        const double length = length2 > 0.0 ? std::sqrt(length2) : 0.0;
        for (int i = 0; i < 3; ++i)
            w[i] = length != 0.0 ? w[i] / length : 0.0;
    }
    bool equal = true;
    bool opposite = true;
    for (int i = 0; i < 3; ++i) {
        equal = equal && std::fabs(u[i] - v[i]) <= 0.001;
        opposite = opposite && std::fabs(u[i] + v[i]) <= 0.001;
    }
    // Directions that agree within 0.001 per component need no turn, so the quaternion step is
    // skipped.
    if (equal) {
        angles[0] = angles[1] = angles[2] = 0.0;
        return 1;
    }
    if (opposite) {
        angles[0] = 180.0;
        angles[1] = angles[2] = 0.0;
        return 1;
    }
    VgeQuaternion q;
    VgeTVector a;
    VgeTVector b;
    for (int i = 0; i < 3; ++i) {
        a[i] = u[i];
        b[i] = v[i];
    }
    GetQuaternionFromPositionToPosition(q, a, b);
    const double x = q[0];
    const double y = q[1];
    const double z = q[2];
    const double w = q[3];
    const double d = x * x + y * y + z * z + w * w;
    // Dividing by the squared length makes the matrix a pure rotation even if the quaternion is
    // not normalized. An all-zero quaternion gives a factor of 0, hence the identity matrix and
    // zero angles.
    const double f = d != 0.0 ? 2.0 / d : 0.0;
    const double c[3][3] = {{1.0 - f * (y * y + z * z), f * (x * y - w * z), f * (x * z + w * y)},
                            {f * (x * y + w * z), 1.0 - f * (x * x + z * z), f * (y * z - w * x)},
                            {f * (x * z - w * y), f * (y * z + w * x), 1.0 - f * (x * x + y * y)}};
    VFCurve_EulerFromColumnMatrix(c, angles);
    return 1;
}
