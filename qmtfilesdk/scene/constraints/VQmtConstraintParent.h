#pragma once

#include "scene/constraints/VQmtConstraint.h"

// Makes a child follow weighted parents as if it were their child. Each
// parent has its own weight and translation and rotation offsets, held in
// the dynamic properties "<parent>.Weight", "<parent>.Offset T" and
// "<parent>.Offset R"; the constraint has no offset of its own.
class VQmtConstraintParent : public VQmtConstraint
{
    QMT_OBJECT_DECLARE(VQmtConstraintParent, VQmtConstraint)

public:
    EConstraintType GetConstraintType() const override;
    VString GetTypeName() const override;
    VQmtObject* Clone(VQmtObject* container, ECloneType type) const override;
    bool ConstructProperties(bool forceSet) override;

    // Replaces the child; null leaves it.
    void SetConstrainedObject(VQmtObject* child);
    VQmtObject* GetConstrainedObject() const;

    // Connects the parent with its weight and resets both of its offsets,
    // also when the parent was added before.
    void AddConstraintSource(VQmtObject* parent, double weight);
    int GetConstraintSourceCount() const;
    VQmtObject* GetConstraintSource(int index) const;
    double GetSourceWeight(VQmtObject* parent) const;
    void SetWeight(double weight);

    // Nothing happens for a parent that has no offset property.
    void SetTranslationOffset(VQmtObject* parent, VQmtVector4 offset);
    virtual void SetRotationOffset(VQmtObject* parent, VQmtVector4 offset);
    // (0, 0, 0, 1) for a parent without offsets; else the offset with w 1.
    VQmtVector4 GetTranslationOffset(VQmtObject* parent) const;
    VQmtVector4 GetRotationOffset(VQmtObject* parent) const;

    void SetActive(bool active);
    bool GetActive() const;
    void SetLock(bool lock);
    bool GetLock() const;
    void SetAffectTranslationX(bool affect);
    bool GetAffectTranslationX() const;
    void SetAffectTranslationY(bool affect);
    bool GetAffectTranslationY() const;
    void SetAffectTranslationZ(bool affect);
    bool GetAffectTranslationZ() const;
    void SetAffectRotationX(bool affect);
    bool GetAffectRotationX() const;
    void SetAffectRotationY(bool affect);
    bool GetAffectRotationY() const;
    void SetAffectRotationZ(bool affect);
    bool GetAffectRotationZ() const;

    VQmtTypedProperty<bool> Active;
    VQmtTypedProperty<bool> Lock;
    VQmtProperty ConstrainedObject; // "Constrained object (Child)": destination 0
    VQmtProperty ConstraintSources; // "Source (Parent)": the weighted parents
    VQmtTypedProperty<bool> AffectTranslationX;
    VQmtTypedProperty<bool> AffectTranslationY;
    VQmtTypedProperty<bool> AffectTranslationZ;
    VQmtTypedProperty<bool> AffectRotationX;
    VQmtTypedProperty<bool> AffectRotationY;
    VQmtTypedProperty<bool> AffectRotationZ;
    VQmtTypedProperty<bool> AffectScalingX;
    VQmtTypedProperty<bool> AffectScalingY;
    VQmtTypedProperty<bool> AffectScalingZ;
    VQmtTypedProperty<double> Weight;

protected:
    VQmtConstraintParent(VQmtSdkManager& manager, const char* name);
    ~VQmtConstraintParent() override;

private:
    void SetParentOffset(VQmtObject* parent, const char* suffix, const VQmtVector4& offset);
    VQmtVector4 GetParentOffset(VQmtObject* parent, const char* suffix) const;
};
