#pragma once

class VQmtCondition;
class VQmtUINode;

// Shows or enables a target node with its subtree while a condition holds
// (sense true) or while it fails (sense false). Owned by the node whose
// property the condition tests; the dependency owns its condition.
class VQmtDependency
{
public:
    VQmtDependency(VQmtUINode& target, VQmtCondition* condition);
    virtual ~VQmtDependency();
    VQmtDependency(const VQmtDependency&) = delete;
    VQmtDependency& operator=(const VQmtDependency&) = delete;

    virtual void Apply() = 0;
    // Deletes the dependency.
    virtual void Destroy() = 0;

    VQmtUINode& GetTarget() const { return *mTarget; }

protected:
    // The condition's result turned by the sense.
    bool Holds() const;

    VQmtCondition* mCondition;
    VQmtUINode* mTarget;
    bool mSense;
};
