#pragma once

#include "base/math/VQmtVector4.h"
#include "scene/graph/VQmtNodeAttribute.h"

// The attribute of a marker: a standard marker, an optical marker (with an
// "Occlusion"), an FK effector or an IK effector (with IK reach values and an
// IK pivot). The type is a plain member; changing it through SetType adds and
// removes the properties of the type.
class VQmtMarker : public VQmtNodeAttribute
{
    QMT_OBJECT_DECLARE(VQmtMarker, VQmtNodeAttribute)

public:
    enum EType : int
    {
        eStandard = 0,
        eOptical = 1,
        eFK_Effector = 2,
        eIK_Effector = 3,
    };

    enum ELook : int
    {
        eCube = 0,
        eHardCross = 1,
        eLightCross = 2,
        eSphere = 3,
    };

    // Property names and their defaults.
    static const char* sLook;
    static const char* sSize;
    static const char* sShowLabel;
    static const char* sIKPivot;
    static const ELook sDefaultLook;
    static const double sDefaultSize;
    static const bool sDefaultShowLabel;

    EAttributeType GetAttributeType() const override;
    // "Marker", "OpticalMarker", "FKEffector" or "IKEffector"; "Marker" for
    // any other stored type.
    VString GetTypeName() const override;
    VStringList GetTypeFlags() const override;
    bool ConstructProperties(bool forceSet) override;
    int Compare(VQmtObject* other, eQmtCompare mode) override;
    // Kind 1 derives from this marker, kind 2 is a copy; both keep its name,
    // take its type and are connected to the container when one is given.
    VQmtObject* Clone(VQmtObject* container, ECloneType type) const override;

    using VQmtNodeAttribute::Construct;
    void Construct(const VQmtTakeNodeContainer* from) override;
    // The "Default" take and a standard marker; a marker made from nothing
    // also gets its default look, size, red colour, label switch and pivot.
    virtual void Construct(const VQmtMarker* from);

    // A standard marker again (the type's properties stay); with
    // resetProperties also the default values.
    void Reset(bool resetProperties = true);
    // The type (with its properties) and every property value of the other
    // marker.
    VQmtMarker& operator=(const VQmtMarker& other);

    // Removes the properties of the old type and adds those of the new one,
    // keeping the marker attached to its node.
    void SetType(EType type);
    EType GetType() const;

    void SetLook(ELook look);
    ELook GetLook() const;
    void SetSize(double size);
    double GetSize() const;
    void SetShowLabel(bool show);
    bool GetShowLabel() const;
    // x, y and z; w is ignored.
    void SetIKPivot(const VQmtVector4& pivot);
    // w is 1.
    VQmtVector4 GetIKPivot() const;
    void SetDefaultColor(const VQmtColor& color);
    // Assigns the colour with alpha 1 and returns it.
    VQmtColor& GetDefaultColor(VQmtColor& color) const;

    // The property of that name whatever the type, or null. The three share
    // one front: use the result before calling another of them.
    VQmtProperty* GetOcclusion();
    VQmtProperty* GetIKReachTranslation();
    VQmtProperty* GetIKReachRotation();

    // Optical markers only: 0 and no change for another type or when the
    // property is missing.
    double GetDefaultOcclusion() const;
    void SetDefaultOcclusion(double occlusion);
    // IK effectors only, likewise.
    double GetDefaultIKReachTranslation() const;
    void SetDefaultIKReachTranslation(double reach);
    double GetDefaultIKReachRotation() const;
    void SetDefaultIKReachRotation(double reach);

    VQmtTypedProperty<int> Look;
    VQmtTypedProperty<double> Size;
    VQmtTypedProperty<bool> ShowLabel;
    VQmtTypedProperty<qmtVectorTemplate3<double>> IKPivot;

protected:
    VQmtMarker(VQmtSdkManager& manager, const char* name);
    ~VQmtMarker() override;

private:
    VQmtProperty* Lookup(const char* name);
    // The value of a property of the type, or 0.
    double GetTypeValue(EType type, const char* name) const;
    void SetTypeValue(EType type, const char* name, double value);

    EType mType;
    VQmtProperty mLookup;
};
