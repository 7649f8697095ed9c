#pragma once

#include "base/time/VTime.h"

// The context of an evaluation: the time at which animated properties are
// evaluated before they are read.
class VQmtEvaluationInfo
{
public:
    explicit VQmtEvaluationInfo(VTime time = VTime()) : mTime(time) {}

    VTime GetTime() const { return mTime; }
    void SetTime(VTime time) { mTime = time; }

private:
    VTime mTime;
};
