#include "scene/attributes/VQmtSkeleton.h"

#include "object/VQmtSdkManager.h"
#include "object/datatypes/QmtDataTypes.h"

QMT_OBJECT_IMPLEMENT(VQmtSkeleton)

VQmtSkeleton::VQmtSkeleton(VQmtSdkManager& manager, const char* name)
    : VQmtNodeAttribute(manager, name)
    , mSkeletonType(eRoot)
{
}

VQmtSkeleton::~VQmtSkeleton()
{
}

bool VQmtSkeleton::ConstructProperties(bool forceSet)
{
    VQmtNodeAttribute::ConstructProperties(forceSet);
    Size.StaticInit(this, "Size", DTDouble, 100.0, forceSet, QmtPropertyFlags::eNone);
    return true;
}

VQmtNodeAttribute::EAttributeType VQmtSkeleton::GetAttributeType() const
{
    return eSkeleton;
}

VString VQmtSkeleton::GetTypeName() const
{
    switch (mSkeletonType) {
    case eRoot:
    case eEffector:
        return VString("Root");
    case eLimb:
        return VString("Limb");
    case eLimbNode:
        return VString("LimbNode");
    default:
        return VString("");
    }
}

VStringList VQmtSkeleton::GetTypeFlags() const
{
    VStringList flags;
    if (mSkeletonType == eLimb || mSkeletonType == eLimbNode) {
        flags.Add("Skeleton");
    } else if (mSkeletonType == eRoot || mSkeletonType == eEffector) {
        flags.Add("Null");
        flags.Add("Skeleton");
        flags.Add("Root");
    }
    return flags;
}

void VQmtSkeleton::SetSkeletonType(ESkeletonType type)
{
    mSkeletonType = type;
}

VQmtSkeleton::ESkeletonType VQmtSkeleton::GetSkeletonType() const
{
    return mSkeletonType;
}
