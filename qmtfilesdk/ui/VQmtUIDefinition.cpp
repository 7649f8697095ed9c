/*
 * Clones page definitions, either as a reference to the source or as an independent copy, and
 * leaves comparison to the object base.
 */
#include "ui/VQmtUIDefinition.h"

#include "object/VQmtSdkManager.h"

QMT_OBJECT_IMPLEMENT(VQmtUIDefinition)

VQmtUIDefinition::VQmtUIDefinition(VQmtSdkManager& manager, const char* name) : VQmtUIObject(manager, name) {}

VQmtUIDefinition::~VQmtUIDefinition() {}

int VQmtUIDefinition::Compare(VQmtObject* other, eQmtCompare mode)
{
    return VQmtObject::Compare(other, mode);
}

VQmtObject* VQmtUIDefinition::Clone(VQmtObject* container, ECloneType type) const
{
    VQmtSdkManager* manager = GetQmtSdkManager();
    if (manager == nullptr) {
        return nullptr;
    }
    VQmtUIDefinition* clone = nullptr;
    if (type == eReferenceClone) {
        clone = dynamic_cast<VQmtUIDefinition*>(manager->CreateClassFrom(ClassId, GetName(), this));
    } else if (type == eFullClone) {
        clone = dynamic_cast<VQmtUIDefinition*>(manager->CreateClass(ClassId, GetName()));
        if (clone != nullptr) {
            // The definition was created from the class alone, so the base's assignment, called by
            // its qualified name, has to bring over the source's contents.
            clone->VQmtUIObject::operator=(*this);
        }
    }
    // An unsupported type or a failed creation leaves clone null, and the container is then not
    // touched.
    if (clone != nullptr && container != nullptr) {
        container->GetRootProperty().ConnectSrcObject(clone);
    }
    return clone;
}
