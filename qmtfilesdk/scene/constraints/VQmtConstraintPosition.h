#pragma once

#include "scene/constraints/VQmtConstraintChannel.h"

// Makes the translation of the constrained object follow weighted sources.
class VQmtConstraintPosition : public VQmtConstraintChannel
{
    QMT_OBJECT_DECLARE(VQmtConstraintPosition, VQmtConstraintChannel)

public:
    EConstraintType GetConstraintType() const override;
    VString GetTypeName() const override;
    VQmtObject* Clone(VQmtObject* container, ECloneType type) const override;

    // Disconnects the source; its weight property stays. False for null.
    bool RemoveConstraintSource(VQmtObject* source);

protected:
    VQmtConstraintPosition(VQmtSdkManager& manager, const char* name);
    ~VQmtConstraintPosition() override;
};
