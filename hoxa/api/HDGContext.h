#pragma once

#include "api/HTime.h"

// The context in which plug values are read: normal (the current time)
// or a given time.
class HDGContext
{
public:
    HDGContext() = default;
    explicit HDGContext(const HTime& time) : mNormal(false), mTime(time) {}

    bool isNormal() const { return mNormal; }
    HTime getTime() const;

    static HDGContext fsNormal;

private:
    bool mNormal = true;
    HTime mTime{0.0, HTime::kSeconds};
};
