#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "vqmtio/collada/VColladaModel.h"

class VQmtCamera;
class VQmtCluster;
class VQmtLight;
class VQmtMesh;
class VQmtNode;
class VQmtObject;
class VQmtPose;
class VQmtScene;
class VQmtShape;

// The copy of a read scene into the caller's scene. Each "visual_scene" is built into a private scene of its own
// (VColladaSceneBuilder); CopyScene makes the content of the caller's scene
// from it, once for every "instance_visual_scene" of the "scene" element:
// a node-by-node copy of the hierarchy with node attributes, transforms and
// material assignments, copies of the bind poses, skin links re-targeted to
// the copied nodes, and the move of materials and textures from the private
// scene to the caller's scene. Every object made here is made in the target
// scene, with the empty name, except nodes (named after their source node)
// and poses (named after their source pose).
//
// Choices made here:
// - The last copy of a private scene moves its meshes (with their shapes,
//   skins and clusters) to the copied nodes instead of copying them, since
//   the private scene is destroyed right after: a mesh of a million
//   vertices is not copied once more. Every other copy uses CopyMesh.
// - A mesh that several source nodes show (the copies of one instance) is
//   copied or moved once and shown by all their copies.
// - The camera copy carries "FieldOfView", "FieldOfViewX", "FieldOfViewY"
//   and "FocalLength" after the 57 properties of the camera's copy list, so
//   a camera keeps the field of view read from the file.
// - Pose entries and skin links are re-targeted to the copy of their own
//   node (every node of the private scene is copied). The lookup by name
//   without namespace prefix is the fallback for a node that was not
//   copied: two joints of one name in two skeletons (found apart by their
//   sids below their skeleton roots) would both reach the first by name.
// - CopyNode also carries the node's display shading mode, which the node
//   reader sets on every mesh node.
class VColladaSceneCopy
{
public:
    VColladaSceneCopy() = default;
    VColladaSceneCopy(const VColladaSceneCopy&) = delete;
    VColladaSceneCopy& operator=(const VColladaSceneCopy&) = delete;

    // Copies the whole source scene into the target; always true unless a
    // node attribute could not be copied. With last, the source scene is
    // not copied again (it is destroyed next): its meshes, with their
    // shapes, skins and clusters, are moved to the target's nodes instead of
    // copied, so that a large mesh is not copied once more.
    bool CopyScene(VQmtScene* target, VQmtScene* source, bool last = false);
    bool CopyNodeHierarchy(VQmtNode* target, VQmtNode* source);
    bool CopyNode(VQmtNode* target, VQmtNode* source);
    bool CopyNodeAttribute(VQmtNode* target, VQmtNode* source);
    void CopyNodeTransforms(VQmtNode* target, VQmtNode* source);
    void CopyCamera(VQmtCamera* target, VQmtCamera* source);
    void CopyLight(VQmtLight* target, VQmtLight* source);
    void CopyMesh(VQmtMesh* target, VQmtMesh* source);
    void CopyShape(VQmtShape* target, VQmtShape* source);
    void CopyLink(VQmtCluster* target, VQmtCluster* source);
    void CopyPose(VQmtPose* target, VQmtPose* source);
    void UpdateLinkInHierarchy(VQmtScene* scene, VQmtNode* node);

    // The copy of a source node made by the last CopyScene, or null.
    VQmtNode* CopyOf(const VQmtNode* source) const;

    // The properties that CopyCamera and CopyLight carry, in copy order.
    static const std::vector<const char*>& CameraProperties();
    static const std::vector<const char*>& LightProperties();

    const std::vector<VColladaMessage>& GetMessages() const { return mMessages; }

private:
    void Warning(const std::string& text) { mMessages.push_back(VColladaMessage{false, text}); }
    // A new object in the target scene of the copy, else in the scene of
    // the object it goes with, else in the manager alone.
    template <class T>
    T* Make(const VQmtObject* with, const char* name = "");

    // Moves the source node's mesh to the target node (CopyScene with last).
    void MoveMesh(VQmtNode* target, VQmtNode* source);

    VQmtScene* mTarget = nullptr;
    VQmtScene* mSource = nullptr;
    bool mMoveMeshes = false;
    std::unordered_map<const VQmtNode*, VQmtNode*> mCopies;
    // The copy (or, when moving, the mesh itself) of each source mesh.
    std::unordered_map<const VQmtObject*, VQmtMesh*> mMeshCopies;
    std::vector<VColladaMessage> mMessages;
};
