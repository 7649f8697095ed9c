#pragma once

#include "object/VQmtObject.h"

class VQmtCharacter;
class VQmtNode;
class VQmtScene;

// A posed copy of a character: a scene of its own, owned by the pose, that
// holds a node hierarchy under its root node and one character named
// "PoseCharacter" whose links, solver settings and control set point at the
// nodes of that hierarchy.
class VQmtCharacterPose : public VQmtObject
{
    QMT_OBJECT_DECLARE(VQmtCharacterPose, VQmtObject)

public:
    // Builds the pose's scene and its character.
    void Construct(const VQmtObject* from) override;
    int Compare(VQmtObject* other, eQmtCompare mode) override;
    VQmtObject* Clone(VQmtObject* container, ECloneType type) const override;
    VString GetTypeName() const override;

    // Empties the scene and makes "PoseCharacter" again.
    void Reset();
    VQmtNode* GetRootNode() const;
    VQmtCharacter* GetCharacter() const;
    VQmtScene* GetScene() const { return mScene; }

    // Adds deep copies of the source's children, recursively and in child
    // order, under the destination.
    static void CopyNode(VQmtNode* source, VQmtNode* destination);
    // Copies the input, links, solver settings and control set of the
    // source into the destination, aiming every node at the node of the same
    // current name under root (links whose node has no match stay as they
    // are).
    static void CopyCharacter(VQmtCharacter* source, VQmtCharacter* destination, VQmtNode* root);

    // Adds copies of the other pose's nodes beside this pose's nodes and
    // copies its character onto them.
    VQmtCharacterPose& operator=(const VQmtCharacterPose& other);

protected:
    VQmtCharacterPose(VQmtSdkManager& manager, const char* name);
    ~VQmtCharacterPose() override;
    void Destruct(bool recursive, bool dependents) override;

private:
    VQmtScene* mScene;
};
