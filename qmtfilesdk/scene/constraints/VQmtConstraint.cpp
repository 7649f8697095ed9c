/*
 * Shared base code for constraints: per-source properties, connection helpers, vector access and
 * cloning. AddWeightedSource connects a source, registers a name for it under its unique id, then
 * stores the weight in a property built from that name. Later reads go through FindSourceProperty,
 * which tries the registered name first and falls back to the object's own names. The name map
 * therefore has to travel with a clone, as CloneConstraint makes sure.
 */
#include "scene/constraints/VQmtConstraint.h"

#include "object/VQmtSdkManager.h"
#include "object/datatypes/QmtDataTypes.h"
#include "scene/constraints/VQmtObjectCopy.h"

namespace {

const char* const sConstraintErrors[] = {"Error"};

} // namespace

QMT_OBJECT_IMPLEMENT(VQmtConstraint)

VQmtConstraint::VQmtConstraint(VQmtSdkManager& manager, const char* name)
    : VQmtTakeNodeContainer(manager, name), mError(sConstraintErrors, 1)
{
    // mError is built after the base class, so its address is handed over here and not in the base
    // constructor call.
    SetTakeNodeError(&mError);
}

VQmtConstraint::~VQmtConstraint() {}

void VQmtConstraint::Construct(const VQmtObject* from)
{
    VQmtTakeNodeContainer::Construct(from);
    mError.ClearLastError();
}

int VQmtConstraint::Compare(VQmtObject* other, eQmtCompare mode)
{
    VQmtObject::Compare(other, mode);
    return 0;
}

VString VQmtConstraint::GetTypeName() const
{
    return VString("Constraint");
}

VStringList VQmtConstraint::GetTypeFlags() const
{
    VStringList flags;
    flags.Add("");
    return flags;
}

VQmtConstraint::EConstraintType VQmtConstraint::GetConstraintType() const
{
    return eUnidentified;
}

void VQmtConstraint::SetOffset(VQmtVector4) {}

int VQmtConstraint::GetLastErrorID() const
{
    return mError.GetLastErrorID();
}

const char* VQmtConstraint::GetLastErrorString() const
{
    return mError.GetLastErrorString();
}

QmtPropertyFlags::eQmtPropertyFlags VQmtConstraint::AnimatedFlags()
{
    return static_cast<QmtPropertyFlags::eQmtPropertyFlags>(QmtPropertyFlags::eAnimatable |
                                                            QmtPropertyFlags::eAnimated);
}

// ---- Per-source properties --------------------------------------------------------------

void VQmtConstraint::RegisterSource(const VQmtObject* source)
{
    const int key = source->GetUniqueID();
    // A source keeps the name it got first. Registering it again after a rename must not move it
    // to other properties, or its stored values would be lost to it.
    if (mSourceNames.find(key) != mSourceNames.end()) {
        return;
    }
    // A renamed source may have left its old name to a newcomer: the
    // newcomer's values must not land in the other source's properties.
    const VString current = source->GetNameWithoutNameSpacePrefix();
    VString name = current;
    // Tries the plain name, then numbered ones until no other source owns it. With "Foo" and "Foo
    // 1" taken, the third source called "Foo" becomes "Foo 2". Each try starts again from the
    // current name, so the numbers do not pile up.
    for (int suffix = 1;; ++suffix) {
        bool taken = false;
        for (const auto& entry : mSourceNames) {
            if (entry.second == name) {
                taken = true;
                break;
            }
        }
        if (!taken) {
            break;
        }
        name = current;
        name += " ";
        name += suffix;
    }
    mSourceNames[key] = name;
}

VString VQmtConstraint::SourceName(const VQmtObject* source) const
{
    const auto found = mSourceNames.find(source->GetUniqueID());
    return found != mSourceNames.end() ? found->second : VString("");
}

// Register the source first: for an unknown one SourceName gives an empty string, and all such
// sources would share one property called ".Weight".
VQmtProperty VQmtConstraint::CreateSourceProperty(const VQmtObject* source, const char* suffix,
                                                  const VQmtDataType& type)
{
    VString name = SourceName(source);
    name += suffix;
    VQmtProperty property = VQmtProperty::Create(this, name.Buffer(), type, "", true);
    property.ModifyFlag(QmtPropertyFlags::eAnimatable, true);
    property.ModifyFlag(QmtPropertyFlags::eAnimated, true);
    return property;
}

VQmtProperty VQmtConstraint::FindSourceProperty(const VQmtObject* source, const char* suffix) const
{
    if (source == nullptr) {
        return VQmtProperty();
    }
    // A registered source is looked up under its registered name alone. If that property is
    // missing the result is invalid, with no fallback to the other names.
    const auto found = mSourceNames.find(source->GetUniqueID());
    if (found != mSourceNames.end()) {
        VString name = found->second;
        name += suffix;
        return FindProperty(name.Buffer(), true);
    }
    // Not added here (read from a file): by the initial name without the
    // object type prefix, then by the current name.
    VString initial(source->GetInitialName());
    const VString prefix = source->GetNameSpacePrefix();
    // With the prefix "Model::", an initial name "Model::Foo" leads to a lookup of "Foo.Weight".
    // An empty prefix is left out, as there is nothing to replace.
    if (prefix.GetLen() > 0) {
        initial.FindAndReplace(prefix.Buffer(), "");
    }
    initial += suffix;
    VQmtProperty property = FindProperty(initial.Buffer(), true);
    if (property.IsValid()) {
        return property;
    }
    VString current = source->GetNameWithoutNameSpacePrefix();
    current += suffix;
    return FindProperty(current.Buffer(), true);
}

void VQmtConstraint::AddWeightedSource(VQmtProperty& sourceList, VQmtObject* source, double weight)
{
    if (source == nullptr) {
        return;
    }
    sourceList.ConnectSrcObject(source, 0);
    // Must come before CreateSourceProperty, which builds the property name from the registered
    // one. Adding a source again finds the same property and overwrites its weight: 100, then 50,
    // reads back as 50.
    RegisterSource(source);
    VQmtProperty property = CreateSourceProperty(source, ".Weight", DTDouble);
    if (property.IsValid()) {
        property.Set(&weight, eQmtDouble, true);
    }
}

double VQmtConstraint::ReadSourceWeight(const VQmtObject* source) const
{
    const VQmtProperty property = FindSourceProperty(source, ".Weight");
    // Stays 100 when no property is found, which includes a null source.
    double weight = 100.0;
    if (property.IsValid()) {
        property.Get(&weight, eQmtDouble);
    }
    return weight;
}

// ---- Connections and vectors ------------------------------------------------------------

void VQmtConstraint::SetDestination(VQmtProperty& property, VQmtObject* object)
{
    if (object == nullptr) {
        return;
    }
    // The old connections go first, so that the new object becomes destination 0, the one that
    // getters such as GetConstrainedObject read.
    property.DisconnectAllDstObject();
    property.ConnectDstObject(object, 0);
}

void VQmtConstraint::SetSource(VQmtProperty& property, VQmtObject* object)
{
    if (object == nullptr) {
        return;
    }
    property.DisconnectAllSrcObject();
    property.ConnectSrcObject(object, 0);
}

// The fourth component is not stored. Writing (1, 2, 3, 9) with SetVector and reading with w = 1
// gives (1, 2, 3, 1).
VQmtVector4 VQmtConstraint::GetVector(const VQmtProperty& property, double w)
{
    qmtVectorTemplate3<double> value;
    property.Get(&value, eQmtDouble3);
    return VQmtVector4(value[0], value[1], value[2], w);
}

void VQmtConstraint::SetVector(VQmtProperty& property, const VQmtVector4& value)
{
    const qmtVectorTemplate3<double> stored(value[0], value[1], value[2]);
    property.Set(&stored, eQmtDouble3, true);
}

// ---- Copy -------------------------------------------------------------------------------

VQmtConstraint* VQmtConstraint::CloneConstraint(const kQmtClassId& classId, VQmtObject* container,
                                                ECloneType type) const
{
    if (type != eFullClone || GetQmtSdkManager() == nullptr) {
        return nullptr;
    }
    // Created by class id, so the copy has the caller's derived class. The cast gives null if the
    // manager returns nothing or an object that is no constraint.
    VQmtConstraint* copy = dynamic_cast<VQmtConstraint*>(GetQmtSdkManager()->CreateClass(classId, GetName()));
    if (copy == nullptr) {
        return nullptr;
    }
    copy->VQmtTakeNodeContainer::operator=(*this);
    copy->mError = mError;
    CopyPropertyValuesAndConnections(*copy, *this);
    // The keys are the unique ids of the sources. The copy is connected to the same sources, so
    // their weights are found under the same names.
    copy->mSourceNames = mSourceNames;
    if (container != nullptr) {
        container->GetRootProperty().ConnectSrcObject(copy, 0);
    }
    return copy;
}
