/*
 * Declares a constraint that adds only its identity, namely type, type name and cloning, to
 * VQmtConstraintChannel, from which it inherits the sources, weight, offset and axis flags.
 */
#pragma once

#include "scene/constraints/VQmtConstraintChannel.h"

// Makes the rotation of the constrained object follow weighted sources.
class VQmtConstraintRotation : public VQmtConstraintChannel
{
    QMT_OBJECT_DECLARE(VQmtConstraintRotation, VQmtConstraintChannel)

public:
    EConstraintType GetConstraintType() const override;
    VString GetTypeName() const override;
    VQmtObject* Clone(VQmtObject* container, ECloneType type) const override;

protected:
    VQmtConstraintRotation(VQmtSdkManager& manager, const char* name);
    ~VQmtConstraintRotation() override;
};
