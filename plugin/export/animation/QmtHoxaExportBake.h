#pragma once

#include "api/HPlug.h"
#include "base/containers/VArrayTemplate.h"
#include "convert/QmtHoxaUtility.h"
#include "export/animation/QmtHoxaAnimation.h"

#include "api/HString.h"

#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

class HFnAnimCurve;
class HFnTransform;
class QmtHoxaNode;
class QmtHoxaSample;
class QmtHoxaSdkManager;
class VCharPtrSet;
class VFCurve;
class VFCurveNode;
class VQmtProperty;

// Records the values of host attributes whose animation cannot be copied as
// a curve (driven by constraints, IK chains, characters or other nodes):
// they are queued, sampled frame by frame at the host's current time, and
// handed out as curves when the exporter builds the animation of the
// attributes. Attributes with their own animation curve over time are
// copied; a driven key (a curve over another attribute's values) is handed
// out only as baked samples, and left out with a warning without them.
class QmtHoxaExportBake
{
public:
    // The host's rotation interpolation of the curves on a transform's three
    // rotation channels. The host keeps it per curve and its function set
    // answers for it; where it cannot, one "rotationInterpolation -q" command
    // asks for the curves of the three channels together the first time one
    // is wanted, instead of one command per curve.
    class RotationInterpolations
    {
    public:
        explicit RotationInterpolations(const HFnTransform& transform) : mTransform(transform) {}
        // The host's answer for a curve of the transform: "quaternion",
        // "none", ...; empty when the host gave none. A curve not on the
        // rotation channels is asked about alone.
        HString Of(const HFnAnimCurve& curve);

    private:
        void AskForTheRotationChannels();

        const HFnTransform& mTransform;
        bool mAsked = false;
        // Curve name -> the host's answer.
        std::vector<std::pair<HString, HString>> mAnswers;
    };

    // cameraNames: the exporter's cameras (values QmtHoxaExportCameraInfo*).
    QmtHoxaExportBake(VCharPtrSet& cameraNames, QmtHoxaSdkManager* manager);
    ~QmtHoxaExportBake();

    // Rereads the host time unit and queues what must be baked below root,
    // the cameras' twist and focal length included.
    int BakeAnimationBegin(QmtHoxaNode& root);
    // Samples every queued plug at start, start + step, ... up to stop and
    // reports the bake. A step below 1 samples nothing and is reported.
    void BakeAnimationSample(int start, int stop, int step);
    // Destroys the samples; the queue keeps its storage.
    void BakeAnimationEnd();
    int GetSampleCount() const;
    // Destroys the samples and releases the queue's storage.
    void Clear();

    // Queue the plug when its animation must be baked; true when queued.
    bool QueuePlugIfBaked(const HPlug& plug);
    bool QueuePlugIfBakedWithoutReduction(const HPlug& plug);
    bool QueueNodePlugIfBaked(HFnDependencyNode& node, eHoxaPlugId id);
    bool IsPlugQueuedForBake(const HPlug& plug) const;
    // The first sample queued for the plug, or null.
    QmtHoxaSample* BakedSampleForPlug(const HPlug& plug) const;

    // 0 nothing produced, 1 the plug's host curve copied, 2 the samples used.
    int FillInScaledFCurve(HPlug& plug, VFCurve& curve, double scale);
    int FillInFCurve(HPlug& plug, VFCurve& curve);
    // One transform channel into the node's "Lcl Translation", "Lcl
    // Rotation" or "Lcl Scaling" (channel "T", "R" or "S"), child component
    // "X", "Y" or "Z", in the current take. Samples come first here.
    // rotations, when given, answers for the rotation curves of transform;
    // without it the host is asked about each rotation curve alone.
    int ApplyTransformAnimation(const HFnTransform& transform, eHoxaPlugId id, QmtHoxaNode& node, const char* channel,
                                const char* component, double scale, RotationInterpolations* rotations = nullptr);
    void SetFCurve(HFnAnimCurve& hostCurve, VFCurve& curve, double scale);
    void SetFCurveWithResampling(HFnAnimCurve& hostCurve, VFCurve& curve, double scale);

    // The curve of a property (or of its child channel) in the current
    // take, made when missing; null for an invalid property. curveNode, when
    // given, receives the property's own curve node.
    static VFCurve* PropertyCurve(VQmtProperty property, const char* channel, VFCurveNode** curveNode = nullptr);

    QmtHoxaExportBake(const QmtHoxaExportBake&) = delete;
    QmtHoxaExportBake& operator=(const QmtHoxaExportBake&) = delete;

private:
    bool Queue(const HPlug& plug, bool reduce);
    // The plugs of one node that the bake samples.
    void QueueNodePlugs(QmtHoxaNode& node);
    void AddDetail(int category, const VString& text);
    // A driven key that has no baked sample is left out: tells the user
    // once per plug.
    void ReportDrivenKey(const HPlug& plug);

    VArrayTemplate<QmtHoxaSample*> mSamples;
    VCharPtrSet& mCameraNames;
    QmtHoxaSdkManager* mSdkManager;
    // Match key of a plug -> position of its first sample.
    std::unordered_map<std::string, int> mFirstSampleByKey;
    // Plugs whose driven key was reported as left out.
    std::unordered_set<std::string> mReportedDrivenKeys;
    // The keys of the host curve being copied; kept to reuse its storage
    // from curve to curve.
    QmtHoxaAnimation::HostKeys mHostKeys;
};
