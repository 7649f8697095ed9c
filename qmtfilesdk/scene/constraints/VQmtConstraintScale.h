#pragma once

#include "scene/constraints/VQmtConstraintChannel.h"

// Makes the scaling of the constrained object follow weighted sources. The scaling offset defaults to (0, 0, 0) like the other offsets.
class VQmtConstraintScale : public VQmtConstraintChannel
{
    QMT_OBJECT_DECLARE(VQmtConstraintScale, VQmtConstraintChannel)

public:
    EConstraintType GetConstraintType() const override;
    VString GetTypeName() const override;
    VQmtObject* Clone(VQmtObject* container, ECloneType type) const override;

protected:
    VQmtConstraintScale(VQmtSdkManager& manager, const char* name);
    ~VQmtConstraintScale() override;
};
