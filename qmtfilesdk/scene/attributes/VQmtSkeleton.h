#pragma once

#include "scene/graph/VQmtNodeAttribute.h"

// A joint of a skeleton: a root, a limb, a limb node or an effector.
class VQmtSkeleton : public VQmtNodeAttribute
{
    QMT_OBJECT_DECLARE(VQmtSkeleton, VQmtNodeAttribute)

public:
    enum ESkeletonType
    {
        eRoot = 0,
        eLimb = 1,
        eLimbNode = 2,
        eEffector = 3,
    };

    EAttributeType GetAttributeType() const override;
    VString GetTypeName() const override;
    VStringList GetTypeFlags() const override;
    bool ConstructProperties(bool forceSet) override;

    void SetSkeletonType(ESkeletonType type);
    ESkeletonType GetSkeletonType() const;

    VQmtTypedProperty<double> Size;

protected:
    VQmtSkeleton(VQmtSdkManager& manager, const char* name);
    ~VQmtSkeleton() override;

private:
    ESkeletonType mSkeletonType;
};
