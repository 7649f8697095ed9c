#pragma once

#include "api/HDagPath.h"
#include "api/HIntArray.h"
#include "api/HObject.h"
#include "api/HPoint.h"
#include "api/HPointArray.h"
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

// Walks the polygons of a mesh in index order, or those of a polygon
// component. The walk reads the mesh where it lives: changes made in place
// meanwhile (points, UVs, normals) show; a mesh replaced meanwhile does
// not, the walk keeps the one it started on.
class HItMeshPolygon
{
public:
    explicit HItMeshPolygon(const HObject& polyObject, HStatus* status = nullptr);
    HItMeshPolygon(const HDagPath& polyObject, const HObject& component = HObject::kNullObj, HStatus* status = nullptr);
    ~HItMeshPolygon();

    bool isDone(HStatus* status = nullptr) const;
    HStatus next();
    HStatus reset();
    int count(HStatus* status = nullptr) const;
    int index(HStatus* status = nullptr) const;
    HStatus setIndex(int index, int& prevIndex);
    // The current polygon as a polygon component.
    HObject polygon(HStatus* status = nullptr) const;
    unsigned int polygonVertexCount(HStatus* status = nullptr) const;
    int vertexIndex(int localVertex, HStatus* status = nullptr) const;
    HStatus getVertices(HIntArray& vertices) const;
    // Normal id of a corner (its face-vertex index).
    int normalIndex(int localVertex, HStatus* status = nullptr) const;
    HStatus getNormal(HVector& normal, HSpace::Space space = HSpace::kObject) const;
    HStatus getNormals(HVectorArray& normals, HSpace::Space space = HSpace::kObject) const;
    HStatus getPoints(HPointArray& points, HSpace::Space space = HSpace::kObject) const;
    HStatus getEdges(HIntArray& edges) const;

private:
    void start(const std::shared_ptr<hoxa::HostNode>& mesh, const HObject& component, HStatus* status);
    bool valid() const;

    std::shared_ptr<hoxa::HostNode> mNode;
    std::shared_ptr<const hoxa::HostMesh> mMesh;
    std::vector<int> mPolygons;
    size_t mPosition = 0;
};
