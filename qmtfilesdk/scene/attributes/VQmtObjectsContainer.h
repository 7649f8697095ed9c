#pragma once

#include "base/containers/VArrayTemplate.h"
#include "scene/graph/VQmtNodeAttribute.h"

class VFCurve;
class VQmtNode;
class VQmtScene;

// Gathers, below a root node, the nodes that a scene conversion works on with
// the X, Y and Z curves of their translation, rotation and scaling in every
// take. It only collects; the scene is left as it is.
class VQmtObjectsContainer
{
public:
    enum eVQmtDepth
    {
        eChildrenOnly = 0,       // the root's children
        eChildrenRecursive = 1,  // the root's children and all their descendants
        eNonScaleInheritors = 2, // from the grandchildren down, nodes that ignore their parent's scaling
    };

    VQmtObjectsContainer();
    virtual ~VQmtObjectsContainer();

    VQmtObjectsContainer(const VQmtObjectsContainer&) = delete;
    VQmtObjectsContainer& operator=(const VQmtObjectsContainer&) = delete;

    void ExtractSceneObjects(VQmtScene* scene, eVQmtDepth depth,
                             const VArrayTemplate<VQmtNodeAttribute::EAttributeType>& excludedTypes);
    // The root itself is never collected.
    void ExtractSceneObjects(VQmtNode* root, eVQmtDepth depth,
                             const VArrayTemplate<VQmtNodeAttribute::EAttributeType>& excludedTypes);
    // Collects the node (as the depth allows) and, for depths 1 and 2, its
    // descendants; a node with an excluded attribute type is skipped with
    // its whole subtree.
    void ExtractNodesFCurves(VQmtNode* node, eVQmtDepth depth,
                             const VArrayTemplate<VQmtNodeAttribute::EAttributeType>& excludedTypes);
    // Appends the node's complete X, Y, Z curve triples of every take.
    void ExtractFCurves(VQmtNode* node);
    // Whether the node picks up scaling from above its parent.
    bool InheritsScale(VQmtNode* node) const;

    VArrayTemplate<VFCurve*> mFCurvesT;
    VArrayTemplate<VFCurve*> mFCurvesR;
    VArrayTemplate<VFCurve*> mFCurvesS;
    VArrayTemplate<VQmtNode*> mNodes;
    VQmtNode* mRootNode;

private:
    bool IsExcluded(const VQmtNode* node, const VArrayTemplate<VQmtNodeAttribute::EAttributeType>& excludedTypes) const;
    bool Collects(VQmtNode* node, eVQmtDepth depth) const;
};
