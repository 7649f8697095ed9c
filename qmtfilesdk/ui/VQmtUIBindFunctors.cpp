/*
 * Wires a built tree of UI nodes to its instance. Each functor handles one node per call and is
 * run over the whole tree: two attach the instance's handlers to the node's events, and the third
 * turns dependency and choice-detail widgets into conditions. For those it finds the controlling
 * node, makes a condition on that node's property, wraps it in a visibility or activation
 * dependency and registers this with the controlling node.
 */
#include "ui/VQmtUIBindFunctors.h"

#include "ui/VQmtActivationDependency.h"
#include "ui/VQmtPropertyValueCondition.h"
#include "ui/VQmtScriptEvent.h"
#include "ui/VQmtUIInstance.h"
#include "ui/VQmtUINode.h"
#include "ui/VQmtUIObject.h"
#include "ui/VQmtUIUpdateEvent.h"
#include "ui/VQmtVisibilityDependency.h"

#include <cstdlib>
#include <cstring>

namespace {

// The runtime class name tells widgets apart, since the widget classes share one C++ definition
// type. A node without a definition gives an empty string, which equals none of the kinds asked
// for here.
const char* KindOf(const VQmtUINode& node)
{
    const VQmtUIObject* definition = node.GetUIDefinition();
    if (definition == nullptr) {
        return "";
    }
    const char* name = definition->GetRuntimeClassId().GetName();
    return name != nullptr ? name : "";
}

bool IsKind(const VQmtUINode& node, const char* kind)
{
    return std::strcmp(KindOf(node), kind) == 0;
}

// Whether the first occurrence of the name in the list stands as a whole
// element of the "|"-separated list.
bool ListedAsElement(const char* list, const char* name)
{
    if (*name == '\0') {
        return false;
    }
    // In the list "red|green" the name "green" is found at offset 4, after a "|" and up to the end
    // of the list, so it counts. The name "gre" is found at the same place but is followed by "e",
    // so it does not.
    const char* found = std::strstr(list, name);
    if (found == nullptr) {
        return false;
    }
    const char* end = found + std::strlen(name);
    return (found == list || found[-1] == '|') && (*end == '\0' || *end == '|');
}

} // namespace

void VQmtUIUpdateFunctor::operator()(VQmtUINode& node)
{
    mListener.Bind<VQmtUIUpdateEvent, VQmtUIInstance>(node, &VQmtUIInstance::OnUpdateEvent);
}

void VQmtScriptBindFunctor::operator()(VQmtUINode& node)
{
    mListener.Bind<VQmtScriptEvent, VQmtUIInstance>(node, &VQmtUIInstance::OnScriptEvent);
}

VQmtCondition* VQmtDependencyBindFunctor::CreateDependencyCondition(const VQmtUINode& control,
                                                                    const VQmtUINode& dependency)
{
    const VString required = dependency.RetreiveAttribute("requires");
    const bool negate = std::strcmp(dependency.RetreiveAttribute("not"), "true") == 0;
    const VQmtProperty& property = control.GetProperty();

    if (IsKind(control, "VQmtUIWidgetBoolean")) {
        return VQmtPropertyValueCondition<bool>::Create(property, std::strcmp(required, "true") == 0, negate);
    }
    if (IsKind(control, "VQmtUIWidgetChooseList")) {
        // The condition accepts child positions: with the choices low, medium and high, a
        // "requires" of "low|high" accepts 0 and 2. The property's value must therefore number the
        // choices in child order. The condition is created at the first hit, so without a hit the
        // result is null, negated or not.
        VQmtPropertyValueCondition<int>* condition = nullptr;
        for (int i = 0; i < control.GetChildCount(); ++i) {
            if (!ListedAsElement(required, control.GetChild(i)->GetName())) {
                continue;
            }
            if (condition == nullptr) {
                condition = VQmtPropertyValueCondition<int>::Create(property, i, negate);
            } else {
                condition->AddValue(i);
            }
        }
        return condition;
    }
    if (IsKind(control, "VQmtUIWidgetFloat") || IsKind(control, "VQmtUIWidgetFloatMenu") ||
        IsKind(control, "VQmtUIWidgetMappableFloat")) {
        // Text that does not start with a number becomes 0 through atof.
        return VQmtPropertyValueCondition<float>::Create(property, static_cast<float>(std::atof(required)), negate);
    }
    return nullptr;
}

VQmtCondition* VQmtDependencyBindFunctor::CreateDependencyCondition(const VQmtUINode& chooseList, const VQmtUINode&,
                                                                    VString choiceId)
{
    if (!IsKind(chooseList, "VQmtUIWidgetChooseList")) {
        return nullptr;
    }
    for (int i = 0; i < chooseList.GetChildCount(); ++i) {
        if (chooseList.GetChild(i)->GetName() == choiceId) {
            return VQmtPropertyValueCondition<int>::Create(chooseList.GetProperty(), i, false);
        }
    }
    return nullptr;
}

void VQmtDependencyBindFunctor::operator()(VQmtUINode& node)
{
    VQmtUINode* parent = node.GetParentNode();
    if (parent == nullptr) {
        return;
    }
    if (IsKind(node, "VQmtUIWidgetDependency")) {
        // The control may stand anywhere in the tree, so the search starts at the root and the
        // tree must be complete before this functor runs.
        VQmtUINode* control = mInstance.RecursiveFindNode(mInstance.GetRootNode(), node.RetreiveAttribute("on"));
        if (control == nullptr) {
            return;
        }
        VQmtCondition* condition = CreateDependencyCondition(*control, node);
        if (condition == nullptr) {
            return;
        }
        const VString otherwise = node.RetreiveAttribute("else");
        VQmtDependency* dependency = nullptr;
        if (std::strcmp(otherwise, "hidden") == 0) {
            dependency = VQmtVisibilityDependency::Create(*parent, condition, true);
        } else if (std::strcmp(otherwise, "disable") == 0) {
            dependency = VQmtActivationDependency::Create(*parent, condition, true);
        } else {
            // No dependency took the condition, so it has to be destroyed here.
            condition->Destroy();
            return;
        }
        control->RegisterDependency(dependency);
        return;
    }
    VQmtUINode* grandparent = parent->GetParentNode();
    // The node is reached as a child of the detail, which makes the choose list its grandparent; a
    // grandparent of another kind yields a null condition below. Dependency widgets never come
    // this far, even inside a detail.
    if (grandparent == nullptr || !IsKind(*parent, "VQmtUIWidgetChoiceDetail")) {
        return;
    }
    VQmtCondition* condition = CreateDependencyCondition(*grandparent, node, parent->RetreiveAttribute("id"));
    if (condition == nullptr) {
        return;
    }
    VQmtDependency* dependency = nullptr;
    if (grandparent->HasAttribute("fullyvisible")) {
        dependency = VQmtActivationDependency::Create(node, condition, true);
    } else {
        dependency = VQmtVisibilityDependency::Create(node, condition, true);
    }
    grandparent->RegisterDependency(dependency);
}
