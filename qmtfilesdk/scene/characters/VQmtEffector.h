#pragma once

class VQmtNode;

// One effector of a control set: its node and display and activity flags.
class VQmtEffector
{
public:
    VQmtEffector();
    void Reset();

    VQmtNode* mNode;
    bool mShow;
    bool mTActive;
    bool mRActive;
    bool mCandidateTActive;
    bool mCandidateRActive;
};
