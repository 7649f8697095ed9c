#pragma once

#include "base/core/VQmtMutex.h"

namespace vqmtevents {
// Base of every event the library sends synchronously through an emitter.
// An event type is told apart by a small integer id that the process hands
// out, once per event type name, the first time the name is asked for. Ids
// start at 2 and are never reused; they mean nothing outside the process.
class VQmtEventBase
{
public:
    virtual ~VQmtEventBase();

    // The id of this event's type.
    virtual int GetTypeId() const = 0;
    // The name of this event's type (the event class's own name).
    virtual const char* GetEventName() const = 0;

    // The process-wide id of a type name, registering the name on first use.
    // A null name counts as "".
    static int GetStaticTypeId(const char* name);

    // Guards the registry of type names.
    static vqmtmp::VQmtMutex smMutex;

protected:
    VQmtEventBase() = default;
    VQmtEventBase(const VQmtEventBase&) = default;
    VQmtEventBase& operator=(const VQmtEventBase&) = default;
};
} // namespace vqmtevents
