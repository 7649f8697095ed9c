#pragma once

#include <string>
#include <vector>

#include "base/core/VNumberRenamingStrategy.h"
#include "base/math/VQmtVector4.h"
#include "vqmtio/obj/VObjModel.h"

class VQmtGeometry;
class VQmtMesh;
class VQmtNode;
class VQmtNurb;
class VQmtScene;
class VQmtSurfaceMaterial;
class VQmtTexture;

// Turns what the OBJ parser collected (VObjModel) into scene objects: one
// surface material (lambert or phong) and texture per material used, one
// NURBS node per rational B-spline surface, then one mesh node per group.
//
// Node names go through one renaming strategy, surfaces first in file order
// and then groups in case-insensitive alphabetical order of their names, so
// a name used again gets the count of its earlier uses appended ("body",
// "body1"). Normals the file lacks are computed here and appended to the
// model's normal list.
class VObjSceneBuilder
{
public:
    VObjSceneBuilder(VQmtScene& scene, VObjModel& model);

    VObjSceneBuilder(const VObjSceneBuilder&) = delete;
    VObjSceneBuilder& operator=(const VObjSceneBuilder&) = delete;

    // Builds everything; with referenceNode the mesh nodes go below a node
    // named after the file ("teapot_root" for ".../teapot.obj"). False when
    // a node or a mesh cannot be made.
    bool Build(bool referenceNode, const std::string& filePath);

    // Problems that did not stop the build, one per line.
    const std::string& GetMessages() const { return mMessages; }

    // The unit normal of the triangle p0 p1 p2 (counter-clockwise facing
    // the viewer); the zero vector for a degenerate one.
    static VQmtVector4 ComputeDefaultNormal(const VQmtVector4& p0, const VQmtVector4& p1, const VQmtVector4& p2);
    // Where a surface's control point i (u varying fastest, u count per row)
    // goes in the NURBS, whose U direction is the file's v direction.
    static int SwapArrayIndex(int i, int vCount, int uCount) { return i / uCount + vCount * (i % uCount); }

private:
    void CreateMaterials();
    VQmtNode* CreateNode(const std::string& groupName);
    VQmtNurb* CreateQmtGeometryFromObjSurf(const VObjSurf& surface, VQmtNode* node);
    VQmtMesh* CreateQmtMeshFromObjMesh(VObjMesh& mesh, VQmtNode* node);
    // The faces in the order they become polygons: by smoothing group (as
    // unsigned numbers, so "s off" first), in file order within one.
    static std::vector<int> FaceOrder(const VObjMesh& mesh);
    // Gives every corner of the mesh a normal index, computing the normals
    // the file does not give.
    void FillNormals(VObjMesh& mesh, const std::vector<int>& order);
    VQmtVector4 FaceNormal(const VObjMesh& mesh, const VObjFace& face) const;
    // The material and texture of a material slot, null for none.
    VQmtSurfaceMaterial* SlotMaterial(int slot) const;
    VQmtTexture* SlotTexture(int slot) const;

    VQmtScene& mScene;
    VObjModel& mModel;
    VNumberRenamingStrategy mRenaming;
    std::vector<VQmtSurfaceMaterial*> mMaterials;
    std::vector<VQmtTexture*> mTextures;
    std::vector<int> mSlotOfPosition;
    std::string mMessages;
};
