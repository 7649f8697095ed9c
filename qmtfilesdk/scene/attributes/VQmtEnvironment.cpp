#include "scene/attributes/VQmtEnvironment.h"

#include "object/VQmtSdkManager.h"
#include "scene/attributes/QmtCloneHelpers.h"

QMT_OBJECT_IMPLEMENT(VQmtEnvironment)

VQmtEnvironment::VQmtEnvironment(VQmtSdkManager& manager, const char* name) : VQmtObject(manager, name) {}

VQmtEnvironment::~VQmtEnvironment() {}

int VQmtEnvironment::Compare(VQmtObject* other, eQmtCompare mode)
{
    VQmtObject::Compare(other, mode);
    return 0;
}

VQmtObject* VQmtEnvironment::Clone(VQmtObject* container, ECloneType type) const
{
    VQmtEnvironment* clone = QmtMakeClone(*this, type, GetName());
    if (clone != nullptr && type == eFullClone) {
        *clone = *this;
    }
    return QmtConnectClone(container, clone);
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
