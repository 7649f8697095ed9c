#pragma once

#include <string>
#include <vector>

#include "vqmtio/obj/VIndexGroup.h"
#include "vqmtio/obj/VObjFace.h"

// The faces of one group ("g"), in the order the file gives them, with
// their corners in one array. A group exists from its first "f" on, also
// when none of its faces survives.
class VObjMesh
{
public:
    explicit VObjMesh(const std::string& name) : mName(name) {}

    // Opens a face of the smoothing group with the material slot; corners
    // follow with AddVertexGroup, then EndFace keeps or drops it.
    void BeginFace(int smoothingGroup, int material);
    // A converted corner: -1 for a texture coordinate or normal it lacks.
    void AddVertexGroup(const VIndexGroup& corner);
    // Keeps the face begun last, or drops it with its corners.
    void EndFace(bool keep);

    int GetCount() const { return static_cast<int>(mFaces.size()); }

    // The group's name as first met ("g Body" then "g body" keep "Body").
    std::string mName;
    std::vector<VObjFace> mFaces;
    std::vector<VIndexGroup> mCorners;
    bool mAllFacesHaveNormals = true;
    bool mAllFacesHaveTextureCoordinates = true;
    // Some face has a material, so the mesh maps materials by polygon.
    bool mSomeFaceHasMaterial = false;
    // Some corner has a texture coordinate, so the mesh has UVs.
    bool mSomeFaceHasTextureCoordinates = false;

private:
    VObjFace mOpen;
    bool mOpenHasTextureCoordinate = false;
};
