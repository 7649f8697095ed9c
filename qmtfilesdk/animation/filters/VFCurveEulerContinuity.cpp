#include "animation/filters/VFCurveEulerContinuity.h"

#include "animation/curvenode/VFCurveNode.h"
#include "legacy/datatypes/VDataTypes.h"
#include "base/math/VPLRotationOrder.h"

#include <cmath>
#include <cstdint>
#include <new>

namespace {

// The nearest whole number, a half rounded toward zero; inline in the Euler
// filter, which asks it six times a key.
inline double NearestWhole(double x)
{
    // The whole and fractional parts as modf gives them, the whole part with
    // the sign of x: below 2^52 a conversion to an integer truncates
    // exactly, and beyond that (infinities too) every double is whole; a NaN
    // stays one.
    const double whole0 =
        std::fabs(x) < 4503599627370496.0 ? std::copysign(static_cast<double>(static_cast<int64_t>(x)), x) : x;
    double whole = whole0;
    const double fraction = std::isinf(x) ? 0.0 : x - whole0;
    if (fraction > 0.5)
        whole += 1.0;
    else if (fraction < -0.5)
        whole -= 1.0;
    return whole;
}

} // namespace

double VFCurve_NearestWholeNumber(double x)
{
    return NearestWhole(x);
}

void VFCurve_NearestEulerEquivalent(double* c, const double* p, int rotationOrder)
{
    const int o = rotationOrder >= 0 && rotationOrder < 12 ? rotationOrder : 0;
    const int* axis = VmEulerAxis[o];
    double a[3];
    double b[3];
    const double shifted[3] = {c[axis[0]] + 180.0, 180.0 - c[axis[1]], c[axis[2]] + 180.0};
    double distanceA = 0.0;
    double distanceB = 0.0;
    for (int j = 0; j < 3; ++j) {
        const int k = axis[j];
        a[j] = c[k] + 360.0 * NearestWhole((p[k] - c[k]) / 360.0);
        b[j] = shifted[j] + 360.0 * NearestWhole((p[k] - shifted[j]) / 360.0);
        distanceA += (p[k] - a[j]) * (p[k] - a[j]);
        distanceB += (p[k] - b[j]) * (p[k] - b[j]);
    }
    const double* chosen = distanceB <= distanceA ? b : a;
    for (int j = 0; j < 3; ++j)
        c[axis[j]] = chosen[j];

    const int i0 = axis[0];
    const int i1 = axis[1];
    const int i2 = axis[2];
    // Within a quarter turn less a degree of zero, the middle angle lies
    // nowhere near 90 or 270 modulo 360: the remainders are needed beyond.
    const double m = std::fabs(c[i1]) <= 89.0 ? 0.0 : std::fmod(std::fmod(c[i1], 360.0) + 360.0, 360.0);
    if (std::fabs(m - 90.0) <= 1e-6) {
        const double delta = ((p[i0] - c[i0]) + (p[i2] - c[i2])) / 2.0;
        c[i0] += delta;
        c[i2] += delta;
    } else if (std::fabs(m - 270.0) <= 1e-6) {
        const double delta = ((p[i0] - c[i0]) - (p[i2] - c[i2])) / 2.0;
        c[i0] += delta;
        c[i2] -= delta;
    }
}

namespace {
// Gives back a temporary channel without the curves it only borrowed.
void VFCurveTemporaryRotationNodeRelease(VFCurveNode* node) noexcept
{
    for (int i = 0; i < node->GetCount(); ++i) {
        if (VFCurveNode* child = node->Get(i))
            child->FCurveSet(nullptr, false);
    }
    node->Destroy();
}
} // namespace

VFCurveTemporaryRotationNode::VFCurveTemporaryRotationNode(VFCurve** curves, int rotationOrder)
{
    mNode = new VFCurveNode("R", "R", nullptr, VFCL_EULER_XYZ, 0);
    // A channel that cannot be made whole is given back, its curves kept.
    try {
        static const char* const kNames[3] = {"X", "Y", "Z"};
        for (int i = 0; i < 3; ++i) {
            VFCurveNode* child = VFCurveNodeCreate(kNames[i], VDataTypeNumber::DataType);
            if (mNode->Add(child) < 0) {
                child->Destroy();
                throw std::bad_alloc();
            }
            child->FCurveSet(curves[i], false);
        }
        mNode->SetRotationOrder(rotationOrder);
    } catch (...) {
        VFCurveTemporaryRotationNodeRelease(mNode);
        throw;
    }
}

VFCurveTemporaryRotationNode::~VFCurveTemporaryRotationNode()
{
    VFCurveTemporaryRotationNodeRelease(mNode);
}
