/*
 * Steps through a list of face ids of one mesh and answers questions about the face under the
 * cursor. Both constructors lead into start, which takes a shared reference to the mesh and builds
 * the list; queries about the current face then ask valid first and read the mesh through the id
 * at mPosition. Corner queries build on each other: polygonVertexCount bounds the corner,
 * vertexIndex turns it into a vertex id, and getVertices, getPoints and getEdges use both. A
 * failed start holds no mesh, so the walk reads as done.
 */
#include "api/HItMeshPolygon.h"

#include "api/HFnSingleIndexedComponent.h"
#include "api/MeshComponentWalk.h"
#include "host/HostComponent.h"
#include "host/HostMesh.h"
#include "host/HostMeshCache.h"
#include "host/HostNode.h"
#include "host/HostNodeType.h"
#include "host/HostSession.h"

HItMeshPolygon::HItMeshPolygon(const HObject& polyObject, HStatus* status)
{
    start(meshwalk::meshNode(std::dynamic_pointer_cast<hoxa::HostNode>(polyObject.impl())), HObject::kNullObj, status);
}

HItMeshPolygon::HItMeshPolygon(const HDagPath& path, const HObject& component, HStatus* status)
{
    // back() on an empty vector is undefined, so an empty path hands on a null node instead.
    start(meshwalk::meshNode(path.nodes().empty() ? nullptr : path.nodes().back()), component, status);
}

HItMeshPolygon::~HItMeshPolygon() = default;

void HItMeshPolygon::start(const std::shared_ptr<hoxa::HostNode>& mesh, const HObject& component, HStatus* status)
{
    mNode = mesh;
    // Leaves mMesh null, which isDone, count and reset later report as kInvalidParameter.
    if (!mesh) {
        hSetStatus(status, HStatus::kInvalidParameter);
        return;
    }
    mMesh = hoxa::HostMeshCache::get(hoxa::HostSession::instance().scene(), mesh);
    int count = static_cast<int>(mMesh->counts.size());
    auto c = std::dynamic_pointer_cast<hoxa::HostComponent>(component.impl());
    if (c && c->code != HFn::kMeshPolygonComponent) {
        // The mesh was fetched before the component's code was checked, so it is dropped again;
        // kept, it would make isDone report success after a failed start.
        mMesh.reset();
        hSetStatus(status, HStatus::kInvalidParameter);
        return;
    }
    mPolygons = meshwalk::indicesToWalk(c.get(), count);
    hSetStatus(status, HStatus::kSuccess);
}

bool HItMeshPolygon::valid() const
{
    return mMesh && mPosition < mPolygons.size();
}

bool HItMeshPolygon::isDone(HStatus* status) const
{
    // The status tells whether the walk ever had a mesh, not whether it has ended: a finished walk
    // returns true with kSuccess.
    hSetStatus(status, mMesh ? HStatus::kSuccess : HStatus::kInvalidParameter);
    return !valid();
}

HStatus HItMeshPolygon::next()
{
    // At the end the position stays put, so repeated calls cannot move it past the list.
    if (!valid()) {
        return HStatus::kFailure;
    }
    ++mPosition;
    return HStatus::kSuccess;
}

HStatus HItMeshPolygon::reset()
{
    mPosition = 0;
    return mMesh ? HStatus::kSuccess : HStatus::kInvalidParameter;
}

int HItMeshPolygon::count(HStatus* status) const
{
    hSetStatus(status, mMesh ? HStatus::kSuccess : HStatus::kInvalidParameter);
    // Counts the faces being walked, not those of the mesh: a component of 3 faces on a mesh of
    // 100 gives 3.
    return static_cast<int>(mPolygons.size());
}

int HItMeshPolygon::index(HStatus* status) const
{
    hSetStatus(status, valid() ? HStatus::kSuccess : HStatus::kFailure);
    return valid() ? mPolygons[mPosition] : -1;
}

HStatus HItMeshPolygon::setIndex(int index, int& prevIndex)
{
    // The bound is the mesh's face count, not the walked list, so a face outside the starting
    // component can be chosen.
    if (!mMesh || index < 0 || static_cast<size_t>(index) >= mMesh->counts.size()) {
        return HStatus::kInvalidParameter;
    }
    prevIndex = valid() ? mPolygons[mPosition] : -1;
    // The walk shrinks to this one face. Standing on face 2, setIndex(4, prev) sets prev to 2;
    // count is then 1, reset returns to face 4, and one next ends the walk.
    mPolygons.assign(1, index);
    mPosition = 0;
    return HStatus::kSuccess;
}

HObject HItMeshPolygon::polygon(HStatus* status) const
{
    if (!valid()) {
        hSetStatus(status, HStatus::kFailure);
        return HObject();
    }
    // create has to come before addElement, which needs a component to add to.
    HFnSingleIndexedComponent fn;
    HObject c = fn.create(HFn::kMeshPolygonComponent, status);
    fn.addElement(mPolygons[mPosition]);
    return c;
}

unsigned int HItMeshPolygon::polygonVertexCount(HStatus* status) const
{
    hSetStatus(status, valid() ? HStatus::kSuccess : HStatus::kFailure);
    return valid() ? static_cast<unsigned>(mMesh->counts[static_cast<size_t>(mPolygons[mPosition])]) : 0u;
}

int HItMeshPolygon::vertexIndex(int localVertex, HStatus* status) const
{
    // The negative test comes before the cast, which would turn -1 into a huge corner number.
    // polygonVertexCount is called without a status so that the caller's is set once.
    if (!valid() || localVertex < 0 || static_cast<unsigned>(localVertex) >= polygonVertexCount()) {
        hSetStatus(status, HStatus::kInvalidParameter);
        return -1;
    }
    hSetStatus(status, HStatus::kSuccess);
    // connects holds the corners of the faces end to end: with a quad before it, face 1 starts at
    // offset 4 and its corner 2 is connects[6].
    size_t offset = mMesh->faceOffset(static_cast<size_t>(mPolygons[mPosition]));
    return mMesh->connects[offset + static_cast<size_t>(localVertex)];
}

HStatus HItMeshPolygon::getVertices(HIntArray& vertices) const
{
    if (!valid()) {
        return HStatus::kFailure;
    }
    // Cleared only after the check, so a failed call leaves the caller's array as it was.
    vertices.clear();
    for (unsigned i = 0; i < polygonVertexCount(); ++i) {
        vertices.append(vertexIndex(static_cast<int>(i)));
    }
    return HStatus::kSuccess;
}

int HItMeshPolygon::normalIndex(int localVertex, HStatus* status) const
{
    if (!valid() || localVertex < 0 || static_cast<unsigned>(localVertex) >= polygonVertexCount()) {
        hSetStatus(status, HStatus::kInvalidParameter);
        return -1;
    }
    hSetStatus(status, HStatus::kSuccess);
    // The id is the corner's place among the corners of the whole mesh, the same number
    // vertexIndex uses to read connects.
    return static_cast<int>(mMesh->faceOffset(static_cast<size_t>(mPolygons[mPosition]))) + localVertex;
}

HStatus HItMeshPolygon::getNormal(HVector& normal, HSpace::Space) const
{
    if (!valid()) {
        return HStatus::kFailure;
    }
    double n[3];
    mMesh->faceNormal(static_cast<size_t>(mPolygons[mPosition]), n);
    normal = HVector(n);
    return HStatus::kSuccess;
}

HStatus HItMeshPolygon::getNormals(HVectorArray& normals, HSpace::Space) const
{
    if (!valid()) {
        return HStatus::kFailure;
    }
    normals.clear();
    for (unsigned i = 0; i < polygonVertexCount(); ++i) {
        double n[3];
        mMesh->faceVertexNormal(static_cast<size_t>(mPolygons[mPosition]), i, n);
        normals.append(HVector(n));
    }
    return HStatus::kSuccess;
}

HStatus HItMeshPolygon::getPoints(HPointArray& points, HSpace::Space) const
{
    if (!valid()) {
        return HStatus::kFailure;
    }
    points.clear();
    for (unsigned i = 0; i < polygonVertexCount(); ++i) {
        // Three doubles per vertex: vertex 5 starts at element 15.
        const double* p = &mMesh->points[static_cast<size_t>(vertexIndex(static_cast<int>(i))) * 3];
        points.append(HPoint(p[0], p[1], p[2]));
    }
    return HStatus::kSuccess;
}

HStatus HItMeshPolygon::getEdges(HIntArray& edges) const
{
    if (!valid()) {
        return HStatus::kFailure;
    }
    edges.clear();
    unsigned n = polygonVertexCount();
    for (unsigned i = 0; i < n; ++i) {
        // The modulo closes the loop: a quad asks for corners 0-1, 1-2, 2-3 and 3-0, so entry i is
        // the edge leaving corner i.
        edges.append(mMesh->findEdge(vertexIndex(static_cast<int>(i)), vertexIndex(static_cast<int>((i + 1) % n))));
    }
    return HStatus::kSuccess;
}
