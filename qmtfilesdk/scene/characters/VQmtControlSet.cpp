/*
 * Keeps which scene nodes stand for a character's links and effectors, and carries that state to
 * and from a VQmtControlSetPlug. Storing a node here also records an entry on the node itself, and
 * the setters and Reset take the old entry off before a slot changes, so both sides stay in step.
 * ToPlug writes the nodes as property connections and puts what the connections do not carry, such
 * as flags, template names and aux set numbers, in the plug's extras. FromPlug resets the set and
 * rebuilds it through the setters, using an effector's extras only while the connections still
 * match them.
 */
#include "scene/characters/VQmtControlSet.h"

#include "scene/characters/VQmtCharacter.h"
#include "scene/characters/VQmtControlSetPlug.h"
#include "scene/graph/VQmtNode.h"

#include <cstring>

namespace {

// Kinds of the entries that a control set records on its nodes.
const int kControlSetLinkType = 1;
const int kEffectorLinkType = 2;
// Entries of this kind pass the zero-based aux set index as the last argument; the other two kinds
// pass 0 there.
const int kEffectorAuxLinkType = 3;

// Indexed by effector id, so the order must follow the ids. A name left out would leave a null
// pointer at the end, which the strcmp in GetEffectorNodeId cannot take.
const char* const sEffectorNodeName[VQmtControlSet::eEffectorCount] = {
    "HipsEffector",
    "LeftAnkleEffector",
    "RightAnkleEffector",
    "LeftWristEffector",
    "RightWristEffector",
    "LeftKneeEffector",
    "RightKneeEffector",
    "LeftElbowEffector",
    "RightElbowEffector",
    "ChestOriginEffector",
    "ChestEndEffector",
    "LeftFootEffector",
    "RightFootEffector",
    "LeftShoulderEffector",
    "RightShoulderEffector",
    "HeadEffector",
    "LeftHipEffector",
    "RightHipEffector",
    "LeftHandEffector",
    "RightHandEffector",
    "LeftHandThumbEffector",
    "LeftHandIndexEffector",
    "LeftHandMiddleEffector",
    "LeftHandRingEffector",
    "LeftHandPinkyEffector",
    "LeftHandExtraFingerEffector",
    "RightHandThumbEffector",
    "RightHandIndexEffector",
    "RightHandMiddleEffector",
    "RightHandRingEffector",
    "RightHandPinkyEffector",
    "RightHandExtraFingerEffector",
    "LeftFootThumbEffector",
    "LeftFootIndexEffector",
    "LeftFootMiddleEffector",
    "LeftFootRingEffector",
    "LeftFootPinkyEffector",
    "LeftFootExtraFingerEffector",
    "RightFootThumbEffector",
    "RightFootIndexEffector",
    "RightFootMiddleEffector",
    "RightFootRingEffector",
    "RightFootPinkyEffector",
    "RightFootExtraFingerEffector",
};

// Nodes are compared by address, so two effectors on different nodes with the same content are not
// the same.
bool SameEffector(const VQmtEffector& a, const VQmtEffector& b)
{
    return a.mNode == b.mNode && a.mShow == b.mShow && a.mTActive == b.mTActive && a.mRActive == b.mRActive &&
           a.mCandidateTActive == b.mCandidateTActive && a.mCandidateRActive == b.mCandidateRActive;
}

} // namespace

VQmtControlSet::VQmtControlSet()
    : mCharacter(nullptr), mType(eNone), mUseAxis(true), mLockTransform(false), mLock3DPick(false)
{
    // The setters and Reset call through any aux slot that is not null, so the raw pointers must
    // be cleared before either can run.
    for (auto& row : mEffectorsAux) {
        for (VQmtNode*& node : row) {
            node = nullptr;
        }
    }
    ApplyInitialEffectorFlags();
}

// Reset calls into every node still held, so those nodes must outlive the control set or be unset
// first.
VQmtControlSet::~VQmtControlSet()
{
    Reset();
}

// Only switches flags on and never off, so it has to run on freshly constructed or reset
// effectors. By the name table, id 0 is the hips, 1 and 2 are the ankles, and 3 and 4 are the
// wrists, which get translation but no rotation.
void VQmtControlSet::ApplyInitialEffectorFlags()
{
    mEffectors[0].mTActive = true;
    mEffectors[0].mRActive = true;
    for (int id = 1; id <= 2; ++id) {
        mEffectors[id].mTActive = true;
        mEffectors[id].mRActive = true;
        mEffectors[id].mCandidateTActive = true;
        mEffectors[id].mCandidateRActive = true;
    }
    for (int id = 3; id <= 4; ++id) {
        mEffectors[id].mTActive = true;
        mEffectors[id].mCandidateTActive = true;
    }
}

// Takes this set's entries off the nodes before forgetting them, since the stored pointer is what
// leads back to the node. mUseAxis keeps its value here; FromPlug assigns it right afterwards.
void VQmtControlSet::Reset()
{
    mType = eNone;
    mLockTransform = false;
    mLock3DPick = false;
    for (int id = 0; id < eCharacterNodeCount; ++id) {
        VQmtControlSetLink& link = mControlSetLink[id];
        if (link.mNode != nullptr) {
            link.mNode->RemoveCharacterLink(mCharacter, kControlSetLinkType, id, 0);
            link.Reset();
        }
    }
    for (int id = 0; id < eEffectorCount; ++id) {
        if (mEffectors[id].mNode != nullptr) {
            mEffectors[id].mNode->RemoveCharacterLink(mCharacter, kEffectorLinkType, id, 0);
        }
        mEffectors[id].Reset();
        for (int set = 1; set <= eEffectorAuxSetCount; ++set) {
            VQmtNode*& slot = mEffectorsAux[id][set - 1];
            if (slot != nullptr) {
                slot->RemoveCharacterLink(mCharacter, kEffectorAuxLinkType, id, set - 1);
                slot = nullptr;
            }
        }
    }
    // Must come after the loop above, which resets each effector along with its flags.
    ApplyInitialEffectorFlags();
}

// An empty link clears the slot. A link can be non-empty without a node, for instance with just a
// template name; it is then stored, but no entry is recorded on any node.
bool VQmtControlSet::SetControlSetLink(int id, const VQmtControlSetLink& link)
{
    if (id < 0 || id >= eCharacterNodeCount) {
        return false;
    }
    VQmtControlSetLink& slot = mControlSetLink[id];
    // The old node has to be released before the slot is overwritten. Setting the same node again
    // removes its entry and adds it back.
    if (slot.mNode != nullptr) {
        slot.mNode->RemoveCharacterLink(mCharacter, kControlSetLinkType, id, 0);
    }
    if (!link.IsEmpty()) {
        slot = link;
        if (slot.mNode != nullptr) {
            slot.mNode->AddCharacterLink(mCharacter, kControlSetLinkType, id, 0);
        }
    } else {
        slot.Reset();
    }
    return true;
}

// Returns false for an id out of range or an empty link and leaves the output untouched. The
// output may be null when the caller only asks whether a link exists. A true result does not
// promise a node, so callers check mNode as well.
bool VQmtControlSet::GetControlSetLink(int id, VQmtControlSetLink* link) const
{
    if (id < 0 || id >= eCharacterNodeCount || mControlSetLink[id].IsEmpty()) {
        return false;
    }
    if (link != nullptr) {
        *link = mControlSetLink[id];
    }
    return true;
}

// The node decides whether the effector is stored: with a null node the slot is reset and the
// flags passed in are dropped.
bool VQmtControlSet::SetEffector(EEffectorNodeId id, VQmtEffector effector)
{
    if (id < 0 || id >= eEffectorCount) {
        return false;
    }
    VQmtEffector& slot = mEffectors[id];
    if (slot.mNode != nullptr) {
        slot.mNode->RemoveCharacterLink(mCharacter, kEffectorLinkType, id, 0);
    }
    if (effector.mNode != nullptr) {
        slot = effector;
        slot.mNode->AddCharacterLink(mCharacter, kEffectorLinkType, id, 0);
    } else {
        slot.Reset();
    }
    return true;
}

bool VQmtControlSet::GetEffector(EEffectorNodeId id, VQmtEffector* effector) const
{
    if (id < 0 || id >= eEffectorCount || mEffectors[id].mNode == nullptr) {
        return false;
    }
    if (effector != nullptr) {
        *effector = mEffectors[id];
    }
    return true;
}

// Aux sets are numbered from 1 while the array and the node entries count from 0, so set 1 lives
// at index 0. Set 0 is refused. A null node clears the slot.
bool VQmtControlSet::SetEffectorAux(EEffectorNodeId id, VQmtNode* node, EEffectorSetId set)
{
    if (id < 0 || id >= eEffectorCount || set < 1 || set > eEffectorAuxSetCount) {
        return false;
    }
    VQmtNode*& slot = mEffectorsAux[id][set - 1];
    if (slot != nullptr) {
        slot->RemoveCharacterLink(mCharacter, kEffectorAuxLinkType, id, set - 1);
    }
    slot = node;
    if (node != nullptr) {
        node->AddCharacterLink(mCharacter, kEffectorAuxLinkType, id, set - 1);
    }
    return true;
}

// The overload that returns the pointer does the range checks, so a bad id, a bad set and an empty
// slot all give false here.
bool VQmtControlSet::GetEffectorAux(EEffectorNodeId id, VQmtNode** node, EEffectorSetId set) const
{
    VQmtNode* stored = GetEffectorAux(id, set);
    if (stored == nullptr) {
        return false;
    }
    if (node != nullptr) {
        *node = stored;
    }
    return true;
}

VQmtNode* VQmtControlSet::GetEffectorAux(EEffectorNodeId id, EEffectorSetId set) const
{
    if (id < 0 || id >= eEffectorCount || set < 1 || set > eEffectorAuxSetCount) {
        return nullptr;
    }
    return mEffectorsAux[id][set - 1];
}

const char* VQmtControlSet::GetEffectorNodeName(EEffectorNodeId id)
{
    return id >= 0 && id < eEffectorCount ? sEffectorNodeName[id] : nullptr;
}

// The match is exact and case-sensitive. An unknown or null name gives -1, which the other methods
// reject as out of range.
VQmtControlSet::EEffectorNodeId VQmtControlSet::GetEffectorNodeId(const char* name)
{
    if (name == nullptr) {
        return -1;
    }
    for (int id = 0; id < eEffectorCount; ++id) {
        if (strcmp(sEffectorNodeName[id], name) == 0) {
            return id;
        }
    }
    return -1;
}

// Compares settings, links, effectors and aux nodes, but not mCharacter, so sets of two different
// characters can be equal. Nodes are compared by address.
bool VQmtControlSet::IsEqual(const VQmtControlSet& other) const
{
    if (mType != other.mType || mUseAxis != other.mUseAxis || mLockTransform != other.mLockTransform ||
        mLock3DPick != other.mLock3DPick) {
        return false;
    }
    for (int id = 0; id < eCharacterNodeCount; ++id) {
        const VQmtControlSetLink& a = mControlSetLink[id];
        const VQmtControlSetLink& b = other.mControlSetLink[id];
        if (a.mNode != b.mNode || a.mTemplateName != b.mTemplateName) {
            return false;
        }
    }
    for (int id = 0; id < eEffectorCount; ++id) {
        if (!SameEffector(mEffectors[id], other.mEffectors[id])) {
            return false;
        }
        for (int set = 0; set < eEffectorAuxSetCount; ++set) {
            if (mEffectorsAux[id][set] != other.mEffectorsAux[id][set]) {
                return false;
            }
        }
    }
    return true;
}

// ---- Plug ---------------------------------------------------------------------------------

void VQmtControlSet::ToPlug(VQmtControlSetPlug* plug) const
{
    if (plug == nullptr) {
        return;
    }
    const int type = mType;
    // The enum goes through a plain int because Set takes an address together with a type;
    // FromPlug reads it back the same way.
    plug->ControlSetType.Set(&type, eQmtEnum, true);
    plug->UseAxis.Set(mUseAxis, true);

    VQmtControlSetPlug::Extras& extras = plug->mExtras;
    // Tells FromPlug that the extras hold values written here and may be used.
    extras.mValid = true;
    extras.mLockTransform = mLockTransform;
    extras.mLock3DPick = mLock3DPick;
    for (int id = 0; id < eCharacterNodeCount; ++id) {
        extras.mTemplateNames[id] = mControlSetLink[id].mTemplateName;
    }

    // The user tag less the base gives the link id. Old sources are dropped first, so repeated
    // calls do not pile up connections; an id out of range fails in GetControlSetLink and the
    // property stays unconnected.
    for (VQmtProperty property : plug->mControlSetLinkProperties) {
        property.DisconnectAllSrcObject();
        const int id = property.GetUserTag() - VQmtCharacter::eCharacterLinkTagBase;
        VQmtControlSetLink link;
        if (GetControlSetLink(id, &link) && link.mNode != nullptr) {
            property.ConnectSrcObject(link.mNode, 0);
        }
    }
    for (VQmtProperty property : plug->mEffectorProperties) {
        property.DisconnectAllSrcObject();
        const int id = property.GetUserTag() - VQmtCharacter::eCharacterLinkTagBase;
        if (id < 0 || id >= eEffectorCount) {
            continue;
        }
        VQmtControlSetPlug::Extras::EffectorRecord& record = extras.mEffectors[id];
        record.mFlags = mEffectors[id];
        // The record identifies nodes by unique id and keeps no pointer; FromPlug fills mNode in
        // again from the connection.
        record.mFlags.mNode = nullptr;
        record.mNodeId = -1;
        record.mAuxCount = 0;
        if (mEffectors[id].mNode != nullptr) {
            property.ConnectSrcObject(mEffectors[id].mNode, 0);
            record.mNodeId = mEffectors[id].mNode->GetUniqueID();
        }
        // Connection order matters: the main node comes first, then the aux nodes by rising set.
        // With a main node and only aux set 2 filled, the sources are main and aux, and
        // mAuxSets[0] = 2 keeps the set number that the position alone would lose.
        for (int set = 1; set <= eEffectorAuxSetCount; ++set) {
            VQmtNode* node = mEffectorsAux[id][set - 1];
            if (node != nullptr) {
                property.ConnectSrcObject(node, 0);
                record.mAuxSets[record.mAuxCount] = set;
                record.mAuxNodeIds[record.mAuxCount] = node->GetUniqueID();
                ++record.mAuxCount;
            }
        }
    }
}

namespace {

// Whether the property's sources are still exactly what ToPlug connected
// for the effector.
bool MatchesRecord(const VQmtProperty& property, const VQmtControlSetPlug::Extras::EffectorRecord& record)
{
    // Aux sources start after the main node, if there is one. A record with a main node and two
    // aux nodes needs three sources, with the aux nodes at 1 and 2; without a main node they sit
    // at 0 and 1.
    const int offset = record.mNodeId >= 0 ? 1 : 0;
    if (property.GetSrcObjectCount() != offset + record.mAuxCount) {
        return false;
    }
    if (offset == 1) {
        const VQmtObject* node = property.GetSrcObject(VQmtNode::ClassId, 0);
        // The first source of node class must also be the first source overall, otherwise the
        // positions used by FromPlug would be shifted.
        if (node == nullptr || property.GetSrcObject(0) != node || node->GetUniqueID() != record.mNodeId) {
            return false;
        }
    }
    for (int i = 0; i < record.mAuxCount; ++i) {
        const VQmtObject* node = property.GetSrcObject(offset + i);
        if (node == nullptr || !node->Is(VQmtNode::ClassId) || node->GetUniqueID() != record.mAuxNodeIds[i]) {
            return false;
        }
    }
    return true;
}

} // namespace

void VQmtControlSet::FromPlug(VQmtControlSetPlug* plug)
{
    if (plug == nullptr) {
        return;
    }
    // Clears the old entries first, as the loops below only touch ids for which the plug has a
    // property.
    Reset();
    int type = 0;
    plug->ControlSetType.Get(&type, eQmtEnum);
    // A value outside the known range falls back to eNone instead of being cast to an invalid enum
    // value.
    mType = type >= eNone && type <= eIkOnly ? static_cast<EType>(type) : eNone;
    mUseAxis = plug->UseAxis.Get();

    const VQmtControlSetPlug::Extras& extras = plug->mExtras;
    if (extras.mValid) {
        mLockTransform = extras.mLockTransform;
        mLock3DPick = extras.mLock3DPick;
    }

    for (VQmtProperty property : plug->mControlSetLinkProperties) {
        VQmtControlSetLink link;
        if (property.GetSrcObjectCount() > 0) {
            link.mNode = dynamic_cast<VQmtNode*>(property.GetSrcObject(VQmtNode::ClassId, 0));
        }
        const int id = property.GetUserTag() - VQmtCharacter::eCharacterLinkTagBase;
        if (id < 0) {
            continue;
        }
        // The upper bound guards the array read; SetControlSetLink does its own check and refuses
        // a larger id.
        if (extras.mValid && id < eCharacterNodeCount) {
            link.mTemplateName = extras.mTemplateNames[id];
        }
        SetControlSetLink(id, link);
    }

    for (VQmtProperty property : plug->mEffectorProperties) {
        const int id = property.GetUserTag() - VQmtCharacter::eCharacterLinkTagBase;
        if (id < 0 || id >= eEffectorCount) {
            continue;
        }
        const int count = property.GetSrcObjectCount();
        // Flags and set numbers are applied by position, so they are used only if the sources are
        // unchanged. After a reconnection they could land on the wrong node.
        if (extras.mValid && MatchesRecord(property, extras.mEffectors[id])) {
            const VQmtControlSetPlug::Extras::EffectorRecord& record = extras.mEffectors[id];
            int position = 0;
            if (record.mNodeId >= 0) {
                VQmtEffector effector = record.mFlags;
                effector.mNode = dynamic_cast<VQmtNode*>(property.GetSrcObject(position++));
                SetEffector(id, effector);
            }
            for (int i = 0; i < record.mAuxCount; ++i) {
                SetEffectorAux(id, dynamic_cast<VQmtNode*>(property.GetSrcObject(position++)), record.mAuxSets[i]);
            }
            continue;
        }
        // Without a matching record, position alone decides: source 0 becomes the main node with
        // the flags of a default VQmtEffector, source 1 goes to aux set 1, source 2 to aux set 2.
        // Sources beyond the last aux set are ignored.
        for (int i = 0; i < count && i <= eEffectorAuxSetCount; ++i) {
            VQmtNode* node = dynamic_cast<VQmtNode*>(property.GetSrcObject(VQmtNode::ClassId, i));
            if (i == 0) {
                VQmtEffector effector;
                effector.mNode = node;
                SetEffector(id, effector);
            } else {
                SetEffectorAux(id, node, i);
            }
        }
    }
}
