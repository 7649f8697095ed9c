#pragma once

#include "scene/characters/VQmtCharacterLink.h"
#include "scene/constraints/VQmtConstraint.h"

class VQmtControlSet;

// A character definition: which scene node plays each of the 191 body-node
// ids (its links), what drives it (another character or a control-set plug),
// its own control set and the settings of the character solver.
//
// Body-node ids (ECharacterNodeId, 0 to 190) are stored under twelve groups
// (ECharacterGroupId, 0 to 11); the static lookups below translate between
// ids, node names, groups and rows. Ids 68, 69, 88 and 89 have no name; id
// 67, "Reference", has a name but no row.
//
// Every link that holds a node is registered on that node as a character
// link entry (type 0, index = id) for as long as the link holds it.
class VQmtCharacter : public VQmtConstraint
{
    QMT_OBJECT_DECLARE(VQmtCharacter, VQmtConstraint)

public:
    enum
    {
        eCharacterNodeCount = 191,
        eCharacterGroupCount = 12,
        eCharacterLinkTagBase = 1000,
        eReferenceNodeId = 67,
    };

    typedef int ECharacterNodeId;
    typedef int ECharacterGroupId;

    enum ECharacterInputType
    {
        eCharacterInputCharacter = 1,
        eCharacterInputControlSet = 2,
        eCharacterInputNone = 4,
    };

    // The unit of a solver setting. Only percentages convert (the character
    // holds percent, the solver a fraction); the others classify rows.
    enum kCharacterPropertyUnit
    {
        eCharacterUnitSwitch = 0,
        eCharacterUnitPercent = 1,
        eCharacterUnitTime = 2,
        eCharacterUnitLength = 3,
        eCharacterUnitAngle = 4,
        eCharacterUnitEnum = 5,
        eCharacterUnitReal = 6,
    };

    // The value sets of the solver's enumeration properties.
    enum ECharacterSolverEnum
    {
        kCharacterOffAutoUser,
        kCharacterAutoUser,
        kCharacterFloorPivot,
        kCharacterPosture,
        kCharacterRollExtractionMode,
        kCharacterFootContactType,
        kCharacterHandContactType,
        kCharacterFingerContactMode,
        kCharacterContactBehaviour,
        kCharacterHipsTranslationMode,
    };

    // One row of a group: node id, node name, storage version (4000 or 4500).
    struct GroupRow
    {
        ECharacterNodeId mNodeId;
        const char* mName;
        int mVersion;
    };

    // ---- Node ids and groups (no range checks on group and row) ------------------
    static int GetCharacterGroupCount(ECharacterGroupId group);
    static ECharacterNodeId GetCharacterGroupElementByIndex(ECharacterGroupId group, int index);
    static const char* GetCharacterGroupNameByIndex(ECharacterGroupId group, int index);
    static int GetCharacterGroupVersionByIndex(ECharacterGroupId group, int index);
    // True when the id has a row.
    static bool GetCharacterGroupIndexByElement(ECharacterNodeId id, ECharacterGroupId& group, int& index);
    // Exact, case-sensitive name search over all groups, or over groups 0 up
    // to and including the group passed in when upToGroup is true.
    static bool FindCharacterGroupIndexByName(const char* name, bool upToGroup, ECharacterGroupId& group, int& index);
    static bool GetCharacterNodeIdFromNodeName(const char* name, ECharacterNodeId& id);
    static bool GetCharacterNodeNameFromNodeId(ECharacterNodeId id, const char*& name);
    static bool GetCharacterGroupVersionByElement(ECharacterNodeId id, int& version);

    // ---- Solver property bridge --------------------------------------------------------
    enum
    {
        eSolverPropertyCount = 188,
    };
    static int GetPropertyInfoCount();
    // The row must lie in 0 to GetPropertyInfoCount() - 1. Null fields come
    // out as null pointers.
    void GetPropertyInfo(const char*& characterProperty, const char*& modeProperty, kCharacterPropertyUnit& unit,
                         int& index, const char*& solverName, int row) const;
    // The first row with that solver name; outputs untouched when none.
    void GetVQmtCharacterPropertyFromSMVOduzadod(const char*& characterProperty, const char*& modeProperty,
                                                 kCharacterPropertyUnit& unit, int& index,
                                                 const char* solverName) const;
    // The first row whose character property has that name; outputs
    // untouched when none (mode properties are never matched).
    void GetSMVOduzadodFromVQmtCharacterProperty(const char*& solverName, kCharacterPropertyUnit& unit,
                                                 const char* characterProperty) const;

    // ---- Object --------------------------------------------------------------------------
    using VQmtConstraint::Construct;
    // Creates the link, reference, Active, Lock, Weight and solver
    // properties, then the switches Characterize, LockXForm and LockPick.
    void Construct(const VQmtObject* from) override;
    int Compare(VQmtObject* other, eQmtCompare mode) override;
    VQmtObject* Clone(VQmtObject* container, ECloneType type) const override;
    bool ConnecNotify(const VQmtConnectEvent& event) override;
    VString GetTypeName() const override;
    VStringList GetTypeFlags() const override;
    void AddChannels(VQmtTakeNode* takeNode) override;
    EConstraintType GetConstraintType() const override;

    // ---- Links and input -----------------------------------------------------------------
    // Stores the link of a body-node id and moves the node's character link
    // entry; with reconnect, the id's link property gets the link's node as
    // its only source. False for an id outside 0 to 190.
    bool SetCharacterLink(ECharacterNodeId id, const VQmtCharacterLink& link, bool reconnect = false);
    // False for an id outside 0 to 190 or an empty link; copies the values.
    bool GetCharacterLink(ECharacterNodeId id, VQmtCharacterLink* link) const;
    VQmtControlSet& GetControlSet();
    const VQmtControlSet& GetControlSet() const;

    // Type 1 takes a character, type 2 a control-set plug; anything else
    // does nothing.
    void SetInput(ECharacterInputType type, VQmtObject* object);
    ECharacterInputType GetInputType() const;
    VQmtObject* GetInputObject() const;

    // Empties the links and the control set; keeps the input and properties.
    void Reset();
    // Copies the input, the set links and the control set (not the
    // property values).
    VQmtCharacter& operator=(const VQmtCharacter& other);

    // Forgets node wherever the entry (link type, node id, sub-id) that the
    // node recorded says this character or its control set keeps it.
    void ClearLinkedNode(const VQmtNode* node, int linkType, int nodeId, int subId);

    VQmtTypedProperty<bool> Active;
    VQmtTypedProperty<bool> Lock;
    VQmtTypedProperty<double> Weight;
    VQmtProperty SourceObject;
    VQmtProperty DestinationObject;
    VQmtProperty Actor;
    VQmtProperty Character;
    VQmtProperty ControlSet;
    // The solver settings, in creation order.
    VQmtProperty mSolverProperties[eSolverPropertyCount];

    VQmtCharacterLink mCharacterLinks[eCharacterNodeCount];

protected:
    VQmtCharacter(VQmtSdkManager& manager, const char* name);
    ~VQmtCharacter() override;
    void Destruct(bool recursive, bool dependents) override;

private:
    void CreateSolverProperties();
    // Replaces the sources of the named child of the root by the object.
    void ConnectInputProperty(const char* name, VQmtObject* object);

    VQmtControlSet* mControlSet;
};
