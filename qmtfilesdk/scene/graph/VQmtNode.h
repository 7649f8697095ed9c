#pragma once

#include "scene/graph/VQmtTakeNodeContainer.h"

#include <memory>

#include "base/math/VPLRotationOrder.h"
#include "base/math/VQmtVector4.h"
#include "base/math/VQmtXMatrix.h"
#include "base/time/VTime.h"

class VPLTransform;
class VQmtNodeLimits;
class VQmtNode_internal;

// A scene node.
class VQmtNode : public VQmtTakeNodeContainer
{
    QMT_OBJECT_DECLARE(VQmtNode, VQmtTakeNodeContainer)

protected:
    VQmtNode(VQmtSdkManager& manager, const char* name);
    ~VQmtNode() override;

    // Pivot sets, transform evaluation and evaluation state
public:
    // The two descriptions of how the local transform is placed around pivots:
    // the source set mirrors the node's properties and drives evaluation by
    // default; the destination set is the target of pivot conversions.
    enum EPivotSet
    {
        eSourcePivotSet = 0,
        eDestinationPivotSet = 1
    };
    enum EPivotState
    {
        ePivotStateInUse = 0,
        ePivotStateNotInUse = 1
    };

    // Pivot set items. Getters never allocate: a set or item that was never
    // given a value reads its default.
    void SetPivotState(EPivotSet set, EPivotState state);
    void GetPivotState(EPivotSet set, EPivotState& state) const;
    void SetRotationOrder(EPivotSet set, ERotationOrder order);
    void GetRotationOrder(EPivotSet set, ERotationOrder& order) const;
    void SetUseRotationSpaceForLimitOnly(EPivotSet set, bool use);
    bool GetUseRotationSpaceForLimitOnly(EPivotSet set) const;
    void SetUseQuaternionForInterpolation(EPivotSet set, bool use);
    bool GetUseQuaternionForInterpolation(EPivotSet set) const;
    void SetRotationOffset(EPivotSet set, VQmtVector4 vector);
    const VQmtVector4& GetRotationOffset(EPivotSet set) const;
    void SetRotationPivot(EPivotSet set, VQmtVector4 vector);
    const VQmtVector4& GetRotationPivot(EPivotSet set) const;
    void SetPreRotation(EPivotSet set, VQmtVector4 vector);
    const VQmtVector4& GetPreRotation(EPivotSet set) const;
    void SetPostRotation(EPivotSet set, VQmtVector4 vector);
    const VQmtVector4& GetPostRotation(EPivotSet set) const;
    void SetScalingOffset(EPivotSet set, VQmtVector4 vector);
    const VQmtVector4& GetScalingOffset(EPivotSet set) const;
    void SetScalingPivot(EPivotSet set, VQmtVector4 vector);
    const VQmtVector4& GetScalingPivot(EPivotSet set) const;
    void SetGeometricTranslation(EPivotSet set, VQmtVector4 vector);
    VQmtVector4 GetGeometricTranslation(EPivotSet set) const;
    void SetGeometricRotation(EPivotSet set, VQmtVector4 vector);
    VQmtVector4 GetGeometricRotation(EPivotSet set) const;
    void SetGeometricScaling(EPivotSet set, VQmtVector4 vector);
    VQmtVector4 GetGeometricScaling(EPivotSet set) const;

    // Neutral offsets, pivots and rotations on this node and every descendant.
    void ResetPivotSet(EPivotSet set);
    // Loads a set into the PL transform (which otherwise mirrors the source set).
    void PivotSetToPLTransform(EPivotSet set);
    VPLTransform& GetPLTransform();
    VQmtNodeLimits& GetLimits();
    // Properties to source set and limits (after reading a node), and back
    // (before writing one).
    void UpdatePivotsAndLimitsFromProperties();
    void UpdatePropertiesFromPivotsAndLimits();

    // Local values and global matrix from the default take (the properties)
    // or from the current take at a time (the curves). Results are cached and
    // recomputed whenever something they depend on changed.
    VQmtVector4& GetLocalTFromDefaultTake(bool applyLimits = false);
    VQmtVector4& GetLocalRFromDefaultTake(bool applyLimits = false);
    VQmtVector4& GetLocalSFromDefaultTake(bool applyLimits = false);
    void ComputeTRSLocalFromDefaultTake(bool applyLimits = false);
    VQmtVector4& GetLocalTFromCurrentTake(VTime time, bool applyLimits = false);
    VQmtVector4& GetLocalRFromCurrentTake(VTime time, bool applyLimits = false);
    VQmtVector4& GetLocalSFromCurrentTake(VTime time, bool applyLimits = false);
    void ComputeTRSLocalFromCurrentTake(VTime time, bool applyLimits = false);
    VQmtXMatrix& GetGlobalFromDefaultTake(EPivotSet set = eSourcePivotSet, bool applyTarget = false);
    VQmtXMatrix& GetGlobalFromCurrentTake(VTime time, EPivotSet set = eSourcePivotSet, bool applyTarget = false);

    // Explicit evaluation state: local and global states stamped with ids.
    void GetLocalState(VQmtVector4& T, VQmtVector4& R, VQmtVector4& S) const;
    void SetLocalState(const VQmtVector4& T, const VQmtVector4& R, const VQmtVector4& S);
    VQmtXMatrix& GetGlobalState();
    void SetGlobalState(const VQmtXMatrix& matrix);
    unsigned int GetLocalStateId() const;
    unsigned int GetGlobalStateId() const;
    void SetLocalStateId(unsigned int id, bool recursive);
    void SetGlobalStateId(unsigned int id, bool recursive);
    void ComputeGlobalState(unsigned int id, bool recursive, EPivotSet set = eSourcePivotSet, bool applyTarget = false);
    void ComputeLocalState(unsigned int id, bool recursive);
    void SetLocalStateFromDefaultTake(bool recursive, bool applyLimits = false);
    void SetLocalStateFromCurrentTake(VTime time, bool recursive, bool applyLimits = false);
    void SetDefaultTakeFromLocalState(bool recursive);
    void SetCurrentTakeFromLocalState(VTime time, bool recursive);
    VQmtXMatrix GetLXFromLocalState(bool withT, bool withR, bool withS, bool withScalingOffset);

private:
    friend class VQmtNode_internal;
    struct InternalDeleter
    {
        void operator()(VQmtNode_internal* record) const;
    };
    VQmtNode_internal* NewInternal();
    void SetPivotVector(EPivotSet set, int item, const VQmtVector4& value);
    void LoadPivotSet(int set);
    void SyncInheritType();
    VQmtVector4& EvaluateLocalChannel(int channel, bool currentTake, VTime time, bool applyLimits, int pivotSet);
    VQmtXMatrix& EvaluateGlobal(bool currentTake, VTime time, EPivotSet set, bool applyTarget);

    // The private transform record; made with the node.
    std::unique_ptr<VQmtNode_internal, InternalDeleter> mInternal{NewInternal()};
};
