#pragma once

class HObject;
class VQmtNode;
class VQmtScene;

// Binds the nodes of a read scene to the host nodes that already stand for
// them, so that an import merges into the host scene instead of adding a
// second copy: a scene node is bound to the host DAG node of the same name
// under the host node its parent is bound to (the world for the children of
// the scene's root). A bound node keeps that host path and is marked merged.
// In add mode nothing is bound.
class QmtHoxaMergeNodeMatcher
{
public:
    // hostNodeType 0 accepts host nodes of any type.
    void Apply(VQmtScene* scene, VQmtNode* root, int hostNodeType, bool addMode);

private:
    void MatchChildren(VQmtNode* node, const HObject& hostParent);
};
