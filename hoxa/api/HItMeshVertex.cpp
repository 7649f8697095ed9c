/*
 * Steps through a list of vertex ids of one mesh and gathers what surrounds the current vertex.
 * start checks its arguments, takes a shared reference to the mesh and builds the list; next and
 * reset only move mPosition, and the queries read the mesh through the id found there. Normals and
 * faces are reached through the vertex's face-vertices, with getNormal built on getNormals, while
 * edges come from a scan of the mesh's edge list. A failed start leaves mMesh null, so the walk is
 * done at once.
 */
#include "api/HItMeshVertex.h"

#include "api/HFnSingleIndexedComponent.h"
#include "api/MeshComponentWalk.h"
#include "host/HostComponent.h"
#include "host/HostMesh.h"
#include "host/HostMeshCache.h"
#include "host/HostNode.h"
#include "host/HostNodeType.h"
#include "host/HostSession.h"

#include <cmath>

HItMeshVertex::HItMeshVertex(const HObject& polyObject, HStatus* status)
{
    start(meshwalk::meshNode(std::dynamic_pointer_cast<hoxa::HostNode>(polyObject.impl())), HObject::kNullObj, status);
}

HItMeshVertex::HItMeshVertex(const HDagPath& path, const HObject& component, HStatus* status)
{
    start(meshwalk::meshNode(path.nodes().empty() ? nullptr : path.nodes().back()), component, status);
}

HItMeshVertex::~HItMeshVertex() = default;

void HItMeshVertex::start(const std::shared_ptr<hoxa::HostNode>& mesh, const HObject& component, HStatus* status)
{
    if (!mesh) {
        hSetStatus(status, HStatus::kInvalidParameter);
        return;
    }
    auto c = std::dynamic_pointer_cast<hoxa::HostComponent>(component.impl());
    // Checked before the mesh is fetched, so a component of another kind leaves mMesh null.
    if (c && c->code != HFn::kMeshVertComponent) {
        hSetStatus(status, HStatus::kInvalidParameter);
        return;
    }
    mMesh = hoxa::HostMeshCache::get(hoxa::HostSession::instance().scene(), mesh);
    // points is a flat run of x, y, z: 24 doubles make 8 vertices.
    int count = static_cast<int>(mMesh->points.size() / 3);
    mVertices = meshwalk::indicesToWalk(c.get(), count);
    hSetStatus(status, HStatus::kSuccess);
}

bool HItMeshVertex::valid() const
{
    return mMesh && mPosition < mVertices.size();
}

bool HItMeshVertex::isDone(HStatus* status) const
{
    // Reaching the end is no error; only a walk without a mesh sets kInvalidParameter.
    hSetStatus(status, mMesh ? HStatus::kSuccess : HStatus::kInvalidParameter);
    return !valid();
}

HStatus HItMeshVertex::next()
{
    if (!valid()) {
        return HStatus::kFailure;
    }
    ++mPosition;
    return HStatus::kSuccess;
}

HStatus HItMeshVertex::reset()
{
    mPosition = 0;
    return mMesh ? HStatus::kSuccess : HStatus::kInvalidParameter;
}

int HItMeshVertex::count(HStatus* status) const
{
    hSetStatus(status, mMesh ? HStatus::kSuccess : HStatus::kInvalidParameter);
    // The length of the walked list, which for a component can be less than the mesh's vertex
    // count.
    return static_cast<int>(mVertices.size());
}

int HItMeshVertex::index(HStatus* status) const
{
    hSetStatus(status, valid() ? HStatus::kSuccess : HStatus::kFailure);
    return valid() ? mVertices[mPosition] : -1;
}

HObject HItMeshVertex::vertex(HStatus* status) const
{
    if (!valid()) {
        hSetStatus(status, HStatus::kFailure);
        return HObject();
    }
    HFnSingleIndexedComponent fn;
    HObject c = fn.create(HFn::kMeshVertComponent, status);
    fn.addElement(mVertices[mPosition]);
    return c;
}

HPoint HItMeshVertex::position(HSpace::Space, HStatus* status) const
{
    if (!valid()) {
        hSetStatus(status, HStatus::kFailure);
        return HPoint();
    }
    hSetStatus(status, HStatus::kSuccess);
    const double* p = &mMesh->points[static_cast<size_t>(mVertices[mPosition]) * 3];
    return HPoint(p[0], p[1], p[2]);
}

HStatus HItMeshVertex::getNormals(HVectorArray& normals, HSpace::Space) const
{
    if (!valid()) {
        return HStatus::kFailure;
    }
    normals.clear();
    for (size_t fv : mMesh->faceVerticesOf(mVertices[mPosition])) {
        size_t f = mMesh->faceOfFaceVertex(fv);
        double n[3];
        // fv counts corners over the whole mesh, while faceVertexNormal is given the corner within
        // its face: corner 6 of a face starting at 4 is passed as 2.
        mMesh->faceVertexNormal(f, fv - mMesh->faceOffset(f), n);
        normals.append(HVector(n));
    }
    return HStatus::kSuccess;
}

HStatus HItMeshVertex::getNormal(HVector& normal, HSpace::Space space) const
{
    HVectorArray normals;
    HStatus s = getNormals(normals, space);
    // The caller's normal is left untouched when there is no current vertex.
    if (!s) {
        return s;
    }
    HVector sum;
    for (unsigned i = 0; i < normals.length(); ++i) {
        sum = sum + normals[i];
    }
    double length = std::sqrt(sum.x * sum.x + sum.y * sum.y + sum.z * sum.z);
    // Dividing by the sum's length rather than the number of normals gives a unit vector: (1,0,0)
    // and (0,1,0) sum to (1,1,0) and yield about (0.707, 0.707, 0). Normals that cancel out leave
    // length 0, and the division is skipped.
    normal = length > 0.0 ? sum / length : sum;
    return HStatus::kSuccess;
}

HStatus HItMeshVertex::getConnectedFaces(HIntArray& faces) const
{
    if (!valid()) {
        return HStatus::kFailure;
    }
    faces.clear();
    for (size_t fv : mMesh->faceVerticesOf(mVertices[mPosition])) {
        // Same order as getNormals, so entry i here is the face of normal i there.
        faces.append(static_cast<int>(mMesh->faceOfFaceVertex(fv)));
    }
    return HStatus::kSuccess;
}

HStatus HItMeshVertex::getConnectedEdges(HIntArray& edges) const
{
    if (!valid()) {
        return HStatus::kFailure;
    }
    edges.clear();
    int v = mVertices[mPosition];
    // Edges are stored as pairs of vertex ids, so slots 6 and 7 are edge 3. Writing the bound as e
    // + 1 < size keeps it right for an empty list, where size - 1 would wrap. The whole edge list
    // is scanned on each call.
    for (size_t e = 0; e + 1 < mMesh->edges.size(); e += 2) {
        if (mMesh->edges[e] == v || mMesh->edges[e + 1] == v) {
            edges.append(static_cast<int>(e / 2));
        }
    }
    return HStatus::kSuccess;
}
