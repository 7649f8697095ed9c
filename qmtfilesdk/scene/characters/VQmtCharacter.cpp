/*
 * Builds a character's properties and keeps its table of links from body-node ids to scene nodes
 * in step with the property connections and with the entries the nodes record. A link can change
 * from two sides: SetCharacterLink writes the table and can reconnect the id's property, while
 * ConnecNotify turns a connection on that property into a SetCharacterLink call that leaves the
 * connections alone. Construct has to come first, because reconnecting a link and setting an input
 * both work through properties it creates. The control set is owned here and lives from the
 * constructor until Destruct.
 */
#include "scene/characters/VQmtCharacter.h"

#include "object/VQmtConnectEvent.h"
#include "object/VQmtSdkManager.h"
#include "object/datatypes/QmtDataTypes.h"
#include "scene/characters/VQmtControlSet.h"
#include "scene/characters/VQmtControlSetPlug.h"
#include "scene/graph/VQmtNode.h"

namespace {

// Kind of the entry that a character's own link records on its node.
const int kCharacterLinkType = 0;

} // namespace

QMT_OBJECT_IMPLEMENT(VQmtCharacter)

VQmtCharacter::VQmtCharacter(VQmtSdkManager& manager, const char* name)
    : VQmtConstraint(manager, name), mControlSet(new VQmtControlSet)
{
    for (VQmtCharacterLink& link : mCharacterLinks) {
        link.Reset();
    }
    // The control set is owned by this character and points back to it, so it must not outlive it.
    mControlSet->mCharacter = this;
}

VQmtCharacter::~VQmtCharacter()
{
    // After Destruct the pointer is null and this delete does nothing.
    delete mControlSet;
}

void VQmtCharacter::Construct(const VQmtObject* from)
{
    VQmtConstraint::Construct(from);
    for (int id = 0; id < eCharacterNodeCount; ++id) {
        VQmtCharacterLink& link = mCharacterLinks[id];
        // Emptied first, so that an id without a name ends up with no property and
        // SetCharacterLink skips the reconnect for it.
        link.mLinvOduzadod = VQmtProperty();
        const char* nodeName = nullptr;
        // Ids 68, 69, 88 and 89 stop here. Id 67 goes on and gets "ReferenceLink", although it
        // belongs to no group.
        if (!GetCharacterNodeNameFromNodeId(id, nodeName)) {
            continue;
        }
        VString name(nodeName);
        name += "Link";
        VQmtProperty property = VQmtProperty::Create(this, name.Buffer(), DTReferenceObject, "", true);
        // The tag is how ConnecNotify finds the id again: "LeftHandLink" is id 14 and gets tag
        // 1014.
        property.SetUserTag(eCharacterLinkTagBase + id);
        link.mLinvOduzadod = property;
    }
    SourceObject = VQmtProperty::Create(this, "SourceObject", DTReferenceObject, "", true);
    DestinationObject = VQmtProperty::Create(this, "DestinationObject", DTReferenceObject, "", true);
    Actor = VQmtProperty::Create(this, "Actor", DTReferenceObject, "", true);
    Character = VQmtProperty::Create(this, "Character", DTReferenceObject, "", true);
    ControlSet = VQmtProperty::Create(this, "ControlSet", DTReferenceObject, "", true);
    Active = VQmtProperty::Create(this, "Active", DTBool, "", true);
    Active.Set(true, false);
    Lock = VQmtProperty::Create(this, "Lock", DTBool, "", true);
    Lock.Set(false, false);
    Weight = VQmtProperty::Create(this, "Weight", DTDouble, "", true);
    Weight.Set(100.0, false);
    CreateSolverProperties();
    // The character's switches, which the scene files carry as records of
    // their own as well as properties.
    for (const char* name : {"Characterize", "LockXForm", "LockPick"}) {
        // These three have no member to hold them, so later access goes by name.
        VQmtTypedProperty<bool> property = VQmtProperty::Create(this, name, DTBool, "", true);
        property.Set(false, false);
    }
    // Drops whatever error creating the properties recorded, so that it is not taken for a failure
    // of a later call.
    GetError().ClearLastError();
}

void VQmtCharacter::Destruct(bool recursive, bool dependents)
{
    // Must run first: it takes this character's entries off the linked nodes and empties the
    // control set, which the next line deletes.
    Reset();
    delete mControlSet;
    // ClearLinkedNode, ConnecNotify and Reset test for null, so calls that arrive during or after
    // the base class's Destruct do not touch the deleted set.
    mControlSet = nullptr;
    VQmtConstraint::Destruct(recursive, dependents);
}

int VQmtCharacter::Compare(VQmtObject* other, eQmtCompare mode)
{
    VQmtObject::Compare(other, mode);
    return 0;
}

VString VQmtCharacter::GetTypeName() const
{
    return VString("Character");
}

VStringList VQmtCharacter::GetTypeFlags() const
{
    VStringList flags;
    flags.Add("Character");
    return flags;
}

void VQmtCharacter::AddChannels(VQmtTakeNode*) {}

VQmtConstraint::EConstraintType VQmtCharacter::GetConstraintType() const
{
    return eCharacter;
}

// Dereferences the pointer unchecked, so neither version may be called once Destruct has run.
VQmtControlSet& VQmtCharacter::GetControlSet()
{
    return *mControlSet;
}

const VQmtControlSet& VQmtCharacter::GetControlSet() const
{
    return *mControlSet;
}

// ---- Links --------------------------------------------------------------------------------

bool VQmtCharacter::SetCharacterLink(ECharacterNodeId id, const VQmtCharacterLink& link, bool reconnect)
{
    // The unsigned cast lets one comparison reject both ends: -1 becomes a huge value and fails
    // like 191 does.
    if (static_cast<unsigned int>(id) >= static_cast<unsigned int>(eCharacterNodeCount)) {
        return false;
    }
    // The caller's link may be one that a connection event below changes.
    const VQmtCharacterLink given(link);
    VQmtCharacterLink& stored = mCharacterLinks[id];
    // The old node loses its entry before the new one gets its own. Setting the same node again
    // therefore removes the entry and adds it back.
    if (stored.mNode != nullptr) {
        stored.mNode->RemoveCharacterLink(this, kCharacterLinkType, id, 0);
    }
    // Assigning a link leaves its properties alone, so the slot keeps the link property Construct
    // gave it.
    stored = given;
    if (given.mNode != nullptr) {
        given.mNode->AddCharacterLink(this, kCharacterLinkType, id, 0);
    }
    if (reconnect && stored.mLinvOduzadod.IsValid()) {
        VQmtProperty property = stored.mLinvOduzadod;
        // Disconnecting can bring ConnecNotify back into this method with an empty node, which
        // clears the slot just written. Connecting the given node below then fills it again. Those
        // inner calls pass reconnect as false, so they do not come back to this block.
        property.DisconnectAllSrcObject();
        if (given.mNode != nullptr) {
            property.ConnectSrcObject(given.mNode, 0);
        }
    }
    return true;
}

bool VQmtCharacter::GetCharacterLink(ECharacterNodeId id, VQmtCharacterLink* link) const
{
    if (static_cast<unsigned int>(id) >= static_cast<unsigned int>(eCharacterNodeCount) ||
        !mCharacterLinks[id].IsSet()) {
        return false;
    }
    // A null output turns the call into a plain test of whether the link is set.
    if (link != nullptr) {
        *link = mCharacterLinks[id];
    }
    return true;
}

// Clears only the pointer on this side; the node's own entry is not touched. A slot is emptied
// only if it still holds this very node, so an outdated entry cannot wipe out a node stored there
// later. For example, entry (0, 14, 0) clears the node of link 14 but keeps its template name and
// offsets.
void VQmtCharacter::ClearLinkedNode(const VQmtNode* node, int linkType, int nodeId, int subId)
{
    if (linkType == kCharacterLinkType) {
        if (nodeId >= 0 && nodeId < eCharacterNodeCount && mCharacterLinks[nodeId].mNode == node) {
            mCharacterLinks[nodeId].mNode = nullptr;
        }
        return;
    }
    // The remaining link types all live in the control set: 1 is a control-set link, 2 an effector
    // and 3 an auxiliary effector.
    if (mControlSet == nullptr) {
        return;
    }
    VQmtControlSet& set = *mControlSet;
    switch (linkType) {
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
        // The only type that uses the sub-id, as each effector has several auxiliary slots.
        if (nodeId >= 0 && nodeId < VQmtControlSet::eEffectorCount && subId >= 0 &&
            subId < VQmtControlSet::eEffectorAuxSetCount && set.mEffectorsAux[nodeId][subId] == node) {
            set.mEffectorsAux[nodeId][subId] = nullptr;
        }
        break;
    default:
        break;
    }
}

// ---- Input --------------------------------------------------------------------------------

void VQmtCharacter::ConnectInputProperty(const char* name, VQmtObject* object)
{
    VQmtProperty property = FindProperty(name, true);
    if (property.IsValid()) {
        // Existing sources go first so that the object becomes the only one. GetInputObject reads
        // source 0 and would otherwise still find the old input.
        property.DisconnectAllSrcObject();
        property.ConnectSrcObject(object, 0);
    }
}

void VQmtCharacter::SetInput(ECharacterInputType type, VQmtObject* object)
{
    // Null is ignored and does not remove the current input.
    if (object == nullptr) {
        return;
    }
    if (type == eCharacterInputCharacter && !object->Is(VQmtCharacter::ClassId)) {
        return;
    }
    if (type == eCharacterInputControlSet && !object->Is(VQmtControlSetPlug::ClassId)) {
        return;
    }
    if (type != eCharacterInputCharacter && type != eCharacterInputControlSet) {
        return;
    }
    // The object is connected twice: to "SourceObject", which GetInputObject reads for either
    // type, and to the property named after its type.
    ConnectInputProperty("SourceObject", object);
    ConnectInputProperty(type == eCharacterInputCharacter ? "Character" : "ControlSet", object);
}

// No type is stored; it follows from the class of the connected object on each call. A source that
// is neither a character nor a plug counts as no input.
VQmtCharacter::ECharacterInputType VQmtCharacter::GetInputType() const
{
    const VQmtObject* input = GetInputObject();
    if (input == nullptr) {
        return eCharacterInputNone;
    }
    if (input->Is(VQmtCharacter::ClassId)) {
        return eCharacterInputCharacter;
    }
    if (input->Is(VQmtControlSetPlug::ClassId)) {
        return eCharacterInputControlSet;
    }
    return eCharacterInputNone;
}

VQmtObject* VQmtCharacter::GetInputObject() const
{
    const VQmtProperty property = FindProperty("SourceObject", true);
    return property.IsValid() ? property.GetSrcObject(0) : nullptr;
}

// ---- Whole character ----------------------------------------------------------------------

void VQmtCharacter::Reset()
{
    SetInitialName("");
    for (int id = 0; id < eCharacterNodeCount; ++id) {
        VQmtCharacterLink& link = mCharacterLinks[id];
        // The entry has to be removed while the link still knows its node, since link.Reset()
        // forgets it.
        if (link.mNode != nullptr) {
            link.mNode->RemoveCharacterLink(this, kCharacterLinkType, id, 0);
        }
        // Resetting unbinds the link property; the link keeps it.
        const VQmtProperty property = link.mLinvOduzadod;
        link.Reset();
        link.mLinvOduzadod = property;
    }
    if (mControlSet != nullptr) {
        mControlSet->Reset();
    }
}

VQmtCharacter& VQmtCharacter::operator=(const VQmtCharacter& other)
{
    if (this == &other) {
        return *this;
    }
    VQmtObject::operator=(other);
    // If the other character has no input, its object is null and SetInput leaves the current
    // input in place.
    SetInput(other.GetInputType(), other.GetInputObject());
    for (int id = 0; id < eCharacterNodeCount; ++id) {
        // Empty links are skipped, so a link set here but not in the other character stays. The
        // same goes for the control set's links and effectors below.
        if (other.mCharacterLinks[id].IsSet()) {
            // Reconnecting makes the id's property follow the copied node as well as the table.
            SetCharacterLink(id, VQmtCharacterLink(other.mCharacterLinks[id]), true);
        }
    }
    const VQmtControlSet& from = other.GetControlSet();
    VQmtControlSet& to = GetControlSet();
    to.SetType(from.GetType());
    VQmtControlSetLink controlLink;
    for (int id = 0; id < VQmtControlSet::eCharacterNodeCount; ++id) {
        if (from.GetControlSetLink(id, &controlLink)) {
            to.SetControlSetLink(id, controlLink);
        }
    }
    VQmtEffector effector;
    for (int id = 0; id < VQmtControlSet::eEffectorCount; ++id) {
        if (from.GetEffector(id, &effector)) {
            to.SetEffector(id, effector);
        }
    }
    for (int id = 0; id < VQmtControlSet::eEffectorCount; ++id) {
        VQmtNode* node = nullptr;
        if (from.GetEffectorAux(id, &node, 1)) {
            to.SetEffectorAux(id, node, 1);
        }
    }
    return *this;
}

VQmtObject* VQmtCharacter::Clone(VQmtObject* container, ECloneType type) const
{
    // Any clone type other than a full clone gives null, as does an object without a manager.
    if (type != eFullClone || GetQmtSdkManager() == nullptr) {
        return nullptr;
    }
    VQmtCharacter* copy = Create(GetQmtSdkManager(), GetName());
    if (copy == nullptr) {
        return nullptr;
    }
    *copy = *this;
    // Values, not shared properties: Active, Lock, Weight and the solver
    // settings travel with the copy.
    copy->CopyPropertiesFrom(*this);
    if (container != nullptr) {
        container->GetRootProperty().ConnectSrcObject(copy, 0);
    }
    return copy;
}

bool VQmtCharacter::ConnecNotify(const VQmtConnectEvent& event)
{
    // Only events in which this character is the receiving side, with both ends known, are handled
    // here; the rest go straight to the base class.
    if (event.GetDirection() != VQmtConnectEvent::eOnDestination || event.GetSrc() == nullptr ||
        event.GetDst() == nullptr) {
        return VQmtConstraint::ConnecNotify(event);
    }
    const VQmtProperty& source = *event.GetSrc();
    const VQmtProperty& destination = *event.GetDst();
    const bool onRoot = destination == GetRootProperty();
    // Answers false when the source is already connected to this character, so the same source is
    // not connected twice.
    if (onRoot && event.GetType() == VQmtConnectEvent::eConnectRequest && source.IsConnectedDstObject(this)) {
        return false;
    }
    VQmtObject* sourceObject = source.GetQmtObject();
    // True when the object as a whole is connected, through its root property, and not just one of
    // its other properties.
    const bool fromRoot = sourceObject != nullptr && source == sourceObject->GetRootProperty();
    if (onRoot && event.GetType() == VQmtConnectEvent::eConnected && fromRoot) {
        if (sourceObject->Is(VQmtControlSetPlug::ClassId)) {
            if (mControlSet != nullptr) {
                // The plug's content is taken over before it becomes the input. The connections
                // SetInput makes end on properties below the root, so they do not lead back into
                // this branch.
                mControlSet->FromPlug(dynamic_cast<VQmtControlSetPlug*>(sourceObject));
            }
            SetInput(eCharacterInputControlSet, sourceObject);
        } else if (sourceObject->Is(VQmtCharacter::ClassId)) {
            SetInput(eCharacterInputCharacter, sourceObject);
        }
    } else if (!onRoot && destination.GetQmtObject() == this && fromRoot && sourceObject->Is(VQmtNode::ClassId)) {
        VQmtProperty tagged = destination;
        // Reverses the tag from Construct: 1014 gives id 14. A tag outside 1000 to 1190 gives an
        // id out of range and the event is passed on unused.
        const int id = tagged.GetUserTag() - eCharacterLinkTagBase;
        if (id >= 0 && id < eCharacterNodeCount) {
            const int kind = event.GetType();
            if (kind == VQmtConnectEvent::eConnected || kind == VQmtConnectEvent::eAboutToDisconnect) {
                // Starts from the stored link so that only the node changes; template name,
                // offsets and limits survive a disconnect.
                VQmtCharacterLink link(mCharacterLinks[id]);
                link.mNode = kind == VQmtConnectEvent::eConnected ? dynamic_cast<VQmtNode*>(sourceObject) : nullptr;
                // No reconnect, because the property's connection is what is changing right now.
                SetCharacterLink(id, link, false);
            }
        }
    }
    return VQmtConstraint::ConnecNotify(event);
}
