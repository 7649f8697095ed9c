#pragma once

#include "api/HFnDependencyNode.h"
#include "api/HFn.h"
#include "api/HObject.h"
#include "api/HPlug.h"
#include "convert/QmtHoxaUtility.h"
#include "export/QmtHoxaCurveHolder.h"
#include "base/math/VQmtVector4.h"

#include <functional>
#include <initializer_list>
#include <memory>

class HSelectionList;
class QmtHoxaExportBake;
class QmtHoxaNode;
class QmtHoxaSdkManager;
class VFCurve;
class VQmtConstraint;
class VQmtObject;
class VQmtProperty;
class VQmtScene;

// Carries the host's point, orient, scale, parent and aim constraints and
// its IK handles into the library scene as constraint objects, and queues
// the constraint attributes whose animation can only be kept by baking.
class QmtHoxaExportConstraints
{
public:
    enum TransformationType
    {
        eTranslation = 0,
        eRotation = 1
    };

    // exportSet: the exported selection, null for the whole scene.
    QmtHoxaExportConstraints(HSelectionList* exportSet, QmtHoxaSdkManager& manager, VQmtScene& scene,
                             QmtHoxaExportBake& bake);
    ~QmtHoxaExportConstraints();

    // Queues the baked constraint attributes of every kind, before sampling.
    void CheckForBakedConstraints();
    // One library constraint per host constraint, once the constrained
    // objects and sources have their nodes.
    void ExportConstraints();

    void CheckForBakedPointConstraints();
    void CheckForBakedOrientConstraints();
    void CheckForBakedScaleConstraints();
    void CheckForBakedParentConstraints();
    void CheckForBakedAimConstraints();
    void CheckForBakedIkHandleConstraints();
    void ExportPointConstraints();
    void ExportOrientConstraints();
    void ExportScaleConstraints();
    void ExportParentConstraints();
    void ExportAimConstraints();
    void ExportIkHandleConstraints();

    // The per-target weights of a "target" array attribute.
    void QueueTargetWeightsForBake(const HPlug& targets);
    // The same, each plug queued at most once.
    void QueueUniqueTargetWeightsForBake(const HPlug& targets);
    // True when the target weight is animated and curve holds its curve
    // (scaled by 100); weight then is its current value x 100, else the
    // host value unscaled.
    bool SetTargetWeight(HPlug& targetWeight, VFCurve& curve, double& weight);
    // plug, on a pair-blend node, becomes the plug that the pair blend's
    // output of that type drives; false when there is none.
    bool FindConstrainedObjectWithPairBlend(HPlug& plug, TransformationType type);
    bool ValidateForPairBlendNode(HPlug& plug, TransformationType type);
    // The pole vector constraint that drives the handle's pole vector.
    bool FindPoleVectorConstraintNode(HFnDependencyNode& ikHandle, HFnDependencyNode& poleVectorConstraint);
    // A compound offset as a static vector x scale, or as curves.
    void SetOffset(VQmtConstraint* constraint, HPlug& offset, double scale);
    void SetOffsetCurve(VQmtConstraint* constraint, HPlug& offset, double scale);
    // Replaces the node's local values on the constrained axes by the
    // constraint's rest position, when the constraint uses one.
    void UpdateTransformWithRestPose(QmtHoxaNode* node, HObject constraint, TransformationType type);

    QmtHoxaExportConstraints(const QmtHoxaExportConstraints&) = delete;
    QmtHoxaExportConstraints& operator=(const QmtHoxaExportConstraints&) = delete;

private:
    using SourceAdder = std::function<void(QmtHoxaNode* source, double weight)>;
    using ElementVisitor = std::function<void(const HPlug& element, QmtHoxaNode* source)>;
    // Where a constrained-object search ends.
    struct Constrained
    {
        bool mAffect[3] = {false, false, false};
        QmtHoxaNode* mNode = nullptr;
        bool mFound = false;
    };

    // A curve for one step, destroyed with its holder.
    using CurveHolder = QmtHoxaCurveHolder;
    static CurveHolder NewCurve();
    // The node's plug of that attribute name; found tells whether it exists.
    static HPlug PlugNamed(const HFnDependencyNode& node, const char* name, bool* found = nullptr);

    void QueueTargetWeightsForBakeImpl(const HPlug& targets, bool unique);
    // The target weights and then the plugs of the ids, of every node of
    // the type.
    void CheckForBakedTargetsAndPlugs(HFn::Type type, std::initializer_list<eHoxaPlugId> ids);
    // The rotation and translation outputs of an aim or parent constraint;
    // false when neither drives anything.
    static bool FindRotateAndTranslate(const HFnDependencyNode& node, HPlug& rotate, bool& rotateFound,
                                       HPlug& translate, bool& translateFound);
    // Calls visit for each host node of the type that the export covers.
    void ForEachConstraintNode(HFn::Type type, const std::function<void(const HObject&)>& visit) const;
    // Searches the node that a compound output (or its children) drives,
    // through pair blends unless followPairBlend is false.
    Constrained FindConstrained(const HPlug& output, TransformationType type, bool followPairBlend,
                                bool searchChildren = true);
    // Adds every target with a source node, its weight and weight curve.
    void ExportSources(VQmtConstraint* constraint, const HFnDependencyNode& node, const SourceAdder& add,
                       const ElementVisitor& visit = ElementVisitor());
    // Three child curves of a compound into the property's channels X, Y, Z.
    void CopyVectorCurves(const HPlug& compound, VQmtProperty property, double scale);
    // A direction attribute: curves when animated, else its value, else the
    // default when its last child cannot be found.
    void ExportVector(const HFnDependencyNode& node, const char* const names[4], const VQmtVector4& fallback,
                      VQmtProperty property, const std::function<void(const VQmtVector4&)>& set);
    void CopyCurve(const VFCurve& curve, VQmtProperty property, const char* channel);
    void ExportPointOffset(VQmtConstraint* constraint, const HFnDependencyNode& node);
    void Finish(VQmtConstraint* constraint);
    QmtHoxaNode* NodeOf(const HObject& hostNode) const;
    static double PlugValue(const HPlug& plug, double fallback = 0.0);

    QmtHoxaSdkManager* mSdkManager;
    VQmtScene* mScene;
    QmtHoxaNode* mRootNode;
    HSelectionList* mExportSet;
    QmtHoxaExportBake* mBake;
};
