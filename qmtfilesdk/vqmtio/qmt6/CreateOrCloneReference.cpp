#include "vqmtio/qmt6/CreateOrCloneReference.h"

#include "object/VQmtSdkManager.h"

VQmtObject* CreateOrCloneReference(VQmtSdkManager& manager, const char* name, VQmtObject* referenced,
                                   const kQmtClassId& classId, const ClassTemplateMap& templates)
{
    VQmtObject* result = nullptr;
    if (referenced != nullptr) {
        if (referenced->ContentIsLoaded() || referenced->ContentLoad() != 0) {
            result = referenced->Clone(nullptr, VQmtObject::eReferenceClone);
            if (result != nullptr) {
                result->SetInitialName(name);
                result->SetName(name);
            }
        } else {
            result = referenced;
        }
    }
    if (result == nullptr && classId.IsValid()) {
        VQmtPlug* plug = manager.CreateClass(classId, name);
        result = dynamic_cast<VQmtObject*>(plug);
        if (result == nullptr && plug != nullptr)
            plug->Destroy();
    }
    if (result != nullptr)
        templates.MergeWithTemplate(result);
    return result;
}
