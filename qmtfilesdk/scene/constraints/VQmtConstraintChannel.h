#pragma once

#include "scene/constraints/VQmtConstraint.h"

// What the position, rotation and scale constraints share: one transform
// channel of the constrained object follows weighted sources, with an offset
// on that channel. Each class names its offset property ("Translation",
// "Rotation" or "Scaling").
class VQmtConstraintChannel : public VQmtConstraint
{
public:
    bool ConstructProperties(bool forceSet) override;

    // Replaces the constrained object; null leaves it.
    void SetConstrainedObject(VQmtObject* object);
    VQmtObject* GetConstrainedObject() const;

    void AddConstraintSource(VQmtObject* source, double weight);
    int GetConstraintSourceCount() const;
    VQmtObject* GetConstraintSource(int index) const;
    // 100 for a null source or one without a weight.
    double GetSourceWeight(VQmtObject* source) const;

    void SetWeight(double weight);
    void SetOffset(VQmtVector4 offset) override;
    // The offset with 0 as fourth component.
    VQmtVector4 GetOffset() const;

    void SetActive(bool active);
    bool GetActive() const;
    void SetLock(bool lock);
    bool GetLock() const;
    void SetAffectX(bool affect);
    bool GetAffectX() const;
    void SetAffectY(bool affect);
    bool GetAffectY() const;
    void SetAffectZ(bool affect);
    bool GetAffectZ() const;

    VQmtTypedProperty<bool> Active;
    VQmtTypedProperty<bool> Lock;
    VQmtProperty ConstrainedObject; // "Constrained Object": destination 0
    VQmtProperty ConstraintSources; // "Source": the weighted sources
    VQmtTypedProperty<bool> AffectX;
    VQmtTypedProperty<bool> AffectY;
    VQmtTypedProperty<bool> AffectZ;
    VQmtTypedProperty<qmtVectorTemplate3<double>> Offset;
    VQmtTypedProperty<double> Weight;

protected:
    VQmtConstraintChannel(VQmtSdkManager& manager, const char* name, const char* offsetName);
    ~VQmtConstraintChannel() override;

private:
    const char* mOffsetName;
};
