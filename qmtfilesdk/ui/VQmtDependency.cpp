/*
 * Tests a condition, optionally inverted, and destroys it with the dependency.
 */
#include "ui/VQmtDependency.h"

#include "ui/VQmtCondition.h"

VQmtDependency::VQmtDependency(VQmtUINode& target, VQmtCondition* condition)
    : mCondition(condition), mTarget(&target), mSense(true)
{
}

VQmtDependency::~VQmtDependency()
{
    if (mCondition != nullptr) {
        mCondition->Destroy();
        mCondition = nullptr;
    }
}

bool VQmtDependency::Holds() const
{
    // A null condition counts as failed, so with sense false Holds returns true.
    const bool result = mCondition != nullptr && mCondition->Test();
    return mSense ? result : !result;
}
