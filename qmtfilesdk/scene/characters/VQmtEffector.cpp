/*
 * Construction and Reset share one state: no node, shown, no activity flags.
 */
#include "scene/characters/VQmtEffector.h"

VQmtEffector::VQmtEffector()
{
    Reset();
}

void VQmtEffector::Reset()
{
    mNode = nullptr;
    mShow = true;
    mTActive = false;
    mRActive = false;
    mCandidateTActive = false;
    mCandidateRActive = false;
}
