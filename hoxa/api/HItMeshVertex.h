#pragma once

#include "api/HDagPath.h"
#include "api/HIntArray.h"
#include "api/HObject.h"
#include "api/HPoint.h"
#include "api/HSpace.h"
#include "api/HStatus.h"
#include "api/HVector.h"
#include "api/HVectorArray.h"

#include <memory>
#include <vector>

namespace hoxa {
class HostMesh;
class HostNode;
} // namespace hoxa

// Walks the vertices of a mesh in index order, or those of a vertex
// component. The walk reads the mesh where it lives: changes made in place
// meanwhile (points, UVs, normals) show; a mesh replaced meanwhile does
// not, the walk keeps the one it started on.
class HItMeshVertex
{
public:
    explicit HItMeshVertex(const HObject& polyObject, HStatus* status = nullptr);
    HItMeshVertex(const HDagPath& polyObject, const HObject& component = HObject::kNullObj, HStatus* status = nullptr);
    ~HItMeshVertex();

    bool isDone(HStatus* status = nullptr) const;
    HStatus next();
    HStatus reset();
    int count(HStatus* status = nullptr) const;
    int index(HStatus* status = nullptr) const;
    HObject vertex(HStatus* status = nullptr) const;
    HPoint position(HSpace::Space space = HSpace::kObject, HStatus* status = nullptr) const;
    // The vertex normal: the face-vertex normals averaged.
    HStatus getNormal(HVector& normal, HSpace::Space space = HSpace::kObject) const;
    // One normal per face-vertex of the vertex, polygon by polygon.
    HStatus getNormals(HVectorArray& normals, HSpace::Space space = HSpace::kObject) const;
    HStatus getConnectedFaces(HIntArray& faces) const;
    HStatus getConnectedEdges(HIntArray& edges) const;

private:
    void start(const std::shared_ptr<hoxa::HostNode>& mesh, const HObject& component, HStatus* status);
    bool valid() const;

    std::shared_ptr<const hoxa::HostMesh> mMesh;
    std::vector<int> mVertices;
    size_t mPosition = 0;
};
