#pragma once

#include "base/core/VString.h"
#include "object/events/VQmtListener.h"

class VQmtCondition;
class VQmtUIInstance;
class VQmtUINode;

// Binds each node's UI update events to a UI instance.
class VQmtUIUpdateFunctor
{
public:
    explicit VQmtUIUpdateFunctor(vqmtevents::VQmtListener& instanceListener) : mListener(instanceListener) {}
    void operator()(VQmtUINode& node);

private:
    vqmtevents::VQmtListener& mListener;
};

// Binds each node's script events to a UI instance.
class VQmtScriptBindFunctor
{
public:
    explicit VQmtScriptBindFunctor(vqmtevents::VQmtListener& instanceListener) : mListener(instanceListener) {}
    void operator()(VQmtUINode& node);

private:
    vqmtevents::VQmtListener& mListener;
};

// Turns the dependency and choice-detail widgets of a tree into
// dependencies registered with their controlling nodes:
// - a "Dependency" widget makes its parent depend on the node named by its
//   "on" attribute, with the value in "requires" ("|"-separated choice ids
//   for a choose list), negated when "not" is "true", hiding ("else" is
//   "hidden") or disabling ("disable") it otherwise;
// - each child of a "ChoiceDetail" widget is shown (or, when the list has
//   "fullyvisible", enabled) only while the choose list above selects the
//   choice named by the detail's "id".
class VQmtDependencyBindFunctor
{
public:
    explicit VQmtDependencyBindFunctor(const VQmtUIInstance& instance) : mInstance(instance) {}
    void operator()(VQmtUINode& node);

    // The condition of a dependency widget on its control, or null.
    static VQmtCondition* CreateDependencyCondition(const VQmtUINode& control, const VQmtUINode& dependency);
    // The condition that a choose list selects the choice, or null.
    static VQmtCondition* CreateDependencyCondition(const VQmtUINode& chooseList, const VQmtUINode& dependent,
                                                    VString choiceId);

private:
    const VQmtUIInstance& mInstance;
};
