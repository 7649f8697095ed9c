/*
 * An aim constraint expressed as properties on top of VQmtConstraint. ConstructProperties creates
 * them, and the accessors then read or write them through the base class helpers. The constrained
 * object is connected as a destination, while the aim-at objects and the world-up object are
 * connected as sources, so their getters query opposite sides. The constraint has one overall
 * weight, apart from the weight each aim-at object has in its own dynamic property.
 */
#include "scene/constraints/VQmtConstraintAim.h"

#include "object/VQmtSdkManager.h"
#include "object/datatypes/QmtDataTypes.h"

QMT_OBJECT_IMPLEMENT(VQmtConstraintAim)

VQmtConstraintAim::VQmtConstraintAim(VQmtSdkManager& manager, const char* name) : VQmtConstraint(manager, name) {}

VQmtConstraintAim::~VQmtConstraintAim() {}

VQmtConstraint::EConstraintType VQmtConstraintAim::GetConstraintType() const
{
    return eAim;
}

VString VQmtConstraintAim::GetTypeName() const
{
    return VString("Aim");
}

VQmtObject* VQmtConstraintAim::Clone(VQmtObject* container, ECloneType type) const
{
    // Passing this class's id makes the shared clone code create an aim constraint and not a plain
    // base object.
    return CloneConstraint(ClassId, container, type);
}

bool VQmtConstraintAim::ConstructProperties(bool forceSet)
{
    typedef qmtVectorTemplate3<double> Double3;
    // The base class creates its own properties before this class adds to them.
    VQmtConstraint::ConstructProperties(forceSet);
    ConstrainedObject = VQmtProperty::Create(this, "Constrained Object", DTReferenceObject, "", true);
    AimAtObjects = VQmtProperty::Create(this, "Aim At Object", DTReferenceObject, "", true);
    WorldUpObject = VQmtProperty::Create(this, "World Up Object", DTReferenceObject, "", true);
    WorldUpType = VQmtProperty::Create(this, "WorldUpType", DTEnum, "", true);
    Active.StaticInit(this, "Active", DTBool, true, forceSet);
    Lock.StaticInit(this, "Lock", DTBool, false, forceSet);
    // Weights run on a scale where 100 is the default, the same value ReadSourceWeight gives for a
    // source without one.
    Weight.StaticInit(this, "Weight", DTWeight, 100.0, forceSet, AnimatedFlags());
    RotationOffset.StaticInit(this, "RotationOffset", DTDouble3, Double3(0.0, 0.0, 0.0), forceSet, AnimatedFlags());
    WorldUpVector.StaticInit(this, "WorldUpVector", DTDouble3, Double3(0.0, 1.0, 0.0), forceSet, AnimatedFlags());
    UpVector.StaticInit(this, "UpVector", DTDouble3, Double3(0.0, 1.0, 0.0), forceSet, AnimatedFlags());
    // By default the object aims along its X axis, with Y as up vector and as world-up vector.
    AimVector.StaticInit(this, "AimVector", DTDouble3, Double3(1.0, 0.0, 0.0), forceSet, AnimatedFlags());
    AffectX.StaticInit(this, "AffectX", DTBool, true, forceSet);
    AffectY.StaticInit(this, "AffectY", DTBool, true, forceSet);
    AffectZ.StaticInit(this, "AffectZ", DTBool, true, forceSet);
    return true;
}

void VQmtConstraintAim::SetConstrainedObject(VQmtObject* object)
{
    // A null object returns early in SetDestination, so this call cannot be used to clear the
    // connection.
    SetDestination(ConstrainedObject, object);
}

VQmtObject* VQmtConstraintAim::GetConstrainedObject() const
{
    return ConstrainedObject.GetDstObject(0);
}

void VQmtConstraintAim::AddConstraintSource(VQmtObject* target, double weight)
{
    // The weight lands in a property named after the target, for example "Foo.Weight", and
    // GetSourceWeight finds it there.
    AddWeightedSource(AimAtObjects, target, weight);
}

int VQmtConstraintAim::GetConstraintSourceCount() const
{
    return AimAtObjects.GetSrcObjectCount();
}

VQmtObject* VQmtConstraintAim::GetConstraintSource(int index) const
{
    return AimAtObjects.GetSrcObject(index);
}

double VQmtConstraintAim::GetSourceWeight(VQmtObject* target) const
{
    return ReadSourceWeight(target);
}

void VQmtConstraintAim::SetWorldUpObject(VQmtObject* object)
{
    SetSource(WorldUpObject, object);
}

VQmtObject* VQmtConstraintAim::GetWorldUpObject() const
{
    return WorldUpObject.GetSrcObject(0);
}

void VQmtConstraintAim::SetWorldUpType(EAimConstraintWoldUpType type)
{
    const int value = type;
    // The qualified call selects the untyped setter of the base property, which takes a pointer
    // and a value type. The enum is copied to an int first so that there is an int to point to.
    WorldUpType.VQmtProperty::Set(&value, eQmtEnum, true);
}

int VQmtConstraintAim::GetWorldUpType() const
{
    // Starts at 0, so that is the answer if the read leaves it untouched.
    int value = 0;
    WorldUpType.VQmtProperty::Get(&value, eQmtEnum);
    return value;
}

void VQmtConstraintAim::SetWeight(double weight)
{
    Weight.Set(weight);
}
void VQmtConstraintAim::SetOffset(VQmtVector4 offset)
{
    // Only x, y and z are kept: an offset of (10, 20, 30, 1) comes back from GetOffset as (10, 20,
    // 30, 0).
    SetVector(RotationOffset, offset);
}
VQmtVector4 VQmtConstraintAim::GetOffset() const
{
    return GetVector(RotationOffset, 0.0);
}
void VQmtConstraintAim::SetAimVector(VQmtVector4 vector)
{
    SetVector(AimVector, vector);
}
VQmtVector4 VQmtConstraintAim::GetAimVector() const
{
    // The fourth component is a constant 1, whatever SetAimVector was given; the up and world-up
    // getters do the same.
    return GetVector(AimVector, 1.0);
}
void VQmtConstraintAim::SetUpVector(VQmtVector4 vector)
{
    SetVector(UpVector, vector);
}
VQmtVector4 VQmtConstraintAim::GetUpVector() const
{
    return GetVector(UpVector, 1.0);
}
void VQmtConstraintAim::SetWorldUpVector(VQmtVector4 vector)
{
    SetVector(WorldUpVector, vector);
}
VQmtVector4 VQmtConstraintAim::GetWorldUpVector() const
{
    return GetVector(WorldUpVector, 1.0);
}
