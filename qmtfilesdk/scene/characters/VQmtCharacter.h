#pragma once

#include "scene/characters/VQmtCharacterLink.h"
#include "scene/constraints/VQmtConstraint.h"

class VQmtControlSet;

// A character definition: which scene node plays each body-node id, and its
// control set.
class VQmtCharacter : public VQmtConstraint
{
    QMT_OBJECT_DECLARE(VQmtCharacter, VQmtConstraint)

public:
    enum
    {
        eCharacterNodeCount = 191,
    };

    // Stores the link of a body-node id and moves the node's character link
    // entry; false for an id outside 0 to 190.
    bool SetCharacterLink(int id, const VQmtCharacterLink& link, bool reconnect = false);
    // False for an id outside 0 to 190 or an empty link.
    bool GetCharacterLink(int id, VQmtCharacterLink* link) const;
    VQmtControlSet& GetControlSet();

    // Forgets node wherever the entry (link type, node id, sub-id) that the
    // node recorded says this character or its control set keeps it.
    void ClearLinkedNode(const VQmtNode* node, int linkType, int nodeId, int subId);

    VQmtCharacterLink mCharacterLinks[eCharacterNodeCount];

protected:
    VQmtCharacter(VQmtSdkManager& manager, const char* name);
    ~VQmtCharacter() override;
    void Destruct(bool recursive, bool dependents) override;

private:
    VQmtControlSet* mControlSet;
};
