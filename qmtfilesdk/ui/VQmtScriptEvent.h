#pragma once

#include "base/core/VString.h"
#include "object/events/VQmtEvent.h"

class VQmtUINode;

// A script that a UI node asks to run, with the node. It refers to both, so
// it is valid only while the emission that carries it lasts.
class VQmtScriptEvent : public vqmtevents::VQmtEvent<VQmtScriptEvent>
{
public:
    VQmtScriptEvent(const VString& script, const VQmtUINode& node) : mScript(script), mNode(node) {}

    static const char* StaticEventName() { return "VQmtScriptEvent"; }
    const char* GetEventName() const override { return StaticEventName(); }

    const VString& mScript;
    const VQmtUINode& mNode;
};
