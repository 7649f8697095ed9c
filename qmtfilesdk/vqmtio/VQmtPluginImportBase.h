#pragma once

#include "base/containers/VArrayTemplate.h"
#include "vqmtio/VQmtPluginBase.h"

#include <unordered_set>

// Base of a host plug-in's importer: decides which conversion roots below a
// scene's root the import keeps and which it drops. A conversion root whose
// global transform, followed by the world transform, is the identity is
// dropped and its children are kept in its place; any other is kept. The
// arrays name nodes of the scene and own none of them.
class VQmtPluginImportBase : public VQmtPluginBase
{
public:
    VQmtPluginImportBase();
    ~VQmtPluginImportBase() override;

    // Sets the matrix to the identity.
    void ComputeWorldTransform(VgeAMatrix& matrix) override;
    // Gives the node the matrix's translation, rotation and scaling as its
    // defaults and refreshes its global transform.
    void CustomApplyWorldTransform(VQmtNode* node, VgeAMatrix& matrix, bool isIdentity) override;
    // False for a kept node and for a dropped conversion root; true otherwise.
    bool NeedQmtRoot(VQmtNode* node) override;
    bool IsExcludedQmtRoot(VQmtNode* node);

    // Whether every direct child of node is a conversion root whose
    // transform, followed by the world transform, is the identity (true for
    // a node without children).
    bool NeedPreProcess(VQmtNode* node);
    // Fills the kept nodes anew from the conversion roots among the node's
    // children, adds the dropped ones to the excluded roots, then applies
    // the world transform to node.
    void Preprocess(VQmtNode* node);

    const VArrayTemplate<VQmtNode*>& GetKeptNodes() const { return mKeptNodes; }
    const VArrayTemplate<VQmtNode*>& GetExcludedRoots() const { return mExcludedRoots; }

private:
    // The conversion root's global transform followed by the world transform.
    static bool IsIdentityRoot(VQmtNode* root, const VgeAMatrix& world);

    VArrayTemplate<VQmtNode*> mKeptNodes;
    VArrayTemplate<VQmtNode*> mExcludedRoots;
    // The same nodes, for the per-node questions of an import.
    std::unordered_set<const VQmtNode*> mKeptSet;
    std::unordered_set<const VQmtNode*> mExcludedSet;
};
