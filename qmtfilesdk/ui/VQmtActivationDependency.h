#pragma once

#include "ui/VQmtDependency.h"

// Enables or disables the target with its whole subtree, then lets the target apply
// its own dependencies.
class VQmtActivationDependency : public VQmtDependency
{
public:
    VQmtActivationDependency(VQmtUINode& target, VQmtCondition* condition, bool sense);
    static VQmtActivationDependency* Create(VQmtUINode& target, VQmtCondition* condition, bool sense);

    void Apply() override;
    void Destroy() override;
};
