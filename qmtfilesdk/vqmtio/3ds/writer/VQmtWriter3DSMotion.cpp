// Node motion of a 3DS write: the keyframer node of every written node,
// with tracks sampled from the scene's curves (or the static values) at
// the export's frame rate, one key per sample with neutral spline values.

#include "vqmtio/3ds/writer/VQmtWriter3DS.h"

#include <cmath>
#include <cstring>

#include "animation/fcurve/VFCurve.h"
#include "object/properties/VQmtProperty.h"
#include "scene/attributes/VQmtCamera.h"
#include "scene/attributes/VQmtLight.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtScene.h"
#include "scene/graph/VQmtTakeNodeContainer.h"
#include "vqmtio/3ds/toolkit/CameraMotion3ds.h"
#include "vqmtio/3ds/toolkit/LightMotion3ds.h"
#include "vqmtio/3ds/toolkit/ObjectMotion3ds.h"
#include "vqmtio/3ds/writer/TdsRecordOwner.h"

namespace {
// Thirty of these frames make one second exactly: 30 * 1539538600 = 46186158000. The two constants
// must change together, because FramesUntil divides by the second and TdsFrameTime multiplies by
// the frame.
const int64_t kTdsTicksPerFrame30 = 1539538600LL;
const int64_t kTdsTicksPerSecond = 46186158000LL;
const char kTdsDummyPrefix[] = "$$$DUMMY.";
// A parent reference holds at most 21 characters.
const size_t kTdsReferenceLimit = 21;

// Widens the frame number to 64 bits before multiplying. In 32 bits the product would already
// overflow at frame 2.
VTime TdsFrameTime(int32_t frame)
{
    return VTime(static_cast<int64_t>(frame) * kTdsTicksPerFrame30);
}

// Writes one header per frame, so the caller must have allocated at least frames.size() entries.
// FramesUntil yields no negative frames, which keeps the unsigned cast of the time harmless.
void TdsFillKeys(keyheader3ds* keys, const VQmtWriter3DS::Frames& frames)
{
    for (size_t i = 0; i < frames.size(); ++i) {
        keyheader3ds& key = keys[i];
        key.time = static_cast<uint32_t>(frames[i]);
        key.rflags = 7;
        key.tension = key.continuity = key.bias = key.easeto = key.easefrom = 0.0f;
    }
}

bool TdsIsReferenceRootName(const VQmtNode* node)
{
    const char* name = node->GetName();
    // Compares the first seven characters, so longer names that begin this way match too. A match
    // alone does not skip the node: ParentReference also asks whether it was left unwritten.
    return name != nullptr && std::strncmp(name, "Qmt_Roo", 7) == 0;
}

// The vertical field of view of a camera turned into the horizontal one.
double TdsHorizontalFieldOfView(const VQmtCamera* camera, double vertical)
{
    const double height = camera->GetApertureHeight();
    // A zero aperture height falls back to a ratio of 1, which returns the vertical angle
    // unchanged instead of dividing by zero.
    const double ratio = height != 0.0 ? camera->GetSqueezeRatio() * (camera->GetApertureWidth() / height) : 1.0;
    // The aspect ratio scales the tangent of the half angle, not the angle itself. With a ratio of
    // 4/3, a vertical 90 degrees has a half-angle tangent of 1, so the result is 2 * atan(1.333),
    // about 106.26 degrees.
    return 2.0 * std::atan(ratio * std::tan(vertical * VQmtWriter3DS::kRadiansPerDegree * 0.5)) * VQmtWriter3DS::kDegreesPerRadian;
}
} // namespace

// A curve takes precedence and the static value is the fallback, so the samplers below treat
// animated and still properties alike.
float VQmtWriter3DS::Channel::At(VTime time) const
{
    return curve != nullptr ? curve->Evaluate(time) : value;
}

// Builds the ascending list of 3DS frames to sample, from frame 0 up to the frame that contains
// stop. The list is never empty, so even a still node gets one key, and the record arrays are
// sized from its length.
VQmtWriter3DS::Frames VQmtWriter3DS::FramesUntil(VTime stop) const
{
    Frames frames{0};
    if (!mAnimation || stop.Get() <= 0)
        return frames;
    const double seconds = static_cast<double>(stop.Get()) / static_cast<double>(kTdsTicksPerSecond);
    // The small addend keeps a stop that lies exactly on a frame from being floored to the one
    // before when the division rounds down, for example 6.9999999999 instead of 7. The cap at
    // kMaxKeyFrames bounds the number of keys a very long animation can produce.
    const double lastFrame = std::fmin(std::floor(seconds * 30.0 + 1e-9), static_cast<double>(kMaxKeyFrames));
    if (mFrameRate >= 30.0) {
        // Every 3DS frame is a sample.
        for (double frame = 1.0; frame <= lastFrame; frame += 1.0)
            frames.push_back(static_cast<int32_t>(frame));
        return frames;
    }
    // The export's frames, each at the nearest 3DS frame.
    for (double i = 1.0;; i += 1.0) {
        // Rounds to the nearest 3DS frame by adding a half before the floor. At 24 frames per
        // second, i = 1, 2, 3, 4 gives 1.25, 2.5, 3.75 and 5, which become frames 1, 3, 4 and 5.
        const double frame = std::floor(i * 30.0 / mFrameRate + 0.5);
        if (frame > lastFrame)
            break;
        // Keeps the list strictly ascending, so no two keys of a track share a time.
        if (frame > frames.back())
            frames.push_back(static_cast<int32_t>(frame));
    }
    // The last frame gets a key even when the export rate steps over it, so the end pose is kept.
    // At 10 frames per second with a last frame of 31, the loop ends at 30 and 31 is added here.
    if (lastFrame > frames.back())
        frames.push_back(static_cast<int32_t>(lastFrame));
    return frames;
}

// Returns the sample frames of one node and hands its end time back through stop, which the
// spotlight and camera converters pass on to TargetChannels. Without animation stop stays 0 and
// the result is frame 0 alone.
VQmtWriter3DS::Frames VQmtWriter3DS::KeyFrames(VQmtNode* node, VTime& stop) const
{
    VTime start(0);
    stop = VTime(0);
    if (mAnimation)
        node->GetAnimationInterval(start, stop);
    // The start of the interval is not used: keys begin at frame 0 even when the node's animation
    // starts later.
    return FramesUntil(stop);
}

// Pairs the static value with a curve, which is looked up only when animation is exported. A null
// owner is allowed, because CurveOf then returns null and the value stands. Scalar properties pass
// a null channel name.
VQmtWriter3DS::Channel VQmtWriter3DS::ChannelOf(VQmtObject* owner, const char* property, const char* channel,
                                                double value) const
{
    Channel result;
    result.value = static_cast<float>(value);
    if (mAnimation)
        result.curve = CurveOf(owner, property, channel);
    return result;
}

VFCurve* VQmtWriter3DS::CurveOf(VQmtObject* owner, const char* property, const char* channel) const
{
    if (owner == nullptr)
        return nullptr;
    VQmtProperty found = owner->FindProperty(property);
    if (!found.IsValid())
        return nullptr;
    const char* take = mScene != nullptr ? mScene->GetCurrentTakeName() : nullptr;
    VQmtTakeNodeContainer* container = dynamic_cast<VQmtTakeNodeContainer*>(owner);
    // The scene's current take has priority. When the scene names none, an owner that holds take
    // nodes supplies its own current one; for other owners the name stays null or empty.
    if ((take == nullptr || take[0] == '\0') && container != nullptr && container->GetTakeNodeCount() > 0)
        take = container->GetCurrentTakeNodeName();
    VFCurve* curve = found.GetVFCurve(channel, take);
    // A curve without keys says nothing: the static value stands.
    return curve != nullptr && curve->KeyGetCount() > 0 ? curve : nullptr;
}

void VQmtWriter3DS::Channels3(VQmtObject* owner, const char* property, Channel out[3]) const
{
    // These zeros remain when the owner is null or lacks the property. A missing translation or
    // rotation is therefore neutral, a missing colour is black, and a missing scaling is turned
    // into 1 by Create3DSScaleDataFromTCB.
    double value[3] = {0.0, 0.0, 0.0};
    if (owner != nullptr) {
        VQmtProperty found = owner->FindProperty(property);
        if (found.IsValid())
            found.Get(value, eQmtDouble3);
    }
    const char* names[3] = {"X", "Y", "Z"};
    for (int i = 0; i < 3; ++i)
        out[i] = ChannelOf(owner, property, names[i], value[i]);
}

// Gives the name under which the parent's own record can be found, or an empty string when the
// node has no written parent. Which form is used depends on WrittenAs, so the result must agree
// with how the parent is really written.
std::string VQmtWriter3DS::ParentReference(VQmtNode* node) const
{
    VQmtNode* parent = node != nullptr ? node->GetParent() : nullptr;
    // The node that carries the unit scale is never written: its children
    // hang under the scene's root dummy when there is one.
    if (parent != nullptr && TdsIsReferenceRootName(parent) && WrittenAs(parent) == eNotWritten) {
        VQmtNode* above = parent->GetParent();
        // Moves up one level only if the scene has its root dummy and the node above is the top of
        // the graph. Otherwise the child becomes parentless.
        parent = mReferenceNode && above != nullptr && above->GetParent() == nullptr ? above : nullptr;
    }
    if (parent == nullptr)
        return std::string();
    std::string reference;
    switch (WrittenAs(parent)) {
    case eWrittenAsObject:
        reference = NameOf(parent);
        break;
    case eWrittenAsDummy:
        // A dummy is referred to by prefix plus name, so "Arm" becomes "$$$DUMMY.Arm". The prefix
        // takes 9 of the 21 characters, which leaves 12 for the name.
        reference = kTdsDummyPrefix + NameOf(parent);
        break;
    default:
        return std::string();
    }
    if (reference.size() > kTdsReferenceLimit)
        reference.resize(kTdsReferenceLimit);
    return reference;
}

void VQmtWriter3DS::Create3DSScalarDataFromTCB(keyheader3ds* keys, float* values, const Channel& channel,
                                               const Frames& frames)
{
    TdsFillKeys(keys, frames);
    for (size_t i = 0; i < frames.size(); ++i)
        values[i] = channel.At(TdsFrameTime(frames[i]));
}

// Samples three channels and turns the Y-up scene axes into the Z-up axes of 3DS. Keys and values
// must both have room for frames.size() entries.
void VQmtWriter3DS::Create3DSTransDataFromTCB(keyheader3ds* keys, point3ds* values, const Channel channels[3],
                                              const Frames& frames)
{
    TdsFillKeys(keys, frames);
    for (size_t i = 0; i < frames.size(); ++i) {
        const VTime time = TdsFrameTime(frames[i]);
        const float x = channels[0].At(time), y = channels[1].At(time), z = channels[2].At(time);
        // A quarter turn about X: (1, 2, 3) becomes (1, -3, 2). The minus sign keeps the
        // handedness, and the rotation axes and derived targets use the same mapping, so all three
        // must change together.
        values[i] = point3ds{x, -z, y};
    }
}

void VQmtWriter3DS::Create3DSScaleDataFromTCB(keyheader3ds* keys, point3ds* values, const Channel channels[3],
                                              const Frames& frames)
{
    TdsFillKeys(keys, frames);
    for (size_t i = 0; i < frames.size(); ++i) {
        const VTime time = TdsFrameTime(frames[i]);
        const float x = channels[0].At(time), y = channels[1].At(time), z = channels[2].At(time);
        // Applies only when all three factors are near zero, which is also what Channels3 delivers
        // for a missing property. A node flattened along one or two axes keeps its zeros.
        if (std::fabs(double(x)) < 1e-5 && std::fabs(double(y)) < 1e-5 && std::fabs(double(z)) < 1e-5)
            values[i] = point3ds{1.0f, 1.0f, 1.0f};
        else
            values[i] = point3ds{x, z, y};
    }
}

void VQmtWriter3DS::Create3DSColorDataFromTCB(keyheader3ds* keys, fcolor3ds* values, const Channel channels[3],
                                              const Frames& frames)
{
    TdsFillKeys(keys, frames);
    for (size_t i = 0; i < frames.size(); ++i) {
        const VTime time = TdsFrameTime(frames[i]);
        // Colour components are not axes, so their order stays as it is. Their channels still
        // carry the names X, Y and Z, given by Channels3.
        values[i] = fcolor3ds{channels[0].At(time), channels[1].At(time), channels[2].At(time)};
    }
}

// Converts Euler angles into the angle and axis keys of 3DS, which are relative to each other.
// Each key depends on the one before it, so the frames must be handled in ascending order and none
// may be skipped.
void VQmtWriter3DS::Create3DSRotDataFromTCB(keyheader3ds* keys, kfrotkey3ds* values, const Channel channels[3],
                                            const Frames& frames)
{
    TdsFillKeys(keys, frames);
    // Each key turns from the previous key's orientation to its own; the
    // first from the identity.
    double previous[3][3] = {{1.0, 0.0, 0.0}, {0.0, 1.0, 0.0}, {0.0, 0.0, 1.0}};
    for (size_t i = 0; i < frames.size(); ++i) {
        const VTime time = TdsFrameTime(frames[i]);
        const double degrees[3] = {double(channels[0].At(time)), double(channels[1].At(time)),
                                   double(channels[2].At(time))};
        double current[3][3];
        EulerMatrix(degrees, current);
        double inverse[3][3];
        // Inverts the previous matrix by transposing it and dividing each row by its squared
        // length, which holds because the rows are perpendicular to each other. A zero row yields
        // zeros instead of a division by zero.
        for (int m = 0; m < 3; ++m) {
            const double length =
                previous[m][0] * previous[m][0] + previous[m][1] * previous[m][1] + previous[m][2] * previous[m][2];
            for (int j = 0; j < 3; ++j)
                inverse[j][m] = length != 0.0 ? previous[m][j] / length : 0.0;
        }
        // The product inverse(previous) * current is the turn that leads from the previous
        // orientation to this one. For a node that stands still it is the identity, apart from
        // rounding.
        double delta[3][3];
        for (int r = 0; r < 3; ++r) {
            for (int s = 0; s < 3; ++s)
                delta[r][s] = inverse[r][0] * current[0][s] + inverse[r][1] * current[1][s] +
                              inverse[r][2] * current[2][s];
        }
        double q[4];
        MatrixQuaternion(delta, q);
        // The orientation is carried over whole, not accumulated from the deltas, so rounding
        // errors do not add up over a long track.
        std::memcpy(previous, current, sizeof(previous));
        const double n = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2]);
        double axis[3] = {0.0, 0.0, 0.0};
        // Without a turn the vector part of the quaternion is zero and has no direction, so the
        // axis stays at zero and is replaced further down.
        if (n != 0.0) {
            for (int k = 0; k < 3; ++k)
                axis[k] = q[k] / n;
        }
        // Rounding can push the scalar part slightly past 1, where acos would return NaN.
        const double w = std::fmax(-1.0, std::fmin(1.0, q[3]));
        // The angle is in radians and negated, and the axis gets the same (x, -z, y) mapping as
        // positions. A quarter turn has w = 0.7071, so acos gives 0.7854 and the key holds
        // -1.5708.
        kfrotkey3ds key{float(-2.0 * std::acos(w)), float(axis[0]), float(-axis[2]), float(axis[1])};
        if (std::fabs(key.x) < 1e-5f && std::fabs(key.y) < 1e-5f && std::fabs(key.z) < 1e-5f &&
            std::fabs(key.angle) < 1e-5f)
            key = kfrotkey3ds{0.0f, -1.0f, 0.0f, 0.0f};
        values[i] = key;
    }
}

// Takes the record name as an argument because PutPartMotions calls it once for each part of the
// same node. The caller owns the returned record; null means there was no node or the record could
// not be set up.
kfmesh3ds* VQmtWriter3DS::ConvMeshNodeTBto3DS(VQmtNode* node, const std::string& name)
{
    if (node == nullptr)
        return nullptr;
    VTime stop;
    const Frames frames = KeyFrames(node, stop);
    Channel t[3], r[3], s[3];
    Channels3(node, "Lcl Translation", t);
    Channels3(node, "Lcl Rotation", r);
    Channels3(node, "Lcl Scaling", s);
    const uint32_t count = static_cast<uint32_t>(frames.size());
    TdsRecordOwner<kfmesh3ds, ReleaseObjectMotion3ds> made;
    InitObjectMotion3ds(made.Handle(), count, count, count, 0, 0);
    kfmesh3ds* record = made.Get();
    // The fill functions write through these pointers without checking them, so an incomplete
    // record is given up here.
    if (record == nullptr || record->posKeys == nullptr || record->rotKeys == nullptr ||
        record->scaleKeys == nullptr)
        return nullptr;
    SetRecordName(record->name, name, 10);
    SetRecordName(record->parent, ParentReference(node), kTdsReferenceLimit);
    Create3DSTransDataFromTCB(record->posKeys, record->posValues, t, frames);
    Create3DSRotDataFromTCB(record->rotKeys, record->rotValues, r, frames);
    Create3DSScaleDataFromTCB(record->scaleKeys, record->scaleValues, s, frames);
    return made.Release();
}

void VQmtWriter3DS::PutPartMotions(VQmtNode* node)
{
    // Each part gets a full copy of the node's tracks under its own name. The loop runs over a
    // copy of the list, and the member is emptied afterwards so that the next node does not write
    // these parts again.
    const std::vector<std::string> parts = mPartNames;
    for (const std::string& part : parts) {
        const TdsRecordOwner<kfmesh3ds, ReleaseObjectMotion3ds> motion(ConvMeshNodeTBto3DS(node, part));
        if (motion.Get() != nullptr)
            PutObjectMotion3ds(mDatabase, motion.Get());
    }
    mPartNames.clear();
}

kfomni3ds* VQmtWriter3DS::ConvOmnilightNodeTBto3DS(VQmtNode* node)
{
    if (node == nullptr)
        return nullptr;
    VTime stop;
    const Frames frames = KeyFrames(node, stop);
    Channel t[3], color[3];
    Channels3(node, "Lcl Translation", t);
    // A node without a light passes null here, which gives a black static colour.
    Channels3(node->GetLight(), "Color", color);
    const uint32_t count = static_cast<uint32_t>(frames.size());
    TdsRecordOwner<kfomni3ds, ReleaseOmnilightMotion3ds> made;
    InitOmnilightMotion3ds(made.Handle(), count, count);
    kfomni3ds* record = made.Get();
    if (record == nullptr || record->posKeys == nullptr || record->colorKeys == nullptr)
        return nullptr;
    SetRecordName(record->name, NameOf(node), 10);
    SetRecordName(record->parent, ParentReference(node), kTdsReferenceLimit);
    Create3DSTransDataFromTCB(record->posKeys, record->posValues, t, frames);
    Create3DSColorDataFromTCB(record->colorKeys, record->colorValues, color, frames);
    return made.Release();
}

// Computes a target for a light or camera that has none, by going distance units from its position
// along one row of its rotation matrix. The spotlight uses row 1 with -10, the camera row 0 with
// 10. With an identity matrix at the origin the camera's target is (10, 0, 0), and the spotlight's
// (0, -10, 0) is stored as (0, 0, -10).
void VQmtWriter3DS::DerivedTarget(const Channel t[3], const Channel r[3], int row, double distance,
                                  const Frames& frames, point3ds* values, keyheader3ds* keys, const Channel* roll,
                                  float* rollValues, keyheader3ds* rollKeys) const
{
    TdsFillKeys(keys, frames);
    if (rollKeys != nullptr)
        TdsFillKeys(rollKeys, frames);
    for (size_t i = 0; i < frames.size(); ++i) {
        const VTime time = TdsFrameTime(frames[i]);
        const double p[3] = {double(t[0].At(time)), double(t[1].At(time)), double(t[2].At(time))};
        const double degrees[3] = {double(r[0].At(time)), double(r[1].At(time)), double(r[2].At(time))};
        double c[3][3];
        EulerMatrix(degrees, c);
        const double v[3] = {p[0] + distance * c[row][0], p[1] + distance * c[row][1], p[2] + distance * c[row][2]};
        values[i] = point3ds{float(v[0]), float(-v[2]), float(v[1])};
        // The spotlight passes no roll, so its frames end here with just the target written.
        if (roll == nullptr || rollValues == nullptr)
            continue;
        // The roll of the up axis (row 2) about the line of sight, signed
        // by the side of the sight plane it falls on.
        const double up[3] = {c[2][0], c[2][1], c[2][2]};
        // Amounts to 90 degrees minus the angle between the up axis and scene Y: a Y component of
        // 0 gives about 0, and 0.5 gives about 30. The clamp keeps acos within its domain.
        double angle = std::acos(std::fmax(-1.0, std::fmin(1.0, up[1]))) * 180.0 / (-3.1416) + 90.0;
        const double shifted[3] = {up[0] + p[0], up[1] + p[1], up[2] + p[2]};
        const double side[3] = {-v[2], 0.0, v[0]};
        double l1 = 0.0, l2 = 0.0;
        for (int k = 0; k < 3; ++k) {
            l1 += (side[k] - shifted[k]) * (side[k] - shifted[k]);
            l2 += (-side[k] - shifted[k]) * (-side[k] - shifted[k]);
        }
        if (std::sqrt(l1) >= std::sqrt(l2))
            angle = -angle;
        // The roll set on the camera, animated or not, is added to the derived angle.
        rollValues[i] = static_cast<float>(double(roll->At(time)) + angle);
    }
}

// With a null target, frames and channels are left as the caller set them. Because stop is passed
// by value, the caller's own span stays unchanged.
void VQmtWriter3DS::TargetChannels(VQmtNode* target, VTime stop, Frames& frames, Channel channels[3]) const
{
    if (target == nullptr)
        return;
    // The target's span widens that of the node it aims.
    VTime start(0);
    if (mAnimation)
        target->GetAnimationInterval(start, stop);
    frames = FramesUntil(stop);
    Channels3(target, "Lcl Translation", channels);
}

kfspot3ds* VQmtWriter3DS::ConvSpotlightNodeTBto3DS(VQmtNode* node)
{
    if (node == nullptr)
        return nullptr;
    VQmtLight* light = node->GetLight();
    VTime stop;
    const Frames frames = KeyFrames(node, stop);
    Channel t[3], r[3], color[3];
    Channels3(node, "Lcl Translation", t);
    Channels3(node, "Lcl Rotation", r);
    Channels3(light, "Color", color);
    const Channel cone = ChannelOf(light, "Cone angle", nullptr, light != nullptr ? light->ConeAngle.Get() : 45.0);
    VQmtNode* target = node->GetTarget();
    // Starts as a copy of the node's frames. Without a target it stays that way, so the target
    // track is allocated with exactly the number of keys DerivedTarget writes.
    Frames targetFrames = frames;
    Channel targetChannels[3];
    TargetChannels(target, stop, targetFrames, targetChannels);
    const uint32_t count = static_cast<uint32_t>(frames.size());
    TdsRecordOwner<kfspot3ds, ReleaseSpotlightMotion3ds> made;
    // The 1 is the length of the roll track, which must match the single frame passed when that
    // track is filled below.
    InitSpotlightMotion3ds(made.Handle(), count, count, count, count, 1, static_cast<uint32_t>(targetFrames.size()));
    kfspot3ds* record = made.Get();
    if (record == nullptr || record->posKeys == nullptr || record->colorKeys == nullptr ||
        record->hotKeys == nullptr || record->fallKeys == nullptr || record->rollKeys == nullptr ||
        record->targetKeys == nullptr)
        return nullptr;
    SetRecordName(record->name, NameOf(node), 10);
    const std::string parent = ParentReference(node);
    SetRecordName(record->parent, parent, kTdsReferenceLimit);
    // A derived target is computed in the light's own local space, so it has to share the light's
    // parent. A real target refers to its own.
    SetRecordName(record->targetParent, target != nullptr ? ParentReference(target) : parent, kTdsReferenceLimit);
    Create3DSTransDataFromTCB(record->posKeys, record->posValues, t, frames);
    Create3DSColorDataFromTCB(record->colorKeys, record->colorValues, color, frames);
    // Hotspot and falloff are both filled from the one cone angle, so the two tracks are
    // identical.
    Create3DSScalarDataFromTCB(record->hotKeys, record->hotValues, cone, frames);
    Create3DSScalarDataFromTCB(record->fallKeys, record->fallValues, cone, frames);
    Channel noRoll;
    Create3DSScalarDataFromTCB(record->rollKeys, record->rollValues, noRoll, Frames{0});
    if (target != nullptr)
        Create3DSTransDataFromTCB(record->targetKeys, record->targetValues, targetChannels, targetFrames);
    else
        DerivedTarget(t, r, 1, -10.0, frames, record->targetValues, record->targetKeys, nullptr, nullptr, nullptr);
    return made.Release();
}

kfcamera3ds* VQmtWriter3DS::ConvCameraNodeTBto3DS(VQmtNode* node)
{
    if (node == nullptr)
        return nullptr;
    VQmtCamera* camera = node->GetCamera();
    VTime stop;
    const Frames frames = KeyFrames(node, stop);
    Channel t[3], r[3];
    Channels3(node, "Lcl Translation", t);
    Channels3(node, "Lcl Rotation", r);
    const Channel roll = ChannelOf(camera, "Roll", nullptr, camera != nullptr ? camera->Roll.Get() : 0.0);

    // The field of view in 3DS is horizontal: each aperture mode gives it
    // from its own property, curves sampled and converted like the value.
    std::vector<float> fov(frames.size(), 45.0f);
    if (camera != nullptr) {
        const int mode = camera->GetApertureMode();
        const char* property = mode == VQmtCamera::eHorizAndVert ? "FieldOfViewX"
                               : mode == VQmtCamera::eFocalLength ? "FocalLength"
                                                                   : "FieldOfView";
        double value = mode == VQmtCamera::eHorizAndVert ? camera->FieldOfViewX.Get()
                       : mode == VQmtCamera::eFocalLength ? camera->FocalLength.Get()
                                                           : camera->FieldOfView.Get();
        const Channel source = ChannelOf(camera, property, nullptr, value);
        for (size_t i = 0; i < frames.size(); ++i) {
            const double sample = source.At(TdsFrameTime(frames[i]));
            double horizontal = sample;
            // Focal length is converted sample by sample, because angle and length are not
            // proportional. In the modes not converted here, the sample is already the horizontal
            // angle.
            if (mode == VQmtCamera::eFocalLength)
                horizontal = camera->ComputeFieldOfView(sample);
            else if (mode == VQmtCamera::eVertical)
                horizontal = TdsHorizontalFieldOfView(camera, sample);
            fov[i] = static_cast<float>(horizontal);
        }
    }

    VQmtNode* target = node->GetTarget();
    Frames targetFrames = frames;
    Channel targetChannels[3];
    TargetChannels(target, stop, targetFrames, targetChannels);
    const uint32_t count = static_cast<uint32_t>(frames.size());
    TdsRecordOwner<kfcamera3ds, ReleaseCameraMotion3ds> made;
    InitCameraMotion3ds(made.Handle(), count, count, count, static_cast<uint32_t>(targetFrames.size()));
    kfcamera3ds* record = made.Get();
    if (record == nullptr || record->posKeys == nullptr || record->fovKeys == nullptr ||
        record->rollKeys == nullptr || record->targetKeys == nullptr)
        return nullptr;
    SetRecordName(record->name, NameOf(node), 10);
    const std::string parent = ParentReference(node);
    SetRecordName(record->parent, parent, kTdsReferenceLimit);
    SetRecordName(record->targetParent, target != nullptr ? ParentReference(target) : parent, kTdsReferenceLimit);
    Create3DSTransDataFromTCB(record->posKeys, record->posValues, t, frames);
    TdsFillKeys(record->fovKeys, frames);
    for (size_t i = 0; i < frames.size(); ++i)
        record->fovValues[i] = fov[i];
    if (target != nullptr) {
        // With a real target the roll track is the camera's roll as it stands. Without one,
        // DerivedTarget fills both the roll and the target track, including their keys.
        Create3DSScalarDataFromTCB(record->rollKeys, record->rollValues, roll, frames);
        Create3DSTransDataFromTCB(record->targetKeys, record->targetValues, targetChannels, targetFrames);
    } else {
        DerivedTarget(t, r, 0, 10.0, frames, record->targetValues, record->targetKeys, &roll, record->rollValues,
                      record->rollKeys);
    }
    return made.Release();
}
