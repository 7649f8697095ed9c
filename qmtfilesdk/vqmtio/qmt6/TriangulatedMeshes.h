#pragma once

#include <map>

class VQmtMesh;
class VQmtNode;
class VQmtSdkManager;

// Triangle meshes a writer writes in place of the geometry of nodes (a
// legacy NURBS or a patch, or a mesh when asked), made beside the nodes so
// that the caller's scene keeps its own geometry. Destroyed with the object
// or by Clear.
class TriangulatedMeshes
{
public:
    explicit TriangulatedMeshes(VQmtSdkManager& manager) : mManager(manager) {}
    ~TriangulatedMeshes() { Clear(); }

    TriangulatedMeshes(const TriangulatedMeshes&) = delete;
    TriangulatedMeshes& operator=(const TriangulatedMeshes&) = delete;

    // Makes the triangle mesh of the node's NURBS or patch, or of its mesh
    // when meshes is set; nothing for any other node.
    void Make(VQmtNode* node, bool meshes);
    // The mesh written for a node: its triangle mesh or its own mesh.
    VQmtMesh* MeshOf(VQmtNode* node) const;
    void Clear();

private:
    VQmtSdkManager& mManager;
    std::map<VQmtNode*, VQmtMesh*> mMeshes;
};
