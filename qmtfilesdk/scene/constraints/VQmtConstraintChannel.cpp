/*
 * Builds and reads the properties shared by constraints that drive one transform channel.
 * ConstructProperties fills the property members, and the accessors then work through those
 * members, so it has to run first. The constrained object is linked on the destination side of its
 * property, the sources on the source side of theirs. The weight given with a source is read back
 * from that source through ReadSourceWeight and is separate from the constraint's own Weight.
 */
#include "scene/constraints/VQmtConstraintChannel.h"

#include "object/datatypes/QmtDataTypes.h"

// Keeps the offsetName pointer without copying the text, so the text must outlive the object; the
// derived classes pass string literals.
VQmtConstraintChannel::VQmtConstraintChannel(VQmtSdkManager& manager, const char* name, const char* offsetName)
    : VQmtConstraint(manager, name), mOffsetName(offsetName)
{
}

VQmtConstraintChannel::~VQmtConstraintChannel() {}

bool VQmtConstraintChannel::ConstructProperties(bool forceSet)
{
    VQmtConstraint::ConstructProperties(forceSet);
    Active.StaticInit(this, "Active", DTBool, true, forceSet);
    Lock.StaticInit(this, "Lock", DTBool, false, forceSet);
    ConstrainedObject = VQmtProperty::Create(this, "Constrained Object", DTReferenceObject, "", true);
    ConstraintSources = VQmtProperty::Create(this, "Source", DTReferenceObject, "", true);
    AffectX.StaticInit(this, "AffectX", DTBool, true, forceSet);
    AffectY.StaticInit(this, "AffectY", DTBool, true, forceSet);
    AffectZ.StaticInit(this, "AffectZ", DTBool, true, forceSet);
    // The property name comes from the derived class, for example "Rotation", while the member is
    // Offset in each of them. Offset and Weight are the two properties created here with
    // AnimatedFlags.
    Offset.StaticInit(this, mOffsetName, DTDouble3, qmtVectorTemplate3<double>(0.0, 0.0, 0.0), forceSet,
                      AnimatedFlags());
    Weight.StaticInit(this, "Weight", DTWeight, 100.0, forceSet, AnimatedFlags());
    return true;
}

void VQmtConstraintChannel::SetConstrainedObject(VQmtObject* object)
{
    SetDestination(ConstrainedObject, object);
}

VQmtObject* VQmtConstraintChannel::GetConstrainedObject() const
{
    return ConstrainedObject.GetDstObject(0);
}

void VQmtConstraintChannel::AddConstraintSource(VQmtObject* source, double weight)
{
    AddWeightedSource(ConstraintSources, source, weight);
}

int VQmtConstraintChannel::GetConstraintSourceCount() const
{
    return ConstraintSources.GetSrcObjectCount();
}

VQmtObject* VQmtConstraintChannel::GetConstraintSource(int index) const
{
    return ConstraintSources.GetSrcObject(index);
}

double VQmtConstraintChannel::GetSourceWeight(VQmtObject* source) const
{
    return ReadSourceWeight(source);
}

void VQmtConstraintChannel::SetWeight(double weight)
{
    Weight.Set(weight);
}

void VQmtConstraintChannel::SetOffset(VQmtVector4 offset)
{
    SetVector(Offset, offset);
}

VQmtVector4 VQmtConstraintChannel::GetOffset() const
{
    // The second argument becomes the fourth component, so the default offset reads as (0, 0, 0,
    // 0), whereas VQmtConstraintParent answers 1 there.
    return GetVector(Offset, 0.0);
}

void VQmtConstraintChannel::SetActive(bool active)
{
    Active.Set(active);
}
bool VQmtConstraintChannel::GetActive() const
{
    return Active.Get();
}
void VQmtConstraintChannel::SetLock(bool lock)
{
    Lock.Set(lock);
}
bool VQmtConstraintChannel::GetLock() const
{
    return Lock.Get();
}
void VQmtConstraintChannel::SetAffectX(bool affect)
{
    AffectX.Set(affect);
}
bool VQmtConstraintChannel::GetAffectX() const
{
    return AffectX.Get();
}
void VQmtConstraintChannel::SetAffectY(bool affect)
{
    AffectY.Set(affect);
}
bool VQmtConstraintChannel::GetAffectY() const
{
    return AffectY.Get();
}
void VQmtConstraintChannel::SetAffectZ(bool affect)
{
    AffectZ.Set(affect);
}
bool VQmtConstraintChannel::GetAffectZ() const
{
    return AffectZ.Get();
}
