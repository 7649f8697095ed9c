#pragma once

#include "ui/VQmtUIObject.h"

// The description of a user-interface page: the root of a tree of widget
// definitions.
class VQmtUIDefinition : public VQmtUIObject
{
    QMT_OBJECT_DECLARE(VQmtUIDefinition, VQmtUIObject)

public:
    // The object base's answer.
    int Compare(VQmtObject* other, eQmtCompare mode) override;
    // A reference clone keeps the source's runtime class, a full clone is an
    // independent copy of the class itself; any other type makes nothing.
    // The clone is connected under the container when one is given.
    VQmtObject* Clone(VQmtObject* container, ECloneType type) const override;

protected:
    VQmtUIDefinition(VQmtSdkManager& manager, const char* name);
    ~VQmtUIDefinition() override;
};
