/*
 * Inserts keys into an X, Y, Z rotation channel wherever two successive keys lie too far apart in
 * Euler space, so that the curves follow the shortest rotation between them. The array form wraps
 * its curves in a temporary channel and calls the node form, which does the work. That form
 * optionally synchronises the keys, walks them while comparing each triple C with the last one
 * written, P, and builds three new curves. The node receives them through Replace only at the end.
 */
#include "animation/filters/VFCurveFilterGimbleKiller.h"

#include "animation/curvenode/VFCurveNode.h"
#include "animation/fcurve/VFCurve.h"
#include "animation/filters/VFCurveEulerContinuity.h"
#include "animation/filters/VFCurveFilterKeySync.h"
#include "base/math/VPLRotationOrder.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace {
// The order matches the error ids set below: 0 for no key, 2 for a wrong curve count, 3 for an
// unsuitable node.
const char* const kGimbleKillerMessages[] = {"No key", "Left unchanged", "Not 3 curve", "Not rotation node"};
// Compared with a squared distance in degrees, so the longest accepted step is the square root of
// 75, about 8.66 degrees.
constexpr double kLargestStep = 75.0;
constexpr double kSmallestTimeStep = 0.0008333333333333334;
constexpr int kBufferGrowth = 250;
constexpr int kSphericOrder = 12;

double Distance2(const double* a, const double* b)
{
    double d = 0.0;
    for (int j = 0; j < 3; ++j)
        d += (a[j] - b[j]) * (a[j] - b[j]);
    return d;
}

// 3x3 part of a row-major 4x4 array.
double At(const double* m, int i, int j)
{
    return m[4 * i + j];
}

// Every key written this way becomes cubic with automatic tangents, whatever interpolation the
// input key had.
void WriteKey(VFCurve& curve, int index, VTime time, double value)
{
    curve.KeySet(index, time, static_cast<float>(value), kVFCURVE_INTERPOLATION_CUBIC, kVFCURVE_TANGEANT_AUTO, 0.0f,
                 0.0f, kVFCURVE_WEIGHTED_NONE, kVFCURVE_DEFAULT_WEIGHT_VALUE, kVFCURVE_DEFAULT_WEIGHT_VALUE, 0.0f,
                 0.0f);
}

VTime FromSeconds(double seconds)
{
    VTime t;
    t.SetSecondDouble(seconds);
    return t;
}
} // namespace

VLEGACY_CLASS_REGISTER(VFCurveFilterGimbleKiller, "VFCurveFilterGimbleKiller", VFCurveFilter)
VLEGACY_CLASS_IMPLEMENT(VFCurveFilterGimbleKiller, VFCurveFilter, VObject)

VFCurveFilterGimbleKiller::VFCurveFilterGimbleKiller() : VFCurveFilter("Gimble Killer", kGimbleKillerMessages, 4)
{
    // The base constructor leaves both window bounds at 0; this opens them and sets the key sync
    // flag.
    Reset();
}

VFCURVEFILTER_DESTRUCTION(VFCurveFilterGimbleKiller)

void VFCurveFilterGimbleKiller::Reset()
{
    mApplyKeySyncFilter = true;
    VFCurveFilter::Reset();
}

bool VFCurveFilterGimbleKiller::Apply(VFCurve& /*curve*/)
{
    // One angle alone does not define a rotation, so a single curve is refused.
    mError.SetLastErrorID(2);
    return false;
}

bool VFCurveFilterGimbleKiller::Apply(VFCurve** curves, int count)
{
    if (count != 3 || curves == nullptr || curves[0] == nullptr || curves[1] == nullptr || curves[2] == nullptr) {
        mError.SetLastError(2, "Need 3 VFCurve to apply a gimble killer filter.");
        return false;
    }
    // Bare curves carry no rotation order, so code 0 is used. The channel only borrows them and
    // detaches them on leaving this scope.
    VFCurveTemporaryRotationNode channel(curves, 0);
    return Apply(channel.Get(), true);
}

bool VFCurveFilterGimbleKiller::Apply(VFCurveNode& node, bool /*recursive*/)
{
    if (node.GetCount() != 3) {
        mError.SetLastError(2, "Gimble Killer. ioCurveNode does not have 3 childs.");
        return false;
    }
    if (node.GetLayerType() != VFCL_EULER_XYZ) {
        mError.SetLastError(3, "Gimble Killer. Not a Rotation node!");
        return false;
    }
    static const char* const kNames[3] = {"X", "Y", "Z"};
    VFCurve* in[3];
    for (int j = 0; j < 3; ++j) {
        VFCurveNode* child = node.FindRecursive(kNames[j]);
        in[j] = child != nullptr ? child->FCurveGet() : nullptr;
        if (in[j] == nullptr) {
            mError.SetLastError(3, "Gimble Killer. Rotation node needs X, Y and Z curves!");
            return false;
        }
    }
    const int order = node.GetRotationOrder();
    const VPLRotationOrder rotationOrder(order);
    const int n = in[0]->KeyGetCount();
    if (n == 0) {
        mError.SetLastErrorID(0);
        return false;
    }
    // The loop below reads all three curves at the same index, which needs matching key times.
    // This must precede the start and stop key lookup, as synchronising can change the indices.
    if (mApplyKeySyncFilter) {
        VFCurveFilterKeySync sync;
        if (sync.NeedApply(in, 3)) {
            sync.SetStartTime(mStartTime);
            sync.SetStopTime(mStopTime);
            sync.Apply(in, 3);
        }
    }
    const int s = GetStartKey(*in[0]);
    const int e = GetStopKey(*in[0]);
    // Y and Z are read at X's key indices: never past the shortest curve.
    const int limit = std::min({in[0]->KeyGetCount(), in[1]->KeyGetCount(), in[2]->KeyGetCount()});
    if (s < 0 || s >= limit) {
        mError.SetLastError(0, "Gimble Killer. The X, Y and Z curves have no common keys.");
        return false;
    }

    // The results go to separate curves because inserted keys move the output index ahead of the
    // input index, while the inputs are still being read.
    std::unique_ptr<VFCurve> out[3];
    double p[3];
    int capacity = n;
    for (int j = 0; j < 3; ++j) {
        out[j].reset(new VFCurve());
        out[j]->CopyFrom(*in[j], true);
        p[j] = double(in[j]->KeyGetValue(s));
        out[j]->ResizeKeyBuffer(capacity);
        out[j]->KeyModifyBegin();
        out[j]->KeySet(s, in[j], s);
    }
    double tP = in[0]->KeyGetTime(s).GetSecondDouble();
    double mp[16] = {};
    double mc[16] = {};
    double candidate[16] = {};

    int o = s + 1;
    // Grows all three buffers together, so that after each written key there is room at index o
    // for the next.
    auto advance = [&]() {
        ++o;
        if (o >= capacity) {
            capacity += kBufferGrowth;
            for (auto& curve : out)
                curve->ResizeKeyBuffer(capacity);
        }
    };
    for (int i = s + 1; (i <= e || i < n) && i < limit; ++i) {
        double c[3];
        for (int j = 0; j < 3; ++j)
            c[j] = double(in[j]->KeyGetValue(i));
        const double tC = in[0]->KeyGetTime(i).GetSecondDouble();
        // Computed once per input key: the equivalent triples chosen for C below describe the same
        // rotation.
        rotationOrder.V2M(mc, c);
        for (;;) {
            if (order != kSphericOrder)
                VFCurve_NearestEulerEquivalent(c, p, order);
            // Stops subdividing when C is near enough, the time gap is too short or the key limit
            // is reached. The finite test is needed because a NaN distance never compares below
            // the largest step.
            if (Distance2(c, p) < kLargestStep || tC - tP < kSmallestTimeStep || o >= kMaxOutputKeys ||
                !std::isfinite(Distance2(c, p)))
                break;

            // A key between P and C on the shortest rotation.
            rotationOrder.V2M(mp, p);
            // The rotation from P to C is C's matrix times the transpose of P's, turned into the
            // quaternion x, y, z, w. Taking the positive root for w selects the shorter way round.
            double r[3][3];
            for (int a = 0; a < 3; ++a) {
                for (int b = 0; b < 3; ++b) {
                    r[a][b] = 0.0;
                    for (int k = 0; k < 3; ++k)
                        r[a][b] += At(mc, a, k) * At(mp, b, k);
                }
            }
            double x = 0.0;
            double y = 0.0;
            double z = 0.0;
            double w = 0.0;
            const double w2 = (r[0][0] + r[1][1] + r[2][2] + 1.0) / 4.0;
            if (w2 > 1e-10) {
                w = std::sqrt(w2);
                const double f = 0.25 / w;
                x = (r[1][2] - r[2][1]) * f;
                y = (r[2][0] - r[0][2]) * f;
                z = (r[0][1] - r[1][0]) * f;
            } else {
                // Near a half turn w vanishes and cannot be divided by, so the axis comes from the
                // diagonal, using the first component that is large enough.
                w = 0.0;
                const double x2 = -(r[1][1] + r[2][2]) / 2.0;
                if (x2 > 1e-10) {
                    x = std::sqrt(x2);
                    y = r[0][1] / (2.0 * x);
                    z = r[0][2] / (2.0 * x);
                } else {
                    x = 0.0;
                    const double y2 = (1.0 - r[2][2]) / 2.0;
                    if (y2 > 1e-10) {
                        y = std::sqrt(y2);
                        z = r[1][2] / (2.0 * y);
                    } else {
                        y = 0.0;
                        z = 1.0;
                    }
                }
            }

            // Blends from no rotation towards the full one, halving t until the triple is close to
            // P or the time step is tiny. For a 40 degree turn about one axis, t = 0.5 gives 20
            // degrees (squared 400), 0.25 about 9.9 (98) and 0.125 about 4.9 (24), which is below
            // 75 and accepted.
            double t = 0.5;
            double e3[3];
            double time = tP;
            for (;;) {
                time = t * tC + (1.0 - t) * tP;
                const double qx = t * x;
                const double qy = t * y;
                const double qz = t * z;
                const double qw = t * w + 1.0 - t;
                const double n2 = qx * qx + qy * qy + qz * qz + qw * qw;
                const double g = n2 != 0.0 ? 2.0 / n2 : 0.0;
                const double q[3][3] = {
                    {1.0 - g * (qy * qy + qz * qz), g * (qx * qy + qw * qz), g * (qx * qz - qw * qy)},
                    {g * (qx * qy - qw * qz), 1.0 - g * (qx * qx + qz * qz), g * (qy * qz + qw * qx)},
                    {g * (qx * qz + qw * qy), g * (qy * qz - qw * qx), 1.0 - g * (qx * qx + qy * qy)}};
                for (int a = 0; a < 3; ++a) {
                    for (int b = 0; b < 3; ++b) {
                        double sum = 0.0;
                        for (int k = 0; k < 3; ++k)
                            sum += q[a][k] * At(mp, k, b);
                        candidate[4 * a + b] = sum;
                    }
                }
                rotationOrder.M2V(e3, candidate);
                if (order != kSphericOrder)
                    VFCurve_NearestEulerEquivalent(e3, p, order);
                if (Distance2(e3, p) < kLargestStep || time - tP < kSmallestTimeStep)
                    break;
                t *= 0.5;
            }
            const VTime keyTime = FromSeconds(time);
            for (int j = 0; j < 3; ++j)
                WriteKey(*out[j], o, keyTime, e3[j]);
            // The inserted key becomes the new P, and the same C is tested again from there.
            for (int j = 0; j < 3; ++j)
                p[j] = e3[j];
            tP = time;
            advance();
        }
        for (int j = 0; j < 3; ++j)
            WriteKey(*out[j], o, in[j]->KeyGetTime(i), c[j]);
        for (int j = 0; j < 3; ++j)
            p[j] = c[j];
        tP = tC;
        advance();
    }
    // Keys of each input past the ones rewritten stay as they were, in order.
    for (int j = 0; j < 3; ++j) {
        // The output began as a full copy of the input, so old keys may remain from index o on.
        VFCurve& curve = *out[j];
        // Drop what remains of the copied keys beyond the rewritten ones.
        if (curve.KeyGetCount() > o)
            curve.Delete(o, curve.KeyGetCount() - 1);
        // With 10 keys on X and Z but 12 on Y, limit is 10 and Y's keys 10 and 11 are added here.
        // The time test keeps key times strictly increasing.
        for (int k = limit; k < in[j]->KeyGetCount(); ++k) {
            const int count = curve.KeyGetCount();
            if (count == 0 || curve.KeyGetTime(count - 1) < in[j]->KeyGetTime(k))
                curve.KeyAppend(in[j]->KeyGetTime(k), in[j], k);
        }
    }

    VFCurveNode* copy = node.CloneTemplate(false, false, false, -1);
    for (int j = 0; j < 3; ++j) {
        out[j]->KeyModifyEnd();
        // A curve is released only when a child takes it; otherwise its unique_ptr still frees it.
        VFCurveNode* child = copy->FindRecursive(kNames[j]);
        if (child != nullptr)
            child->FCurveSet(out[j].release(), false);
    }
    node.Replace(copy, mStartTime, mStopTime, false, true, VTime(0));
    copy->Destroy();
    return true;
}
