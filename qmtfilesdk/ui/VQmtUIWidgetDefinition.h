#pragma once

#include "ui/VQmtUIObject.h"

// The description of one widget of a user-interface page. Its kind is its
// runtime class, one of the registered "VQmtUIWidget..." classes, all made as
// objects of this class; its child widgets are the widget definitions
// connected to its root property.
class VQmtUIWidgetDefinition : public VQmtUIObject
{
    QMT_OBJECT_DECLARE(VQmtUIWidgetDefinition, VQmtUIObject)

public:
    // Every registered kind name begins with this prefix.
    static const char* const sKindPrefix;

    // The object base's answer.
    int Compare(VQmtObject* other, eQmtCompare mode) override;
    // As VQmtUIDefinition::Clone: a reference clone keeps the kind.
    VQmtObject* Clone(VQmtObject* container, ECloneType type) const override;

protected:
    VQmtUIWidgetDefinition(VQmtSdkManager& manager, const char* name);
    ~VQmtUIWidgetDefinition() override;
};
