#pragma once

#include "scene/graph/VQmtNodeAttribute.h"

// A joint of a skeleton: a root, a limb, a limb node or an effector, with
// the limb length, the size a limb node is drawn at and its colour (the
// attribute's "Color"), each remembered as set or not. "Color" is written to
// files for limbs and limb nodes only.
class VQmtSkeleton : public VQmtNodeAttribute
{
    QMT_OBJECT_DECLARE(VQmtSkeleton, VQmtNodeAttribute)

public:
    enum ESkeletonType : int
    {
        eRoot = 0,
        eLimb = 1,
        eLimbNode = 2,
        eEffector = 3,
    };

    static const char* sSize;
    static const char* sLimbLength;
    static const double sDefaultSize;
    static const double sDefaultLimbLength;

    EAttributeType GetAttributeType() const override;
    // "Root" for roots and effectors, "Limb", "LimbNode"; empty otherwise.
    VString GetTypeName() const override;
    VStringList GetTypeFlags() const override;
    bool ConstructProperties(bool forceSet) override;
    int Compare(VQmtObject* other, eQmtCompare mode) override;
    // Kind 1 derives from this skeleton, kind 2 is a copy; both keep its
    // name and are connected to the container when one is given.
    VQmtObject* Clone(VQmtObject* container, ECloneType type) const override;

    using VQmtNodeAttribute::Construct;
    void Construct(const VQmtTakeNodeContainer* from) override;
    // The "Default" take; a skeleton made from nothing also gets its
    // defaults, a clone keeps the values it derives.
    virtual void Construct(const VQmtSkeleton* from);

    // A root again; with full also the default size, limb length and colour.
    // The set marks are cleared in both cases.
    void Reset(bool full = true);
    // The type, every value and the set marks of the other skeleton.
    VQmtSkeleton& operator=(const VQmtSkeleton& other);

    void SetSkeletonType(ESkeletonType type);
    ESkeletonType GetSkeletonType() const;
    bool GetSkeletonTypeIsSet() const;
    ESkeletonType GetSkeletonTypeDefaultValue() const;

    // Limbs only: false and no change for another type.
    bool SetLimbLength(double length);
    double GetLimbLength() const;
    bool GetLimbLengthIsSet() const;
    double GetLimbLengthDefaultValue() const;

    bool SetLimbNodeSize(double size);
    double GetLimbNodeSize() const;
    bool GetLimbNodeSizeIsSet() const;
    double GetLimbNodeSizeDefaultValue() const;

    // Limbs and limb nodes only: false and no change for another type.
    bool SetLimbNodeColor(const VQmtColor& color);
    // Clamped to [0, 1], alpha 1.
    VQmtColor GetLimbNodeColor() const;
    bool GetLimbNodeColorIsSet() const;
    VQmtColor GetLimbNodeColorDefaultValue() const;

    VQmtTypedProperty<double> Size;
    VQmtTypedProperty<double> LimbLength;

protected:
    VQmtSkeleton(VQmtSdkManager& manager, const char* name);
    ~VQmtSkeleton() override;

private:
    // "Color" is saved for limbs and limb nodes only.
    void UpdateColorSavable();

    ESkeletonType mSkeletonType;
    bool mLimbLengthIsSet;
    bool mLimbNodeSizeIsSet;
    bool mLimbNodeColorIsSet;
    bool mSkeletonTypeIsSet;
};
