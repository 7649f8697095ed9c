#pragma once

#include "scene/processing/VQmtNodeFinder.h"

#include <string>
#include <unordered_map>

// Finds the nodes of a tree whose name another node of the same tree
// carries too; every such node is found, in walk order.
class VQmtNodeFinderDuplicateName : public VQmtNodeFinder
{
public:
    // What the finder compares.
    enum EState
    {
        eCheckNodeName = 0,
        eCheckMaterialName = 1,
        eCheckTextureName = 2,
        eStateCount
    };

    VQmtNodeFinderDuplicateName();
    ~VQmtNodeFinderDuplicateName() override;

    void SetState(int state, bool on);
    bool GetState(int state) const;

    void Reset() override;
    const VArrayTemplate<VQmtNode*>& GetDuplicateNodeArray() const { return GetFoundNodes(); }

protected:
    void ApplyRecursive(VQmtNode& node) override;
    bool CheckNode(VQmtNode& node) override;

private:
    void CountNames(VQmtNode& node);

    bool mStates[eStateCount];
    // How many nodes of the applied tree carry each name.
    std::unordered_map<std::string, int> mNameCounts;
};
