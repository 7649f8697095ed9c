#pragma once

#include "scene/constraints/VQmtConstraint.h"

// A character definition: the nodes that play the parts of a body.
class VQmtCharacter : public VQmtConstraint
{
    QMT_OBJECT_DECLARE(VQmtCharacter, VQmtConstraint)

protected:
    VQmtCharacter(VQmtSdkManager& manager, const char* name);
    ~VQmtCharacter() override;
};
