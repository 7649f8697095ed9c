#pragma once

#include "object/events/VQmtEvent.h"
#include "object/properties/VQmtProperty.h"

// Sent by an object to its own handlers when one of its properties was set.
class VQmtObjectPropertyChanged : public vqmtevents::VQmtEvent<VQmtObjectPropertyChanged>
{
public:
    explicit VQmtObjectPropertyChanged(const VQmtProperty& property) : mProperty(property) {}

    static const char* StaticEventName() { return "VQmtObjectPropertyChanged"; }
    const char* GetEventName() const override { return StaticEventName(); }

    // The property that was set.
    VQmtProperty mProperty;
};
