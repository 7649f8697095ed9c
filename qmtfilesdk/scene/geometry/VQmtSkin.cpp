#include "scene/geometry/VQmtSkin.h"

#include "object/VQmtSdkManager.h"
#include "scene/geometry/VQmtCluster.h"

QMT_OBJECT_IMPLEMENT(VQmtSkin)

VQmtSkin::VQmtSkin(VQmtSdkManager& manager, const char* name)
    : VQmtDeformer(manager, name)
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
