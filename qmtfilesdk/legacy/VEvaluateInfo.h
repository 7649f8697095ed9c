#pragma once

#include <cstdint>

// An evaluation context of the legacy object model. Objects read only the
// evaluation id and the two state indexes; the other words are kept as they
// are given.
struct VEvaluateInfo
{
    int32_t mReserved[17] = {};
    int32_t mEvaluationId = -1;
    int32_t mStateIndex = 0;
    int32_t mSourceStateIndex = 1;
    int32_t mWord1 = 1;
    int32_t mWords2[3] = {};
    uint8_t mByte1 = 0;
    int32_t mWord3 = 255;
    int32_t mWord4 = 0;
    uint8_t mBytes2[3] = {};
    int32_t mWords5[2] = {};
};

// The process-wide display evaluation information: the context objects use
// when they are given none.
extern VEvaluateInfo GlobalDisplayEvaluateInfo;
