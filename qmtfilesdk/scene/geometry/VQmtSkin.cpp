#include "scene/geometry/VQmtSkin.h"

#include "object/VQmtSdkManager.h"
#include "scene/geometry/VQmtCluster.h"

QMT_OBJECT_IMPLEMENT(VQmtSkin)

VQmtSkin::VQmtSkin(VQmtSdkManager& manager, const char* name)
    : VQmtDeformer(manager, name)
    , mDeformAccuracy(50.0)
{
}

VQmtSkin::~VQmtSkin()
{
}

VQmtDeformer::EDeformerType VQmtSkin::GetDeformerType() const
{
    return eSKIN;
}

int VQmtSkin::GetClusterCount() const
{
    return GetRootProperty().GetSrcObjectCount(VQmtCluster::ClassId);
}

VQmtCluster* VQmtSkin::GetCluster(int index) const
{
    if (index < 0 || index >= GetClusterCount()) {
        return nullptr;
    }
    return static_cast<VQmtCluster*>(GetRootProperty().GetSrcObject(VQmtCluster::ClassId, index));
}

bool VQmtSkin::AddCluster(VQmtCluster* cluster)
{
    return cluster != nullptr && GetRootProperty().ConnectSrcObject(cluster);
}

VQmtSkin& VQmtSkin::operator=(const VQmtSkin& source)
{
    if (&source == this) {
        return *this;
    }
    mDeformAccuracy = source.mDeformAccuracy;
    const int count = source.GetClusterCount();
    for (int i = 0; i < count; ++i) {
        const VQmtCluster* original = source.GetCluster(i);
        VQmtCluster* copy = original != nullptr ? VQmtCluster::Create(GetQmtSdkManager(), "") : nullptr;
        if (copy == nullptr) {
            continue;
        }
        *copy = *original;
        if (!AddCluster(copy)) {
            copy->Destroy();
        }
    }
    return *this;
}

VQmtObject* VQmtSkin::Clone(VQmtObject* container, ECloneType type) const
{
    VQmtSkin* clone = nullptr;
    switch (static_cast<int>(type)) {
    case 0:
        clone = Create(GetQmtSdkManager(), GetName());
        if (clone != nullptr) {
            clone->mDeformAccuracy = mDeformAccuracy;
        }
        break;
    case eReferenceClone:
        clone = CreateForClone(GetQmtSdkManager(), GetName(), this);
        if (clone != nullptr) {
            clone->mDeformAccuracy = mDeformAccuracy;
        }
        break;
    case eFullClone:
        clone = Create(GetQmtSdkManager(), GetName());
        if (clone != nullptr) {
            *clone = *this;
        }
        break;
    default:
        break;
    }
    if (clone != nullptr && container != nullptr) {
        container->GetRootProperty().ConnectSrcObject(clone);
    }
    return clone;
}
