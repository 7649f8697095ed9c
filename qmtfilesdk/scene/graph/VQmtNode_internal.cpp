/*
 * Stores pivot values sparsely and keeps the counters by which cached transforms are told to be
 * stale. A pivot set without a record of its own reads one default pivot shared by all nodes,
 * until GetForWrite gives it a record; the vectors inside a record are likewise allocated on first
 * write. Reset advances the transform epoch itself, while Set and GetForWrite leave it alone.
 */
#include "scene/graph/VQmtNode_internal.h"

#include "animation/fcurve/VFCurve.h"
#include "object/connections/VQmtConnectionPoint.h"
#include "scene/attributes/VQmtNodeLimits.h"
#include "scene/geometry/VQmtGeometry.h"

namespace {

// Starts above the 0 that a new cache entry holds as its epoch, so an unfilled entry never matches
// it.
uint64_t sTransformEpoch = 1;
uint64_t sGeneration = 0;

} // namespace

// ---- VQmtPivot ----------------------------------------------------------------------------

VQmtNode_internal::VQmtPivot::VQmtPivot()
    : mItems{}, mRotationOrder(eEULER_XYZ), mRotationSpaceForLimitOnly(false), mUseQuaternionForInterpolation(false),
      mPivotState(VQmtNode::ePivotStateNotInUse)
{
}

VQmtNode_internal::VQmtPivot::~VQmtPivot()
{
    for (VQmtVector4*& item : mItems) {
        delete item;
        item = nullptr;
    }
}

const VQmtVector4& VQmtNode_internal::VQmtPivot::DefaultOf(EItem item)
{
    return item == eGeometricScaling ? OneVector() : ZeroVector();
}

const VQmtVector4& VQmtNode_internal::VQmtPivot::Get(EItem item) const
{
    return mItems[item] != nullptr ? *mItems[item] : DefaultOf(item);
}

void VQmtNode_internal::VQmtPivot::Set(EItem item, const VQmtVector4& value)
{
    // Overwriting in place keeps the vector's address, so a reference from an earlier Get sees the
    // new value. A reference to a default does not: the first Set allocates a separate vector.
    if (mItems[item] != nullptr) {
        *mItems[item] = value;
    } else {
        mItems[item] = new VQmtVector4(value);
    }
}

void VQmtNode_internal::VQmtPivot::Clear()
{
    for (VQmtVector4*& item : mItems) {
        delete item;
        // The null makes Get fall back to the default and lets the destructor delete the slot
        // again without harm.
        item = nullptr;
    }
    mRotationOrder = eEULER_XYZ;
    mRotationSpaceForLimitOnly = false;
    mUseQuaternionForInterpolation = false;
}

// ---- VQmtPivots ---------------------------------------------------------------------------

VQmtNode_internal::VQmtPivots::VQmtPivots()
    : mPivot{nullptr, nullptr}, mPivotState{VQmtNode::ePivotStateNotInUse, VQmtNode::ePivotStateNotInUse},
      mUseDefaultPivot{true, true}
{
}

VQmtNode_internal::VQmtPivots::~VQmtPivots()
{
    delete mPivot[0];
    delete mPivot[1];
}

// An own record wins even while mUseDefaultPivot is true, which is the case after Reset. The state
// is copied on each call because the shared pivot serves many sets: it holds the state of
// whichever set asked last.
VQmtNode_internal::VQmtPivot* VQmtNode_internal::VQmtPivots::Get(int set)
{
    if (mPivot[set] != nullptr) {
        mPivot[set]->mPivotState = mPivotState[set];
        return mPivot[set];
    }
    if (mUseDefaultPivot[set]) {
        VQmtPivot& shared = SharedDefaultPivot();
        shared.mPivotState = mPivotState[set];
        return &shared;
    }
    mPivot[set] = new VQmtPivot();
    mPivot[set]->mPivotState = mPivotState[set];
    return mPivot[set];
}

const VQmtNode_internal::VQmtPivot& VQmtNode_internal::VQmtPivots::Read(int set) const
{
    // No state is copied here, so the result's mPivotState can differ from mPivotState[set].
    return mPivot[set] != nullptr ? *mPivot[set] : SharedDefaultPivot();
}

VQmtNode_internal::VQmtPivot& VQmtNode_internal::VQmtPivots::GetForWrite(int set)
{
    mUseDefaultPivot[set] = false;
    if (mPivot[set] == nullptr) {
        mPivot[set] = new VQmtPivot();
    }
    mPivot[set]->mPivotState = mPivotState[set];
    return *mPivot[set];
}

void VQmtNode_internal::VQmtPivots::Reset()
{
    for (int set = 0; set < 2; ++set) {
        mUseDefaultPivot[set] = true;
        mPivotState[set] = VQmtNode::ePivotStateNotInUse;
        // Records are emptied, not deleted, so pointers handed out by Get or GetForWrite stay
        // valid.
        if (mPivot[set] != nullptr) {
            mPivot[set]->Clear();
            mPivot[set]->mPivotState = VQmtNode::ePivotStateNotInUse;
        }
    }
    VQmtPivot& shared = SharedDefaultPivot();
    shared.Clear();
    shared.mPivotState = VQmtNode::ePivotStateNotInUse;
    TransformChanged();
}

// ---- Caches -------------------------------------------------------------------------------

void VQmtNode_internal::VQmtTakeCache::Clear()
{
    for (VQmtLocalCache& local : mLocal) {
        local = VQmtLocalCache();
    }
    // Only the flag and the generation are reset; the matrices keep their old contents, so mValid
    // must be checked before they are read.
    mGlobal.mValid = false;
    mGlobal.mGeneration = 0;
}

// ---- VQmtNode_internal --------------------------------------------------------------------

VQmtNode_internal::VQmtNode_internal(VQmtNode& node) : mNode(&node), mLimits(nullptr)
{
    // The limits receive the address of mTransform, a member that is already constructed when this
    // body runs.
    mLimits = new VQmtNodeLimits(&node, &mTransform);
}

VQmtNode_internal::~VQmtNode_internal()
{
    // Runs before the members are destroyed, so mTransform still exists while the limits are torn
    // down.
    delete mLimits;
}

void VQmtNode_internal::ClearTransformCaches()
{
    // Caches not made yet hold nothing to clear.
    if (mCaches) {
        mCaches->mCurrentTakeCache.Clear();
        mCaches->mDefaultTakeCache.Clear();
    }
}

void VQmtNode_internal::ResetEvaluationStateIds()
{
    if (mCaches) {
        mCaches->mEvaluationState.mLocalId = 0xffffffffu;
        mCaches->mEvaluationState.mGlobalId = 0xffffffffu;
    }
}

VQmtNode_internal::VQmtPivot& VQmtNode_internal::SharedDefaultPivot()
{
    static VQmtPivot sShared;
    return sShared;
}

const VQmtVector4& VQmtNode_internal::ZeroVector()
{
    static const VQmtVector4 sZero(0.0, 0.0, 0.0, 1.0);
    return sZero;
}

const VQmtVector4& VQmtNode_internal::OneVector()
{
    static const VQmtVector4 sOne(1.0, 1.0, 1.0, 1.0);
    return sOne;
}

void VQmtNode_internal::TransformChanged()
{
    ++sTransformEpoch;
}

uint64_t VQmtNode_internal::GetTransformEpoch()
{
    return sTransformEpoch;
}

uint64_t VQmtNode_internal::GetChangeStamp()
{
    // As the counters only grow, their sum cannot return to an earlier value: with 5, 2 and 1 the
    // stamp is 8, and a change to any of them makes it at least 9.
    return sTransformEpoch + VFCurve::GetAnimationChangeCount() + VQmtConnectionPoint::GetConnectionChangeCount();
}

uint64_t VQmtNode_internal::NextGeneration()
{
    // Incrementing first makes 1 the first number given out, leaving 0 for entries that were never
    // computed or were cleared.
    return ++sGeneration;
}

VQmtGeometry* VQmtNode_internal::AsGeometry(VQmtNodeAttribute* attribute)
{
    if (attribute == nullptr) {
        return nullptr;
    }
    // The type number is tested first, so the dynamic_cast is tried only for the listed kinds; it
    // still yields null if the object is no VQmtGeometry.
    switch (static_cast<int>(attribute->GetAttributeType())) {
    case 4:
    case 5:
    case 6:
    case 13:
    case 14:
    case 15:
    case 16:
        return dynamic_cast<VQmtGeometry*>(attribute);
    default:
        return nullptr;
    }
}
