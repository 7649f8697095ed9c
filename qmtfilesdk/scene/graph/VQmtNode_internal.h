#pragma once

#include <cstdint>
#include <memory>

#include "base/math/VPLTransform.h"
#include "base/math/VQmtVector4.h"
#include "base/math/VQmtXMatrix.h"
#include "base/time/VTime.h"
#include "scene/graph/VQmtNode.h"

class VFCurveNode;
class VQmtGeometry;
class VQmtNodeAttribute;
class VQmtNodeLimits;

// The private transform record of a node: its two pivot sets, the PL
// transform that mirrors the source set, the node's limits, the evaluation
// caches and the evaluation state.
class VQmtNode_internal
{
public:
    // One pivot set's values. Each vector item is allocated only when set;
    // an absent item reads its default.
    struct VQmtPivot
    {
        enum EItem
        {
            eRotationOffset = 0,
            eRotationPivot,
            ePreRotation,
            ePostRotation,
            eScalingOffset,
            eScalingPivot,
            eGeometricTranslation,
            eGeometricRotation,
            eGeometricScaling,
            eItemCount
        };

        VQmtPivot();
        ~VQmtPivot();
        VQmtPivot(const VQmtPivot&) = delete;
        VQmtPivot& operator=(const VQmtPivot&) = delete;

        // The stored item, or its default (the one vector for the geometric
        // scaling, the zero vector otherwise).
        const VQmtVector4& Get(EItem item) const;
        bool Has(EItem item) const { return mItems[item] != nullptr; }
        void Set(EItem item, const VQmtVector4& value);
        // Every item absent, order 0, both flags off; the state is kept.
        void Clear();

        static const VQmtVector4& DefaultOf(EItem item);

        VQmtVector4* mItems[eItemCount];
        ERotationOrder mRotationOrder;
        bool mRotationSpaceForLimitOnly;
        bool mUseQuaternionForInterpolation;
        VQmtNode::EPivotState mPivotState;
    };

    // The node's two pivot sets, indexed by VQmtNode::EPivotSet.
    struct VQmtPivots
    {
        VQmtPivots();
        ~VQmtPivots();
        VQmtPivots(const VQmtPivots&) = delete;
        VQmtPivots& operator=(const VQmtPivots&) = delete;

        // The set's record (state copy refreshed); the shared default pivot
        // while the set uses it; otherwise a new record for the set.
        VQmtPivot* Get(int set);
        // The set's record or the shared default pivot, without any change.
        const VQmtPivot& Read(int set) const;
        // The set's own record, made when absent; the set stops using the
        // shared default pivot.
        VQmtPivot& GetForWrite(int set);
        // Both sets back to the shared default pivot with state 1; records
        // they already have are emptied. The shared default pivot is reset too.
        void Reset();

        VQmtPivot* mPivot[2];
        VQmtNode::EPivotState mPivotState[2];
        bool mUseDefaultPivot[2];
    };

    // One cached local channel (translation, rotation or scaling) of a take.
    struct VQmtLocalCache
    {
        bool mValid = false;
        bool mApplyLimits = false;
        int mPivotSet = 0;
        int mLastKey = 0;
        VTime mTime;
        // What the value was computed from.
        uint64_t mEpoch = 0;
        int mUpdateId = 0;
        VFCurveNode* mCurveNode = nullptr;
        int mCurveUpdateId = 0;
        int mCurveValuesUpdateId = 0;
        uint64_t mGeneration = 0;
        VQmtVector4 mValue;
    };

    // The cached global transform of a take.
    struct VQmtGlobalCache
    {
        bool mValid = false;
        VTime mTime;
        // What the matrix was computed from.
        int mPivotSet = 0;
        bool mApplyTarget = false;
        int mInheritType = 0;
        uint64_t mEpoch = 0;
        VQmtNode* mParent = nullptr;
        uint64_t mParentGeneration = 0;
        VQmtNode* mTarget = nullptr;
        uint64_t mTargetGeneration = 0;
        VQmtNode* mUp = nullptr;
        uint64_t mUpGeneration = 0;
        VQmtVector4 mPostTargetRotation;
        uint64_t mLocalGeneration[3] = {0, 0, 0};
        uint64_t mGeneration = 0;
        // The change stamp when the matrix was last found or made valid.
        uint64_t mStamp = 0;
        VQmtXMatrix mMatrix;
        VQmtVector4 mTranslation;
        VQmtXMatrix mRotation;
        VQmtXMatrix mScaling;
    };

    struct VQmtTakeCache
    {
        VQmtLocalCache mLocal[3];
        VQmtGlobalCache mGlobal;
        void Clear();
    };

    // Explicit local and global state with their ids.
    struct VQmtEvaluationState
    {
        uint32_t mLocalId = 0xffffffffu;
        VQmtVector4 mLT;
        VQmtXMatrix mLRM;
        VQmtXMatrix mLSM;
        uint32_t mGlobalId = 0xffffffffu;
        VQmtXMatrix mGX;
        VQmtVector4 mGT;
        VQmtXMatrix mGRM;
        VQmtXMatrix mGSM;
    };

    explicit VQmtNode_internal(VQmtNode& node);
    ~VQmtNode_internal();
    VQmtNode_internal(const VQmtNode_internal&) = delete;
    VQmtNode_internal& operator=(const VQmtNode_internal&) = delete;

    // Both take caches emptied (a deep copy starts with none).
    void ClearTransformCaches();
    // Both evaluation-state ids back to -1.
    void ResetEvaluationStateIds();

    // Process-wide: the shared default pivot and the default vectors.
    static VQmtPivot& SharedDefaultPivot();
    static const VQmtVector4& ZeroVector();
    static const VQmtVector4& OneVector();

    // Every change that affects transform evaluation and is not carried by
    // the node's own properties (pivots, limits, PL transform) advances the
    // process-wide transform epoch, which invalidates every cached value.
    static void TransformChanged();
    static uint64_t GetTransformEpoch();
    // Grows with every change anywhere that a transform may depend on: the
    // transform epoch (advanced also by every change of a node's properties
    // or takes), the changes of curves and curve nodes, and the connections
    // made and undone. While it stays, every cached transform stands.
    static uint64_t GetChangeStamp();
    // Brings the ancestors of a node whose global transform was not checked
    // since the last change up to date, from the top down: each one then
    // finds its parent's answered at once, and a deep hierarchy is not
    // walked by one nested evaluation per level. A parent cycle is left to
    // the evaluation's own guard.
    static void RefreshStaleAncestors(VQmtNode& node, bool currentTake, VTime time, VQmtNode::EPivotSet set);
    // A fresh number for a newly computed cache entry.
    static uint64_t NextGeneration();

    // The attribute as a geometry when it is of a geometry kind, null otherwise.
    static VQmtGeometry* AsGeometry(VQmtNodeAttribute* attribute);

    VQmtPivots mPivots;
    VQmtNode* mNode;
    VPLTransform mTransform;

    // What transform evaluation keeps between calls: about 2.4 KB, made on
    // the first evaluation, so that nodes that are built, written and
    // destroyed without one (an export's) never make or touch it.
    struct VQmtTransformCaches
    {
        VQmtTakeCache mCurrentTakeCache;
        VQmtTakeCache mDefaultTakeCache;
        VQmtEvaluationState mEvaluationState;
    };
    VQmtTransformCaches& Caches() const
    {
        if (!mCaches)
            mCaches.reset(new VQmtTransformCaches());
        return *mCaches;
    }
    VQmtTakeCache& TakeCache(bool currentTake) const
    {
        return currentTake ? Caches().mCurrentTakeCache : Caches().mDefaultTakeCache;
    }
    // Guards against a connection cycle: set while the global transform
    // without (0) or with (1) the target is being evaluated.
    bool mEvaluatingGlobal[2] = {false, false};

    VQmtNodeLimits* mLimits;

private:
    mutable std::unique_ptr<VQmtTransformCaches> mCaches;
};
