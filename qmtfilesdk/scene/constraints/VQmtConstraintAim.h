#pragma once

#include "scene/constraints/VQmtConstraint.h"

// Makes the constrained object aim at weighted aim-at objects, with its aim
// and up vectors, a world-up object, vector and type, and a rotation offset.
class VQmtConstraintAim : public VQmtConstraint
{
    QMT_OBJECT_DECLARE(VQmtConstraintAim, VQmtConstraint)

public:
    // Stored as the integer value of "WorldUpType"; its users store 0 to 4,
    // to which the library gives no meaning of its own.
    enum EAimConstraintWoldUpType : int
    {
    };

    EConstraintType GetConstraintType() const override;
    VString GetTypeName() const override;
    VQmtObject* Clone(VQmtObject* container, ECloneType type) const override;
    bool ConstructProperties(bool forceSet) override;

    // Replaces the constrained object; null leaves it.
    void SetConstrainedObject(VQmtObject* object);
    VQmtObject* GetConstrainedObject() const;

    void AddConstraintSource(VQmtObject* target, double weight);
    int GetConstraintSourceCount() const;
    VQmtObject* GetConstraintSource(int index) const;
    double GetSourceWeight(VQmtObject* target) const;

    // Replaces the world-up object (a source of its property); null leaves it.
    void SetWorldUpObject(VQmtObject* object);
    VQmtObject* GetWorldUpObject() const;
    void SetWorldUpType(EAimConstraintWoldUpType type);
    int GetWorldUpType() const;

    void SetWeight(double weight);
    // The rotation offset; GetOffset answers 0 as fourth component.
    void SetOffset(VQmtVector4 offset) override;
    VQmtVector4 GetOffset() const;
    // The vector getters answer 1 as fourth component.
    void SetAimVector(VQmtVector4 vector);
    VQmtVector4 GetAimVector() const;
    void SetUpVector(VQmtVector4 vector);
    VQmtVector4 GetUpVector() const;
    void SetWorldUpVector(VQmtVector4 vector);
    VQmtVector4 GetWorldUpVector() const;

    VQmtProperty ConstrainedObject; // "Constrained Object": destination 0
    VQmtProperty AimAtObjects;      // "Aim At Object": the weighted targets
    VQmtProperty WorldUpObject;     // "World Up Object": source 0
    VQmtTypedProperty<int> WorldUpType;
    VQmtTypedProperty<bool> Active;
    VQmtTypedProperty<bool> Lock;
    VQmtTypedProperty<double> Weight;
    VQmtTypedProperty<qmtVectorTemplate3<double>> RotationOffset;
    VQmtTypedProperty<qmtVectorTemplate3<double>> WorldUpVector;
    VQmtTypedProperty<qmtVectorTemplate3<double>> UpVector;
    VQmtTypedProperty<qmtVectorTemplate3<double>> AimVector;
    VQmtTypedProperty<bool> AffectX;
    VQmtTypedProperty<bool> AffectY;
    VQmtTypedProperty<bool> AffectZ;

protected:
    VQmtConstraintAim(VQmtSdkManager& manager, const char* name);
    ~VQmtConstraintAim() override;
};
