#pragma once

#include <cstdint>

// Start of every event record handed to legacy callbacks; the event's own
// data follows in derived records. Records queued for later delivery are
// deleted through this base, hence the virtual destructor.
struct VEventBase
{
    VEventBase() = default;
    VEventBase(int32_t pType) : mType(pType) {}
    virtual ~VEventBase() = default;

    int32_t mType = 0;  // event type
    bool mStop = false; // set by a callback to end the current call of the register
};
