/*
 * Stores the description of a joint chain as properties and object links. ConstructProperties
 * creates the properties, and the setters and getters then work on them. The two joints are linked
 * as destinations, while the effector and the pole-vector objects are linked as sources, so each
 * getter must ask the same side that its setter used. Joints and effector are single links that a
 * setter replaces, whereas pole-vector objects accumulate with a weight each. The three solver
 * settings pass through SetEnum and GetEnum as plain integers.
 */
#include "scene/constraints/VQmtConstraintSingleChainIK.h"

#include "object/VQmtSdkManager.h"
#include "object/datatypes/QmtDataTypes.h"

QMT_OBJECT_IMPLEMENT(VQmtConstraintSingleChainIK)

VQmtConstraintSingleChainIK::VQmtConstraintSingleChainIK(VQmtSdkManager& manager, const char* name)
    : VQmtConstraint(manager, name)
{
}

VQmtConstraintSingleChainIK::~VQmtConstraintSingleChainIK() {}

VQmtConstraint::EConstraintType VQmtConstraintSingleChainIK::GetConstraintType() const
{
    return eSingleChainIK;
}

VString VQmtConstraintSingleChainIK::GetTypeName() const
{
    return VString("Single Chain IK");
}

VQmtObject* VQmtConstraintSingleChainIK::Clone(VQmtObject* container, ECloneType type) const
{
    return CloneConstraint(ClassId, container, type);
}

bool VQmtConstraintSingleChainIK::ConstructProperties(bool forceSet)
{
    VQmtConstraint::ConstructProperties(forceSet);
    Active.StaticInit(this, "Active", DTBool, true, forceSet);
    Lock.StaticInit(this, "Lock", DTBool, false, forceSet);
    FirstJoint = VQmtProperty::Create(this, "First Joint", DTReferenceObject, "", true);
    EndJoint = VQmtProperty::Create(this, "End Joint", DTReferenceObject, "", true);
    Effector = VQmtProperty::Create(this, "Effector", DTReferenceObject, "", true);
    PoleVectorObjects = VQmtProperty::Create(this, "Pole Vector Object", DTReferenceObject, "", true);
    // The three enum properties get no start value here, unlike the properties set up with
    // StaticInit.
    SolverType = VQmtProperty::Create(this, "SolverType", DTEnum, "", true);
    PoleVectorType = VQmtProperty::Create(this, "PoleVectorType", DTEnum, "", true);
    EvaluateTSAnim = VQmtProperty::Create(this, "EvaluateTSAnim", DTEnum, "", true);
    PoleVector.StaticInit(this, "PoleVector", DTDouble3, qmtVectorTemplate3<double>(0.0, 1.0, 0.0), forceSet,
                          AnimatedFlags());
    Twist.StaticInit(this, "Twist", DTDouble, 0.0, forceSet, AnimatedFlags());
    Weight.StaticInit(this, "Weight", DTWeight, 100.0, forceSet, AnimatedFlags());
    return true;
}

// The old link is removed first because the getter reads only index 0, which has to be the new
// joint. With null the method stops after the removal, so null clears the link.
void VQmtConstraintSingleChainIK::SetFirstJointObject(VQmtObject* joint)
{
    FirstJoint.DisconnectAllDstObject();
    if (joint != nullptr) {
        FirstJoint.ConnectDstObject(joint, 0);
    }
}

VQmtObject* VQmtConstraintSingleChainIK::GetFirstJointObject() const
{
    return FirstJoint.GetDstObject(0);
}

void VQmtConstraintSingleChainIK::SetEndJointObject(VQmtObject* joint)
{
    EndJoint.DisconnectAllDstObject();
    if (joint != nullptr) {
        EndJoint.ConnectDstObject(joint, 0);
    }
}

VQmtObject* VQmtConstraintSingleChainIK::GetEndJointObject() const
{
    return EndJoint.GetDstObject(0);
}

// The effector is a source, not a destination like the joints. VQmtConstraintUtils depends on this
// direction when it searches from the node towards its constraints.
void VQmtConstraintSingleChainIK::SetEffectorObject(VQmtObject* effector)
{
    Effector.DisconnectAllSrcObject();
    if (effector != nullptr) {
        Effector.ConnectSrcObject(effector, 0);
    }
}

VQmtObject* VQmtConstraintSingleChainIK::GetEffectorObject() const
{
    return Effector.GetSrcObject(0);
}

void VQmtConstraintSingleChainIK::AddPoleVectorObject(VQmtObject* object, double weight)
{
    // Finds the property by the name used in ConstructProperties and does not go through the
    // PoleVectorObjects member, so the string must be changed in both places and in the two
    // getters below. Nothing is added when the property is missing.
    VQmtProperty list = FindProperty("Pole Vector Object", true);
    if (list.IsValid()) {
        AddWeightedSource(list, object, weight);
    }
}

int VQmtConstraintSingleChainIK::GetConstraintPoleVectorCount() const
{
    return FindProperty("Pole Vector Object", true).GetSrcObjectCount();
}

VQmtObject* VQmtConstraintSingleChainIK::GetPoleVectorObject(int index) const
{
    return FindProperty("Pole Vector Object", true).GetSrcObject(index);
}

double VQmtConstraintSingleChainIK::GetPoleVectorObjectWeight(VQmtObject* object) const
{
    // The weight is found from the object alone, by the same base method that serves the sources
    // of the other constraints.
    return ReadSourceWeight(object);
}

// Hands the address of the local value to the property with the tag eQmtEnum; GetEnum must read
// with the same tag.
void VQmtConstraintSingleChainIK::SetEnum(VQmtProperty& property, int value)
{
    property.Set(&value, eQmtEnum, true);
}

int VQmtConstraintSingleChainIK::GetEnum(const VQmtProperty& property)
{
    // Zero is the answer when the read writes nothing, since the result of Get is not checked.
    int value = 0;
    property.Get(&value, eQmtEnum);
    return value;
}

void VQmtConstraintSingleChainIK::SetSolverType(ESolverType type)
{
    SetEnum(SolverType, type);
}
VQmtConstraintSingleChainIK::ESolverType VQmtConstraintSingleChainIK::GetSolverType() const
{
    // The enum has int as its fixed underlying type and no named values, so the cast keeps
    // whatever integer is stored and does not check it.
    return static_cast<ESolverType>(GetEnum(SolverType));
}
void VQmtConstraintSingleChainIK::SetPoleVectorType(EPoleVectorType type)
{
    SetEnum(PoleVectorType, type);
}
VQmtConstraintSingleChainIK::EPoleVectorType VQmtConstraintSingleChainIK::GetPoleVectorType() const
{
    return static_cast<EPoleVectorType>(GetEnum(PoleVectorType));
}
void VQmtConstraintSingleChainIK::SetEvalTS(EEvalTS value)
{
    SetEnum(EvaluateTSAnim, value);
}
VQmtConstraintSingleChainIK::EEvalTS VQmtConstraintSingleChainIK::GetEvalTS() const
{
    return static_cast<EEvalTS>(GetEnum(EvaluateTSAnim));
}

void VQmtConstraintSingleChainIK::SetPoleVector(VQmtVector4 vector)
{
    SetVector(PoleVector, vector);
}
VQmtVector4 VQmtConstraintSingleChainIK::GetPoleVector() const
{
    // The property holds three components and the 1.0 fills the fourth, so the default pole vector
    // (0, 1, 0) reads as (0, 1, 0, 1).
    return GetVector(PoleVector, 1.0);
}
void VQmtConstraintSingleChainIK::SetTwist(double twist)
{
    Twist.Set(twist);
}
double VQmtConstraintSingleChainIK::GetTwist() const
{
    return Twist.Get();
}
void VQmtConstraintSingleChainIK::SetWeight(double weight)
{
    // Applies to the constraint as a whole; the weights of the pole-vector objects are separate.
    Weight.Set(weight);
}
double VQmtConstraintSingleChainIK::GetWeight() const
{
    return Weight.Get();
}
void VQmtConstraintSingleChainIK::SetActive(bool active)
{
    Active.Set(active);
}
bool VQmtConstraintSingleChainIK::GetActive() const
{
    return Active.Get();
}
void VQmtConstraintSingleChainIK::SetLock(bool lock)
{
    Lock.Set(lock);
}
bool VQmtConstraintSingleChainIK::GetLock() const
{
    return Lock.Get();
}
