#pragma once

#include "object/events/VQmtEvent.h"

class VQmtUINode;

// A request of a UI node to refresh the page; UI instances relay it.
class VQmtUIUpdateEvent : public vqmtevents::VQmtEvent<VQmtUIUpdateEvent>
{
public:
    explicit VQmtUIUpdateEvent(const VQmtUINode& node) : mNode(node) {}

    static const char* StaticEventName() { return "VQmtUIUpdateEvent"; }
    const char* GetEventName() const override { return StaticEventName(); }

    const VQmtUINode& mNode;
};
