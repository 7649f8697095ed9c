/*
 * Keeps a count for each thread that guards raise and lower; CanEnter passes at 0 to 7 and refuses
 * at 8.
 */
#include "vqmtio/qmt5/PoseSceneDepth.h"

#include <cstring>

namespace {
thread_local int tDepth = 0;
} // namespace

const char* const PoseSceneDepth::kTooDeep = "Character poses nest too deep";

PoseSceneDepth::PoseSceneDepth()
{
    ++tDepth;
}

PoseSceneDepth::~PoseSceneDepth()
{
    --tDepth;
}

bool PoseSceneDepth::CanEnter()
{
    return tDepth < kMaxPoseSceneDepth;
}

// Compares the text, so a copy of the message matches too.
bool PoseSceneDepth::IsTooDeep(const char* reason)
{
    return reason != nullptr && std::strcmp(reason, kTooDeep) == 0;
}
