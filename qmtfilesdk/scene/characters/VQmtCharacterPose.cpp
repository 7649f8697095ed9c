/*
 * Keeps a character and its node hierarchy in a private scene and copies both from one pose to
 * another. Construct creates the scene and Reset fills it with a single character. Assignment
 * copies the nodes first and then the character, because CopyCharacter resolves node references by
 * looking up their names among the nodes already under the destination root. Clone is a new pose
 * plus that assignment. Destruct gives the scene up after checking that the manager still lists
 * it.
 */
#include "scene/characters/VQmtCharacterPose.h"

#include "object/VQmtSdkManager.h"
#include "scene/characters/VQmtCharacter.h"
#include "scene/characters/VQmtControlSet.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtScene.h"

namespace {

const char* const kPoseCharacterName = "PoseCharacter";

// The node of the same current name under root, or null.
VQmtNode* Counterpart(VQmtNode* root, const VQmtNode* node)
{
    if (root == nullptr || node == nullptr) {
        return nullptr;
    }
    return root->FindChild(node->GetName(), true, false);
}

} // namespace

QMT_OBJECT_IMPLEMENT(VQmtCharacterPose)

VQmtCharacterPose::VQmtCharacterPose(VQmtSdkManager& manager, const char* name)
    : VQmtObject(manager, name), mScene(nullptr)
{
}

VQmtCharacterPose::~VQmtCharacterPose() {}

void VQmtCharacterPose::Construct(const VQmtObject* from)
{
    VQmtObject::Construct(from);
    mScene = VQmtScene::Create(GetQmtSdkManager(), "");
    Reset();
}

void VQmtCharacterPose::Destruct(bool recursive, bool dependents)
{
    // The manager destroys scenes before other objects: the pose's scene may
    // be gone already.
    VQmtSdkManager* manager = GetQmtSdkManager();
    bool alive = false;
    // Only the pointer value is compared with the manager's list, so a scene that is already gone
    // is not touched. With a null scene or manager the loop does not run, alive stays false and
    // Destroy is skipped.
    for (int i = 0; mScene != nullptr && manager != nullptr && i < manager->GetSceneCount(); ++i) {
        alive = alive || manager->GetScene(i) == mScene;
    }
    if (alive) {
        mScene->Destroy(true, true);
    }
    mScene = nullptr;
    VQmtObject::Destruct(recursive, dependents);
}

int VQmtCharacterPose::Compare(VQmtObject* other, eQmtCompare mode)
{
    VQmtObject::Compare(other, mode);
    return 0;
}

VString VQmtCharacterPose::GetTypeName() const
{
    return VString("CharacterPose");
}

void VQmtCharacterPose::Reset()
{
    if (mScene == nullptr) {
        return;
    }
    mScene->Clear();
    // The character is made after the clear, so it is the one GetCharacter finds at index 0.
    mScene->CreateCharacter(kPoseCharacterName);
}

VQmtNode* VQmtCharacterPose::GetRootNode() const
{
    return mScene != nullptr ? mScene->GetRootNode() : nullptr;
}

VQmtCharacter* VQmtCharacterPose::GetCharacter() const
{
    return mScene != nullptr ? mScene->GetCharacter(0) : nullptr;
}

void VQmtCharacterPose::CopyNode(VQmtNode* source, VQmtNode* destination)
{
    if (source == nullptr || destination == nullptr) {
        return;
    }
    // The count is taken before anything is added, so copies appended to the same node during the
    // loop would not be visited.
    const int count = source->GetChildCount(false);
    for (int i = 0; i < count; ++i) {
        VQmtNode* child = source->GetChild(i);
        VQmtNode* copy = child != nullptr ? child->TypedClone(nullptr, eFullClone) : nullptr;
        if (copy == nullptr) {
            continue;
        }
        destination->AddChild(copy);
        // The recursive call adds the grandchildren under the copy. A child that is null or yields
        // no clone has been skipped above, together with its whole subtree.
        CopyNode(child, copy);
    }
}

void VQmtCharacterPose::CopyCharacter(VQmtCharacter* source, VQmtCharacter* destination, VQmtNode* root)
{
    if (source == nullptr || destination == nullptr) {
        return;
    }
    destination->SetInput(source->GetInputType(), source->GetInputObject());

    for (int id = 0; id < VQmtCharacter::eCharacterNodeCount; ++id) {
        VQmtCharacterLink link;
        if (!source->GetCharacterLink(id, &link)) {
            continue;
        }
        VQmtNode* found = Counterpart(root, link.mNode);
        if (found == nullptr) {
            continue;
        }
        link.mNode = found;
        link.mTemplateName = "";
        destination->SetCharacterLink(id, link, true);
    }

    for (int row = 0; row < VQmtCharacter::GetPropertyInfoCount(); ++row) {
        const char* names[2] = {nullptr, nullptr};
        const char* solverName = nullptr;
        VQmtCharacter::kCharacterPropertyUnit unit = VQmtCharacter::eCharacterUnitSwitch;
        int index = 0;
        source->GetPropertyInfo(names[0], names[1], unit, index, solverName, row);
        // Row 3 of the table yields ScaleCompensation and ScaleCompensationMode, so both are
        // copied; row 2 has no character property, so only ForceActorSpace is. The three
        // HipsTOffset rows copy the same whole property again, which does not change the result.
        for (const char* name : names) {
            if (name == nullptr) {
                continue;
            }
            VQmtProperty to = destination->FindProperty(name, true);
            const VQmtProperty from = source->FindProperty(name, true);
            if (to.IsValid() && from.IsValid()) {
                to.CopyValue(from);
            }
        }
    }

    const VQmtControlSet& from = source->GetControlSet();
    VQmtControlSet& to = destination->GetControlSet();
    to.SetType(from.GetType());
    to.SetLockTransform(from.GetLockTransform());
    to.SetLock3DPick(from.GetLock3DPick());
    for (int id = 0; id < VQmtControlSet::eCharacterNodeCount; ++id) {
        VQmtControlSetLink link;
        if (!from.GetControlSetLink(id, &link)) {
            continue;
        }
        if (link.mNode != nullptr) {
            link.mNode = Counterpart(root, link.mNode);
        }
        to.SetControlSetLink(id, link);
    }
    for (int id = 0; id < VQmtControlSet::eEffectorCount; ++id) {
        VQmtEffector effector;
        if (!from.GetEffector(id, &effector)) {
            continue;
        }
        VQmtNode* found = Counterpart(root, effector.mNode);
        if (found != nullptr) {
            effector.mNode = found;
            to.SetEffector(id, effector);
        }
    }
    for (int id = 0; id < VQmtControlSet::eEffectorCount; ++id) {
        VQmtNode* aux = nullptr;
        if (!from.GetEffectorAux(id, &aux, 1)) {
            continue;
        }
        VQmtNode* found = Counterpart(root, aux);
        if (found != nullptr) {
            to.SetEffectorAux(id, found, 1);
        }
    }
}

VQmtCharacterPose& VQmtCharacterPose::operator=(const VQmtCharacterPose& other)
{
    // Without this check CopyNode would append copies of the pose's own children beside the
    // originals.
    if (this == &other) {
        return *this;
    }
    VQmtObject::operator=(other);
    CopyNode(other.GetRootNode(), GetRootNode());
    CopyCharacter(other.GetCharacter(), GetCharacter(), GetRootNode());
    return *this;
}

VQmtObject* VQmtCharacterPose::Clone(VQmtObject* container, ECloneType type) const
{
    if (type != eFullClone || GetQmtSdkManager() == nullptr) {
        return nullptr;
    }
    // The assignment below fills the root node and character that the new pose already has. If
    // either were missing, the null checks in CopyNode and CopyCharacter would leave that part
    // uncopied without reporting it.
    VQmtCharacterPose* copy = Create(GetQmtSdkManager(), GetName());
    if (copy == nullptr) {
        return nullptr;
    }
    *copy = *this;
    if (container != nullptr) {
        container->GetRootProperty().ConnectSrcObject(copy, 0);
    }
    return copy;
}
