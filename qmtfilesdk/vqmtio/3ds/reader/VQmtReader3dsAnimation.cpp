// The keyframer tracks of a 3DS read: curves of the take, or the static
// values of the animated properties.

#include "vqmtio/3ds/reader/VQmtReader3ds.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

#include "animation/curvenode/VFCurveNode.h"
#include "animation/fcurve/VFCurve.h"
#include "animation/filters/VFCurveFilterKeyReducer.h"
#include "animation/filters/VFCurveFilterUnroll.h"
#include "base/math/VQmtQuaternion.h"
#include "base/math/VQmtXMatrix.h"
#include "scene/attributes/VQmtCamera.h"
#include "scene/attributes/VQmtLight.h"
#include "scene/attributes/VQmtMarker.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtScene.h"
#include "vqmtio/3ds/toolkit/CameraMotion3ds.h"
#include "vqmtio/3ds/toolkit/Light3ds.h"
#include "vqmtio/3ds/toolkit/LightMotion3ds.h"
#include "vqmtio/3ds/toolkit/ObjectMotion3ds.h"

namespace {
// Whether a reduced curve still moves as the curve it was reduced from: the
// two agree at every key of the original and at every frame between two
// keys (at most kChecksPerSpan points of a long span), within a part in
// ten thousand of the value.
bool FollowsTheOriginal(VFCurve& reduced, VFCurve& original, int64_t ticksPerFrame)
{
    // Bounds the cost for keys that lie far apart.
    const int kChecksPerSpan = 64;
    // Each curve has its own hint, because after the reduction the same time falls between
    // different key indices in the two curves.
    int originalHint = 0;
    int reducedHint = 0;
    auto agrees = [&](VTime time) {
        const double a = original.Evaluate(time, &originalHint);
        const double b = reduced.Evaluate(time, &reducedHint);
        // A comparison with NaN is false, so without this test two curves that are both NaN at a
        // time would count as different.
        if (std::isnan(a) || std::isnan(b))
            return std::isnan(a) && std::isnan(b);
        // Relative for large values and absolute for small ones: at 500 the curves may differ by
        // 0.05, at 0.01 or at 0 by 0.0001.
        return std::fabs(a - b) <= 1e-4 * std::max(1.0, std::max(std::fabs(a), std::fabs(b)));
    };
    const int count = original.KeyGetCount();
    for (int k = 0; k < count; ++k) {
        const VTime from = original.KeyGetTime(k);
        if (!agrees(from))
            return false;
        if (k + 1 == count)
            break;
        const int64_t span = original.KeyGetTime(k + 1).Get() - from.Get();
        const int64_t frames = ticksPerFrame > 0 ? span / ticksPerFrame : 1;
        // Keys 10 frames apart give 10 steps and so 9 checks between them; keys 300 frames apart
        // give 64 steps and 63 checks. Keys one frame apart have nothing between them to check.
        const int64_t steps = std::max<int64_t>(1, std::min<int64_t>(frames, kChecksPerSpan));
        for (int64_t step = 1; step < steps; ++step) {
            const double at = double(from.Get()) + double(span) * double(step) / double(steps);
            if (!agrees(VTime(static_cast<int64_t>(at))))
                return false;
        }
    }
    return true;
}

// The Euler angles (degrees) of an orientation.
VQmtVector4 EulerOf(double x, double y, double z, double w)
{
    VQmtXMatrix matrix;
    matrix.SetQ(VQmtQuaternion(x, y, z, w));
    return matrix.GetR();
}

// The quaternion of a rotation key, about the axis turned into the scene's
// axes and in the opposite sense.
void KeyQuaternion(const kfrotkey3ds& key, double q[4])
{
    // The axis is turned like a position and the angle is negated. A key of 90 degrees about the
    // file's Z axis (0, 0, 1) gets the axis (0, 1, 0) and a half angle of -45 degrees, so q is
    // about (0, -0.707, 0, 0.707).
    double axis[3] = {key.x, key.z, -key.y};
    const double length = std::sqrt(axis[0] * axis[0] + axis[1] * axis[1] + axis[2] * axis[2]);
    if (length > 0.0 && std::isfinite(length)) {
        for (double& a : axis)
            a /= length;
    } else {
        // An axis without a usable length leaves only q[3] set, which both paths of Rotation treat
        // as no turn once Normalise has run.
        axis[0] = axis[1] = axis[2] = 0.0;
    }
    const double half = -double(key.angle) * 0.5;
    q[0] = axis[0] * std::sin(half);
    q[1] = axis[1] * std::sin(half);
    q[2] = axis[2] * std::sin(half);
    q[3] = std::cos(half);
}

// A quaternion that cannot be scaled to length 1 becomes the identity, so the angles taken from it
// are still defined.
void Normalise(double q[4])
{
    const double length = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
    if (length > 0.0 && std::isfinite(length)) {
        for (int k = 0; k < 4; ++k)
            q[k] /= length;
    } else {
        q[0] = q[1] = q[2] = 0.0;
        q[3] = 1.0;
    }
}

// Keys are accepted only when their frames increase.
std::vector<uint32_t> AcceptedKeys(uint32_t count, const keyheader3ds* keys)
{
    std::vector<uint32_t> accepted;
    // Starts below every 32-bit frame number, so the first key is accepted whatever its frame,
    // negative ones included. Frames 0, 10, 10, 5, 20 give the indices 0, 1 and 4: of two keys on
    // one frame the first stays.
    int64_t last = std::numeric_limits<int64_t>::min();
    for (uint32_t i = 0; i < count; ++i) {
        const int64_t frame = static_cast<int32_t>(keys[i].time);
        if (frame > last) {
            accepted.push_back(i);
            last = frame;
        }
    }
    return accepted;
}
} // namespace

bool VQmtReader3ds::SetStatic(VQmtObject* owner, const char* property, const double* value, int components)
{
    // A null owner or an unknown property is reported by the return value alone; no error is set.
    // The track converters do not look at it, so such a track is passed over quietly.
    if (owner == nullptr)
        return false;
    VQmtProperty target = owner->FindProperty(property);
    if (!target.IsValid())
        return false;
    // Any count other than 3 is written as a single double.
    if (components == 3) {
        const qmtVectorTemplate3<double> v(value[0], value[1], value[2]);
        return target.Set(&v, eQmtDouble3);
    }
    return target.Set(value, eQmtDouble);
}

void VQmtReader3ds::WriteCurves(VQmtObject* owner, const char* property, int components, uint32_t count,
                                const keyheader3ds* keys, const std::vector<double>& values, bool unroll)
{
    VQmtProperty target = owner->FindProperty(property);
    if (!target.IsValid())
        return;
    VFCurveNode* curveNode = target.GetVFCurveNode(true);
    if (curveNode == nullptr)
        return;
    // All curves are collected before one is written, so a missing channel leaves the property as
    // it was instead of animating only some of its components.
    VFCurve* curves[3] = {nullptr, nullptr, nullptr};
    for (int c = 0; c < components; ++c) {
        // A single value has its curve on the node itself, a vector has one child node per
        // component.
        VFCurveNode* channel = components == 1 ? curveNode : curveNode->Get(c);
        curves[c] = channel != nullptr ? channel->FCurveGet() : nullptr;
        if (curves[c] == nullptr)
            return;
    }
    // Must give the same list the caller used, because values holds accepted keys only while keys
    // holds them all. With frames 0, 10, 10, 20 and three components, the last key is keys[3], but
    // its values start at values[6].
    const std::vector<uint32_t> accepted = AcceptedKeys(count, keys);
    if (!accepted.empty())
        SetStatic(owner, property, values.data(), components);
    for (int c = 0; c < components; ++c) {
        VFCurve& curve = *curves[c];
        curve.ResizeKeyBuffer(static_cast<int>(accepted.size()));
        curve.KeyModifyBegin();
        for (size_t k = 0; k < accepted.size(); ++k) {
            const keyheader3ds& key = keys[accepted[k]];
            // Frame 30 becomes 30 * 1539538600 = 46186158000 ticks, one second.
            const VTime time(static_cast<int64_t>(static_cast<int32_t>(key.time)) * kTicksPerFrame3ds);
            // The low three bits of rflags tell which of the settings count. With rflags 5 tension
            // and bias are taken from the key and continuity is 0.
            const float tension = (key.rflags & 1) != 0 ? key.tension : 0.0f;
            const float continuity = (key.rflags & 2) != 0 ? key.continuity : 0.0f;
            const float bias = (key.rflags & 4) != 0 ? key.bias : 0.0f;
            // The range grows over all tracks of the read. mHasKeys is set only after both tests,
            // so the very first key sets both ends.
            if (!mHasKeys || time.Get() < mFirstKey)
                mFirstKey = time.Get();
            if (!mHasKeys || time.Get() > mLastKey)
                mLastKey = time.Get();
            mHasKeys = true;
            curve.KeySetTCB(static_cast<int>(k), time, static_cast<float>(values[k * size_t(components) + size_t(c)]),
                            tension, continuity, bias);
        }
        curve.KeyModifyEnd();
    }
    // The angles of each key are worked out on their own, so a turn from 179 to 181 degrees can
    // arrive as 179 and then -179. Without the unroll the curve would run back through 358 degrees
    // between those keys.
    if (unroll) {
        VFCurveFilterUnroll filter;
        filter.SetTestForPath(true);
        filter.SetQualityTolerance(0.25);
        filter.Apply(curves, components);
    }
    if (mSwitches.filter) {
        // The reducer fits fewer keys within its precision, which in the
        // file's units can be a motion of its own (a key that a camera
        // reaches and holds): its keys are kept only where the motion stays
        // the same, otherwise the track keeps every key it was read with.
        std::unique_ptr<VFCurve> read[3];
        // Copied after the unroll and before the reducer, which changes the curves in place. The
        // components stand or fall together: if one no longer follows its copy, all of them are
        // put back.
        for (int c = 0; c < components; ++c) {
            read[c].reset(new VFCurve());
            read[c]->CopyFrom(*curves[c], true);
        }
        VFCurveFilterKeyReducer reducer;
        reducer.SetPrecision(1.0);
        reducer.Apply(curves, components);
        bool follows = true;
        for (int c = 0; c < components && follows; ++c)
            follows = FollowsTheOriginal(*curves[c], *read[c], kTicksPerFrame3ds);
        if (!follows) {
            for (int c = 0; c < components; ++c)
                curves[c]->CopyFrom(*read[c], true);
        }
    }
}

template <class Value, class Convert>
void VQmtReader3ds::VectorTrack(VQmtObject* owner, const char* property, const double fallback[3], uint32_t count,
                                const keyheader3ds* keys, const Value* values, Convert convert)
{
    if (owner == nullptr)
        return;
    // Without animation the first value is used as it stands. That is also the value the first
    // accepted key would have, so the still scene shows the pose the animation starts from. The
    // fallback serves only a track without values.
    if (count == 0 || keys == nullptr || values == nullptr || !mSwitches.animation) {
        double value[3] = {fallback[0], fallback[1], fallback[2]};
        if (values != nullptr && count != 0)
            convert(values[0], value);
        SetStatic(owner, property, value, 3);
        return;
    }
    const std::vector<uint32_t> accepted = AcceptedKeys(count, keys);
    std::vector<double> converted(accepted.size() * 3);
    for (size_t k = 0; k < accepted.size(); ++k)
        convert(values[accepted[k]], &converted[k * 3]);
    // No unroll here, since positions, scales and colours do not wrap around as angles do.
    WriteCurves(owner, property, 3, count, keys, converted, false);
}

void VQmtReader3ds::Translation(VQmtObject* owner, uint32_t count, const keyheader3ds* keys, const point3ds* values)
{
    // With the reference node the factor already sits in that node's scaling and would be applied
    // twice if used here. At a factor of 2.54 a file x of 10 is written as 25.4 without the node,
    // and as 10 with it.
    const double f = mSwitches.referenceNode ? 1.0 : mScale;
    const double origin[3] = {0.0, 0.0, 0.0};
    VectorTrack(owner, "Lcl Translation", origin, count, keys, values, [f](const point3ds& p, double* out) {
        out[0] = p.x * f;
        out[1] = p.z * f;
        out[2] = -p.y * f;
    });
}

void VQmtReader3ds::Scaling(VQmtNode* node, uint32_t count, const keyheader3ds* keys, const point3ds* values)
{
    const double unit[3] = {1.0, 1.0, 1.0};
    // The axes are swapped as for positions, but without the sign change, because a scale has no
    // direction: (1, 2, 3) becomes (1, 3, 2). As a ratio it takes no length factor either.
    VectorTrack(node, "Lcl Scaling", unit, count, keys, values, [](const point3ds& p, double* out) {
        out[0] = p.x;
        out[1] = p.z;
        out[2] = p.y;
    });
}

void VQmtReader3ds::Rotation(VQmtNode* node, uint32_t count, const keyheader3ds* keys, const kfrotkey3ds* values)
{
    if (node == nullptr)
        return;
    if (count == 0 || keys == nullptr || values == nullptr || !mSwitches.animation) {
        double q[4] = {0.0, 0.0, 0.0, 1.0};
        if (values != nullptr && count != 0)
            KeyQuaternion(values[0], q);
        Normalise(q);
        const VQmtVector4 euler = EulerOf(q[0], q[1], q[2], q[3]);
        const double value[3] = {euler[0], euler[1], euler[2]};
        SetStatic(node, "Lcl Rotation", value, 3);
        return;
    }
    // Each key after the first turns on from the one before it.
    const std::vector<uint32_t> accepted = AcceptedKeys(count, keys);
    std::vector<double> converted(accepted.size() * 3);
    // The orientation reached so far, carried from key to key; it starts as no rotation, so the
    // first key is taken as it is.
    double q[4] = {0.0, 0.0, 0.0, 1.0};
    for (size_t k = 0; k < accepted.size(); ++k) {
        double r[4];
        KeyQuaternion(values[accepted[k]], r);
        // The product of the key's turn r and the orientation q so far, with q applied first. All
        // four parts need the old q, hence the separate variables. Two keys of 90 degrees each
        // about the same axis leave the node turned by 180 at the second.
        const double w = r[3] * q[3] - r[0] * q[0] - r[1] * q[1] - r[2] * q[2];
        const double x = r[3] * q[0] + r[0] * q[3] + r[1] * q[2] - r[2] * q[1];
        const double y = r[3] * q[1] - r[0] * q[2] + r[1] * q[3] + r[2] * q[0];
        const double z = r[3] * q[2] + r[0] * q[1] - r[1] * q[0] + r[2] * q[3];
        q[0] = x;
        q[1] = y;
        q[2] = z;
        q[3] = w;
        // Done at each key, so that rounding errors do not build up along a long track.
        Normalise(q);
        const VQmtVector4 euler = EulerOf(q[0], q[1], q[2], q[3]);
        for (int c = 0; c < 3; ++c)
            converted[k * 3 + size_t(c)] = euler[c];
    }
    WriteCurves(node, "Lcl Rotation", 3, count, keys, converted, true);
}

void VQmtReader3ds::Color(VQmtObject* owner, uint32_t count, const keyheader3ds* keys, const fcolor3ds* values)
{
    // A light without colour values becomes white.
    const double white[3] = {1.0, 1.0, 1.0};
    VectorTrack(owner, "Color", white, count, keys, values, [](const fcolor3ds& c, double* out) {
        out[0] = c.r;
        out[1] = c.g;
        out[2] = c.b;
    });
}

void VQmtReader3ds::Scalar(VQmtObject* owner, const char* property, double fallback, uint32_t count,
                           const keyheader3ds* keys, const float* values)
{
    if (owner == nullptr)
        return;
    // Follows the same rule as VectorTrack: the first value if there is one, otherwise the
    // fallback, and no curve.
    if (count == 0 || keys == nullptr || values == nullptr || !mSwitches.animation) {
        const double value = values != nullptr && count != 0 ? double(values[0]) : fallback;
        SetStatic(owner, property, &value, 1);
        return;
    }
    const std::vector<uint32_t> accepted = AcceptedKeys(count, keys);
    std::vector<double> converted(accepted.size());
    for (size_t k = 0; k < accepted.size(); ++k)
        converted[k] = values[accepted[k]];
    WriteCurves(owner, property, 1, count, keys, converted, false);
}

// Needed even with the ANIMATION switch off, because the converters then write the still
// positions, rotations and scales. The node tables run parallel to the record tables, so both must
// be filled, with matching indices, before this is called.
void VQmtReader3ds::ImportAnimation(VQmtScene&)
{
    for (size_t i = 0; i < mObjectNodeRecords.size(); ++i) {
        const kfmesh3ds* r = mObjectNodeRecords[i];
        if (r == nullptr || mObjectNodes[i] == nullptr)
            continue;
        Translation(mObjectNodes[i], r->posCount, r->posKeys, r->posValues);
        Rotation(mObjectNodes[i], r->rotCount, r->rotKeys, r->rotValues);
        Scaling(mObjectNodes[i], r->scaleCount, r->scaleKeys, r->scaleValues);
    }
    // A light's intensity comes from its own record, found by name.
    for (size_t i = 0; i < mOmniNodeRecords.size(); ++i) {
        const kfomni3ds* r = mOmniNodeRecords[i];
        VQmtNode* node = mOmniNodes[i];
        if (r == nullptr || node == nullptr)
            continue;
        Translation(node, r->posCount, r->posKeys, r->posValues);
        if (VQmtLight* light = node->GetLight()) {
            Color(light, r->colorCount, r->colorKeys, r->colorValues);
            // Intensity is a percentage here: a multiplier of 1.5 becomes 150. Without a matching
            // record the light keeps the intensity it has.
            if (mOmniNodeLights[i] != nullptr)
                light->Intensity.Set(double(mOmniNodeLights[i]->multiplier) * 100.0);
        }
    }
    for (size_t i = 0; i < mSpotNodeRecords.size(); ++i) {
        const kfspot3ds* r = mSpotNodeRecords[i];
        VQmtNode* node = mSpotNodes[i];
        if (r == nullptr || node == nullptr)
            continue;
        Translation(node, r->posCount, r->posKeys, r->posValues);
        if (VQmtLight* light = node->GetLight()) {
            Color(light, r->colorCount, r->colorKeys, r->colorValues);
            Scalar(light, "Cone angle", 45.0, r->hotCount, r->hotKeys, r->hotValues);
            if (mSpotNodeLights[i] != nullptr)
                light->Intensity.Set(double(mSpotNodeLights[i]->multiplier) * 100.0);
        }
        // The target node may be null; VectorTrack returns at once for a null owner, so no test is
        // needed here.
        Translation(mSpotTargetNodes[i], r->targetCount, r->targetKeys, r->targetValues);
    }
    for (size_t i = 0; i < mCameraNodeRecords.size(); ++i) {
        const kfcamera3ds* r = mCameraNodeRecords[i];
        VQmtNode* node = mCameraNodes[i];
        if (r == nullptr || node == nullptr)
            continue;
        Translation(node, r->posCount, r->posKeys, r->posValues);
        if (VQmtCamera* camera = node->GetCamera()) {
            // Field of view and roll are written as the file has them, without a change of sign or
            // unit.
            Scalar(camera, "FieldOfView", 45.0, r->fovCount, r->fovKeys, r->fovValues);
            Scalar(camera, "Roll", 0.0, r->rollCount, r->rollKeys, r->rollValues);
        }
        Translation(mCameraTargetNodes[i], r->targetCount, r->targetKeys, r->targetValues);
    }
}
