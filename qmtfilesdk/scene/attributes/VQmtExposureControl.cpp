#include "scene/attributes/VQmtExposureControl.h"

#include "object/VQmtSdkManager.h"
#include "scene/attributes/QmtCloneHelpers.h"

QMT_OBJECT_IMPLEMENT(VQmtExposureControl)

VQmtExposureControl::VQmtExposureControl(VQmtSdkManager& manager, const char* name) : VQmtObject(manager, name) {}

VQmtExposureControl::~VQmtExposureControl() {}

int VQmtExposureControl::Compare(VQmtObject* other, eQmtCompare mode)
{
    return VQmtObject::Compare(other, mode);
}

VQmtObject* VQmtExposureControl::Clone(VQmtObject* container, ECloneType type) const
{
    VQmtExposureControl* clone = QmtMakeClone(*this, type, GetName());
    if (clone != nullptr && type == eFullClone) {
        clone->VQmtObject::operator=(*this);
    }
    return QmtConnectClone(container, clone);
}

void VQmtExposureControl::Construct(const VQmtExposureControl* from)
{
    VQmtObject::Construct(from);
}
