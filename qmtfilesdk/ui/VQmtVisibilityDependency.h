#pragma once

#include "ui/VQmtDependency.h"

// Shows or hides the target with its whole subtree, then lets the target apply
// its own dependencies.
class VQmtVisibilityDependency : public VQmtDependency
{
public:
    VQmtVisibilityDependency(VQmtUINode& target, VQmtCondition* condition, bool sense);
    static VQmtVisibilityDependency* Create(VQmtUINode& target, VQmtCondition* condition, bool sense);

    void Apply() override;
    void Destroy() override;
};
