#pragma once

#include "ui/VQmtUINode.h"
#include "ui/VQmtUIView.h"

// Functors that VQmtUINode::RecursiveCall applies to each node of a subtree.

// Applies the node's dependencies.
struct VQmtUpdateFunctor
{
    void operator()(VQmtUINode& node) { node.UpdateDependencies(); }
};

struct VQmtHideFunctor
{
    void operator()(VQmtUINode& node)
    {
        if (node.GetView() != nullptr)
            node.GetView()->SetVisible(false);
    }
};

struct VQmtShowFunctor
{
    void operator()(VQmtUINode& node)
    {
        if (node.GetView() != nullptr)
            node.GetView()->SetVisible(true);
    }
};

struct VQmtDisabledFunctor
{
    void operator()(VQmtUINode& node)
    {
        if (node.GetView() != nullptr)
            node.GetView()->SetEnabled(false);
    }
};

struct VQmtEnabledFunctor
{
    void operator()(VQmtUINode& node)
    {
        if (node.GetView() != nullptr)
            node.GetView()->SetEnabled(true);
    }
};

// Applies the functor to the subtree of each child of the node, not to the
// node itself.
template <class F>
void VQmtCallOnChildren(VQmtUINode& node, F functor)
{
    for (int i = 0; i < node.GetChildCount(); ++i) {
        node.GetChild(i)->RecursiveCall(functor);
    }
}
