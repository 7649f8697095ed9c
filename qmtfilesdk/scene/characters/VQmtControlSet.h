#pragma once

#include "scene/characters/VQmtControlSetLink.h"
#include "scene/characters/VQmtEffector.h"

class VQmtCharacter;
class VQmtNode;

// The control rig of a character: a control link per body-node id, the
// effectors and their auxiliary nodes. Every node it references records a
// character link entry, so that destroying the node clears the reference.
class VQmtControlSet
{
public:
    enum
    {
        eCharacterNodeCount = 191,
        eEffectorCount = 44,
        eEffectorAuxSetCount = 14,
    };

    VQmtControlSet();

    bool SetControlSetLink(int id, const VQmtControlSetLink& link);
    bool GetControlSetLink(int id, VQmtControlSetLink* link) const;
    bool SetEffector(int id, VQmtEffector effector);
    bool GetEffector(int id, VQmtEffector* effector) const;
    // set is 1 to 14.
    bool SetEffectorAux(int id, VQmtNode* node, int set);
    VQmtNode* GetEffectorAux(int id, int set) const;

    VQmtCharacter* mCharacter;
    VQmtControlSetLink mControlSetLink[eCharacterNodeCount];
    VQmtEffector mEffectors[eEffectorCount];
    VQmtNode* mEffectorsAux[eEffectorCount][eEffectorAuxSetCount];
};
