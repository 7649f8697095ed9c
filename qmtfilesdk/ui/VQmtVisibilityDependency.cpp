/*
 * Switches a node's own view and then its children on or off by one condition, and finishes with
 * the node's own dependencies.
 */
#include "ui/VQmtVisibilityDependency.h"

#include "ui/VQmtUINodeFunctors.h"

VQmtVisibilityDependency::VQmtVisibilityDependency(VQmtUINode& target, VQmtCondition* condition, bool sense)
    : VQmtDependency(target, condition)
{
    mSense = sense;
}

VQmtVisibilityDependency* VQmtVisibilityDependency::Create(VQmtUINode& target, VQmtCondition* condition, bool sense)
{
    return new VQmtVisibilityDependency(target, condition, sense);
}

void VQmtVisibilityDependency::Apply()
{
    const bool on = Holds();
    if (mTarget->GetView() != nullptr) {
        mTarget->GetView()->SetVisible(on);
    }
    if (on) {
        VQmtCallOnChildren(*mTarget, VQmtShowFunctor());
    } else {
        VQmtCallOnChildren(*mTarget, VQmtHideFunctor());
    }
    // Must come last: run any earlier, what these dependencies set on the children could be
    // overwritten by the walk above.
    mTarget->UpdateDependencies();
}

void VQmtVisibilityDependency::Destroy()
{
    delete this;
}
