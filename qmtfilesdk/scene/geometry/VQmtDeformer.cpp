#include "scene/geometry/VQmtDeformer.h"

#include "object/VQmtSdkManager.h"

QMT_OBJECT_IMPLEMENT(VQmtDeformer)

VQmtDeformer::VQmtDeformer(VQmtSdkManager& manager, const char* name)
    : VQmtTakeNodeContainer(manager, name)
{
}

VQmtDeformer::~VQmtDeformer()
{
}

VQmtDeformer::EDeformerType VQmtDeformer::GetDeformerType() const
{
    return eUNIDENTIFIED;
}

VQmtObject* VQmtDeformer::Clone(VQmtObject* container, ECloneType type) const
{
    VQmtSdkManager* manager = GetQmtSdkManager();
    if (manager == nullptr || (type != eReferenceClone && type != eFullClone)) {
        return nullptr;
    }
    VQmtPlug* plug = type == eReferenceClone ? manager->CreateClassFrom(GetClassId(), GetName(), this)
                                             : manager->CreateClass(GetClassId(), GetName());
    VQmtObject* clone = dynamic_cast<VQmtObject*>(plug);
    if (clone == nullptr) {
        return nullptr;
    }
    if (type == eFullClone) {
        clone->CopyPropertiesFrom(*this);
    }
    if (container != nullptr) {
        container->GetRootProperty().ConnectSrcObject(clone);
    }
    return clone;
}
