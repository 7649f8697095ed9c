#pragma once

// Character poses hold scenes that may hold character poses in turn, in
// version-6 files and in the older layout alike. A guard marks one level of
// nesting for the time it lives; a read that would go deeper than
// kMaxPoseSceneDepth levels is refused, so a file whose poses nest without
// end cannot exhaust the stack. The count belongs to the calling thread.
class PoseSceneDepth
{
public:
    static const int kMaxPoseSceneDepth = 8;

    PoseSceneDepth();
    ~PoseSceneDepth();
    PoseSceneDepth(const PoseSceneDepth&) = delete;
    PoseSceneDepth& operator=(const PoseSceneDepth&) = delete;

    // Whether one more level may be entered.
    static bool CanEnter();

    // The message of a refused level, and whether a reason is that message
    // (an inner read's refusal fails every read around it).
    static const char* const kTooDeep;
    static bool IsTooDeep(const char* reason);
};
