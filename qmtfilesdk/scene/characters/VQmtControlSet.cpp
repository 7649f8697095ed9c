#include "scene/characters/VQmtControlSet.h"

#include "scene/graph/VQmtNode.h"

namespace {

// Link types of the entries that a control set records on its nodes.
const int kControlSetLinkType = 1;
const int kEffectorLinkType = 2;
const int kEffectorAuxLinkType = 3;

} // namespace

VQmtControlSet::VQmtControlSet()
    : mCharacter(nullptr)
{
    for (auto& row : mEffectorsAux) {
        for (VQmtNode*& node : row) {
            node = nullptr;
        }
    }
}

bool VQmtControlSet::SetControlSetLink(int id, const VQmtControlSetLink& link)
{
    if (id < 0 || id >= eCharacterNodeCount) {
        return false;
    }
    VQmtControlSetLink& slot = mControlSetLink[id];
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

bool VQmtControlSet::SetEffector(int id, VQmtEffector effector)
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

bool VQmtControlSet::GetEffector(int id, VQmtEffector* effector) const
{
    if (id < 0 || id >= eEffectorCount || mEffectors[id].mNode == nullptr) {
        return false;
    }
    if (effector != nullptr) {
        *effector = mEffectors[id];
    }
    return true;
}

bool VQmtControlSet::SetEffectorAux(int id, VQmtNode* node, int set)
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

VQmtNode* VQmtControlSet::GetEffectorAux(int id, int set) const
{
    if (id < 0 || id >= eEffectorCount || set < 1 || set > eEffectorAuxSetCount) {
        return nullptr;
    }
    return mEffectorsAux[id][set - 1];
}
