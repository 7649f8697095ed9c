#include "scene/geometry/VQmtVertexCacheDeformer.h"

#include "object/VQmtSdkManager.h"

QMT_OBJECT_IMPLEMENT(VQmtVertexCacheDeformer)

VQmtVertexCacheDeformer::VQmtVertexCacheDeformer(VQmtSdkManager& manager, const char* name)
    : VQmtDeformer(manager, name)
{
}

VQmtVertexCacheDeformer::~VQmtVertexCacheDeformer()
{
}

VQmtDeformer::EDeformerType VQmtVertexCacheDeformer::GetDeformerType() const
{
    return eVERTEX_CACHE;
}

VString VQmtVertexCacheDeformer::GetTypeName() const
{
    return VString("VertexCacheDeformer");
}

VStringList VQmtVertexCacheDeformer::GetTypeFlags() const
{
    VStringList flags;
    flags.Add("Deformer");
    return flags;
}

VQmtObject* VQmtVertexCacheDeformer::Clone(VQmtObject* container, ECloneType type) const
{
    VQmtVertexCacheDeformer* clone = nullptr;
    if (type == eReferenceClone) {
        clone = CreateForClone(GetQmtSdkManager(), GetName(), this);
    } else if (type == eFullClone) {
        clone = Create(GetQmtSdkManager(), GetName());
        if (clone != nullptr) {
            clone->CopyPropertiesFrom(*this);
        }
    }
    if (clone != nullptr && container != nullptr) {
        container->GetRootProperty().ConnectSrcObject(clone);
    }
    return clone;
}
