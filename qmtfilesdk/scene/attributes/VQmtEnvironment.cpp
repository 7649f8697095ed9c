#include "scene/attributes/VQmtEnvironment.h"

#include "object/VQmtSdkManager.h"

QMT_OBJECT_IMPLEMENT(VQmtEnvironment)

VQmtEnvironment::VQmtEnvironment(VQmtSdkManager& manager, const char* name)
    : VQmtObject(manager, name)
{
}

VQmtEnvironment::~VQmtEnvironment()
{
}

int VQmtEnvironment::Compare(VQmtObject* other, eQmtCompare mode)
{
    VQmtObject::Compare(other, mode);
    return 0;
}

VQmtObject* VQmtEnvironment::Clone(VQmtObject* container, ECloneType type) const
{
    VQmtSdkManager* manager = GetQmtSdkManager();
    if (manager == nullptr) {
        return nullptr;
    }
    VQmtEnvironment* clone = nullptr;
    if (type == eReferenceClone) {
        clone = CreateForClone(manager, GetName(), this);
    } else if (type == eFullClone) {
        clone = Create(manager, GetName());
        if (clone != nullptr) {
            *clone = *this;
        }
    } else {
        return nullptr;
    }
    if (clone != nullptr && container != nullptr) {
        container->GetRootProperty().ConnectSrcObject(clone);
    }
    return clone;
}

bool VQmtEnvironment::ProvidesLighting() const
{
    const VQmtProperty property = FindProperty("ProvidesLighting");
    bool value = false;
    if (!property.IsValid() || !property.Get(&value, eQmtBool)) {
        return false;
    }
    return value;
}

VQmtEnvironment& VQmtEnvironment::operator=(const VQmtEnvironment& other)
{
    if (&other != this) {
        VQmtObject::operator=(other);
        CopyPropertiesFrom(other);
    }
    return *this;
}
