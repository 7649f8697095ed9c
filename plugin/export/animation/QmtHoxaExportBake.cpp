/*
 * Gets host animation onto library curves in two ways: curves the host can hand over are copied
 * key by key or resampled, and plugs with no such curve are sampled frame by frame across the
 * export range. A bake runs in order: BakeAnimationBegin queues one sample per plug that needs it,
 * BakeAnimationSample steps the host's time and lets each sample record, and then the fill methods
 * look up a plug's sample and write it to a curve. BakeAnimationEnd deletes the samples, so curves
 * must be filled before it. The queue and its index by match key are the state these phases share.
 */
#include "export/animation/QmtHoxaExportBake.h"

#include "animation/curvenode/VFCurveNode.h"
#include "animation/fcurve/VFCurve.h"
#include "api/HAnimControl.h"
#include "core/QmtHoxaHxl.h"
#include "api/HDagPath.h"
#include "api/HFnAnimCurve.h"
#include "api/HFnAttribute.h"
#include "api/HFnBlendShapeDeformer.h"
#include "api/HFnTransform.h"
#include "api/HGlobal.h"
#include "api/HStringArray.h"
#include "api/HTime.h"
#include "base/containers/VCharPtrSet.h"
#include "base/diagnostics/VQmtUserNotification.h"
#include "core/QmtHoxaNode.h"
#include "core/QmtHoxaSdkManager.h"
#include "scene/graph/VQmtNodeWalk.h"
#include "export/QmtHoxaExportCameraInfo.h"
#include "export/QmtHoxaExportOptions.h"
#include "export/animation/QmtHoxaAnimation.h"
#include "export/animation/QmtHoxaSample.h"
#include "export/animation/QmtHoxaTimeConverter.h"
#include "vqmtio/VQmtIOSettings.h"

#include <cstring>

namespace {

const int kCategoryComplexAnimationBaked = 63;
const int kCategoryDrivenKeyLeftOut = 73;

// 0 keep quaternion interpolation, 1 euler, 2 resample.
int QuaternionOption()
{
    VQmtIOSettings* settings = VQmtIOSettings::IOSettingsRef();
    const char path[] = "Export|IncludeGrp|Animation|Quaternion";
    // Without settings the answer is 2, the same default that the lookup is given.
    return settings != nullptr ? settings->GetEnumProp(path, 2) : 2;
}

// The node's local transform property of a channel ("T", "R" or "S"); an
// invalid property for any other text.
VQmtProperty LocalProperty(QmtHoxaNode& node, const char* channel)
{
    if (std::strcmp(channel, "T") == 0)
        return node.LclTranslation;
    if (std::strcmp(channel, "R") == 0)
        return node.LclRotation;
    if (std::strcmp(channel, "S") == 0)
        return node.LclScaling;
    return VQmtProperty();
}

} // namespace

// Both the curve node and the curve are created when absent, so a call leaves a curve on the node
// even if no key is ever written to it; callers that may end up with no keys test for that first.
// The node handed back through curveNode is the property's own, not the component's found by
// channel, so a setting made on it applies to the property. A null channel takes the curve of the
// property node itself.
VFCurve* QmtHoxaExportBake::PropertyCurve(VQmtProperty property, const char* channel, VFCurveNode** curveNode)
{
    if (!property.IsValid())
        return nullptr;
    VFCurveNode* node = property.GetVFCurveNode(true);
    if (curveNode != nullptr)
        *curveNode = node;
    if (node != nullptr && channel != nullptr)
        node = node->FindRecursive(channel);
    if (node == nullptr)
        return nullptr;
    if (node->FCurveGet() == nullptr)
        node->CreateFCurve();
    return node->FCurveGet();
}

QmtHoxaExportBake::QmtHoxaExportBake(VCharPtrSet& cameraNames, QmtHoxaSdkManager* manager)
    : mCameraNames(cameraNames), mSdkManager(manager)
{
}

QmtHoxaExportBake::~QmtHoxaExportBake()
{
    // The exporter ends the bake first; what is left is released here so
    // that nothing leaks when an export stops early.
    Clear();
}

// Returns the number of samples queued. The cameras come before the node walk, and that order
// matters: a plug that the walk queues again is still looked up by the sample made here.
int QmtHoxaExportBake::BakeAnimationBegin(QmtHoxaNode& root)
{
    QmtHoxaTimeConverter::theOne()->ResetUnits();
    for (int i = 0; i < mCameraNames.GetCount(); ++i) {
        // The set's entries are read as whole camera records, not as plain text, so whatever is
        // put in the set must be such a record.
        const auto* info = reinterpret_cast<const QmtHoxaExportCameraInfo*>(mCameraNames[i]);
        if (info == nullptr)
            continue;
        if (!info->mLookAt.isNull()) {
            HFnDependencyNode aim(info->mLookAt);
            QueueNodePlugIfBaked(aim, eHoxaPlugTwist);
        }
        if (!info->mCamera.isNull()) {
            HFnDependencyNode camera(info->mCamera);
            HPlug plug;
            // Focal length keeps every baked key, even when the export options ask for key
            // reduction.
            if (QmtHoxaUtility::FindHoxaPlug(camera, plug, eHoxaPlugFocalLength))
                QueuePlugIfBakedWithoutReduction(plug);
        }
    }
    // The root and every node below it, parents first, without recursion.
    VQmtNodeWalk::DepthFirst(
        &root,
        [this](VQmtNode* each) {
            auto* node = dynamic_cast<QmtHoxaNode*>(each);
            if (node != nullptr)
                QueueNodePlugs(*node);
            return node != nullptr;
        },
        [](VQmtNode*) {});
    return GetSampleCount();
}

// Queues the plugs of one node that the exporter may later ask for, chosen by the kinds of host
// object at its path. A node without a path queues nothing. Asking for too many plugs is harmless
// here, since Queue turns away those that need no bake.
void QmtHoxaExportBake::QueueNodePlugs(QmtHoxaNode& node)
{
    if (const HDagPath* path = node.GetDagPath()) {
        HFnDependencyNode hostNode(path->node());
        QueueNodePlugIfBaked(hostNode, eHoxaPlugVisibility);

        HStatus status;
        const unsigned int count = hostNode.attributeCount(&status);
        // Only dynamic attributes are taken from this list; the built-in ones that matter are
        // named one by one below. An attribute or plug that cannot be read is skipped and the rest
        // still get their turn.
        for (unsigned int i = 0; status && i < count; ++i) {
            HStatus attributeStatus;
            const HObject attribute = hostNode.attribute(i, &attributeStatus);
            if (!attributeStatus || !HFnAttribute(attribute).isDynamic())
                continue;
            const HPlug plug = hostNode.findPlug(attribute, &attributeStatus);
            if (attributeStatus)
                QueuePlugIfBaked(plug);
        }

        if (path->hasFn(HFn::kAreaLight) || path->hasFn(HFn::kDirectionalLight) || path->hasFn(HFn::kPointLight) ||
            path->hasFn(HFn::kSpotLight) || path->hasFn(HFn::kVolumeLight)) {
            HFnDependencyNode light(path->node());
            for (eHoxaPlugId id : {eHoxaPlugColorR, eHoxaPlugColorG, eHoxaPlugColorB, eHoxaPlugIntensity})
                QueueNodePlugIfBaked(light, id);
        }
        if (path->hasFn(HFn::kSpotLight))
            QueueNodePlugIfBaked(hostNode, eHoxaPlugConeAngle);
        if (path->hasFn(HFn::kSmkEffector)) {
            QueueNodePlugIfBaked(hostNode, eHoxaPlugReachTranslation);
            QueueNodePlugIfBaked(hostNode, eHoxaPlugReachRotation);
        }
        // An object held by a geometry constraint is queued channel by channel like a transform,
        // even if it does not have the transform function set.
        if (path->hasFn(HFn::kTransform) || QmtHoxaUtility::IsDrivenByGeometryConstraint(path->node())) {
            for (eHoxaPlugId id :
                 {eHoxaPlugTranslateX, eHoxaPlugTranslateY, eHoxaPlugTranslateZ, eHoxaPlugRotateX, eHoxaPlugRotateY,
                  eHoxaPlugRotateZ, eHoxaPlugScaleX, eHoxaPlugScaleY, eHoxaPlugScaleZ})
                QueueNodePlugIfBaked(hostNode, id);
        }
        // Blend shape weights belong to the deformer, not to the node, so they are reached through
        // the node's shape child. A negative shape index or a rejected mesh means there is no
        // shape whose weights are wanted.
        if (node.GetShapeIndex() >= 0 && !node.mMeshRejected) {
            HStatus shapeStatus;
            const HObject shape = path->child(static_cast<unsigned int>(node.GetShapeIndex()), &shapeStatus);
            HObject deformer;
            if (shapeStatus &&
                QmtHoxaUtility::GetDependencyOfThisType(shape, HFn::kBlendShape, deformer, 1, HFn::kInvalid)) {
                HFnBlendShapeDeformer blendShape(deformer);
                HPlug weights;
                if (QmtHoxaUtility::FindHoxaPlug(blendShape, weights, eHoxaPlugWeight)) {
                    const unsigned int weightCount = blendShape.numWeights();
                    for (unsigned int w = 0; w < weightCount; ++w)
                        QueuePlugIfBaked(weights.elementByLogicalIndex(w));
                }
            }
        }
    }
}

// Samples every queued plug at start, start + step and so on up to stop, then reports the totals.
// The outer loop runs over frames, so the host's time is set once per frame and not once per plug.
// With an empty queue it neither touches the time nor reports.
void QmtHoxaExportBake::BakeAnimationSample(int start, int stop, int step)
{
    const int count = GetSampleCount();
    if (count == 0)
        return;
    VString text = VString(count) + " attribute";
    if (count != 1)
        text += "s";
    text += " had complex animation. ";
    if (step < 1) {
        // A step that never reaches the end: nothing is sampled.
        text += "Complex animation was not baked: the frame step ";
        text += VString(step);
        text += " is below 1.";
        AddDetail(kCategoryComplexAnimationBaked, text);
        return;
    }

    // Start 1, stop 10 and step 4 give 9 / 4 + 1 = 3 frames: 1, 5 and 9. The difference is taken
    // in 64 bits because two ints far apart, one of them negative, can overflow an int. From 2^24
    // frames on, 0 is passed as the size to reserve; the sampling itself still covers all the
    // frames.
    const long long frames = stop >= start ? (static_cast<long long>(stop) - start) / step + 1 : 0;
    const int reserve = frames > 0 && frames < (1 << 24) ? static_cast<int>(frames) : 0;
    for (int i = 0; i < count; ++i)
        mSamples[i]->SamplingStart(reserve);

    // Sampling moves the host's current time, so it is kept here and put back after the last
    // frame.
    const HTime current = HAnimControl::currentTime();
    long long failures = 0;
    long long evaluations = 0;
    // The counter is wider than int so that adding the step near the largest int ends the loop
    // instead of overflowing. Each frame inside the loop lies between start and stop and so fits
    // the int it is cast to.
    for (long long frame = start; frame <= stop; frame += step) {
        const int f = static_cast<int>(frame);
        if (!HAnimControl::setCurrentTime(HTime(f, HTime::uiUnit()))) {
            // A frame the host cannot move to counts as one failure, however many plugs are
            // queued, and adds no evaluations; sampling there would record values of another time.
            ++failures;
            continue;
        }
        for (int i = 0; i < count; ++i) {
            if (!mSamples[i]->AddSampleAt(f))
                ++failures;
            // Failed evaluations are counted too: 10 plugs over 3 reachable frames give 30,
            // whatever the failures.
            ++evaluations;
        }
    }
    HAnimControl::setCurrentTime(current);
    for (int i = 0; i < count; ++i)
        mSamples[i]->SamplingEnd();

    text += "Complex animation was exported as baked curves. (";
    text += VString(std::to_string(evaluations).c_str());
    text += " evaluations done";
    if (failures > 0) {
        text += ", ";
        text += VString(std::to_string(failures).c_str());
        text += " attributes failed to evaluate";
    }
    text += ")";
    AddDetail(kCategoryComplexAnimationBaked, text);
}

// The index is cleared along with the samples because it holds positions in that array. Sample
// pointers handed out by BakedSampleForPlug are invalid from here on. A second call finds nothing
// to delete.
void QmtHoxaExportBake::BakeAnimationEnd()
{
    while (mSamples.GetCount() > 0)
        delete mSamples.RemoveAt(mSamples.GetCount() - 1);
    mFirstSampleByKey.clear();
}

int QmtHoxaExportBake::GetSampleCount() const
{
    return mSamples.GetCount();
}

void QmtHoxaExportBake::Clear()
{
    BakeAnimationEnd();
    mSamples.Clear();
}

// Only plugs of export type 2 are queued; the result tells whether this one was. The array owns
// the sample. Queuing a plug twice adds a second sample, but emplace leaves the existing key
// alone, so lookups keep finding the first one with its reduce setting. The stored position stays
// valid because samples are removed only when the whole bake ends.
bool QmtHoxaExportBake::Queue(const HPlug& plug, bool reduce)
{
    if (QmtHoxaUtility::PlugExportType(plug) != 2)
        return false;
    auto* sample = new QmtHoxaSample(plug, reduce);
    const int index = mSamples.Add(sample);
    mFirstSampleByKey.emplace(sample->GetMatchKey(), index);
    return true;
}

bool QmtHoxaExportBake::QueuePlugIfBaked(const HPlug& plug)
{
    return Queue(plug, QmtHoxaExportOptions::ReduceKeys());
}

bool QmtHoxaExportBake::QueuePlugIfBakedWithoutReduction(const HPlug& plug)
{
    return Queue(plug, false);
}

bool QmtHoxaExportBake::QueueNodePlugIfBaked(HFnDependencyNode& node, eHoxaPlugId id)
{
    HPlug plug;
    if (!QmtHoxaUtility::FindHoxaPlug(node, plug, id))
        return false;
    return QueuePlugIfBaked(plug);
}

bool QmtHoxaExportBake::IsPlugQueuedForBake(const HPlug& plug) const
{
    return BakedSampleForPlug(plug) != nullptr;
}

// Null when no queued plug has the same match key. The sample stays owned by the bake.
QmtHoxaSample* QmtHoxaExportBake::BakedSampleForPlug(const HPlug& plug) const
{
    if (mSamples.GetCount() == 0)
        return nullptr;
    const auto found = mFirstSampleByKey.find(QmtHoxaSample::MatchKey(plug));
    return found != mFirstSampleByKey.end() ? mSamples[found->second] : nullptr;
}

// Returns 0 when the curve got nothing, 1 when it was filled from the host's own curve and 2 when
// it was filled from baked samples. An ordinary host curve wins over a sample. A driven key's
// curve has no times to copy, so it depends on a sample, and is reported as left out when there is
// none.
int QmtHoxaExportBake::FillInScaledFCurve(HPlug& plug, VFCurve& curve, double scale)
{
    int result = 0;
    HStatus status;
    HFnAnimCurve hostCurve(plug, &status);
    const bool drivenKey = status && QmtHoxaUtility::IsDrivenKey(hostCurve);
    if (status && !drivenKey) {
        QmtHoxaAnimation(hostCurve, curve, mSdkManager).populateFCurve(scale);
        result = curve.KeyGetCount() > 0 ? 1 : 0;
    } else if (QmtHoxaSample* sample = BakedSampleForPlug(plug)) {
        result = sample->ApplyToCurve(curve, scale) ? 2 : 0;
    } else if (drivenKey) {
        ReportDrivenKey(plug);
    }
    // Filling from keys leaves the first key's value as the curve's default; the plug's present
    // value replaces it, scaled alike: a plug at 5 with scale 0.01 gives 0.05. If the plug cannot
    // be read, the default stays as it was.
    if (result != 0) {
        double value = 0.0;
        if (plug.getValue(value))
            curve.SetValue(static_cast<float>(scale * value));
    }
    return result;
}

int QmtHoxaExportBake::FillInFCurve(HPlug& plug, VFCurve& curve)
{
    return FillInScaledFCurve(plug, curve, 1.0);
}

// Gives the same 0, 1 and 2 as FillInScaledFCurve, but here a baked sample wins over the host's
// curve. The target is a component of the node's local T, R or S property; with any other channel
// text there is no property and the result is 0.
int QmtHoxaExportBake::ApplyTransformAnimation(const HFnTransform& transform, eHoxaPlugId id, QmtHoxaNode& node,
                                               const char* channel, const char* component, double scale,
                                               RotationInterpolations* rotations)
{
    HPlug plug;
    if (!QmtHoxaUtility::FindHoxaPlug(transform, plug, id))
        return 0;
    VFCurveNode* propertyNode = nullptr;
    if (QmtHoxaSample* sample = BakedSampleForPlug(plug)) {
        // The sample is applied to a temporary first, so that a sample with nothing to give
        // creates no curve on the node.
        VFCurve* temporary = VFCurveCreate();
        int result = 0;
        if (sample->ApplyToCurve(*temporary, scale)) {
            if (VFCurve* target = PropertyCurve(LocalProperty(node, channel), component, &propertyNode)) {
                target->CopyFrom(*temporary, true);
                result = 2;
            }
        }
        temporary->Destroy();
        return result;
    }

    HStatus status;
    HFnAnimCurve hostCurve(plug, &status);
    if (!status)
        return 0;
    if (QmtHoxaUtility::IsDrivenKey(hostCurve)) {
        ReportDrivenKey(plug);
        return 0;
    }
    // Only rotation curves interpolate as quaternions: the host is asked
    // about those alone.
    bool quaternionCurve = false;
    if (std::strcmp(channel, "R") == 0) {
        // The caller's rotations object remembers its answers across the three rotation channels.
        // Without one, a short-lived object is made for this curve and what it learned is lost.
        const HString answer =
            rotations != nullptr ? rotations->Of(hostCurve) : RotationInterpolations(transform).Of(hostCurve);
        quaternionCurve = answer == HString("quaternion");
    }
    // A quaternion curve keeps its keys and is marked as quaternion only under option 0; options 1
    // and 2 both resample it. A curve that is not quaternion is never resampled on account of this
    // option.
    const bool quaternion = quaternionCurve && QuaternionOption() == 0;
    const bool resample = quaternionCurve && !quaternion;
    mHostKeys.Read(hostCurve);
    if (!resample && QmtHoxaAnimation::CopiesKeysOneForOne(mHostKeys)) {
        // The keys go straight into the node's curve. A curve that gets no
        // keys goes through a temporary below, so that it leaves no empty
        // curve on the node.
        VFCurve* target = PropertyCurve(LocalProperty(node, channel), component, &propertyNode);
        if (target == nullptr)
            return 0;
        // The one-for-one copy sets keys by position in a curve it takes to be empty, so keys from
        // an earlier fill have to go first.
        if (target->KeyGetCount() > 0)
            target->KeyClear();
        QmtHoxaAnimation(hostCurve, *target, mSdkManager).populateKeysOneForOne(scale, mHostKeys);
        if (quaternion && propertyNode != nullptr)
            propertyNode->SetUseQuaternion(true);
        return target->KeyGetCount() > 0 ? 1 : 0;
    }
    // Reached by a curve to be resampled, one with slow or fast tangents, and one whose keys are
    // missing or unreadable. In the second case populateFCurve turns to resampling by itself; in
    // the last the temporary stays empty and the node is not touched.
    VFCurve* temporary = VFCurveCreate();
    if (resample)
        QmtHoxaAnimation(hostCurve, *temporary, mSdkManager).populateFCurveWithResampling(scale);
    else
        QmtHoxaAnimation(hostCurve, *temporary, mSdkManager).populateFCurve(scale);
    int result = 0;
    if (temporary->KeyGetCount() > 0) {
        if (VFCurve* target = PropertyCurve(LocalProperty(node, channel), component, &propertyNode)) {
            target->CopyFrom(*temporary, true);
            if (quaternion && propertyNode != nullptr)
                propertyNode->SetUseQuaternion(true);
            result = 1;
        }
    }
    temporary->Destroy();
    return result;
}

// Tries the cheapest source first: the function set, then the answers fetched for all the
// transform's rotation curves in one command, then a command for this curve alone. The last serves
// a curve that is not on those channels, or a joint command that failed.
HString QmtHoxaExportBake::RotationInterpolations::Of(const HFnAnimCurve& curve)
{
    // The host answers through the curve's function set where its script
    // engine keeps the setting; a command is run only where it does not.
    HStatus status;
    const HString direct = curve.rotationInterpolation(&status);
    if (status)
        return direct;
    if (!mAsked)
        AskForTheRotationChannels();
    const HString name = curve.name();
    for (const auto& answer : mAnswers) {
        if (answer.first == name)
            return answer.second;
    }
    return QmtHoxaUtility::RotationInterpolationByCommand(name);
}

void QmtHoxaExportBake::RotationInterpolations::AskForTheRotationChannels()
{
    // Set before the command runs, so that a failed attempt is not repeated for each of the other
    // channels.
    mAsked = true;
    std::vector<HString> names;
    HString command("rotationInterpolation -q");
    for (eHoxaPlugId id : {eHoxaPlugRotateX, eHoxaPlugRotateY, eHoxaPlugRotateZ}) {
        HPlug plug;
        if (!QmtHoxaUtility::FindHoxaPlug(mTransform, plug, id))
            continue;
        HStatus status;
        HFnAnimCurve curve(plug, &status);
        if (!status)
            continue;
        names.push_back(curve.name());
        command += HString(" ") + QmtHoxaHxl::Quote(names.back());
    }
    HStringArray answers;
    // An answer that does not cover every curve is not matched to names:
    // each curve is then asked about alone.
    if (names.empty() || !HGlobal::executeCommand(command, answers, false, false) ||
        answers.length() != static_cast<unsigned int>(names.size()))
        return;
    // Answers are paired with names by position, which holds because the names were added to the
    // command in the same order and the counts were found equal.
    for (size_t i = 0; i < names.size(); ++i)
        mAnswers.emplace_back(names[i], answers[static_cast<unsigned int>(i)]);
}

// A driven key or a curve without keys leaves the target untouched, and unlike the fill methods
// above this reports nothing about it.
void QmtHoxaExportBake::SetFCurve(HFnAnimCurve& hostCurve, VFCurve& curve, double scale)
{
    QmtHoxaAnimation(hostCurve, curve, mSdkManager).populateFCurve(scale);
}

void QmtHoxaExportBake::SetFCurveWithResampling(HFnAnimCurve& hostCurve, VFCurve& curve, double scale)
{
    QmtHoxaAnimation(hostCurve, curve, mSdkManager).populateFCurveWithResampling(scale);
}

// Each plug is reported once, by its unique name, however often its curve is asked for. The names
// are kept when a bake ends, so a later bake with the same object does not report them again.
void QmtHoxaExportBake::ReportDrivenKey(const HPlug& plug)
{
    HString name;
    QmtHoxaUtility::GetPlugUniqueName(plug, name);
    if (!mReportedDrivenKeys.insert(name.asChar()).second)
        return;
    AddDetail(kCategoryDrivenKeyLeftOut, VString(name.asChar()));
}

void QmtHoxaExportBake::AddDetail(int category, const VString& text)
{
    // Reporting is optional: without a manager or a notification object the detail is dropped and
    // the export goes on.
    if (mSdkManager == nullptr)
        return;
    if (VQmtUserNotification* report = mSdkManager->GetUserNotification())
        report->AddDetail(category, text);
}
