#pragma once

#include "scene/characters/VQmtControlSetLink.h"
#include "scene/characters/VQmtEffector.h"

class VQmtCharacter;
class VQmtControlSetPlug;
class VQmtNode;

// The control rig of a character: a control link per body-node id, 44
// effectors with their flags, up to 14 auxiliary nodes per effector, the rig
// type and three flags. A plain value owned by its character.
//
// Every node it references carries one character link entry per slot
// (kind 1 control link (id, 0), kind 2 effector (id, 0), kind 3 auxiliary
// node (id, set - 1)), added when the node is stored and removed when it is
// replaced or cleared, so that destroying the node clears the slot.
class VQmtControlSet
{
public:
    enum
    {
        eCharacterNodeCount = 191,
        eEffectorCount = 44,
        eEffectorAuxSetCount = 14,
    };

    enum EType
    {
        eNone = 0,   // "Node"
        eFkIk = 1,   // "FK IK"
        eIkOnly = 2, // "IK Only"
    };

    typedef int EEffectorNodeId;
    // 0 is the effector itself, 1 to 14 its auxiliary sets.
    typedef int EEffectorSetId;

    VQmtControlSet();
    // Removes every entry it holds in nodes.
    ~VQmtControlSet();
    VQmtControlSet(const VQmtControlSet&) = delete;
    VQmtControlSet& operator=(const VQmtControlSet&) = delete;

    void SetType(EType type) { mType = type; }
    EType GetType() const { return mType; }
    void SetUseAxis(bool useAxis) { mUseAxis = useAxis; }
    bool GetUseAxis() const { return mUseAxis; }
    void SetLockTransform(bool lock) { mLockTransform = lock; }
    bool GetLockTransform() const { return mLockTransform; }
    void SetLock3DPick(bool lock) { mLock3DPick = lock; }
    bool GetLock3DPick() const { return mLock3DPick; }

    // An empty link clears the slot. False for an id outside 0 to 190.
    bool SetControlSetLink(int id, const VQmtControlSetLink& link);
    // False for a bad id or an empty slot.
    bool GetControlSetLink(int id, VQmtControlSetLink* link) const;
    // An effector without a node resets the slot to the default effector.
    // False for an id outside 0 to 43.
    bool SetEffector(EEffectorNodeId id, VQmtEffector effector);
    // False for a bad id or a slot without a node.
    bool GetEffector(EEffectorNodeId id, VQmtEffector* effector) const;
    // set is 1 to 14; a null node clears the slot.
    bool SetEffectorAux(EEffectorNodeId id, VQmtNode* node, EEffectorSetId set);
    // False for a bad id or set, or an empty slot.
    bool GetEffectorAux(EEffectorNodeId id, VQmtNode** node, EEffectorSetId set) const;
    // The slot's node; null for a bad id or set or an empty slot.
    VQmtNode* GetEffectorAux(EEffectorNodeId id, EEffectorSetId set) const;

    // Null above 43.
    static const char* GetEffectorNodeName(EEffectorNodeId id);
    // Exact, case-sensitive; -1 when no effector has that name.
    static EEffectorNodeId GetEffectorNodeId(const char* name);

    // Type "Node", lock flags off, every node slot cleared (control links
    // that hold only a template name keep it), effectors back to their
    // initial flags. The use-axis flag stays.
    void Reset();

    // Writes the control set into the plug, and reads it back. A control
    // set taken to a plug and back is equal to the original.
    void ToPlug(VQmtControlSetPlug* plug) const;
    void FromPlug(VQmtControlSetPlug* plug);

    // Whether both hold the same type, flags, links, effectors and
    // auxiliary nodes.
    bool IsEqual(const VQmtControlSet& other) const;

    VQmtCharacter* mCharacter;
    EType mType;
    bool mUseAxis;
    bool mLockTransform;
    bool mLock3DPick;
    VQmtControlSetLink mControlSetLink[eCharacterNodeCount];
    VQmtEffector mEffectors[eEffectorCount];
    VQmtNode* mEffectorsAux[eEffectorCount][eEffectorAuxSetCount];

private:
    // The effector flags that a new or reset control set holds.
    void ApplyInitialEffectorFlags();
};
