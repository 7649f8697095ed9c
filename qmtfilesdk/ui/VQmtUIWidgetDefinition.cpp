/*
 * Implements widget definitions, whose main work is cloning: the SDK manager makes the new object,
 * which is then optionally connected to a container.
 */
#include "ui/VQmtUIWidgetDefinition.h"

#include "object/VQmtSdkManager.h"

QMT_OBJECT_IMPLEMENT(VQmtUIWidgetDefinition)

const char* const VQmtUIWidgetDefinition::sKindPrefix = "VQmtUIWidget";

VQmtUIWidgetDefinition::VQmtUIWidgetDefinition(VQmtSdkManager& manager, const char* name) : VQmtUIObject(manager, name)
{
}

VQmtUIWidgetDefinition::~VQmtUIWidgetDefinition() {}

int VQmtUIWidgetDefinition::Compare(VQmtObject* other, eQmtCompare mode)
{
    return VQmtObject::Compare(other, mode);
}

VQmtObject* VQmtUIWidgetDefinition::Clone(VQmtObject* container, ECloneType type) const
{
    VQmtSdkManager* manager = GetQmtSdkManager();
    if (manager == nullptr) {
        return nullptr;
    }
    VQmtUIWidgetDefinition* clone = nullptr;
    if (type == eReferenceClone) {
        // A reference clone is created from this object, so no property values are copied here.
        clone = dynamic_cast<VQmtUIWidgetDefinition*>(manager->CreateClassFrom(ClassId, GetName(), this));
    } else if (type == eFullClone) {
        clone = dynamic_cast<VQmtUIWidgetDefinition*>(manager->CreateClass(ClassId, GetName()));
        if (clone != nullptr) {
            // A full clone starts as a plain new object; the qualified call copies this object's
            // values into it.
            clone->VQmtUIObject::operator=(*this);
        }
    }
    // Without a container the clone is returned unconnected.
    if (clone != nullptr && container != nullptr) {
        container->GetRootProperty().ConnectSrcObject(clone);
    }
    return clone;
}
