/*
 * Holds the bones of an ASF skeleton as a tree, turns motion values into samples in each bone's
 * local space, and builds scene nodes with curves from them. Matrices act on row vectors, so in a
 * product the left factor turns first. The axis matrices must be set up before positions, and
 * positions before samples are added. Samples of the whole tree share one store: a bone is bound
 * to it, rows are appended, the rows are put in time order, and the export then keys the curves
 * and empties the bone's sample count. The flags baseT and baseR run through all these steps and
 * must stay the same, since they decide whether the rest pose sits in the node's rotation offset
 * and pre-rotation or in its local values.
 */
#include "vqmtio/motion/acclaim/VQmtAsfNode.h"
#include "vqmtio/motion/common/VMotionSkeletonRoot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <numeric>
#include <utility>

#include "animation/fcurve/VFCurve.h"
#include "base/math/VPLRotationOrder.h"
#include "base/math/VmKernels.h"
#include "scene/attributes/VQmtNodeLimits.h"
#include "scene/attributes/VQmtSkeleton.h"
#include "scene/graph/VQmtNode.h"
#include "vqmtio/motion/common/VMotionCurveFilter.h"
#include "vqmtio/motion/common/VMotionFrameKey.h"

namespace {

// Order codes by the axes of the last two rotation DOFs listed (3 × a + b).
const int sEulerOrderBuf[9] = {10, 10, 4, 8, 8, 2, 6, 0, 0};

// Writes the nine rotation elements and touches nothing else in the target.
void Copy3(VgeRMatrix& to, const VgeRMatrix& from)
{
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            to[i][j] = from[i][j];
}

// One keyed axis is enough; a curve that exists but has no keys counts as not animated.
bool IsAnimated(VQmtProperty& property)
{
    static const char* const kAxes[] = {"X", "Y", "Z"};
    for (const char* axis : kAxes) {
        VFCurve* curve = property.GetVFCurve(axis);
        if (curve != nullptr && curve->KeyGetCount() > 0)
            return true;
    }
    return false;
}

typedef VQmtAsfScene::VSampleSlot VSampleSlot;

// Keys the curve with `count` samples: their times and their values.
void KeyCurve(VFCurve* curve, const VSampleSlot* times, const VSampleSlot* values, size_t count)
{
    // KeyProperty passes its curves on before checking them, so a missing axis is skipped here and
    // the other axes still get their keys.
    if (curve == nullptr)
        return;
    // Keys are set by index, so the old ones go first and the buffer gets its full size; sample i
    // then becomes key i.
    curve->KeyClear();
    curve->ResizeKeyBuffer(static_cast<int>(count));
    curve->KeyModifyBegin();
    for (size_t i = 0; i < count; ++i)
        VMotionFrameKey(VTime(times[i].mTicks)).Set(curve, static_cast<int>(i), values[i].mValue);
    curve->KeyModifyEnd();
}

// The rows a block starts with when a bone takes its first sample before
// any room was reserved.
const size_t kFirstSampleRows = 4;

// Returns null when the node itself cannot be made. When just the skeleton attribute fails, the
// node is still returned without one.
VQmtNode* CreateLimbNode(VQmtSdkManager* manager, const char* name)
{
    VQmtNode* node = VQmtNode::Create(manager, name);
    if (node == nullptr)
        return nullptr;
    VQmtSkeleton* skeleton = nullptr;
    try {
        skeleton = VQmtSkeleton::Create(manager, "");
        if (skeleton != nullptr) {
            node->SetNodeAttribute(skeleton);
            // A connection that memory ran short for leaves the skeleton
            // to no node: it goes again (the read runs short).
            if (node->GetNodeAttribute() != skeleton) {
                skeleton->Destroy();
                skeleton = nullptr;
            } else {
                skeleton->SetSkeletonType(VQmtSkeleton::eLimbNode);
            }
        }
    } catch (...) {
        // A skeleton is destroyed by itself just while the node does not hold it; the node
        // follows, so the exception leaves the caller nothing to clean up.
        if (skeleton != nullptr && node->GetNodeAttribute() != skeleton)
            skeleton->Destroy();
        node->Destroy(true, false);
        throw;
    }
    return node;
}

} // namespace

// Applying the result to a row vector equals applying a and then b. It is built in a local, so an
// argument may also be the target, as in q = RMProduct(q, turn).
VgeRMatrix RMProduct(const VgeRMatrix& a, const VgeRMatrix& b)
{
    VgeRMatrix r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            r[i][j] = a[i][0] * b[0][j] + a[i][1] * b[1][j] + a[i][2] * b[2][j];
    return r;
}

// For a pure rotation the transpose is the inverse, which is how the axis inverses are made and
// how DofRotation and MatchesSample undo a turn.
VgeRMatrix RMTranspose(const VgeRMatrix& a)
{
    VgeRMatrix r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            r[i][j] = a[j][i];
    return r;
}

// Only the 3×3 part takes part, so no translation comes from the matrix, and the fourth component
// passes through unchanged.
VQmtVector4 RMApply(const VQmtVector4& v, const VgeRMatrix& m)
{
    VQmtVector4 r(0.0, 0.0, 0.0, v[3]);
    for (int j = 0; j < 3; ++j)
        r[j] = v[0] * m[0][j] + v[1] * m[1][j] + v[2] * m[2][j];
    return r;
}

// Builds the matrix of three turns given in degrees, where v is indexed by axis and the code picks
// the turn order p, q, r. With 90 degrees about p alone and a code without the bit of value 2,
// m[q][r] is 1 and m[r][q] is -1, so a row vector along q goes to r.
void V2RM(VgeRMatrix& m, double* v, int code)
{
    // A code outside 0 to 11 falls back to 0, and the low bit is dropped, so 5 is taken as 4. RM2V
    // does the same, which keeps the two in step.
    code = (code >= 0 && code < 12) ? code & ~1 : 0;
    const int p = VmEulerAxis[code][0];
    const int q = VmEulerAxis[code][1];
    const int r = VmEulerAxis[code][2];
    double ap = v[p];
    double aq = v[q];
    double ar = v[r];
    // The caller's array comes back in turn order instead of axis order, so callers that still
    // need the angles by axis pass a copy.
    v[0] = ap;
    v[1] = aq;
    v[2] = ar;
    // Codes with this bit take the angles negated. RM2V negates its results for the same codes, so
    // the pair stays inverse.
    if (code & 2) {
        ap = -ap;
        aq = -aq;
        ar = -ar;
    }
    ap *= vmath::kDegToRad;
    aq *= vmath::kDegToRad;
    ar *= vmath::kDegToRad;
    const double cp = std::cos(ap), sp = std::sin(ap);
    const double cq = std::cos(aq), sq = std::sin(aq);
    const double cr = std::cos(ar), sr = std::sin(ar);
    const double cc = cp * cr, cs = cp * sr, sc = sp * cr, ss = sp * sr;
    m[p][p] = cq * cr;
    m[q][p] = sq * sc - cs;
    m[r][p] = sq * cc + ss;
    m[p][q] = cq * sr;
    m[q][q] = sq * ss + cc;
    m[r][q] = sq * cs - sc;
    m[p][r] = -sq;
    m[q][r] = cq * sp;
    m[r][r] = cq * cp;
}

// Reads back the angles V2RM would need for this matrix, stored by axis and in degrees. The middle
// angle stays within -90 to 90, so a larger one returns as an equal turn with other numbers.
void RM2V(double* v, const VgeRMatrix& m, int code)
{
    code = (code >= 0 && code < 12) ? code & ~1 : 0;
    const int p = VmEulerAxis[code][0];
    const int q = VmEulerAxis[code][1];
    const int r = VmEulerAxis[code][2];
    const double cy = std::sqrt(m[p][p] * m[p][p] + m[p][q] * m[p][q]);
    double e1;
    double e3;
    const double e2 = std::atan2(-m[p][r], cy);
    // Near 90 degrees in the middle angle the first and third turns share one line and cannot be
    // told apart, so the third becomes 0 and the first takes both. For a code without the bit of
    // value 2, the turns 30, 90, 10 in turn order come back as 20, 90, 0.
    if (cy > 1.6e-9) {
        e1 = std::atan2(m[q][r], m[r][r]);
        e3 = std::atan2(m[p][q], m[p][p]);
    } else {
        e1 = std::atan2(-m[r][q], m[q][q]);
        e3 = 0.0;
    }
    const double sign = (code & 2) ? -vmath::kRadToDeg : vmath::kRadToDeg;
    v[p] = e1 * sign;
    v[q] = e2 * sign;
    v[r] = e3 * sign;
}


// A new bone has no sample store, so AddSampleFromDOF keeps nothing until CreateDataFromDOF has
// bound one.
VQmtAsfNode::VQmtAsfNode()
    : mDofCount(0), mAxisOrder(0), mPosition(0.0, 0.0, 0.0, 1.0), mDirection(0.0, 0.0, 0.0, 1.0), mLength(0.0),
      mParent(nullptr), mOffset(0.0, 0.0, 0.0, 1.0), mTranslation(0.0, 0.0, 0.0, 1.0), mLinkedNode(nullptr),
      mLimitsInvalid(false), mSampleTranslation(false), mSampleRotation(false), mSampleStore(nullptr), mSampleAt(0),
      mSampleCapacity(0), mSampleCount(0)
{
    mName[0] = '\0';
    for (int i = 0; i < kMaxDofs; ++i) {
        mDof[i] = 0;
        mLimits[i][0] = mLimits[i][1] = 0.0;
        mLimitActive[i][0] = mLimitActive[i][1] = false;
    }
    for (int i = 0; i < 3; ++i)
        mAxis[i] = mRotation[i] = 0.0;
}

// The bone owns its children but does not take itself out of its parent's list; whoever deletes it
// must do that first, as RemoveOwnEndSites does.
VQmtAsfNode::~VQmtAsfNode()
{
    // The subtree is freed without recursion: a skeleton read from a file
    // may be a chain as long as the file allows.
    std::vector<VQmtAsfNode*> pending;
    pending.swap(mChildren);
    while (!pending.empty()) {
        VQmtAsfNode* node = pending.back();
        pending.pop_back();
        pending.insert(pending.end(), node->mChildren.begin(), node->mChildren.end());
        // The list is emptied before the delete, so the node's own destructor finds no children to
        // free a second time.
        node->mChildren.clear();
        delete node;
    }
}

// Ownership passes to this bone. The child is not taken out of an earlier parent's list, so the
// caller must do that or the child has two owners.
void VQmtAsfNode::AddChild(VQmtAsfNode* child)
{
    // Listed first: a child there is no room for keeps its parent.
    mChildren.push_back(child);
    child->mParent = this;
}

// The child is detached but not deleted, and freeing it or placing it elsewhere falls to the
// caller.
void VQmtAsfNode::RemoveChild(VQmtAsfNode* child)
{
    child->mParent = nullptr;
    auto found = std::find(mChildren.begin(), mChildren.end(), child);
    if (found != mChildren.end())
        mChildren.erase(found);
}

VQmtAsfNode* VQmtAsfNode::GetChild(int index) const
{
    return index >= 0 && index < GetChildCount() ? mChildren[static_cast<size_t>(index)] : nullptr;
}

// Searches this bone and those below it, parents first and children in their listed order, so
// among equal names the first one met wins. The comparison is exact in case, and the name must not
// be null.
VQmtAsfNode* VQmtAsfNode::Find(const char* name)
{
    std::vector<VQmtAsfNode*> pending(1, this);
    while (!pending.empty()) {
        VQmtAsfNode* node = pending.back();
        pending.pop_back();
        if (std::strcmp(node->mName, name) == 0)
            return node;
        // Pushed in reverse, so that the first child is on top of the stack and its branch is
        // searched before its siblings.
        pending.insert(pending.end(), node->mChildren.rbegin(), node->mChildren.rend());
    }
    return nullptr;
}

// A name too long for the array is cut, and null gives an empty name. MergeASFToQMT looks scene
// nodes up by this stored form.
void VQmtAsfNode::SetName(const char* name)
{
    std::snprintf(mName, sizeof(mName), "%s", name != nullptr ? name : "");
}

// The order of the calls matters: it fixes which motion value belongs to which DOF, and the order
// in which the rotations turn. False means the table is full and the DOF was not taken.
bool VQmtAsfNode::AddDof(int kind)
{
    if (mDofCount >= kMaxDofs)
        return false;
    mDof[mDofCount++] = kind;
    return true;
}

// Relies on the translation kinds being the lowest DOF codes; the same codes also serve as the
// indices 0 to 2 in AddSampleFromDOF.
bool VQmtAsfNode::HasTranslationDof() const
{
    for (int i = 0; i < mDofCount; ++i) {
        if (mDof[i] <= eTZ)
            return true;
    }
    return false;
}

bool VQmtAsfNode::HasRotationDof() const
{
    for (int i = 0; i < mDofCount; ++i) {
        if (mDof[i] >= eRZ && mDof[i] <= eRX)
            return true;
    }
    return false;
}

// Two axes settle the order, because the third is the one left over. They are taken from the end
// of the list: for rx, ry, rz the last is Z (2) and the one before is Y (1), so entry 3 × 2 + 1 =
// 7 gives code 0. Axes not found keep the defaults Z and Y, so a bone with no rotation also gets
// code 0, while rx alone uses entry 1 and gets 10.
int VQmtAsfNode::GetOrderCode() const
{
    int axes[2] = {2, 1};
    int met = 0;
    for (int i = mDofCount - 1; i >= 0 && met < 2; --i) {
        if (mDof[i] >= eRZ && mDof[i] <= eRX)
            axes[met++] = 5 - mDof[i];
    }
    return sEulerOrderBuf[3 * axes[0] + axes[1]];
}

// Has to run again after a change to mAxis or mAxisOrder, as both matrices are stored results.
// V2RM reorders its input, so it gets a copy and mAxis keeps its layout.
void VQmtAsfNode::SetupAxisMatrix()
{
    // The axis values are the angles about X, Y and Z; the order code says
    // in which order they turn.
    double angles[3] = {mAxis[0], mAxis[1], mAxis[2]};
    mAxisMatrix = VgeRMatrix();
    V2RM(mAxisMatrix, angles, mAxisOrder);
    mAxisInverse = RMTranspose(mAxisMatrix);
}

// Derives offsets and rest values for this bone and those below it. Parents come before children
// because a child reads its parent's finished mPosition.
void VQmtAsfNode::SetupPosition(bool baseT, bool baseR)
{
    std::vector<VQmtAsfNode*> pending(1, this);
    while (!pending.empty()) {
        VQmtAsfNode* node = pending.back();
        pending.pop_back();
        VQmtAsfNode* parent = node->mParent;
        // With both flags set, the rest pose goes into the rotation offset and pre-rotation that
        // SetDoFs writes, so the local rest values are zero.
        if (baseT && baseR) {
            node->mRotation[0] = node->mRotation[1] = node->mRotation[2] = 0.0;
            node->mTranslation = VQmtVector4(0.0, 0.0, 0.0, 1.0);
            for (int k = 0; k < 3; ++k)
                node->mPosition[k] = node->mLength * node->mDirection[k];
            node->mOffset = parent != nullptr ? parent->mPosition : VQmtVector4(0.0, 0.0, 0.0, 1.0);
        } else if (parent != nullptr) {
            for (int k = 0; k < 3; ++k)
                node->mPosition[k] = node->mLength * node->mDirection[k];
            // A bone starts where its parent ends: a parent of length 2 along (0, 1, 0) gives its
            // children the offset (0, 2, 0).
            node->mOffset = parent->mPosition;
            Copy3(node->mParentAxisMatrix, parent->mAxisMatrix);
            Copy3(node->mParentAxisInverse, parent->mAxisInverse);
            // The offset is turned into the parent's axes, because a node's local translation is
            // measured in them.
            if (!baseT)
                node->mTranslation = RMApply(parent->mPosition, node->mParentAxisInverse);
            if (!baseR)
                RM2V(node->mRotation, RMProduct(node->mAxisMatrix, node->mParentAxisInverse), node->GetOrderCode());
        } else {
            // A bone without a parent keeps the position it was given, and that position becomes
            // its rest translation.
            if (!baseT)
                node->mTranslation = node->mPosition;
            if (!baseR)
                VmRtoV(node->mRotation, node->mAxisMatrix.Data());
        }
        pending.insert(pending.end(), node->mChildren.rbegin(), node->mChildren.rend());
    }
}

void VQmtAsfNode::RemoveDummy(bool baseT, bool baseR)
{
    // Every node's children are freed of their dummies before the node
    // takes the children of its own dummies: the nodes in reverse of the
    // order a parent-first walk meets them, collected before anything moves.
    std::vector<VQmtAsfNode*> order;
    ParentsFirst(this, [&order](VQmtAsfNode* node) { order.push_back(node); });
    for (auto node = order.rbegin(); node != order.rend(); ++node)
        (*node)->TakeChildrenOfDummies(baseT, baseR);
}

void VQmtAsfNode::TakeChildrenOfDummies(bool baseT, bool baseR)
{
    // Going backwards keeps the lower indices valid through the erase. Adopted children are
    // appended behind i and so are not visited again; their own dummies are gone by then.
    for (int i = GetChildCount() - 1; i >= 0; --i) {
        VQmtAsfNode* dummy = mChildren[static_cast<size_t>(i)];
        if (dummy->mDofCount != 0)
            continue;
        for (int j = dummy->GetChildCount() - 1; j >= 0; --j) {
            VQmtAsfNode* child = dummy->mChildren[static_cast<size_t>(j)];
            // The dummy's parent is this bone, so its stored parent axes are the right ones for a
            // child that moves up.
            Copy3(child->mParentAxisMatrix, dummy->mParentAxisMatrix);
            Copy3(child->mParentAxisInverse, dummy->mParentAxisInverse);
            // Both offsets are in the same unrotated axes, so they simply add: (0, 2, 0) and (0,
            // 3, 0) place the child at (0, 5, 0) from this bone.
            for (int k = 0; k < 3; ++k)
                child->mOffset[k] += dummy->mOffset[k];
            AddChild(child);
            if (!baseT)
                child->mTranslation = RMApply(child->mOffset, child->mParentAxisInverse);
            if (!baseR)
                RM2V(child->mRotation, RMProduct(child->mAxisMatrix, child->mParentAxisInverse), child->GetOrderCode());
        }
        // The children belong to this bone now; left in the list, they would be freed by the
        // dummy's destructor.
        dummy->mChildren.clear();
        mChildren.erase(mChildren.begin() + i);
        delete dummy;
    }
}

void VQmtAsfNode::RemoveEndSite()
{
    // Each bone drops its own end sites, parents before their children.
    ParentsFirst(this, [](VQmtAsfNode* node) { node->RemoveOwnEndSites(); });
}

// Because parents are visited first, a bone that loses its last end site here is not then taken
// for an end site itself in the same pass.
void VQmtAsfNode::RemoveOwnEndSites()
{
    for (int i = GetChildCount() - 1; i >= 0; --i) {
        VQmtAsfNode* child = mChildren[static_cast<size_t>(i)];
        // Just a leaf of exactly zero length can be an end site; without a linked scene node it is
        // dropped with no further test.
        if (!child->mChildren.empty() || child->mLength != 0.0)
            continue;
        // A leaf joint that is no end site by its name is a bone of its
        // own: its name and rotation are kept, animated or not.
        if (child->mLinkedNode != nullptr &&
            (IsAnimated(child->mLinkedNode->LclTranslation) || IsAnimated(child->mLinkedNode->LclRotation) ||
             !VMotionSkeletonRoot::HasEndSiteName(child->mLinkedNode)))
            continue;
        mChildren.erase(mChildren.begin() + i);
        delete child;
    }
}

// Counts bones along the longest path, this one included, so a bone without children gives 1.
int VQmtAsfNode::GetDepth() const
{
    int deepest = 0;
    std::vector<std::pair<const VQmtAsfNode*, int>> pending(1, std::make_pair(this, 1));
    while (!pending.empty()) {
        const auto entry = pending.back();
        pending.pop_back();
        deepest = std::max(deepest, entry.second);
        for (const VQmtAsfNode* child : entry.first->mChildren)
            pending.emplace_back(child, entry.second + 1);
    }
    return deepest;
}

// Binds the subtree to the store and starts each bone with an empty block. The column layout is
// fixed here from the DOFs, so they must be complete before the call, and the store must outlive
// the binding.
void VQmtAsfNode::CreateDataFromDOF(VQmtAsfScene* store)
{
    mSampleTranslation = HasTranslationDof();
    mSampleRotation = HasRotationDof();
    mSampleStore = store;
    mSampleAt = mSampleCapacity = mSampleCount = 0;
    for (VQmtAsfNode* child : mChildren)
        child->CreateDataFromDOF(store);
}

// Lets go of the store without freeing anything in it; with the pointer null, later samples are
// computed but not kept.
void VQmtAsfNode::DropSamples()
{
    mSampleStore = nullptr;
    mSampleAt = mSampleCapacity = mSampleCount = 0;
    for (VQmtAsfNode* child : mChildren)
        child->DropSamples();
}

// One column for the time and three for each kind of motion, so 0, 4 or 7. Even a single DOF needs
// three, because the axis matrices can spread it over X, Y and Z.
int VQmtAsfNode::GetSampleColumns() const
{
    if (!mSampleTranslation && !mSampleRotation)
        return 0;
    return 1 + (mSampleTranslation ? 3 : 0) + (mSampleRotation ? 3 : 0);
}

// Columns lie one after another, each mSampleCapacity slots long: with the block at 100 and room
// for 8 rows, column 2 starts at 116. The pointer is good until a bone reserves rows, since that
// can move the shared store.
VSampleSlot* VQmtAsfNode::SampleColumn(int column) const
{
    return mSampleStore->mSamples.data() + mSampleAt + static_cast<size_t>(column) * mSampleCapacity;
}

void VQmtAsfNode::ReserveSamples(size_t rows)
{
    const size_t columns = static_cast<size_t>(GetSampleColumns());
    if (mSampleStore == nullptr || columns == 0 || rows <= mSampleCapacity)
        return;
    auto& store = mSampleStore->mSamples;
    // Dividing the free room avoids computing rows × columns, which could overflow before it is
    // compared.
    if (rows > (store.max_size() - store.size()) / columns)
        throw std::bad_alloc();
    // The block moves to the end of the store, its columns copied; the
    // old one stays unused until the store is given back.
    const size_t at = store.size();
    // Pointers are taken after this resize because it may move the store. If it throws, the bone
    // still has its old block, as mSampleAt and mSampleCapacity change last.
    store.resize(at + rows * columns);
    for (size_t column = 0; column < columns; ++column) {
        const VSampleSlot* from = store.data() + mSampleAt + column * mSampleCapacity;
        std::copy(from, from + mSampleCount, store.data() + at + column * rows);
    }
    mSampleAt = at;
    mSampleCapacity = rows;
}

// Turns one frame's DOF values into the node's local translation and rotation and appends them as
// a row. The values must follow the order of the AddDof calls, one for each DOF.
void VQmtAsfNode::AddSampleFromDOF(const double* values, VTime time, double translationScale, double rotationScale,
                                   bool baseT, bool baseR)
{
    VQmtVector4 t(0.0, 0.0, 0.0, 1.0);
    double raw[3] = {0.0, 0.0, 0.0};
    VgeRMatrix q;
    for (int i = 0; i < mDofCount; ++i) {
        const int kind = mDof[i];
        if (kind >= eTX && kind <= eTZ) {
            // Values are added up, so a channel listed twice contributes both of them.
            t[kind] += translationScale * values[i];
        } else if (kind >= eRZ && kind <= eRX) {
            const double angle = rotationScale * values[i];
            // The rotation kinds run Z, Y, X from 3 to 5, so 5 - kind gives the axis index: 3
            // becomes 2, which is Z.
            const int axis = 5 - kind;
            raw[axis] += angle;
            double single[3] = {0.0, 0.0, 0.0};
            single[axis] = angle;
            VgeRMatrix turn;
            V2RM(turn, single, 0);
            // Multiplying on the right makes the DOFs turn in their listed order, the first one
            // first.
            q = RMProduct(q, turn);
        }
    }
    VQmtVector4 translation;
    // With baseT the offset is left out, because SetDoFs puts it in the node's rotation offset and
    // it would count twice. Otherwise it is added before the turn into the parent's axes.
    if (baseT) {
        translation = RMApply(t, mAxisMatrix);
        if (mParent != nullptr)
            translation = RMApply(translation, mParent->mAxisInverse);
    } else {
        translation = RMApply(t, mAxisMatrix);
        for (int k = 0; k < 3; ++k)
            translation[k] += mOffset[k];
        translation = RMApply(translation, mParentAxisInverse);
    }
    double rotation[3] = {raw[0], raw[1], raw[2]};
    // With baseR the DOF angles are keyed as they are, since the pre-rotation carries the bone's
    // axes. Otherwise the axes are multiplied in and the angles are taken from the combined
    // matrix.
    if (!baseR)
        RM2V(rotation, RMProduct(RMProduct(q, mAxisMatrix), mParentAxisInverse), GetOrderCode());
    if ((!mSampleTranslation && !mSampleRotation) || mSampleStore == nullptr)
        return;
    // Room doubles when it runs out, from 4 to 8 to 16 rows, so that blocks are seldom copied.
    // This must come before the row pointer is taken, because the block moves.
    if (mSampleCount == mSampleCapacity)
        ReserveSamples(std::max(kFirstSampleRows, 2 * mSampleCapacity));
    VSampleSlot* row = SampleColumn(0) + mSampleCount;
    row[0].mTicks = time.Get();
    size_t column = 1;
    // The row's slots are one capacity apart, so stepping by mSampleCapacity stays on the same row
    // in the next column.
    for (int k = 0; k < 3 && mSampleTranslation; ++k)
        row[column++ * mSampleCapacity].mValue = translation[k];
    for (int k = 0; k < 3 && mSampleRotation; ++k)
        row[column++ * mSampleCapacity].mValue = rotation[k];
    ++mSampleCount;
}

// Must run after the last sample and before the curves are keyed. Rows already in order are left
// untouched, and equal times count as in order.
void VQmtAsfNode::StopSamplingData()
{
    std::vector<VQmtAsfNode*> pending(1, this);
    while (!pending.empty()) {
        VQmtAsfNode* node = pending.back();
        pending.pop_back();
        pending.insert(pending.end(), node->mChildren.begin(), node->mChildren.end());
        if (node->mSampleCount < 2)
            continue;
        const VSampleSlot* times = node->SampleColumn(0);
        const size_t count = node->mSampleCount;
        auto earlier = [times](size_t a, size_t b) { return times[a].mTicks < times[b].mTicks; };
        size_t i = 1;
        while (i < count && !earlier(i, i - 1))
            ++i;
        if (i == count)
            continue;
        // Frames may come out of order: the samples go into time order, so
        // that every curve receives its keys in order.
        std::vector<size_t> order(count);
        std::iota(order.begin(), order.end(), size_t(0));
        // A stable sort keeps samples of equal time in the order they were added. Times 30, 10, 20
        // give the order 1, 2, 0, which is then applied to each column, the times included.
        std::stable_sort(order.begin(), order.end(), earlier);
        std::vector<VSampleSlot> copy(count);
        for (int column = 0; column < node->GetSampleColumns(); ++column) {
            VSampleSlot* values = node->SampleColumn(column);
            std::copy(values, values + count, copy.begin());
            for (size_t j = 0; j < count; ++j)
                values[j] = copy[order[j]];
        }
    }
}

// Remembers the scene node this bone stands for, which RemoveOwnEndSites later consults. Null
// clears the link but leaves the stored pivot values as they were.
void VQmtAsfNode::GetVFCurvePointers(VQmtNode* node)
{
    mLinkedNode = node;
    if (node == nullptr)
        return;
    mRotationOffset = node->GetRotationOffset(VQmtNode::eSourcePivotSet);
    mPreRotation = node->GetPreRotation(VQmtNode::eSourcePivotSet);
    mPostRotation = node->GetPostRotation(VQmtNode::eSourcePivotSet);
}

void VQmtAsfNode::KeyProperty(VQmtNode* node, bool rotation, const char* takeName, VFCurve* curves[3])
{
    VQmtTypedProperty<qmtVectorTemplate3<double>>& property = rotation ? node->LclRotation : node->LclTranslation;
    // A triple without samples gives no curves: the node keeps its base
    // value. One sample (a pose file) is a key of its own.
    if (mSampleCount < 1)
        return;
    if (property.GetVFCurveNode(true, takeName) == nullptr)
        return;
    VFCurve* made[3] = {property.GetVFCurve("X", takeName), property.GetVFCurve("Y", takeName),
                        property.GetVFCurve("Z", takeName)};
    // Rotation follows translation in the block, so it starts at column 4 when both are sampled
    // and at column 1 otherwise.
    const int first = rotation && mSampleTranslation ? 4 : 1;
    for (int k = 0; k < 3; ++k)
        KeyCurve(made[k], SampleColumn(0), SampleColumn(first + k), mSampleCount);
    // The caller gets a full triple or none, so the filter does not see a rotation or translation
    // with an axis missing.
    if (made[0] == nullptr || made[1] == nullptr || made[2] == nullptr)
        return;
    for (int k = 0; k < 3; ++k)
        curves[k] = made[k];
}

// Gives the turn of the DOFs alone. Without baseR the sampled angles hold DOFs × axes × parent
// inverse, and multiplying by the two transposes in reverse order cancels the last two.
void VQmtAsfNode::DofRotation(const double rotation[3], bool baseR, double matrix[3][3]) const
{
    double angles[3] = {rotation[0], rotation[1], rotation[2]};
    VgeRMatrix m;
    V2RM(m, angles, GetOrderCode());
    // Without the base in the pre-rotation the node turns by the DOFs, then
    // by the bone's axes in its parent's.
    if (!baseR)
        m = RMProduct(RMProduct(m, RMTranspose(mParentAxisInverse)), RMTranspose(mAxisMatrix));
    // Row vectors to column vectors.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            matrix[i][j] = m[j][i];
}

// Tells whether the given local values still reproduce the DOF values of a stored row within the
// tolerance. The comparison is made per DOF, not on the node's channels, because one DOF may be
// spread over three of them.
bool VQmtAsfNode::MatchesSample(size_t row, const double translation[3], const double rotation[3],
                                double tolerance, bool baseT, bool baseR) const
{
    int column = 1;
    if (mSampleTranslation) {
        // The node's translation is the DOFs' through the bone's axes and
        // its parent's, offset added alike: the difference goes back so.
        VQmtVector4 difference(0.0, 0.0, 0.0, 0.0);
        for (int k = 0; k < 3; ++k)
            difference[k] = translation[k] - SampleColumn(column++)[row].mValue;
        const VgeRMatrix& parent = baseT ? (mParent != nullptr ? mParent->mAxisInverse : VgeRMatrix())
                                         : mParentAxisInverse;
        difference = RMApply(RMApply(difference, RMTranspose(parent)), RMTranspose(mAxisMatrix));
        // Within the tolerance in the file's unit and in the scene's.
        const double scale = mSampleStore->mLengthUnit > 0.0 ? 2.54 / mSampleStore->mLengthUnit : 1.0;
        const double limit = tolerance * std::min(1.0, scale);
        bool seen[3] = {false, false, false};
        for (int i = 0; i < mDofCount; ++i) {
            const int kind = mDof[i];
            if (kind < eTX || kind > eTZ)
                continue;
            // A channel given twice has no value of its own to compare.
            if (seen[kind] || !(std::fabs(difference[kind]) <= limit))
                return false;
            seen[kind] = true;
        }
    }
    if (!mSampleRotation)
        return true;
    // The DOFs turn first to last, on column vectors the last outermost.
    int axes[kMaxDofs];
    int count = 0;
    for (int i = mDofCount - 1; i >= 0; --i) {
        if (mDof[i] >= eRZ && mDof[i] <= eRX)
            axes[count++] = 5 - mDof[i];
    }
    int order[3];
    // Without a full order of three axes the angles cannot be compared, so the row counts as not
    // matched.
    if (!VMotionCurveFilter::FullOrder(axes, count, order))
        return false;
    double sample[3];
    for (int k = 0; k < 3; ++k)
        sample[k] = SampleColumn(column++)[row].mValue;
    // Angles compare in degrees: a file in radians is held closer still.
    double matrix[3][3];
    // Both triples go through the same matrix form, since different angles can describe one turn
    // and a plain subtraction would call them different.
    DofRotation(sample, baseR, matrix);
    double expected[3];
    VMotionCurveFilter::MatrixAngles(matrix, order, expected);
    DofRotation(rotation, baseR, matrix);
    return VMotionCurveFilter::AnglesMatch(matrix, order, expected, 3, tolerance);
}

// Sets the rest values, keys the samples into the named take and lets the filter work on the
// curves. The samples must already be in time order, and keying uses them up: a second call would
// set just the rest values.
void VQmtAsfNode::SetVFCurvePointers(VQmtNode* node, const char* takeName, bool baseT, bool baseR)
{
    node->LclTranslation.Set(qmtVectorTemplate3<double>(mTranslation[0], mTranslation[1], mTranslation[2]));
    node->LclRotation.Set(qmtVectorTemplate3<double>(mRotation[0], mRotation[1], mRotation[2]));
    // Without a take name the node gets its rest pose alone, and the samples stay in the store.
    if (takeName == nullptr || takeName[0] == '\0')
        return;
    VFCurve* curves[6] = {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    if (mSampleTranslation)
        KeyProperty(node, false, takeName, curves);
    if (mSampleRotation)
        KeyProperty(node, true, takeName, curves + 3);
    // A single key leaves the filter nothing to compare. The count also guards SampleColumn, which
    // needs a bound store.
    if (mSampleCount >= 2) {
        const VSampleSlot* slots = SampleColumn(0);
        std::vector<VTime> times(mSampleCount);
        for (size_t j = 0; j < mSampleCount; ++j)
            times[j] = VTime(slots[j].mTicks);
        const int columns = GetSampleColumns();
        // The first callback judges candidate values against a stored frame, the second whether
        // two frames hold the same samples.
        VMotionCurveFilter::Apply(
            curves, times.data(), static_cast<int>(mSampleCount),
            [this, baseT, baseR](int frame, const double translation[3], const double rotation[3], double tolerance) {
                return MatchesSample(static_cast<size_t>(frame), translation, rotation, tolerance, baseT, baseR);
            },
            [this, columns](int frame, int other) {
                for (int column = 1; column < columns; ++column) {
                    const VSampleSlot* values = SampleColumn(column);
                    // Compares bits instead of numbers: 0.0 and -0.0 differ, while a value that is
                    // not a number equals its own copy. Column 0 is skipped because the times
                    // always belong to different rows.
                    if (std::memcmp(&values[frame].mValue, &values[other].mValue, sizeof(double)) != 0)
                        return false;
                }
                return true;
            });
    }
    // The samples now live in the node's curves.
    mSampleCount = 0;
}

void VQmtAsfNode::SetDoFs(VQmtNode* node, bool baseT, bool baseR)
{
    VgeRMatrix n;
    // The bone's offset and axes are expressed in its parent's axes. A bone without a parent has
    // none to remove, and with baseT its own position serves as the offset.
    if (mParent != nullptr)
        n = RMTranspose(mParent->mAxisMatrix);
    else if (baseT)
        mOffset = mPosition;
    VQmtVector4 offset = RMApply(mOffset, n);
    offset[3] = 0.0;
    double angles[3];
    VmRtoV(angles, RMProduct(mAxisMatrix, n).Data());
    node->SetRotationActive(true);
    // The order codes are even numbers from 0 to 10, so halving gives the enumeration's values 0
    // to 5.
    node->SetRotationOrder(VQmtNode::eSourcePivotSet, static_cast<ERotationOrder>(GetOrderCode() / 2));
    if (baseT)
        node->SetRotationOffset(VQmtNode::eSourcePivotSet, offset);
    if (baseR)
        node->SetPreRotation(VQmtNode::eSourcePivotSet, VQmtVector4(angles[0], angles[1], angles[2], 0.0));
}

void VQmtAsfNode::SetLimits(VQmtNode* node, bool translationLimits, bool rotationLimits)
{
    VQmtNodeLimits* limits = node->GetLimits();
    if (limits == nullptr)
        return;
    auto apply = [this](VQmtLimits& limit, const int kinds[3]) {
        bool minActive[3];
        bool maxActive[3];
        VQmtVector4 minimum(0.0, 0.0, 0.0, 0.0);
        VQmtVector4 maximum(0.0, 0.0, 0.0, 0.0);
        // The two sides are independent: a bone may have a minimum and no maximum, and the
        // inactive side is written as 0.
        for (int k = 0; k < 3; ++k) {
            minActive[k] = mLimitActive[kinds[k]][0];
            maxActive[k] = mLimitActive[kinds[k]][1];
            minimum[k] = minActive[k] ? mLimits[kinds[k]][0] : 0.0;
            maximum[k] = maxActive[k] ? mLimits[kinds[k]][1] : 0.0;
        }
        limit.SetLimitMinActive(minActive[0], minActive[1], minActive[2]);
        limit.SetLimitMaxActive(maxActive[0], maxActive[1], maxActive[2]);
        limit.SetLimitMin(minimum);
        limit.SetLimitMax(maximum);
    };
    auto any = [this](const int kinds[3]) {
        for (int k = 0; k < 3; ++k) {
            if (mLimitActive[kinds[k]][0] || mLimitActive[kinds[k]][1])
                return true;
        }
        return false;
    };
    // Listed as X, Y, Z to fit the vector components, since the rotation kinds themselves run Z,
    // Y, X.
    static const int kTranslation[3] = {eTX, eTY, eTZ};
    static const int kRotation[3] = {eRX, eRY, eRZ};
    // A bone with no active limit of this kind leaves the node's limit settings as they are.
    if (translationLimits && any(kTranslation)) {
        limits->SetTranslationLimitActive(true);
        apply(limits->mTranslationLimits, kTranslation);
    }
    if (rotationLimits && any(kRotation)) {
        limits->SetRotationLimitActive(true);
        apply(limits->mRotationLimits, kRotation);
    }
}

// Returns the node of this bone with those below attached, or null if its own node could not be
// made. The caller has to give the result a parent.
VQmtNode* VQmtAsfNode::ASFToQMT(VQmtSdkManager* manager, const char* takeName, bool limits, bool baseT, bool baseR)
{
    // Parents first, each node set up before its parent adopts it; a bone
    // whose node cannot be made is left out with the bones below it.
    VQmtNode* root = nullptr;
    std::vector<VQmtNode*> made;
    try {
        VTreeWalk::DepthFirst(
            this, [](VQmtAsfNode* bone) { return bone->GetChildCount(); },
            [](VQmtAsfNode* bone, int i) { return bone->GetChild(i); },
            [&](VQmtAsfNode* bone) {
                // The place first: a node made is never left unheld.
                made.push_back(nullptr);
                VQmtNode* node = bone->CreateOwnNode(manager, takeName, limits, baseT, baseR);
                made.back() = node;
                if (node == nullptr)
                    return false;
                if (made.size() == 1)
                    root = node;
                else
                    AdoptSubtree(made[made.size() - 2], node);
                return true;
            },
            [&](VQmtAsfNode*) { made.pop_back(); });
    } catch (...) {
        // Nodes already adopted hang below the root and go with it; one that failed to attach was
        // destroyed by AdoptSubtree.
        if (root != nullptr)
            root->Destroy(true, false);
        throw;
    }
    return root;
}

VQmtNode* VQmtAsfNode::CreateOwnNode(VQmtSdkManager* manager, const char* takeName, bool limits, bool baseT,
                                     bool baseR)
{
    VQmtNode* node = CreateLimbNode(manager, mName);
    if (node == nullptr)
        return nullptr;
    try {
        SetVFCurvePointers(node, takeName, baseT, baseR);
        SetDoFs(node, baseT, baseR);
        // The base flags also choose which limits are written: rotation limits bound the DOF
        // angles, and the node's local rotation holds those angles only with baseR.
        if (limits)
            SetLimits(node, baseT, baseR);
        // A last bone has no child to show where it ends, so its length would be lost. A leaf
        // "hand" of length 3 gets a node "hand_End" at its tip.
        if (mChildren.empty() && mLength > 0.0) {
            VString name = VString(mName) + "_End";
            VQmtNode* end = CreateLimbNode(manager, name.Buffer());
            // Adopted before it is set up, so that the handler below can remove it together with
            // the bone's node if a later call throws; null is accepted.
            AdoptSubtree(node, end);
            if (end != nullptr) {
                // The tip is turned into the bone's own axes, because the end node is placed
                // relative to this bone.
                VQmtVector4 v = RMApply(mPosition, mAxisInverse);
                v[3] = 1.0;
                if (baseT)
                    end->SetRotationOffset(VQmtNode::eSourcePivotSet, v);
                else
                    end->SetDefaultT(v);
            }
        }
    } catch (...) {
        node->Destroy(true, false);
        throw;
    }
    return node;
}

// Takes over the subtree: it ends up below the parent or, if attaching throws, is destroyed. A
// null subtree is ignored.
void VQmtAsfNode::AdoptSubtree(VQmtNode* parent, VQmtNode* subtree)
{
    if (subtree == nullptr)
        return;
    try {
        parent->AddChild(subtree);
    } catch (...) {
        // If the parent already holds the subtree when the exception comes, it is left alone and
        // goes when the parent's side is cleaned up.
        if (subtree->GetParent() != parent)
            subtree->Destroy(true, false);
        throw;
    }
}

// Walks the bones and the scene tree together, matching by name. A matched node gets new rest
// values and curves, but keeps its own rotation order, pivots and limits, since SetDoFs and
// SetLimits are not called for it.
void VQmtAsfNode::MergeASFToQMT(VQmtSdkManager* manager, VQmtNode* node, const char* takeName, bool limits,
                                bool baseT, bool baseR)
{
    // Each bone with the node it is looked for under, parents first in
    // bone order; kept on the heap, as deep as the skeleton is.
    std::vector<std::pair<VQmtAsfNode*, VQmtNode*>> pending(1, std::make_pair(this, node));
    while (!pending.empty()) {
        VQmtAsfNode* const bone = pending.back().first;
        VQmtNode* const parent = pending.back().second;
        pending.pop_back();
        VQmtNode* child = parent->FindChild(bone->mName, false);
        // A node of the same name without a skeleton does not count as a match. The bone is then
        // built anew with its whole branch, so the bones below it are not looked for.
        if (child == nullptr || child->GetSkeleton() == nullptr) {
            AdoptSubtree(parent, bone->ASFToQMT(manager, takeName, limits, baseT, baseR));
            continue;
        }
        bone->SetVFCurvePointers(child, takeName, baseT, baseR);
        // Children are looked up under the matched node, not under the node the merge started
        // from.
        for (auto below = bone->mChildren.rbegin(); below != bone->mChildren.rend(); ++below)
            pending.emplace_back(*below, child);
    }
}
