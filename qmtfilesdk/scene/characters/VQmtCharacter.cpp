#include "scene/characters/VQmtCharacter.h"

#include "object/VQmtSdkManager.h"
#include "scene/characters/VQmtControlSet.h"
#include "scene/graph/VQmtNode.h"

QMT_OBJECT_IMPLEMENT(VQmtCharacter)

VQmtCharacter::VQmtCharacter(VQmtSdkManager& manager, const char* name)
    : VQmtConstraint(manager, name)
    , mControlSet(new VQmtControlSet)
{
    mControlSet->mCharacter = this;
}

VQmtCharacter::~VQmtCharacter()
{
    delete mControlSet;
}

void VQmtCharacter::Destruct(bool recursive, bool dependents)
{
    // The nodes this character still references forget it.
    for (int id = 0; id < eCharacterNodeCount; ++id) {
        if (mCharacterLinks[id].mNode != nullptr) {
            mCharacterLinks[id].mNode->RemoveCharacterLink(this, 0, id, 0);
            mCharacterLinks[id].mNode = nullptr;
        }
    }
    VQmtControlSet& set = *mControlSet;
    for (int id = 0; id < VQmtControlSet::eCharacterNodeCount; ++id) {
        set.SetControlSetLink(id, VQmtControlSetLink());
    }
    for (int id = 0; id < VQmtControlSet::eEffectorCount; ++id) {
        set.SetEffector(id, VQmtEffector());
        for (int aux = 1; aux <= VQmtControlSet::eEffectorAuxSetCount; ++aux) {
            set.SetEffectorAux(id, nullptr, aux);
        }
    }
    VQmtConstraint::Destruct(recursive, dependents);
}

bool VQmtCharacter::SetCharacterLink(int id, const VQmtCharacterLink& link, bool)
{
    if (id < 0 || id >= eCharacterNodeCount) {
        return false;
    }
    VQmtCharacterLink& stored = mCharacterLinks[id];
    if (stored.mNode != nullptr) {
        stored.mNode->RemoveCharacterLink(this, 0, id, 0);
    }
    stored = link;
    if (link.mNode != nullptr) {
        link.mNode->AddCharacterLink(this, 0, id, 0);
    }
    return true;
}

bool VQmtCharacter::GetCharacterLink(int id, VQmtCharacterLink* link) const
{
    if (id < 0 || id >= eCharacterNodeCount || !mCharacterLinks[id].IsSet()) {
        return false;
    }
    if (link != nullptr) {
        *link = mCharacterLinks[id];
    }
    return true;
}

VQmtControlSet& VQmtCharacter::GetControlSet()
{
    return *mControlSet;
}

void VQmtCharacter::ClearLinkedNode(const VQmtNode* node, int linkType, int nodeId, int subId)
{
    VQmtControlSet& set = *mControlSet;
    switch (linkType) {
    case 0:
        if (nodeId >= 0 && nodeId < eCharacterNodeCount && mCharacterLinks[nodeId].mNode == node) {
            mCharacterLinks[nodeId].mNode = nullptr;
        }
        break;
    case 1:
        if (nodeId >= 0 && nodeId < VQmtControlSet::eCharacterNodeCount && set.mControlSetLink[nodeId].mNode == node) {
            set.mControlSetLink[nodeId].mNode = nullptr;
        }
        break;
    case 2:
        if (nodeId >= 0 && nodeId < VQmtControlSet::eEffectorCount && set.mEffectors[nodeId].mNode == node) {
            set.mEffectors[nodeId].mNode = nullptr;
        }
        break;
    case 3:
        if (nodeId >= 0 && nodeId < VQmtControlSet::eEffectorCount && subId >= 0 &&
            subId < VQmtControlSet::eEffectorAuxSetCount && set.mEffectorsAux[nodeId][subId] == node) {
            set.mEffectorsAux[nodeId][subId] = nullptr;
        }
        break;
    default:
        break;
    }
}
