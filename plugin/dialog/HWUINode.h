#pragma once

#include "ui/VQmtUINode.h"

// The options dialog's UI node: every node of a page is of this class, and
// building one makes the host widget of its kind.
class HWUINode : public VQmtUINode
{
public:
    explicit HWUINode(VQmtUINode* parent);
    ~HWUINode() override;

    static HWUINode* Create(VQmtUINode* parent);

    VQmtUINode* CreateUINode(VQmtUINode* parent) override;
    void Destroy() override;
    // Makes the widget of this node's kind in the bucket of the parent's
    // view; nothing for a hidden property or a kind the dialog does not show.
    void SpecificBuild(const VQmtUINode& parent) override;
};
