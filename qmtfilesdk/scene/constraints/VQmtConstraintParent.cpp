/*
 * Implements a constraint that keeps separate settings for each parent besides its own fixed
 * properties. AddConstraintSource links the parent, creates three dynamic properties named after
 * it and gives them start values. The offset setters and getters later find those properties again
 * from the parent and a suffix, so no list of offsets is held in the object. The two offset kinds
 * share SetParentOffset and GetParentOffset and differ only in the suffix passed.
 * ConstructProperties must have run before sources are added, because it creates the property they
 * connect to.
 */
#include "scene/constraints/VQmtConstraintParent.h"

#include "object/VQmtSdkManager.h"
#include "object/datatypes/QmtDataTypes.h"

namespace {

// Each suffix follows the parent's name, so a parent named "Arm" gets "Arm.Weight", "Arm.Offset T"
// and "Arm.Offset R". A property made under one suffix is not found under another, so a change
// here loses touch with properties that already exist. GetSourceWeight reads through
// ReadSourceWeight, which is not passed the weight suffix.
const char* const kWeightSuffix = ".Weight";
const char* const kTranslationSuffix = ".Offset T";
const char* const kRotationSuffix = ".Offset R";

} // namespace

QMT_OBJECT_IMPLEMENT(VQmtConstraintParent)

VQmtConstraintParent::VQmtConstraintParent(VQmtSdkManager& manager, const char* name) : VQmtConstraint(manager, name) {}

VQmtConstraintParent::~VQmtConstraintParent() {}

VQmtConstraint::EConstraintType VQmtConstraintParent::GetConstraintType() const
{
    return eParent;
}

VString VQmtConstraintParent::GetTypeName() const
{
    return VString("Parent-Child");
}

VQmtObject* VQmtConstraintParent::Clone(VQmtObject* container, ECloneType type) const
{
    return CloneConstraint(ClassId, container, type);
}

bool VQmtConstraintParent::ConstructProperties(bool forceSet)
{
    VQmtConstraint::ConstructProperties(forceSet);
    Active.StaticInit(this, "Active", DTBool, true, forceSet);
    Lock.StaticInit(this, "Lock", DTBool, false, forceSet);
    // This name and "Source (Parent)" differ from the "Constrained Object" and "Source" of
    // VQmtConstraintChannel, so code that looks properties up by name cannot use one string for
    // both.
    ConstrainedObject = VQmtProperty::Create(this, "Constrained object (Child)", DTReferenceObject, "", true);
    ConstraintSources = VQmtProperty::Create(this, "Source (Parent)", DTReferenceObject, "", true);
    AffectTranslationX.StaticInit(this, "AffectTranslationX", DTBool, true, forceSet);
    AffectTranslationY.StaticInit(this, "AffectTranslationY", DTBool, true, forceSet);
    AffectTranslationZ.StaticInit(this, "AffectTranslationZ", DTBool, true, forceSet);
    AffectRotationX.StaticInit(this, "AffectRotationX", DTBool, true, forceSet);
    AffectRotationY.StaticInit(this, "AffectRotationY", DTBool, true, forceSet);
    AffectRotationZ.StaticInit(this, "AffectRotationZ", DTBool, true, forceSet);
    // Scaling starts switched off, while translation and rotation start switched on. The class has
    // no accessors for the three scaling flags; they are reached through the public members.
    AffectScalingX.StaticInit(this, "AffectScalingX", DTBool, false, forceSet);
    AffectScalingY.StaticInit(this, "AffectScalingY", DTBool, false, forceSet);
    AffectScalingZ.StaticInit(this, "AffectScalingZ", DTBool, false, forceSet);
    Weight.StaticInit(this, "Weight", DTWeight, 100.0, forceSet, AnimatedFlags());
    return true;
}

void VQmtConstraintParent::SetConstrainedObject(VQmtObject* child)
{
    SetDestination(ConstrainedObject, child);
}

VQmtObject* VQmtConstraintParent::GetConstrainedObject() const
{
    return ConstrainedObject.GetDstObject(0);
}

void VQmtConstraintParent::AddConstraintSource(VQmtObject* parent, double weight)
{
    // Leaves before anything is connected or created, so a null parent changes nothing.
    if (parent == nullptr) {
        return;
    }
    ConstraintSources.ConnectSrcObject(parent, 0);
    RegisterSource(parent);
    // The weight property is kept in a local because its value is written directly below; the
    // offset properties are looked up again by name when they are set.
    VQmtProperty weightProperty = CreateSourceProperty(parent, kWeightSuffix, DTDouble);
    CreateSourceProperty(parent, kTranslationSuffix, DTTranslation);
    CreateSourceProperty(parent, kRotationSuffix, DTTranslation);
    if (weightProperty.IsValid()) {
        // The value is passed by address together with its type tag, so eQmtDouble has to match
        // the C++ type of weight.
        weightProperty.Set(&weight, eQmtDouble, true);
    }
    // The offsets can be set only after their properties exist, because SetParentOffset silently
    // skips a property it cannot find. This also means that a caller who adds a parent again must
    // set its offsets afterwards.
    SetTranslationOffset(parent, VQmtVector4(0.0, 0.0, 0.0, 1.0));
    SetRotationOffset(parent, VQmtVector4(0.0, 0.0, 0.0, 1.0));
}

int VQmtConstraintParent::GetConstraintSourceCount() const
{
    return ConstraintSources.GetSrcObjectCount();
}

VQmtObject* VQmtConstraintParent::GetConstraintSource(int index) const
{
    return ConstraintSources.GetSrcObject(index);
}

double VQmtConstraintParent::GetSourceWeight(VQmtObject* parent) const
{
    return ReadSourceWeight(parent);
}

void VQmtConstraintParent::SetWeight(double weight)
{
    // Sets the weight of the whole constraint; the weights of the single parents stay as
    // AddConstraintSource wrote them.
    Weight.Set(weight);
}

void VQmtConstraintParent::SetParentOffset(VQmtObject* parent, const char* suffix, const VQmtVector4& offset)
{
    VQmtProperty property = FindSourceProperty(parent, suffix);
    if (property.IsValid()) {
        SetVector(property, offset);
    }
}

// Missing offsets and default offsets give the same answer, (0, 0, 0, 1), so the result does not
// tell a caller whether the parent was ever added.
VQmtVector4 VQmtConstraintParent::GetParentOffset(VQmtObject* parent, const char* suffix) const
{
    const VQmtProperty property = FindSourceProperty(parent, suffix);
    if (!property.IsValid()) {
        return VQmtVector4(0.0, 0.0, 0.0, 1.0);
    }
    // The fourth component is supplied here and not taken from the caller's vector: an offset set
    // as (2, 3, 4, 0) reads back as (2, 3, 4, 1).
    return GetVector(property, 1.0);
}

void VQmtConstraintParent::SetTranslationOffset(VQmtObject* parent, VQmtVector4 offset)
{
    SetParentOffset(parent, kTranslationSuffix, offset);
}

void VQmtConstraintParent::SetRotationOffset(VQmtObject* parent, VQmtVector4 offset)
{
    SetParentOffset(parent, kRotationSuffix, offset);
}

VQmtVector4 VQmtConstraintParent::GetTranslationOffset(VQmtObject* parent) const
{
    return GetParentOffset(parent, kTranslationSuffix);
}

VQmtVector4 VQmtConstraintParent::GetRotationOffset(VQmtObject* parent) const
{
    return GetParentOffset(parent, kRotationSuffix);
}

void VQmtConstraintParent::SetActive(bool active)
{
    Active.Set(active);
}
bool VQmtConstraintParent::GetActive() const
{
    return Active.Get();
}
void VQmtConstraintParent::SetLock(bool lock)
{
    Lock.Set(lock);
}
bool VQmtConstraintParent::GetLock() const
{
    return Lock.Get();
}
void VQmtConstraintParent::SetAffectTranslationX(bool affect)
{
    AffectTranslationX.Set(affect);
}
bool VQmtConstraintParent::GetAffectTranslationX() const
{
    return AffectTranslationX.Get();
}
void VQmtConstraintParent::SetAffectTranslationY(bool affect)
{
    AffectTranslationY.Set(affect);
}
bool VQmtConstraintParent::GetAffectTranslationY() const
{
    return AffectTranslationY.Get();
}
void VQmtConstraintParent::SetAffectTranslationZ(bool affect)
{
    AffectTranslationZ.Set(affect);
}
bool VQmtConstraintParent::GetAffectTranslationZ() const
{
    return AffectTranslationZ.Get();
}
void VQmtConstraintParent::SetAffectRotationX(bool affect)
{
    AffectRotationX.Set(affect);
}
bool VQmtConstraintParent::GetAffectRotationX() const
{
    return AffectRotationX.Get();
}
void VQmtConstraintParent::SetAffectRotationY(bool affect)
{
    AffectRotationY.Set(affect);
}
bool VQmtConstraintParent::GetAffectRotationY() const
{
    return AffectRotationY.Get();
}
void VQmtConstraintParent::SetAffectRotationZ(bool affect)
{
    AffectRotationZ.Set(affect);
}
bool VQmtConstraintParent::GetAffectRotationZ() const
{
    return AffectRotationZ.Get();
}
