/*
 * Pushes a condition's outcome onto the target's view, then its children, then the target's own
 * dependencies.
 */
#include "ui/VQmtActivationDependency.h"

#include "ui/VQmtUINodeFunctors.h"

VQmtActivationDependency::VQmtActivationDependency(VQmtUINode& target, VQmtCondition* condition, bool sense)
    : VQmtDependency(target, condition)
{
    // The base constructor sets the sense to true, so the caller's value is assigned after it.
    mSense = sense;
}

VQmtActivationDependency* VQmtActivationDependency::Create(VQmtUINode& target, VQmtCondition* condition, bool sense)
{
    return new VQmtActivationDependency(target, condition, sense);
}

void VQmtActivationDependency::Apply()
{
    const bool on = Holds();
    if (mTarget->GetView() != nullptr) {
        mTarget->GetView()->SetEnabled(on);
    }
    if (on) {
        VQmtCallOnChildren(*mTarget, VQmtEnabledFunctor());
    } else {
        VQmtCallOnChildren(*mTarget, VQmtDisabledFunctor());
    }
    // Runs last, so the target's own dependencies act after the blanket state given to the
    // children.
    mTarget->UpdateDependencies();
}

void VQmtActivationDependency::Destroy()
{
    delete this;
}
