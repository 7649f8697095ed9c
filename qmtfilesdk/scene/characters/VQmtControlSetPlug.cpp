/*
 * Builds the property form of a control set and copies it. Construct makes the type, axis and
 * character properties, then one reference property per named body node and per effector, and
 * keeps handles to these in two vectors. Clone makes a new plug through the manager and fills it
 * with the takes, property values, connections and extras of this one.
 */
#include "scene/characters/VQmtControlSetPlug.h"

#include "object/VQmtSdkManager.h"
#include "object/datatypes/QmtDataTypes.h"
#include "scene/characters/VQmtCharacter.h"
#include "scene/constraints/VQmtObjectCopy.h"

namespace {

const char* const sPlugErrors[] = {"Error"};
const int kTagBase = 1000;

} // namespace

QMT_OBJECT_IMPLEMENT(VQmtControlSetPlug)

VQmtControlSetPlug::VQmtControlSetPlug(VQmtSdkManager& manager, const char* name)
    : VQmtTakeNodeContainer(manager, name), mError(sPlugErrors, 1)
{
    SetTakeNodeError(&mError);
}

VQmtControlSetPlug::~VQmtControlSetPlug() {}

void VQmtControlSetPlug::Construct(const VQmtObject* from)
{
    VQmtTakeNodeContainer::Construct(from);
    UseAxis = VQmtProperty::Create(this, "UseAxis", DTBool, "", true);
    UseAxis.Set(true, false);
    bool found = false;
    ControlSetType = VQmtProperty::Create(this, "ControlSetType", DTEnum, "", true, &found);
    // The names go in by EType order, so index 1, "FK IK", is eFkIk. A property found with its
    // names in place does not get them twice.
    if (!found || ControlSetType.GetEnumCount() == 0) {
        ControlSetType.AddEnumValue("Node");
        ControlSetType.AddEnumValue("FK IK");
        ControlSetType.AddEnumValue("IK Only");
    }
    Character = VQmtProperty::Create(this, "Character", DTReferenceObject, "", true);
    mControlSetLinkProperties.clear();
    for (int id = 0; id < VQmtControlSet::eCharacterNodeCount; ++id) {
        const char* name = nullptr;
        // Ids without a name are skipped, so a position in the vector need not equal the id. The
        // user tag carries the id instead: id 5 gets tag 1005.
        if (!VQmtCharacter::GetCharacterNodeNameFromNodeId(id, name)) {
            continue;
        }
        VQmtProperty property = VQmtProperty::Create(this, name, DTReferenceObject, "", true);
        property.SetUserTag(kTagBase + id);
        mControlSetLinkProperties.push_back(property);
    }
    mEffectorProperties.clear();
    // No id is skipped here, so index and effector id agree.
    for (int id = 0; id < VQmtControlSet::eEffectorCount; ++id) {
        VQmtProperty property =
            VQmtProperty::Create(this, VQmtControlSet::GetEffectorNodeName(id), DTReferenceObject, "", true);
        property.SetUserTag(kTagBase + id);
        mEffectorProperties.push_back(property);
    }
    // The take lookups made before the default take existed are no error.
    mError.ClearLastError();
}

int VQmtControlSetPlug::Compare(VQmtObject* other, eQmtCompare mode)
{
    VQmtObject::Compare(other, mode);
    return 0;
}

VQmtObject* VQmtControlSetPlug::Clone(VQmtObject* container, ECloneType type) const
{
    if (type != eFullClone || GetQmtSdkManager() == nullptr) {
        return nullptr;
    }
    VQmtControlSetPlug* copy = Create(GetQmtSdkManager(), GetName());
    if (copy == nullptr) {
        return nullptr;
    }
    copy->VQmtTakeNodeContainer::operator=(*this);
    CopyPropertyValuesAndConnections(*copy, *this);
    // The extras refer to nodes by unique id, which still fits because the copy is connected to
    // the same sources.
    copy->mExtras = mExtras;
    copy->mError = mError;
    if (container != nullptr) {
        container->GetRootProperty().ConnectSrcObject(copy, 0);
    }
    return copy;
}

VString VQmtControlSetPlug::GetTypeName() const
{
    return VString("ControlSetPlug");
}

VStringList VQmtControlSetPlug::GetTypeFlags() const
{
    VStringList flags;
    flags.Add("ControlSetPlug");
    return flags;
}

int VQmtControlSetPlug::GetLastErrorID() const
{
    return mError.GetLastErrorID();
}

const char* VQmtControlSetPlug::GetLastErrorString() const
{
    return mError.GetLastErrorString();
}
