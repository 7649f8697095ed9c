#include "ui/VQmtUIInstance.h"

#include "ui/VQmtScriptEvent.h"
#include "ui/VQmtUINode.h"
#include "ui/VQmtUIUpdateEvent.h"

VQmtUIInstance::VQmtUIInstance(VQmtUINode* root) : mRoot(root) {}

VQmtUIInstance* VQmtUIInstance::Create(VQmtUINode* root)
{
    return new VQmtUIInstance(root);
}

void VQmtUIInstance::Destroy()
{
    // Bases end in reverse order: the listener (the bindings to the nodes)
    // before the emitter (the instance's own handlers).
    delete this;
}

void VQmtUIInstance::OnUpdateEvent(const VQmtUIUpdateEvent* event)
{
    if (event != nullptr) {
        Emit(*event);
    }
}

void VQmtUIInstance::OnScriptEvent(const VQmtScriptEvent* event)
{
    if (event != nullptr) {
        Emit(*event);
    }
}

VQmtUINode* VQmtUIInstance::RecursiveFindNode(VQmtUINode* start, const VString& name) const
{
    if (start == nullptr) {
        return nullptr;
    }
    for (int i = 0; i < start->GetChildCount(); ++i) {
        VQmtUINode* child = start->GetChild(i);
        if (child->GetName() == name) {
            return child;
        }
        VQmtUINode* found = RecursiveFindNode(child, name);
        if (found != nullptr) {
            return found;
        }
    }
    return nullptr;
}
