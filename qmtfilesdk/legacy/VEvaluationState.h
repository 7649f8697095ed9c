#pragma once

#include <cstdint>

// One block of per-evaluation state data of a legacy object: the id of the
// evaluation it was last prepared for (-1: not prepared), the address of the
// data, then the data itself.
struct VEvaluationState
{
    int32_t mEvaluationId;
    void* mData;
};

// A member of the evaluation state: whether each evaluation has its own block
// (false: one shared block) and the member's offset in the data.
struct VStateMember
{
    bool mPerEvaluation = false;
    int32_t mOffset = 0;
};
