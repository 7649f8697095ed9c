#include "api/HItDependencyNodes.h"

#include "host/HostNode.h"
#include "host/HostSession.h"

HItDependencyNodes::HItDependencyNodes(HFn::Type filter, HStatus* status)
{
    hSetStatus(status, reset(filter));
}

HStatus HItDependencyNodes::reset(HFn::Type filter)
{
    mNodes.clear();
    mIndex = 0;
    for (const auto& n : hoxa::HostSession::instance().scene().nodes()) {
        if (filter == HFn::kInvalid || n->hasFn(filter)) {
            mNodes.push_back(HObject(n));
        }
    }
    return HStatus::kSuccess;
}

void HItDependencyNodes::skipDead()
{
    while (mIndex < mNodes.size() && !mNodes[mIndex].impl()->isAlive()) {
        ++mIndex;
    }
}

bool HItDependencyNodes::isDone(HStatus* status) const
{
    hSetStatus(status, HStatus::kSuccess);
    size_t i = mIndex;
    while (i < mNodes.size() && !mNodes[i].impl()->isAlive()) {
        ++i;
    }
    return i >= mNodes.size();
}

HStatus HItDependencyNodes::next()
{
    skipDead();
    if (mIndex >= mNodes.size()) {
        return HStatus::kFailure;
    }
    ++mIndex;
    skipDead();
    return HStatus::kSuccess;
}

HObject HItDependencyNodes::thisNode(HStatus* status) const
{
    size_t i = mIndex;
    while (i < mNodes.size() && !mNodes[i].impl()->isAlive()) {
        ++i;
    }
    if (i >= mNodes.size()) {
        hSetStatus(status, HStatus::kFailure);
        return HObject();
    }
    hSetStatus(status, HStatus::kSuccess);
    return mNodes[i];
}
