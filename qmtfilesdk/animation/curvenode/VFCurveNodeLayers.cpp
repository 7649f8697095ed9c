/*
 * Keeps the animation layers of a curve node as a singly linked chain through mLayer, sorted by
 * rising mLayerID, and copies nodes with their curves, channels and layers. Lookups stop early on
 * that order, so whatever links a node in has to keep it: CreateLayerAt finds the place and
 * LayerCreate builds a neutral layer there. Copying pairs nodes by layer id: SingleLayerCopyFrom
 * handles one node and its channels, LayerCopyFromRecursive the rest of the chain, and each calls
 * the other. The last part attaches time warps and maps them to numbers through one shared table.
 */
#include "animation/curvenode/VFCurveNode.h"

#include "legacy/datatypes/VDataTypes.h"
#include "animation/fcurve/VFCurve.h"
#include "base/containers/VSet.h"

#include <vector>

namespace {
// Keys are time warp numbers and values are VFCurveNode pointers cast to the value type. Nothing
// here deletes the set or takes references on its nodes, so whoever installs it must keep it alive
// while it is in use.
VSet* sTimeWarpSet = nullptr;
}

// ---- Layer chain --------------------------------------------------------------------------

VFCurveNode* VFCurveNode::LayerGet(int id)
{
    for (VFCurveNode* node = this; node != nullptr; node = node->mLayer) {
        if (node->mLayerID == id)
            return node;
        // Ids rise along the chain, so a larger one proves that id is absent: in 0, 1, 4 a search
        // for 2 stops at 4.
        if (node->mLayerID > id)
            return nullptr;
    }
    return nullptr;
}

VFCurveNode* VFCurveNode::GetLayerNode(int id)
{
    return LayerGet(IsMultiLayer() ? id : 0);
}

int VFCurveNode::GetCorrectLayerID(int id) const
{
    return IsMultiLayer() ? id : 0;
}

// Searches forward from this node, so an id below its own mLayerID yields null even with create
// set. A node without the multi-layer flag treats each id as 0.
VFCurveNode* VFCurveNode::GetCorrectLayer(int id, bool create)
{
    const int e = GetCorrectLayerID(id);
    if (e == mLayerID)
        return this;
    if (mLayerID < e && mLayer != nullptr) {
        if (VFCurveNode* found = mLayer->LayerGet(e))
            return found;
    }
    if (!create)
        return nullptr;
    CreateLayerAt(id);
    if (id == mLayerID)
        return this;
    if (mLayerID < id && mLayer != nullptr)
        return mLayer->LayerGet(id);
    return nullptr;
}

// Finds the node after which layer id belongs, whether or not that layer exists: in 0, 1, 4 both 3
// and 4 give layer 1. Layer 0 has no predecessor and gives null.
VFCurveNode* VFCurveNode::GetPreviousLayer(int id)
{
    if (id == 0)
        return nullptr;
    VFCurveNode* node = this;
    while (node->mLayer != nullptr && node->mLayer->mLayerID < id)
        node = node->mLayer;
    return node;
}

// With destroyOld false the old chain is just unlinked, and releasing it falls to the caller. The
// event goes to mObjectLayer, which must not be null.
void VFCurveNode::LayerSet(VFCurveNode* layer, bool destroyOld)
{
    if (layer == mLayer)
        return;
    if (destroyOld && mLayer != nullptr)
        mLayer->Destroy();
    mLayer = layer;
    mObjectLayer->CallbackAddEvent(kVFCURVENODEEVENT_LAYER);
}

// A quaternion node reports 4 whatever its channel count, and a type outside the known range
// reports 0. The buffer given to GetZeroValues needs room for this many doubles.
int VFCurveNode::GetZeroValueCount() const
{
    if (mLayerType == VFCL_QUAT)
        return 4;
    if (mLayerType < 0 || mLayerType > VFCL_QUAT)
        return 0;
    return GetChannelCount();
}

void VFCurveNode::GetZeroValues(double* values) const
{
    if (values == nullptr)
        return;
    // Neutral values leave the result unchanged: 0 for added values, 1 for factors and (0, 0, 0,
    // 1), the identity rotation, for a quaternion.
    if (mLayerType == VFCL_QUAT) {
        values[0] = values[1] = values[2] = 0.0;
        values[3] = 1.0;
        return;
    }
    const int count = GetZeroValueCount();
    const double neutral = mLayerType == VFCL_MULT ? 1.0 : 0.0;
    for (int i = 0; i < count; ++i)
        values[i] = neutral;
}

// Clones this node as the next layer and sets its curves to neutral values, with the colours of
// the matching curves here. The old chain is not linked behind the new layer: it is destroyed, or
// with destroyOld false the caller must have saved it and reattach it. A node that is not
// multi-layer returns null and stays unchanged.
VFCurveNode* VFCurveNode::LayerCreate(int id, bool destroyOld)
{
    if (!IsMultiLayer())
        return nullptr;
    VFCurveNode* layer = CloneTemplate(false, false, true, id);
    if (layer != mLayer) {
        if (destroyOld && mLayer != nullptr)
            mLayer->Destroy();
        mLayer = layer;
        mObjectLayer->CallbackAddEvent(kVFCURVENODEEVENT_LAYER);
    }

    // At least four entries, because neutral[0] is read for the node's own curve even when the
    // count is 0.
    std::vector<double> neutral(static_cast<size_t>(GetZeroValueCount() > 4 ? GetZeroValueCount() : 4), 0.0);
    GetZeroValues(neutral.data());
    if (mFCurve != nullptr && layer->mFCurve != nullptr) {
        layer->mFCurve->SetValue(static_cast<float>(neutral[0]));
        layer->mFCurve->SetColor(mFCurve->GetColor());
    }
    for (int i = 0; i < layer->GetCount(); ++i) {
        VFCurveNode* source = Get(i);
        VFCurveNode* target = layer->Get(i);
        if (source != nullptr && source->mFCurve != nullptr && target->mFCurve != nullptr) {
            target->mFCurve->SetValue(static_cast<float>(i < static_cast<int>(neutral.size()) ? neutral[i] : 0.0));
            target->mFCurve->SetColor(source->mFCurve->GetColor());
        }
    }
    return layer;
}

void VFCurveNode::CreateLayerAt(int id)
{
    if (!IsMultiLayer() || id == mLayerID)
        return;
    if (mLayer == nullptr) {
        if (id == 0)
            return;
        LayerCreate(id, true);
    } else {
        VFCurveNode* node = this;
        if (mLayerID < id)
            while (node->mLayer != nullptr && node->mLayer->mLayerID < id)
                node = node->mLayer;
        if (node->mLayer == nullptr)
            node->LayerCreate(id, true);
        else if (node->mLayer->mLayerID != id) {
            // The tail is saved first because LayerCreate overwrites mLayer. Inserting 2 into 0,
            // 1, 4 stops at 1, saves 4 and ends as 0, 1, 2, 4.
            VFCurveNode* following = node->mLayer;
            VFCurveNode* created = node->LayerCreate(id, false);
            if (created != nullptr)
                created->mLayer = following;
            else
                node->mLayer = following;
        }
    }
    mObjectLayer->CallbackAddEvent(kVFCURVENODEEVENT_LAYER);
}

// A layer that already has this id is overwritten from source. With a null source the call just
// makes sure the layer exists.
VFCurveNode* VFCurveNode::InsertOrCopyLayer(int id, VFCurveNode* source)
{
    VFCurveNode* layer = LayerGet(id);
    if (layer == nullptr) {
        CreateLayerAt(id);
        layer = LayerGet(id);
    }
    if (layer != nullptr && source != nullptr)
        layer->SingleLayerCopyFrom(source, false);
    return layer;
}

// Null means id 0, no such layer after this node, or a layer that was destroyed. With destroy
// false the caller receives the unlinked layer and becomes responsible for it.
VFCurveNode* VFCurveNode::RemoveLayer(int id, bool destroy)
{
    if (id == 0)
        return nullptr;
    VFCurveNode* previous = this;
    while (previous->mLayer != nullptr && previous->mLayer->mLayerID != id)
        previous = previous->mLayer;
    VFCurveNode* layer = previous->mLayer;
    if (layer == nullptr)
        return nullptr;
    previous->mLayer = layer->mLayer;
    // Cut before Destroy or return, so the remaining chain is no longer reachable through the
    // removed layer.
    layer->mLayer = nullptr;
    layer->mObjectLayer = this;
    if (destroy) {
        layer->Destroy();
        return nullptr;
    }
    return layer;
}

// Recurses into the channels but not along mLayer, so later layers keep their own flag.
void VFCurveNode::SetMultiLayer(bool multiLayer)
{
    if (multiLayer)
        mFlags |= kVFCURVENODE_MULTILAYER;
    else
        mFlags &= ~kVFCURVENODE_MULTILAYER;
    for (int i = 0; i < GetCount(); ++i)
        Get(i)->SetMultiLayer(multiLayer);
}

// A type change can also change the channels: three channels turned to quaternion gain a W with
// its own curve, and a four-channel quaternion turned to Euler XYZ loses index 3. Values already
// on the curves are not converted.
int VFCurveNode::SetLayerType(int type, VFCurveNode* objectLayerForW)
{
    if (type == mLayerType)
        return type;
    if (type == VFCL_QUAT && GetCount() == 3) {
        VFCurveNode* w = VFCurveNodeCreate("W", VDataTypeNumber::DataType, 0, mLayerID);
        Add(w);
        w->mFCurve = VFCurveCreate();
        w->CallbackAddEvent(kVFCURVENODEEVENT_FCURVE);
        if (objectLayerForW != nullptr)
            w->mObjectLayer = objectLayerForW;
    } else if (type == VFCL_EULER_XYZ && GetCount() == 4 && mLayerType == VFCL_QUAT)
        Delete(3);
    mLayerType = type;
    return type;
}

void VFCurveNode::SetRotationOrder(int order)
{
    for (VFCurveNode* node = this; node != nullptr; node = node->mLayer)
        node->mRotationOrder = order;
}

void VFCurveNode::SetUseQuaternion(bool use)
{
    mUseQuaternion = use;
    if (mLayer != nullptr)
        mLayer->SetUseQuaternion(use);
    mObjectLayer->CandidateClear(0, true);
    mObjectLayer->CallbackAddEvent(kVFCURVENODEEVENT_LAYER);
}

// ---- Copying ------------------------------------------------------------------------------

void VFCurveNode::SingleLayerCopyFrom(VFCurveNode* source, bool steal)
{
    CopyCandidateFrom(source);
    if (source->mFCurve != nullptr) {
        // Stealing moves the pointer and clears it in source, so the curve has one holder, and
        // both nodes report the change.
        if (steal) {
            if (mFCurve != nullptr)
                mFCurve->Destroy();
            mFCurve = source->mFCurve;
            CallbackAddEvent(kVFCURVENODEEVENT_FCURVE);
            source->mFCurve = nullptr;
            source->CallbackAddEvent(kVFCURVENODEEVENT_FCURVE);
        } else if (mFCurve != nullptr)
            mFCurve->CopyFrom(*source->mFCurve, true);
        else {
            mFCurve = source->mFCurve->Copy(VTime(kVFCURVE_OPEN_START), VTime(kVFCURVE_OPEN_STOP));
            CallbackAddEvent(kVFCURVENODEEVENT_FCURVE);
        }
    }
    // Has to precede the channel loop: a quaternion source can add W here, and without it the
    // fourth channel would not be visited.
    SetLayerType(source->mLayerType, nullptr);
    for (int i = 0; i < GetCount(); ++i) {
        VFCurveNode* sourceChild = source->Get(i);
        if (sourceChild == nullptr)
            continue;
        Get(i)->SingleLayerCopyFrom(sourceChild, steal);
        Get(i)->LayerCopyFromRecursive(sourceChild, steal);
    }
}

// Makes the layers after this node match those after source, walking both sorted chains in step.
// With source 0, 2, 5 and target 0, 1, 5, layer 1 is destroyed, 2 is created before 5, and 5 is
// kept and overwritten. Target layers beyond the end of source are destroyed.
void VFCurveNode::LayerCopyFromRecursive(VFCurveNode* source, bool steal)
{
    VFCurveNode* t = this;
    VFCurveNode* s = source;
    for (;;) {
        VFCurveNode* sNext = s->mLayer;
        VFCurveNode* tNext = t->mLayer;
        if (sNext == nullptr) {
            if (tNext != nullptr) {
                t->mLayer = nullptr;
                tNext->Destroy();
                t->mObjectLayer->CallbackAddEvent(kVFCURVENODEEVENT_LAYER);
            }
            return;
        }
        if (tNext == nullptr)
            tNext = t->LayerCreate(sNext->mLayerID, true);
        while (tNext != nullptr && tNext->mLayerID != sNext->mLayerID) {
            if (sNext->mLayerID < tNext->mLayerID) {
                VFCurveNode* following = tNext;
                tNext = t->LayerCreate(sNext->mLayerID, false);
                if (tNext == nullptr) {
                    t->mLayer = following;
                    break;
                }
                tNext->mLayer = following;
                tNext->mObjectLayer->CallbackAddEvent(kVFCURVENODEEVENT_LAYER);
            } else {
                t->mLayer = tNext->mLayer;
                tNext->mLayer = nullptr;
                tNext->Destroy();
                t->mObjectLayer->CallbackAddEvent(kVFCURVENODEEVENT_LAYER);
                tNext = t->mLayer;
                if (tNext == nullptr)
                    tNext = t->LayerCreate(sNext->mLayerID, true);
            }
        }
        if (tNext == nullptr)
            return;
        tNext->SingleLayerCopyFrom(sNext, steal);
        t = tNext;
        s = sNext;
    }
}

void VFCurveNode::CopyFrom(VFCurveNode* source, bool steal)
{
    SingleLayerCopyFrom(source, steal);
    LayerCopyFromRecursive(source, steal);
}

// The time range limits the curves of this node and its channels. Further layers of a channel go
// through LayerCopyFromRecursive, which takes no range.
VFCurveNode* VFCurveNode::SingleLayerCopy(VTime start, VTime stop)
{
    VFCurveNode* node = new VFCurveNode(GetName(), GetTimeWarpName(), GetDataType(), mLayerType, mLayerID);
    node->CopyCandidateFrom(this);
    if (mFCurve != nullptr) {
        node->mFCurve = mFCurve->Copy(start, stop);
        node->CallbackAddEvent(kVFCURVENODEEVENT_FCURVE);
    }
    for (int i = 0; i < GetCount(); ++i) {
        VFCurveNode* child = Get(i);
        VFCurveNode* copy = child->SingleLayerCopy(start, stop);
        if (child->mLayer != nullptr) {
            if (VFCurveNode* layer = copy->LayerCreate(child->mLayer->mLayerID, true))
                layer->mFlags = child->mLayer->mFlags;
            copy->LayerCopyFromRecursive(child, false);
        }
        node->Add(copy);
    }
    // Assigned directly and not through SetLayerType, which could add or delete a W channel after
    // the channels were copied.
    node->mLayerType = mLayerType;
    node->mLayerID = mLayerID;
    return node;
}

VFCurveNode* VFCurveNode::Copy(VTime start, VTime stop)
{
    VFCurveNode* copy = SingleLayerCopy(start, stop);
    if (mLayer != nullptr) {
        if (VFCurveNode* layer = copy->LayerCreate(mLayer->mLayerID, true))
            layer->mFlags = mLayer->mFlags;
        copy->LayerCopyFromRecursive(this, false);
    }
    return copy;
}

// ---- Time warps ---------------------------------------------------------------------------

void VFCurveNode::TimeWarpSet(VFCurveNode* timeWarp)
{
    VFCurveNode* old = TimeWarpGet();
    if (timeWarp == old)
        return;
    ExtraWrite().mTimeWarp = timeWarp;
    // The new reference is taken before the old one is released, in case the old warp holds the
    // last other reference to the new one.
    if (timeWarp != nullptr)
        timeWarp->ReferenceAdd();
    if (old != nullptr)
        old->ReferenceRelease();
    CallbackAddEvent(kVFCURVENODEEVENT_TIMEWARP);
}

void VFCurve_SetTWSet(VSet* set)
{
    sTimeWarpSet = set;
}

VSet* VFCurve_GetTWSet()
{
    return sTimeWarpSet;
}

// Searches by value, so the first key holding this node wins. On false, id keeps the caller's
// value.
bool VFCurve_FindNickNumberFromTW(int& id, VFCurveNode* timeWarp)
{
    if (sTimeWarpSet == nullptr || timeWarp == nullptr || sTimeWarpSet->GetCount() == 0)
        return false;
    for (int i = 0; i < sTimeWarpSet->GetCount(); ++i) {
        VSet::KeyType key = 0;
        if (sTimeWarpSet->GetFromIndex(i, &key) == reinterpret_cast<VSet::ValueType>(timeWarp)) {
            id = static_cast<int>(key);
            return true;
        }
    }
    return false;
}

VFCurveNode* VFCurve_FindTWFromNickNumber(int id)
{
    if (sTimeWarpSet == nullptr)
        return nullptr;
    for (int i = 0; i < sTimeWarpSet->GetCount(); ++i) {
        VSet::KeyType key = 0;
        const VSet::ValueType value = sTimeWarpSet->GetFromIndex(i, &key);
        // Both sides are compared as unsigned int, so a negative id still matches a key with the
        // same low bits.
        if (static_cast<unsigned int>(key) == static_cast<unsigned int>(id))
            return reinterpret_cast<VFCurveNode*>(value);
    }
    return nullptr;
}
