#pragma once

#include "base/core/VString.h"
#include "object/events/VQmtEmitter.h"
#include "object/events/VQmtListener.h"

class VQmtScriptEvent;
class VQmtUINode;
class VQmtUIUpdateEvent;

// Holds one built tree of UI nodes: relays the script and update events of
// its nodes to its own handlers and finds nodes by name. The tree belongs to
// its root, not to the instance.
class VQmtUIInstance : public vqmtevents::VQmtEmitter, public vqmtevents::VQmtListener
{
public:
    static VQmtUIInstance* Create(VQmtUINode* root);
    // Unbinds the instance from the nodes, drops its own handlers and deletes
    // it; the node tree is left alone.
    void Destroy();

    VQmtUINode* GetRootNode() const { return mRoot; }

    void OnUpdateEvent(const VQmtUIUpdateEvent* event);
    void OnScriptEvent(const VQmtScriptEvent* event);

    // The first node below start (start itself excluded), pre-order, whose
    // name equals the name; null when none.
    VQmtUINode* RecursiveFindNode(VQmtUINode* start, const VString& name) const;

private:
    explicit VQmtUIInstance(VQmtUINode* root);
    ~VQmtUIInstance() = default;

    VQmtUINode* mRoot;
};
