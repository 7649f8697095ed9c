#include "scene/processing/VQmtNodeFinderDuplicateName.h"

#include "scene/graph/VQmtNode.h"

#include <vector>

VQmtNodeFinderDuplicateName::VQmtNodeFinderDuplicateName()
    : mStates{true, false, false}
{
}

VQmtNodeFinderDuplicateName::~VQmtNodeFinderDuplicateName() = default;

void VQmtNodeFinderDuplicateName::SetState(int state, bool on)
{
    if (state >= 0 && state < eStateCount)
        mStates[state] = on;
}

bool VQmtNodeFinderDuplicateName::GetState(int state) const
{
    return state >= 0 && state < eStateCount && mStates[state];
}

void VQmtNodeFinderDuplicateName::Reset()
{
    VQmtNodeFinder::Reset();
    mNameCounts.clear();
}

void VQmtNodeFinderDuplicateName::ApplyRecursive(VQmtNode& node)
{
    if (&node == GetAppliedNode())
    {
        mNameCounts.clear();
        CountNames(node);
    }
    VQmtNodeFinder::ApplyRecursive(node);
}

bool VQmtNodeFinderDuplicateName::CheckNode(VQmtNode& node)
{
    if (!mStates[eCheckNodeName])
        return false;
    const auto found = mNameCounts.find(node.GetName());
    return found != mNameCounts.end() && found->second > 1;
}

void VQmtNodeFinderDuplicateName::CountNames(VQmtNode& node)
{
    // An explicit stack keeps deep hierarchies off the call stack.
    std::vector<VQmtNode*> pending(1, &node);
    while (!pending.empty())
    {
        VQmtNode* current = pending.back();
        pending.pop_back();
        ++mNameCounts[current->GetName()];
        const int count = current->GetChildCount(false);
        for (int i = 0; i < count; ++i)
        {
            if (VQmtNode* child = current->GetChild(i))
                pending.push_back(child);
        }
    }
}
