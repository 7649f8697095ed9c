/*
 * Reads and edits the polygon meshes of scene nodes, nearly every call going through withMesh,
 * which finds the mesh, runs a callback on it and publishes a write that succeeded. Corners are
 * stored flat, face after face, and a corner's position in that list, its face-vertex index, also
 * addresses normals, colours and UV ids. Edits check their input before the first store, because a
 * live mesh is changed in place. One shared record remembers how the last node was reached, which
 * keeps runs of reads cheap. Blind data is kept in the mesh as text, and template nodes in the
 * scene describe its types.
 */
#include "api/HFnMesh.h"

#include "api/HObjectArray.h"
#include "host/HostSessionScene.h"
#include "host/HostAttribute.h"
#include "host/HostComponent.h"
#include "host/HostFreshArray.h"
#include "host/HostCacheNode.h"
#include "host/HostMesh.h"
#include "host/HostMeshCache.h"
#include "host/HostNode.h"
#include "host/HostNodeType.h"
#include "host/HostSession.h"

#include <set>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <sstream>

namespace {

using hoxa::HostMesh;

using hoxa::detail::scene;

// How the API reaches the mesh of the node last asked about, worked out
// again only when the scene or the current time changes: the node's own
// mesh where it lives (read and written in place), or, for a mesh whose
// plugs take their data through a connection or whose points a cache node
// plays, a mesh read out of the plugs and kept while nothing changes, so
// that reading a mesh element by element costs one read and not one per
// element.
struct MeshAccess
{
    // Only compared by address, to notice that another scene is in use; the scene itself is always
    // fetched afresh.
    const hoxa::HostScene* scene = nullptr;
    // Weak, so that the record does not keep a removed node alive. An expired pointer locks to
    // null and so never equals the node asked about.
    std::weak_ptr<hoxa::HostNode> node;
    // The scene's change count and the current time when the way was
    // worked out.
    std::uint64_t seen = 0;
    // Compared exactly, so any move of the current time makes the record stale.
    double time = 0.0;
    // When set, reads cannot use the node's own mesh, and writes change a copy that is then
    // installed on the node.
    bool throughConnections = false;
    // When set, reads lay the cache node's points over the mesh. Writes do not look at it; they go
    // by throughConnections alone.
    bool played = false;
    // The mesh read for a node whose mesh is not its own, while valid.
    bool readValid = false;
    // Raw pointers given out for a connected or played mesh point into this copy, so they hold
    // only until it is read again, for this node or another.
    HostMesh mesh;
};

// There is one record for the whole process, so a caller that alternates between two nodes has the
// access worked out again at each switch.
MeshAccess& meshAccess()
{
    static MeshAccess access;
    return access;
}

// Loads the mesh of a node, lets f read or change it and, for a write
// that succeeded, makes the change the node's. f changes nothing when it
// fails.
template <typename F>
HStatus withMesh(const std::shared_ptr<hoxa::HostNode>& node, bool write, F f)
{
    if (!node) {
        return HStatus::kInvalidParameter;
    }
    MeshAccess& a = meshAccess();
    hoxa::HostScene& sc = scene();
    const double time = hoxa::HostSession::instance().currentTime;
    // The lock compares the nodes themselves, so a new node is not mistaken for an expired one
    // that lived at the same address.
    const bool same = a.scene == &sc && a.node.lock() == node;
    // The change count belongs to the whole scene: a change to some other node also makes the
    // record stale, which matters because connected data can come from anywhere.
    if (!same || a.seen != sc.changeCount() || a.time != time) {
        // Needed only for the call to driving(); what counts here is whether a driving node
        // exists.
        std::string channel;
        a.scene = &sc;
        a.node = node;
        a.seen = sc.changeCount();
        a.time = time;
        // A cache node driving the mesh gives its points at the current
        // time, from files and nodes elsewhere in the scene.
        a.played = hoxa::HostCacheNode::driving(sc, node, channel) != nullptr;
        a.throughConnections = hoxa::HostMesh::throughConnections(sc, node);
        // The kept mesh was read under the old conditions, so the next read that needs it must
        // fetch it again.
        a.readValid = false;
    }
    if (write) {
        // Dropped before the write starts, so that no later read is served a copy from before it,
        // whichever way the write goes.
        a.readValid = false;
        if (!a.throughConnections) {
            if (std::shared_ptr<HostMesh> own = hoxa::HostMesh::live(sc, node)) {
                // Tested before the scene is told of a change, so a locked mesh is refused with
                // nothing touched.
                if (hoxa::HostMesh::plugsLocked(sc, node)) {
                    return HStatus::kFailure;
                }
                // Has to come before f, while the node still holds its old state.
                sc.aboutToChange(*node);
                HStatus s = f(*own);
                // Normals evaluated before the write are dropped even when
                // it failed part way.
                own->dropEvaluatedNormals();
                if (s) {
                    // The scene's count is taken over right after this, so that the write just
                    // made does not force the next call to work out the access again.
                    sc.noteLiveMeshChanged(*node);
                    // The write changed neither connections nor time.
                    a.seen = sc.changeCount();
                }
                return s;
            }
        }
        // A mesh that comes through a connection: the node's own mesh
        // becomes the changed copy.
        HostMesh mesh = *hoxa::HostMeshCache::get(sc, node);
        // f works on a copy here, so a failure simply discards it. Only install() makes the result
        // the node's.
        HStatus s = f(mesh);
        if (s && !HostMesh::install(sc, node, std::move(mesh))) {
            return HStatus::kFailure;
        }
        return s;
    }
    // A played mesh is left out even if it is the node's own, because its stored points are not
    // those of the current time. Where live() gives nothing, the read falls through to the kept
    // copy.
    if (!a.throughConnections && !a.played) {
        if (std::shared_ptr<HostMesh> own = hoxa::HostMesh::live(sc, node)) {
            return f(*own);
        }
    }
    if (!a.readValid) {
        // Copied and not referenced, since played points may be written over it next and the
        // cache's mesh has to stay as it is.
        a.mesh = *hoxa::HostMeshCache::get(sc, node);
        if (a.played) {
            // Only the points are handed over to be replaced; faces, UVs, colours and the rest
            // stay as read from the cache.
            hoxa::HostCacheNode::play(sc, node, time, a.mesh.points);
        }
        a.readValid = true;
    }
    // A reader works on the kept mesh; it must not change it.
    return f(a.mesh);
}

// A count read from the mesh of a node; 0 where it cannot be read.
template <typename F>
int meshCount(const std::shared_ptr<hoxa::HostNode>& node, HStatus* status, F count)
{
    int n = 0;
    hSetStatus(status, withMesh(node, false, [&](HostMesh& m) {
                   n = static_cast<int>(count(m));
                   return HStatus(HStatus::kSuccess);
               }));
    return n;
}

// A null name means the mesh's current set, and the result is null when no set has the name. The
// pointer leads into mesh.uvSets, so it must not be used after sets are added or removed.
HostMesh::UVSet* findSet(HostMesh& mesh, const HString* name)
{
    return mesh.uvSet(name ? name->str() : mesh.currentUVSet);
}

// The size is a count, so with 8 vertices index 7 passes while 8 and -1 fail.
bool validIndex(int i, size_t size)
{
    return i >= 0 && static_cast<size_t>(i) < size;
}

// Sizes an output array for a fill in place and gives its items.
template <class T>
T* sizeForFill(std::vector<T>& items, size_t count)
{
    // The caller has to write all count items; do not rely on what the slots hold before that.
    return hoxa::HostFreshArray::sizeForFill(items, count);
}

} // namespace

HFnMesh::HFnMesh(const HObject& object, HStatus* status)
{
    hSetStatus(status, setObject(object));
}

HFnMesh::HFnMesh(const HDagPath& path, HStatus* status)
{
    hSetStatus(status, setObject(path));
}

HFn::Type HFnMesh::type() const
{
    return HFn::kMesh;
}

// Builds and checks the mesh in memory before any node is made, so bad geometry leaves the scene
// alone. Without a parent the result is the new top node and this function set is bound to its
// first child, the shape; with a parent both are the shape.
HObject HFnMesh::create(int numVertices, int numPolygons, const HFloatPointArray& vertexArray,
                        const HIntArray& polygonCounts, const HIntArray& polygonConnects, const HObject& parent,
                        HStatus* status)
{
    // Negative counts are refused first, as the casts after them would turn them into huge
    // numbers. The arrays may be longer than the counts; the surplus vertices and polygon counts
    // are not used.
    if (numVertices < 0 || numPolygons < 0 || static_cast<unsigned>(numVertices) > vertexArray.length() ||
        static_cast<unsigned>(numPolygons) > polygonCounts.length()) {
        hSetStatus(status, HStatus::kInvalidParameter);
        return HObject();
    }
    HostMesh mesh;
    // A new mesh starts with one empty UV set. deleteUVSet keeps to the same rule and refuses to
    // remove the last one.
    mesh.uvSets.push_back(HostMesh::UVSet{"map1", {}, {}, {}});
    std::vector<double> points;
    points.reserve(static_cast<size_t>(numVertices) * 3);
    for (int i = 0; i < numVertices; ++i) {
        const HFloatPoint& p = vertexArray[static_cast<unsigned>(i)];
        // Points are divided down to plain coordinates: (2, 4, 6) with w 2 is stored as (1, 2, 3).
        // A w of 0 is taken as 1, which avoids a division by zero.
        float w = p.w != 0.0f ? p.w : 1.0f;
        points.push_back(p.x / w);
        points.push_back(p.y / w);
        points.push_back(p.z / w);
    }
    std::vector<int> counts(polygonCounts.items().begin(), polygonCounts.items().begin() + numPolygons);
    // The connect list is passed whole, unlike the counts; setTopology decides whether the three
    // lists fit together.
    std::vector<int> connects(polygonConnects.items().begin(), polygonConnects.items().end());
    if (!mesh.setTopology(std::move(points), std::move(counts), std::move(connects))) {
        hSetStatus(status, HStatus::kInvalidParameter);
        return HObject();
    }
    HStatus s;
    HFnDagNode dag;
    HObject made = dag.create(HString("mesh"), parent, &s);
    if (!s) {
        hSetStatus(status, s);
        return HObject();
    }
    // Geometry belongs on the shape, so the node made without a parent has to be stepped through
    // to its child.
    HObject shape = parent.isNull() ? HFnDagNode(made).child(0) : made;
    // Binds this function set first, because hostNode() in the next step must name the new shape.
    s = setObject(shape);
    if (s && !HostMesh::install(scene(), hostNode(), std::move(mesh))) {
        s = HStatus::kFailure;
    }
    hSetStatus(status, s);
    return s ? made : HObject();
}

HObject HFnMesh::copy(const HObject& source, const HObject& parent, HStatus* status)
{
    HStatus s;
    HFnMesh from(source, &s);
    if (!s) {
        hSetStatus(status, s);
        return HObject();
    }
    // Taken by value before the new node is made, so that nothing done to the scene below can
    // affect what is copied. It goes through the mesh cache, which also serves meshes whose data
    // arrives through a connection.
    HostMesh mesh = *hoxa::HostMeshCache::get(scene(), from.hostNode());
    HFnDagNode dag;
    HObject made = dag.create(HString("mesh"), parent, &s);
    if (!s) {
        hSetStatus(status, s);
        return HObject();
    }
    // As in create(), the shape is the first child when no parent was given and the made node
    // itself otherwise.
    s = setObject(parent.isNull() ? HFnDagNode(made).child(0) : made);
    if (s && !HostMesh::install(scene(), hostNode(), std::move(mesh))) {
        s = HStatus::kFailure;
    }
    hSetStatus(status, s);
    return s ? made : HObject();
}

HStatus HFnMesh::setCheckSamePointTwice(bool check)
{
    mCheckSamePointTwice = check;
    return HStatus::kSuccess;
}

HStatus HFnMesh::updateSurface()
{
    // Each write is published by withMesh as it finishes, so nothing is left to push here and the
    // call only reports whether a node is bound.
    return hostNode() ? HStatus::kSuccess : HStatus::kInvalidParameter;
}

int HFnMesh::numVertices(HStatus* status) const
{
    // Points are flat x, y, z triples: 24 numbers are 8 vertices.
    return meshCount(hostNode(), status, [](const HostMesh& m) { return m.points.size() / 3; });
}

int HFnMesh::numPolygons(HStatus* status) const
{
    return meshCount(hostNode(), status, [](const HostMesh& m) { return m.counts.size(); });
}

int HFnMesh::numEdges(HStatus* status) const
{
    // Edges are flat vertex pairs: 24 numbers are 12 edges.
    return meshCount(hostNode(), status, [](const HostMesh& m) { return m.edges.size() / 2; });
}

int HFnMesh::numFaceVertices(HStatus* status) const
{
    // Each corner of each face has one entry, so a cube of six quads has 24 although it has only 8
    // vertices.
    return meshCount(hostNode(), status, [](const HostMesh& m) { return m.connects.size(); });
}

// Narrows each stored double to float and so may lose digits; the HPointArray overload keeps them
// all.
HStatus HFnMesh::getPoints(HFloatPointArray& out, HSpace::Space) const
{
    return withMesh(hostNode(), false, [&](HostMesh& m) {
        const size_t count = m.points.size() / 3;
        HFloatPoint* items = sizeForFill(out.items(), count);
        const double* p = m.points.data();
        for (size_t i = 0; i < count; ++i, p += 3) {
            items[i] = HFloatPoint(static_cast<float>(p[0]), static_cast<float>(p[1]), static_cast<float>(p[2]));
        }
        return HStatus(HStatus::kSuccess);
    });
}

HStatus HFnMesh::getPoints(HPointArray& out, HSpace::Space) const
{
    return withMesh(hostNode(), false, [&](HostMesh& m) {
        const size_t count = m.points.size() / 3;
        HPoint* items = sizeForFill(out.items(), count);
        const double* p = m.points.data();
        for (size_t i = 0; i < count; ++i, p += 3) {
            items[i] = HPoint(p[0], p[1], p[2]);
        }
        return HStatus(HStatus::kSuccess);
    });
}

// Gives a view of the mesh's own storage, three doubles per point, with count in points and not in
// numbers. The caller does not own it and must fetch it again after a write, a scene change or a
// change of time. A mesh without points gives null.
const double* HFnMesh::getRawPoints(int& count, HStatus* status) const
{
    const double* points = nullptr;
    count = 0;
    hSetStatus(status, withMesh(hostNode(), false, [&](HostMesh& m) {
                   count = static_cast<int>(m.points.size() / 3);
                   points = count > 0 ? m.points.data() : nullptr;
                   return HStatus(HStatus::kSuccess);
               }));
    return points;
}

HStatus HFnMesh::setPoints(const HFloatPointArray& in, HSpace::Space)
{
    HPointArray points;
    for (unsigned i = 0; i < in.length(); ++i) {
        // Passes w on undivided, so that the length check and the division are done once, in the
        // overload below.
        points.append(HPoint(in[i].x, in[i].y, in[i].z, in[i].w));
    }
    return setPoints(points);
}

HStatus HFnMesh::setPoints(const HPointArray& in, HSpace::Space)
{
    return withMesh(hostNode(), true, [&](HostMesh& m) {
        // This moves existing vertices and cannot add or drop any, so the counts must match
        // exactly. The test comes before the first store because a live mesh is edited in place.
        if (in.length() != m.points.size() / 3) {
            return HStatus(HStatus::kInvalidParameter);
        }
        for (unsigned i = 0; i < in.length(); ++i) {
            // The same rule as in create(): a w of 0 counts as 1.
            double w = in[i].w != 0.0 ? in[i].w : 1.0;
            m.points[i * 3] = in[i].x / w;
            m.points[i * 3 + 1] = in[i].y / w;
            m.points[i * 3 + 2] = in[i].z / w;
        }
        return HStatus(HStatus::kSuccess);
    });
}

HStatus HFnMesh::getPoint(int id, HPoint& point, HSpace::Space) const
{
    return withMesh(hostNode(), false, [&](HostMesh& m) {
        if (!validIndex(id, m.points.size() / 3)) {
            return HStatus(HStatus::kInvalidParameter);
        }
        // Vertex 5 starts at number 15 of the flat list.
        size_t i = static_cast<size_t>(id) * 3;
        point = HPoint(m.points[i], m.points[i + 1], m.points[i + 2]);
        return HStatus(HStatus::kSuccess);
    });
}

HStatus HFnMesh::setPoint(int id, const HPoint& point, HSpace::Space)
{
    return withMesh(hostNode(), true, [&](HostMesh& m) {
        if (!validIndex(id, m.points.size() / 3)) {
            return HStatus(HStatus::kInvalidParameter);
        }
        size_t i = static_cast<size_t>(id) * 3;
        m.points[i] = point.x;
        m.points[i + 1] = point.y;
        m.points[i + 2] = point.z;
        return HStatus(HStatus::kSuccess);
    });
}

int HFnMesh::polygonVertexCount(int polygonId, HStatus* status) const
{
    int n = 0;
    hSetStatus(status, withMesh(hostNode(), false, [&](HostMesh& m) {
                   // A bad id gives a count of 0, so the status has to be read to tell the reason.
                   if (!validIndex(polygonId, m.counts.size())) {
                       return HStatus(HStatus::kInvalidParameter);
                   }
                   n = m.counts[static_cast<size_t>(polygonId)];
                   return HStatus(HStatus::kSuccess);
               }));
    return n;
}

HStatus HFnMesh::getPolygonVertices(int polygonId, HIntArray& list) const
{
    return withMesh(hostNode(), false, [&](HostMesh& m) {
        if (!validIndex(polygonId, m.counts.size())) {
            return HStatus(HStatus::kInvalidParameter);
        }
        // Cleared only once the id is known to be good, so a refused call leaves the caller's list
        // as it was.
        list.clear();
        // The offset is the number of corners in the faces before this one: with counts 4, 4, 3,
        // face 2 starts at connects[8].
        size_t offset = m.faceOffset(static_cast<size_t>(polygonId));
        for (int i = 0; i < m.counts[static_cast<size_t>(polygonId)]; ++i) {
            list.append(m.connects[offset + static_cast<size_t>(i)]);
        }
        return HStatus(HStatus::kSuccess);
    });
}

HStatus HFnMesh::getVertices(HIntArray& counts, HIntArray& list) const
{
    return withMesh(hostNode(), false, [&](HostMesh& m) {
        // The two lists go out in mesh order and belong together: a running total of the counts
        // tells where each face starts in the second list.
        std::copy(m.counts.begin(), m.counts.end(), sizeForFill(counts.items(), m.counts.size()));
        std::copy(m.connects.begin(), m.connects.end(), sizeForFill(list.items(), m.connects.size()));
        return HStatus(HStatus::kSuccess);
    });
}

HStatus HFnMesh::getRawVertices(const int*& counts, int& polygonCount, const int*& list, int& connectCount) const
{
    // Reset before the read, so that a failure leaves null pointers and zero counts and not the
    // caller's old values.
    counts = nullptr;
    list = nullptr;
    polygonCount = 0;
    connectCount = 0;
    return withMesh(hostNode(), false, [&](HostMesh& m) {
        polygonCount = static_cast<int>(m.counts.size());
        connectCount = static_cast<int>(m.connects.size());
        // data() of an empty vector need not be null, so null is given explicitly and always goes
        // with a count of 0.
        counts = polygonCount > 0 ? m.counts.data() : nullptr;
        list = connectCount > 0 ? m.connects.data() : nullptr;
        return HStatus(HStatus::kSuccess);
    });
}

HStatus HFnMesh::getEdgeVertices(int edgeId, int2& vertexList) const
{
    return withMesh(hostNode(), false, [&](HostMesh& m) {
        if (!validIndex(edgeId, m.edges.size() / 2)) {
            return HStatus(HStatus::kInvalidParameter);
        }
        // Ids count pairs, not numbers: edge 3 is at positions 6 and 7.
        vertexList[0] = m.edges[static_cast<size_t>(edgeId) * 2];
        vertexList[1] = m.edges[static_cast<size_t>(edgeId) * 2 + 1];
        return HStatus(HStatus::kSuccess);
    });
}

HStatus HFnMesh::getEdges(HIntArray& edgeVertices) const
{
    return withMesh(hostNode(), false, [&](HostMesh& m) {
        // Rounds down to whole pairs, so an odd number at the end is left out: 7 numbers give 6.
        const size_t count = m.edges.size() / 2 * 2;
        std::copy(m.edges.begin(), m.edges.begin() + static_cast<std::ptrdiff_t>(count),
                  sizeForFill(edgeVertices.items(), count));
        return HStatus(HStatus::kSuccess);
    });
}

namespace {

// A view of an int list of the mesh: pick(mesh, list, size) names the
// list and how many of its items to show, or refuses (false). Null when
// there are none to show or the mesh cannot be read.
template <class Pick>
const int* rawInts(const std::shared_ptr<hoxa::HostNode>& node, int& count, HStatus* status, Pick pick)
{
    const int* items = nullptr;
    count = 0;
    hSetStatus(status, withMesh(node, false, [&](HostMesh& m) {
                   const std::vector<int>* list = nullptr;
                   size_t size = 0;
                   // A refusal leaves the count at 0 and the pointer null, and reaches the caller
                   // as kInvalidParameter.
                   if (!pick(m, list, size)) {
                       return HStatus(HStatus::kInvalidParameter);
                   }
                   // Never reports more than the list holds, even when pick asks for more: 12
                   // wanted from a list of 10 gives 10.
                   count = static_cast<int>(std::min(size, list->size()));
                   items = count > 0 ? list->data() : nullptr;
                   return HStatus(HStatus::kSuccess);
               }));
    return items;
}

} // namespace

const int* HFnMesh::getRawEdges(int& count, HStatus* status) const
{
    return rawInts(hostNode(), count, status, [](HostMesh& m, const std::vector<int>*& list, size_t& size) {
        list = &m.edges;
        // The size is in ints and not in edges, so 12 edges report a count of 24.
        size = m.edges.size() / 2 * 2;
        return true;
    });
}

HStatus HFnMesh::getPolygonEdges(int polygonId, HIntArray& list) const
{
    return withMesh(hostNode(), false, [&](HostMesh& m) {
        if (!validIndex(polygonId, m.counts.size())) {
            return HStatus(HStatus::kInvalidParameter);
        }
        list.clear();
        size_t offset = m.faceOffset(static_cast<size_t>(polygonId));
        int count = m.counts[static_cast<size_t>(polygonId)];
        for (int i = 0; i < count; ++i) {
            // The remainder closes the face by pairing the last corner with the first: a quad asks
            // for 0-1, 1-2, 2-3 and 3-0. Entry i of the result is thus the edge that leaves corner
            // i.
            list.append(m.findEdge(m.connects[offset + static_cast<size_t>(i)],
                                   m.connects[offset + static_cast<size_t>((i + 1) % count)]));
        }
        return HStatus(HStatus::kSuccess);
    });
}

bool HFnMesh::isEdgeSmooth(int edgeId, HStatus* status) const
{
    bool smooth = false;
    hSetStatus(status, withMesh(hostNode(), false, [&](HostMesh& m) {
                   // Tested against the smoothing list and not the edge list, because that is the
                   // one indexed below.
                   if (!validIndex(edgeId, m.edgeSmooth.size())) {
                       return HStatus(HStatus::kInvalidParameter);
                   }
                   smooth = m.edgeSmooth[static_cast<size_t>(edgeId)] != 0;
                   return HStatus(HStatus::kSuccess);
               }));
    return smooth;
}

HStatus HFnMesh::getEdgeSmoothing(HIntArray& smoothing) const
{
    return withMesh(hostNode(), false, [&](HostMesh& m) {
        const size_t count = m.edges.size() / 2;
        int* items = sizeForFill(smoothing.items(), count);
        // An edge past the smoothing list reads as hard, as isEdgeSmooth
        // answers for it.
        for (size_t e = 0; e < count; ++e) {
            // The bound has to be tested before the lookup. Any nonzero flag comes out as 1.
            items[e] = e < m.edgeSmooth.size() && m.edgeSmooth[e] != 0 ? 1 : 0;
        }
        return HStatus(HStatus::kSuccess);
    });
}

const int* HFnMesh::getRawEdgeSmoothing(int& count, HStatus* status) const
{
    return rawInts(hostNode(), count, status, [](HostMesh& m, const std::vector<int>*& list, size_t& size) {
        list = &m.edgeSmooth;
        // Asks for one flag per edge. Where the smoothing list is shorter, rawInts cuts the count
        // to it, while getEdgeSmoothing fills the gap with 0.
        size = m.edges.size() / 2;
        return true;
    });
}

HStatus HFnMesh::setEdgeSmoothing(int edgeId, bool smooth)
{
    return withMesh(hostNode(), true, [&](HostMesh& m) {
        // An edge without a flag in the list is refused; the list is not grown to take it.
        if (!validIndex(edgeId, m.edgeSmooth.size())) {
            return HStatus(HStatus::kInvalidParameter);
        }
        m.edgeSmooth[static_cast<size_t>(edgeId)] = smooth ? 1 : 0;
        return HStatus(HStatus::kSuccess);
    });
}

HStatus HFnMesh::cleanupEdgeSmoothing()
{
    // setEdgeSmoothing has already stored and published each flag, so no pass over the edges is
    // needed.
    return updateSurface();
}

int HFnMesh::getHoles(HIntArray& holeInfo, HIntArray& holeVertices, HStatus* status) const
{
    holeInfo.clear();
    holeVertices.clear();
    hSetStatus(status, hostNode() ? HStatus::kSuccess : HStatus::kInvalidParameter);
    return 0;
}

int HFnMesh::numUVSets(HStatus* status) const
{
    return meshCount(hostNode(), status, [](const HostMesh& m) { return m.uvSets.size(); });
}

HStatus HFnMesh::getUVSetNames(HStringArray& names) const
{
    return withMesh(hostNode(), false, [&](HostMesh& m) {
        names.clear();
        for (const auto& s : m.uvSets) {
            names.append(HString(s.name.c_str()));
        }
        return HStatus(HStatus::kSuccess);
    });
}

HString HFnMesh::currentUVSetName(HStatus* status) const
{
    std::string name;
    hSetStatus(status, withMesh(hostNode(), false, [&](HostMesh& m) {
                   name = m.currentUVSet;
                   return HStatus(HStatus::kSuccess);
               }));
    return HString(name.c_str());
}

HStatus HFnMesh::setCurrentUVSetName(const HString& name)
{
    return withMesh(hostNode(), true, [&](HostMesh& m) {
        // Only an existing set may become current, since findSet falls back on this name whenever
        // a caller gives none.
        if (!m.uvSet(name.str())) {
            return HStatus(HStatus::kInvalidParameter);
        }
        m.currentUVSet = name.str();
        return HStatus(HStatus::kSuccess);
    });
}

HStatus HFnMesh::createUVSet(HString& name)
{
    return withMesh(hostNode(), true, [&](HostMesh& m) {
        // The argument works both ways: it brings in the wanted name and takes back the one really
        // used.
        std::string base = name.str().empty() ? std::string("uvSet") : name.str();
        std::string unique = base;
        // Numbers are tried upwards until one is free: with uvSet and uvSet1 present, asking for
        // uvSet gives uvSet2.
        for (int n = 1; m.uvSet(unique); ++n) {
            unique = base + std::to_string(n);
        }
        HostMesh::UVSet set;
        set.name = unique;
        // One id per corner, with -1 for no UV, so that the list lines up with connects from the
        // start and can be indexed by face-vertex.
        set.ids.assign(m.connects.size(), -1);
        m.uvSets.push_back(set);
        name = HString(unique.c_str());
        return HStatus(HStatus::kSuccess);
    });
}

HStatus HFnMesh::renameUVSet(const HString& original, const HString& newName)
{
    return withMesh(hostNode(), true, [&](HostMesh& m) {
        HostMesh::UVSet* set = m.uvSet(original.str());
        // A set may be given the name it already has, which would otherwise count as taken. The
        // name of another set is refused because sets are looked up by name.
        if (!set || newName.str().empty() || (m.uvSet(newName.str()) && newName.str() != original.str())) {
            return HStatus(HStatus::kInvalidParameter);
        }
        // Has to run while set->name still holds the old name. Renaming first would lose the match
        // and leave the current name without a set.
        if (m.currentUVSet == set->name) {
            m.currentUVSet = newName.str();
        }
        set->name = newName.str();
        return HStatus(HStatus::kSuccess);
    });
}

HStatus HFnMesh::deleteUVSet(const HString& name)
{
    return withMesh(hostNode(), true, [&](HostMesh& m) {
        for (auto it = m.uvSets.begin(); it != m.uvSets.end(); ++it) {
            if (it->name == name.str()) {
                // The last set stays, which also means that front() below has something to name.
                if (m.uvSets.size() == 1) {
                    return HStatus(HStatus::kInvalidParameter);
                }
                // The iterator is spent after this, so the steps below use only the name and the
                // list, and the loop is left by returning.
                m.uvSets.erase(it);
                if (m.currentUVSet == name.str()) {
                    // The first remaining set takes over, so that the current name still names a
                    // set.
                    m.currentUVSet = m.uvSets.front().name;
                }
                return HStatus(HStatus::kSuccess);
            }
        }
        return HStatus(HStatus::kInvalidParameter);
    });
}

int HFnMesh::numUVs(const HString* uvSet, HStatus* status) const
{
    int n = 0;
    hSetStatus(status, withMesh(hostNode(), false, [&](HostMesh& m) {
                   HostMesh::UVSet* set = findSet(m, uvSet);
                   if (!set) {
                       return HStatus(HStatus::kInvalidParameter);
                   }
                   // Counts entries of the UV table, not corners: a UV shared by four corners
                   // counts once.
                   n = static_cast<int>(set->u.size());
                   return HStatus(HStatus::kSuccess);
               }));
    return n;
}

HStatus HFnMesh::setUVs(const HFloatArray& u, const HFloatArray& v, const HString* uvSet)
{
    return withMesh(hostNode(), true, [&](HostMesh& m) {
        HostMesh::UVSet* set = findSet(m, uvSet);
        // u and v are parallel lists, so their lengths must agree, and the table may not grow past
        // the limit HostMesh sets.
        if (!set || u.length() != v.length() || u.length() > HostMesh::kMaxItems) {
            return HStatus(HStatus::kInvalidParameter);
        }
        set->u.assign(u.items().begin(), u.items().end());
        set->v.assign(v.items().begin(), v.items().end());
        // Ids past the new table no longer name a UV.
        for (int& id : set->ids) {
            // Going from 10 UVs to 6 turns ids 6 to 9 into -1 and leaves 0 to 5 assigned to the
            // same corners.
            if (id >= static_cast<int>(set->u.size())) {
                id = -1;
            }
        }
        return HStatus(HStatus::kSuccess);
    });
}

HStatus HFnMesh::getUVs(HFloatArray& u, HFloatArray& v, const HString* uvSet) const
{
    return withMesh(hostNode(), false, [&](HostMesh& m) {
        HostMesh::UVSet* set = findSet(m, uvSet);
        if (!set) {
            return HStatus(HStatus::kInvalidParameter);
        }
        u.items().assign(set->u.begin(), set->u.end());
        v.items().assign(set->v.begin(), set->v.end());
        return HStatus(HStatus::kSuccess);
    });
}

HStatus HFnMesh::assignUVs(const HIntArray& uvCounts, const HIntArray& uvIds, const HString* uvSet)
{
    return withMesh(hostNode(), true, [&](HostMesh& m) {
        HostMesh::UVSet* set = findSet(m, uvSet);
        if (!set || uvCounts.length() > m.counts.size()) {
            return HStatus(HStatus::kInvalidParameter);
        }
        // The new ids are gathered apart and moved into the set only at the end, so a bad count or
        // id part way leaves the old assignment whole. Corners nobody fills stay at -1, which
        // covers the faces past the end of uvCounts.
        std::vector<int> ids(m.connects.size(), -1);
        size_t next = 0;
        size_t offset = 0;
        for (unsigned f = 0; f < uvCounts.length(); ++f) {
            int count = uvCounts[f];
            int faceCount = m.counts[f];
            // A face is mapped on all of its corners or on none: a quad accepts 4 or 0.
            if (count != 0 && count != faceCount) {
                return HStatus(HStatus::kInvalidParameter);
            }
            for (int i = 0; i < count; ++i) {
                // Ids are checked against the UV table as it is now, so setUVs has to come before
                // this call. Too few ids is an error, while ids left over at the end are ignored.
                if (next >= uvIds.length() || !validIndex(uvIds[static_cast<unsigned>(next)], set->u.size())) {
                    return HStatus(HStatus::kInvalidParameter);
                }
                // next moves only with ids used, offset with every face: for two quads and
                // uvCounts 0, 4, the first id goes to corner 4.
                ids[offset + static_cast<size_t>(i)] = uvIds[static_cast<unsigned>(next++)];
            }
            // Steps over the face's corners even if it took no ids; otherwise the ids of later
            // faces would land on the wrong corners.
            offset += static_cast<size_t>(faceCount);
        }
        set->ids = std::move(ids);
        return HStatus(HStatus::kSuccess);
    });
}

HStatus HFnMesh::getPolygonUVid(int polygonId, int vertex, int& uvId, const HString* uvSet) const
{
    return withMesh(hostNode(), false, [&](HostMesh& m) {
        HostMesh::UVSet* set = findSet(m, uvSet);
        // vertex is the corner's place within the face, 0 to 3 for a quad, and not a mesh vertex
        // id. The polygon is tested first because its count is needed for the second test.
        if (!set || !validIndex(polygonId, m.counts.size()) ||
            !validIndex(vertex, static_cast<size_t>(m.counts[static_cast<size_t>(polygonId)]))) {
            return HStatus(HStatus::kInvalidParameter);
        }
        int id = set->ids[m.faceOffset(static_cast<size_t>(polygonId)) + static_cast<size_t>(vertex)];
        // A corner with no UV gives kFailure, which tells it apart from bad arguments; uvId is
        // then left as it was.
        if (id < 0) {
            return HStatus(HStatus::kFailure);
        }
        uvId = id;
        return HStatus(HStatus::kSuccess);
    });
}

const int* HFnMesh::getRawUVIds(int& count, const HString* uvSet, HStatus* status) const
{
    return rawInts(hostNode(), count, status, [&](HostMesh& m, const std::vector<int>*& list, size_t& size) {
        const HostMesh::UVSet* set = findSet(m, uvSet);
        if (!set) {
            return false;
        }
        // The view keeps the -1 entries of unassigned corners, so it can be indexed by
        // face-vertex, unlike the packed ids of getAssignedUVs. It is replaced by the next
        // assignUVs on the set.
        list = &set->ids;
        size = m.connects.size();
        return true;
    });
}

// Gives the assignment in the form assignUVs takes, a count per face and then the ids, with
// unassigned corners left out of the id list.
HStatus HFnMesh::getAssignedUVs(HIntArray& uvCounts, HIntArray& uvIds, const HString* uvSet) const
{
    return withMesh(hostNode(), false, [&](HostMesh& m) {
        HostMesh::UVSet* set = findSet(m, uvSet);
        if (!set) {
            return HStatus(HStatus::kInvalidParameter);
        }
        int* counts = sizeForFill(uvCounts.items(), m.counts.size());
        // Sized for the case that every corner is assigned and shortened at the end to what was
        // written.
        int* ids = sizeForFill(uvIds.items(), m.connects.size());
        size_t offset = 0;
        size_t used = 0;
        for (size_t f = 0; f < m.counts.size(); ++f) {
            // A negative count is taken as 0, since the cast would make it a huge number of
            // corners.
            const size_t n = static_cast<size_t>(m.counts[f] > 0 ? m.counts[f] : 0);
            int assigned = 0;
            // Three limits hold here: the corners of the face, the ids the set really has, and the
            // room in the output.
            for (size_t c = offset; c < offset + n && c < set->ids.size() && used < m.connects.size(); ++c) {
                if (set->ids[c] >= 0) {
                    ids[used++] = set->ids[c];
                    ++assigned;
                }
            }
            // Only corners with a UV are counted, so a quad with two of them reports 2.
            counts[f] = assigned;
            offset += n;
        }
        // Drops the unused tail, so that the length of the list equals the sum of the counts.
        uvIds.items().resize(used);
        return HStatus(HStatus::kSuccess);
    });
}

// ---------------------------------------------------------------------------
// UV set textures, normals, colours, blind data and shaders.

namespace {

// Turns a mesh vertex id within one face into its face-vertex index. If face 1 starts at corner 4
// and lists vertices 1, 5, 6, 2, then vertex 6 gives 4 + 2 = 6. The first match is taken, and
// index is not written on failure.
HStatus getAtFaceVertex(const HostMesh& m, int polygonId, int vertexId, size_t& index)
{
    if (!validIndex(polygonId, m.counts.size())) {
        return HStatus::kInvalidParameter;
    }
    size_t offset = m.faceOffset(static_cast<size_t>(polygonId));
    for (size_t i = 0; i < static_cast<size_t>(m.counts[static_cast<size_t>(polygonId)]); ++i) {
        if (m.connects[offset + i] == vertexId) {
            index = offset + i;
            return HStatus::kSuccess;
        }
    }
    return HStatus::kInvalidParameter;
}

// Every vertex of the list is one of the mesh's.
bool validVertices(const HostMesh& m, const HIntArray& vertexList)
{
    for (unsigned i = 0; i < vertexList.length(); ++i) {
        if (!validIndex(vertexList[i], m.points.size() / 3)) {
            return false;
        }
    }
    return true;
}

// The face-vertex of each (polygon, vertex) pair of the lists, which are
// as long as each other; fails at the first pair that names none.
HStatus faceVertexIndices(const HostMesh& m, const HIntArray& polygonList, const HIntArray& vertexList,
                          std::vector<size_t>& indices)
{
    for (unsigned i = 0; i < vertexList.length(); ++i) {
        size_t index = 0;
        HStatus s = getAtFaceVertex(m, polygonList[i], vertexList[i], index);
        if (!s) {
            return s;
        }
        // After a failure the list may already hold the pairs before the bad one, so a caller must
        // not use it then.
        indices.push_back(index);
    }
    return HStatus::kSuccess;
}

// Calls apply(faceVertex, i) on every face-vertex of each vertex i of the
// list, once the whole list is known to be valid.
template <class Apply>
HStatus forFaceVerticesOfVertices(HostMesh& m, const HIntArray& vertexList, Apply apply)
{
    // Checked in full before the first apply, because withMesh counts on a failed change having
    // altered nothing.
    if (!validVertices(m, vertexList)) {
        return HStatus::kInvalidParameter;
    }
    for (unsigned i = 0; i < vertexList.length(); ++i) {
        // A vertex is a corner of every face around it, so an inner vertex of a quad grid gets
        // four calls, all with the same i.
        for (size_t fv : m.faceVerticesOf(vertexList[i])) {
            apply(fv, i);
        }
    }
    return HStatus::kSuccess;
}

// Calls apply(faceVertex, i) on the face-vertex of each (polygon, vertex)
// pair i, once every pair names one; the lists must be as long as each other.
template <class Apply>
HStatus forListedFaceVertices(HostMesh& m, const HIntArray& polygonList, const HIntArray& vertexList, Apply apply)
{
    if (polygonList.length() != vertexList.length()) {
        return HStatus::kInvalidParameter;
    }
    // Works in two passes, first finding every corner and then applying, so that a bad pair at the
    // end of the list cannot leave the earlier ones changed.
    std::vector<size_t> indices;
    HStatus s = faceVertexIndices(m, polygonList, vertexList, indices);
    if (!s) {
        return s;
    }
    for (unsigned i = 0; i < indices.size(); ++i) {
        apply(indices[i], i);
    }
    return HStatus::kSuccess;
}

// A list holding one value.
template <class Array, class T>
Array listOf(const T& value)
{
    // Lets the setters for a single item go through the list versions, so that the checks are
    // written only once.
    Array list;
    list.append(value);
    return list;
}

// Stores the vector as given, without scaling it to length 1. The lock belongs to the store:
// without it, a later lockNormalAt would write the evaluated direction over the value.
void setLockedNormalAt(HostMesh& m, size_t fv, const HVector& normal)
{
    m.normals[fv * 3] = normal.x;
    m.normals[fv * 3 + 1] = normal.y;
    m.normals[fv * 3 + 2] = normal.z;
    m.normalLocked[fv] = 1;
}

// A newly locked normal keeps the direction it had.
void lockNormalAt(HostMesh& m, size_t fv, bool lock)
{
    // Evaluated while the flag is still off; with the flag set first, the slot's old contents
    // could pass for the normal. One that is already locked is skipped and keeps its value.
    if (lock && !m.normalLocked[fv]) {
        size_t f = m.faceOfFaceVertex(fv);
        // The normal is asked for by corner within the face: face-vertex 6 of a face that starts
        // at 4 is corner 2.
        m.faceVertexNormal(f, fv - m.faceOffset(f), &m.normals[fv * 3]);
    }
    // Unlocking clears only the flag and leaves the numbers in their slot, where the next lock
    // overwrites them.
    m.normalLocked[fv] = lock ? 1 : 0;
}

// Each corner has four floats, and the flag in colorSet is what makes them count: the readers pass
// over a corner whose flag is 0.
void setColorAt(HostMesh& m, size_t fv, const HColor& c)
{
    m.colors[fv * 4] = c.r;
    m.colors[fv * 4 + 1] = c.g;
    m.colors[fv * 4 + 2] = c.b;
    m.colors[fv * 4 + 3] = c.a;
    m.colorSet[fv] = 1;
}

// The scene's blind data templates: one node per type.
std::shared_ptr<hoxa::HostNode> findTemplate(int id)
{
    for (const auto& node : scene().nodes()) {
        // Nodes that are no longer alive can still be in the scene's list, and their type id must
        // not be taken for one in use.
        if (!node->alive || !node->type->isA("blindDataTemplate")) {
            continue;
        }
        hoxa::HostValue v;
        auto attr = node->findAttribute("typeId");
        // The search ends at the first living template with the id; createBlindDataType refuses an
        // id that this search finds.
        if (attr && scene().getValue(scene().plug(node, attr), v) && static_cast<int>(v.number()) == id) {
            return node;
        }
    }
    return nullptr;
}

// Long name, short name and format of each attribute of a type.
std::vector<std::array<std::string, 3>> templateAttributes(const std::shared_ptr<hoxa::HostNode>& node)
{
    std::vector<std::array<std::string, 3>> out;
    hoxa::HostValue v;
    // A null node is accepted and gives an empty list, so the result of findTemplate can be passed
    // in unchecked.
    auto attr = node ? node->findAttribute("blindDataAttributes") : nullptr;
    if (attr && scene().getValue(scene().plug(node, attr), v) && v.kind() == hoxa::HostValue::Kind::TextArray) {
        // The texts come in groups of three, and the bound leaves out an unfinished group: 7 texts
        // give 2 attributes.
        for (size_t i = 0; i + 2 < v.texts().size(); i += 3) {
            out.push_back({v.texts()[i], v.texts()[i + 1], v.texts()[i + 2]});
        }
    }
    return out;
}

size_t componentCount(const HostMesh& m, HFn::Type type)
{
    switch (type) {
    case HFn::kMeshVertComponent:
        return m.points.size() / 3;
    case HFn::kMeshEdgeComponent:
        return m.edges.size() / 2;
    case HFn::kMeshPolygonComponent:
        return m.counts.size();
    case HFn::kMeshVtxFaceComponent:
        return m.connects.size();
    // A count of 0 makes validIndex refuse every id, so a component type not listed here can take
    // no blind data.
    default:
        return 0;
    }
}

bool formatMatches(const std::string& stored, const char* asked)
{
    // Attributes declared binary are read and written through the string calls. It does not work
    // the other way round: asking for binary does not match one declared string.
    return stored == asked || (std::string(asked) == "string" && stored == "binary");
}

} // namespace

// Joins two sources: the links stored on the shape, which pair a UV set with a texture by name,
// and, for the first set only, the file textures of the shape's shading networks that no link
// mentions.
HStatus HFnMesh::getAssociatedUVSetTextures(const HString& uvSetName, HObjectArray& textures) const
{
    textures.clear();
    auto node = hostNode();
    if (!node) {
        return HStatus::kInvalidParameter;
    }
    // The shared pointer is kept for the whole call, because m refers to the mesh it owns.
    std::shared_ptr<const HostMesh> kept = hoxa::HostMeshCache::get(scene(), node);
    const HostMesh& m = *kept;
    if (std::none_of(m.uvSets.begin(), m.uvSets.end(),
                     [&](const HostMesh::UVSet& set) { return set.name == uvSetName.str(); })) {
        return HStatus::kInvalidParameter;
    }
    hoxa::HostValue v;
    std::set<const hoxa::HostNode*> linked;
    auto attr = node->findAttribute("uvSetTextureLinks");
    if (attr && scene().getValue(scene().plug(node, attr), v) && v.kind() == hoxa::HostValue::Kind::TextArray) {
        // Texts go in pairs of set name and texture name; a lone name at the end is left out.
        for (size_t i = 0; i + 1 < v.texts().size(); i += 2) {
            auto texture = scene().findByName(v.texts()[i + 1]);
            if (!texture || !texture->alive) {
                continue;
            }
            // Recorded whichever set the link names: a texture linked to another set must not turn
            // up below as a user of the default one.
            linked.insert(texture.get());
            if (v.texts()[i] == uvSetName.str()) {
                textures.append(HObject(texture));
            }
        }
    }
    // Textures of the shape's shading networks that no link names use the
    // default set, the mesh's first.
    if (m.uvSets.empty() || m.uvSets.front().name != uvSetName.str()) {
        // Sets other than the first have only the textures linked to them by name, so there is no
        // need to walk the networks.
        return HStatus::kSuccess;
    }
    HObjectArray groups;
    HIntArray faces;
    // Instances of the shape can be shaded by different groups, so all are asked. A group found
    // twice does no harm, since seen lets it through once.
    for (unsigned int instance = 0; instance < scene().pathCount(node.get()); ++instance) {
        HObjectArray some;
        if (getConnectedShaders(instance, some, faces)) {
            for (unsigned int g = 0; g < some.length(); ++g) {
                groups.append(some[g]);
            }
        }
    }
    std::set<const hoxa::HostNode*> seen;
    std::vector<std::shared_ptr<hoxa::HostNode>> pending;
    for (unsigned int g = 0; g < groups.length(); ++g) {
        if (auto group = std::dynamic_pointer_cast<hoxa::HostNode>(groups[g].impl())) {
            pending.push_back(group);
        }
    }
    while (!pending.empty()) {
        std::shared_ptr<hoxa::HostNode> current = pending.back();
        pending.pop_back();
        // Networks can share nodes or run in a loop. Handling each node once makes the walk end
        // and keeps it from listing a texture twice.
        if (!current || !seen.insert(current.get()).second) {
            continue;
        }
        // A texture that has a link is passed over here, but the walk still goes on through it to
        // the nodes that feed it.
        if (current->type->isA("file") && linked.count(current.get()) == 0) {
            textures.append(HObject(current));
        }
        for (const hoxa::HostScene::Connection& c : scene().connectionsOf(*current)) {
            // Follows only connections that come into the node, from a shading group back towards
            // its textures; going forward as well would spread into unrelated parts of the scene.
            if (c.destination.node() == current && c.source.node()) {
                pending.push_back(c.source.node());
            }
        }
    }
    return HStatus::kSuccess;
}

int HFnMesh::numNormals(HStatus* status) const
{
    // Normals are kept per corner and not shared between faces, so there are as many as
    // face-vertices, in line with getNormalIds.
    return numFaceVertices(status);
}

HStatus HFnMesh::getNormals(HFloatVectorArray& out, HSpace::Space) const
{
    return withMesh(hostNode(), false, [&](HostMesh& m) {
        // The mesh keeps the evaluated normals until a write drops them, so reading them again
        // costs no second evaluation.
        const std::vector<float>& evaluated = m.evaluatedNormals();
        const size_t total = evaluated.size() / 3;
        HFloatVector* items = sizeForFill(out.items(), total);
        const float* n = evaluated.data();
        for (size_t i = 0; i < total; ++i, n += 3) {
            items[i] = HFloatVector(n[0], n[1], n[2]);
        }
        return HStatus(HStatus::kSuccess);
    });
}

// Gives a view of the normals the mesh keeps, three floats each and one per face-vertex. The next
// write drops those normals, so the pointer has to be fetched again afterwards.
const float* HFnMesh::getRawNormals(int& count, HStatus* status) const
{
    const float* normals = nullptr;
    count = 0;
    hSetStatus(status, withMesh(hostNode(), false, [&](HostMesh& m) {
                   const std::vector<float>& evaluated = m.evaluatedNormals();
                   count = static_cast<int>(evaluated.size() / 3);
                   normals = count > 0 ? evaluated.data() : nullptr;
                   return HStatus(HStatus::kSuccess);
               }));
    return normals;
}

bool HFnMesh::normalIdsAreFaceVertices(HStatus* status) const
{
    HStatus read;
    // The count is thrown away; the call only finds out whether the mesh can be read. If so the
    // answer is yes, since getNormalIds numbers normals by face-vertex on every mesh.
    meshCount(hostNode(), &read, [](const HostMesh&) { return 0; });
    hSetStatus(status, read);
    return static_cast<bool>(read);
}

HStatus HFnMesh::getNormalIds(HIntArray& normalIdCounts, HIntArray& normalIds) const
{
    return withMesh(hostNode(), false, [&](HostMesh& m) {
        int* counts = sizeForFill(normalIdCounts.items(), m.counts.size());
        size_t total = 0;
        for (size_t f = 0; f < m.counts.size(); ++f) {
            // Negative counts become 0, so that the cast in the next line cannot blow up the
            // total.
            counts[f] = m.counts[f] > 0 ? m.counts[f] : 0;
            total += static_cast<size_t>(counts[f]);
        }
        // A normal id is the face-vertex index.
        int* ids = sizeForFill(normalIds.items(), total);
        for (size_t i = 0; i < total; ++i) {
            // Counts 4 and 3 give the ids 0 to 6, in order.
            ids[i] = static_cast<int>(i);
        }
        return HStatus(HStatus::kSuccess);
    });
}

HStatus HFnMesh::getFaceNormalIds(int polygonId, HIntArray& ids) const
{
    return withMesh(hostNode(), false, [&](HostMesh& m) {
        if (!validIndex(polygonId, m.counts.size())) {
            return HStatus(HStatus::kInvalidParameter);
        }
        ids.clear();
        size_t offset = m.faceOffset(static_cast<size_t>(polygonId));
        for (int c = 0; c < m.counts[static_cast<size_t>(polygonId)]; ++c) {
            // The same numbering as getNormalIds: with counts 4, 4, 3, face 1 has the ids 4 to 7.
            ids.append(static_cast<int>(offset) + c);
        }
        return HStatus(HStatus::kSuccess);
    });
}

HStatus HFnMesh::getPolygonNormal(int polygonId, HVector& normal, HSpace::Space) const
{
    return withMesh(hostNode(), false, [&](HostMesh& m) {
        if (!validIndex(polygonId, m.counts.size())) {
            return HStatus(HStatus::kInvalidParameter);
        }
        double n[3];
        m.faceNormal(static_cast<size_t>(polygonId), n);
        normal = HVector(n);
        return HStatus(HStatus::kSuccess);
    });
}

HStatus HFnMesh::getVertexNormal(int vertexId, bool, HVector& normal, HSpace::Space) const
{
    return withMesh(hostNode(), false, [&](HostMesh& m) {
        if (!validIndex(vertexId, m.points.size() / 3)) {
            return HStatus(HStatus::kInvalidParameter);
        }
        // Adds up the normals of all corners at the vertex and scales the sum to length 1: (1, 0,
        // 0) and (0, 1, 0) give about (0.707, 0.707, 0).
        double sum[3] = {0.0, 0.0, 0.0};
        for (size_t fv : m.faceVerticesOf(vertexId)) {
            size_t f = m.faceOfFaceVertex(fv);
            double n[3];
            m.faceVertexNormal(f, fv - m.faceOffset(f), n);
            for (int k = 0; k < 3; ++k) {
                sum[k] += n[k];
            }
        }
        double length = std::sqrt(sum[0] * sum[0] + sum[1] * sum[1] + sum[2] * sum[2]);
        // Opposite normals can cancel out, and a vertex that no face uses adds nothing. Both give
        // a default vector and success, not a division by zero.
        normal = length > 0.0 ? HVector(sum[0] / length, sum[1] / length, sum[2] / length) : HVector();
        return HStatus(HStatus::kSuccess);
    });
}

HStatus HFnMesh::getFaceVertexNormal(int polygonId, int vertexId, HVector& normal, HSpace::Space) const
{
    return withMesh(hostNode(), false, [&](HostMesh& m) {
        size_t index = 0;
        HStatus s = getAtFaceVertex(m, polygonId, vertexId, index);
        if (s) {
            double n[3];
            // index counts from the first corner of the mesh, while the corner asked for counts
            // within the face, hence the subtraction.
            m.faceVertexNormal(static_cast<size_t>(polygonId), index - m.faceOffset(static_cast<size_t>(polygonId)), n);
            normal = HVector(n);
        }
        return s;
    });
}

HStatus HFnMesh::setVertexNormal(const HVector& normal, int vertexId, HSpace::Space space)
{
    // The vertex has no normal of its own: one used by three faces gets the vector stored and
    // locked on three corners.
    return setVertexNormals(listOf<HVectorArray>(normal), listOf<HIntArray>(vertexId), space);
}

HStatus HFnMesh::setVertexNormals(const HVectorArray& normals, const HIntArray& vertexList, HSpace::Space)
{
    return withMesh(hostNode(), true, [&](HostMesh& m) {
        // Compared first, since normals[i] is read for every vertex i.
        if (normals.length() != vertexList.length()) {
            return HStatus(HStatus::kInvalidParameter);
        }
        return forFaceVerticesOfVertices(m, vertexList,
                                         [&](size_t fv, unsigned i) { setLockedNormalAt(m, fv, normals[i]); });
    });
}

HStatus HFnMesh::setFaceVertexNormal(const HVector& normal, int polygonId, int vertexId, HSpace::Space space)
{
    return setFaceVertexNormals(listOf<HVectorArray>(normal), listOf<HIntArray>(polygonId), listOf<HIntArray>(vertexId),
                                space);
}

HStatus HFnMesh::setFaceVertexNormals(const HVectorArray& normals, const HIntArray& polygonList,
                                      const HIntArray& vertexList, HSpace::Space)
{
    // The status is held back so that the read made below cannot replace the outcome of the write.
    const HStatus set = withMesh(hostNode(), true, [&](HostMesh& m) {
        if (normals.length() != vertexList.length()) {
            return HStatus(HStatus::kInvalidParameter);
        }
        return forListedFaceVertices(m, polygonList, vertexList,
                                     [&](size_t fv, unsigned i) { setLockedNormalAt(m, fv, normals[i]); });
    });
    // Normals set on every corner are the mesh's normals from now on, kept
    // as the host keeps the normals it draws with: a later read of them
    // (getRawNormals) finds them without evaluating the mesh.
    if (set) {
        // Needs its own withMesh call, after the write has returned: a write to a live mesh ends
        // by dropping the evaluated normals, so filling them inside it would be undone.
        withMesh(hostNode(), false, [](HostMesh& m) {
            // While some corners are still unlocked, the evaluation is left to the first reader,
            // so a run of partial edits does not pay for it each time.
            if (m.everyNormalLocked()) {
                m.evaluatedNormals();
            }
            return HStatus(HStatus::kSuccess);
        });
    }
    return set;
}

namespace {

// Locks or unlocks the face-vertices of vertices; a newly locked normal
// keeps the direction it had.
HStatus lockVertices(const std::shared_ptr<hoxa::HostNode>& node, const HIntArray& vertexList, bool lock)
{
    return withMesh(node, true, [&](HostMesh& m) {
        // Reaches every corner around each vertex, so one call can lock several normals per list
        // entry.
        return forFaceVerticesOfVertices(m, vertexList, [&](size_t fv, unsigned) { lockNormalAt(m, fv, lock); });
    });
}

HStatus lockFaceVertices(const std::shared_ptr<hoxa::HostNode>& node, const HIntArray& polygonList,
                         const HIntArray& vertexList, bool lock)
{
    return withMesh(node, true, [&](HostMesh& m) {
        // Touches only the corner of the named face; the same vertex in neighbouring faces keeps
        // its own lock.
        return forListedFaceVertices(m, polygonList, vertexList,
                                     [&](size_t fv, unsigned) { lockNormalAt(m, fv, lock); });
    });
}

} // namespace

HStatus HFnMesh::lockVertexNormals(const HIntArray& vertexList)
{
    return lockVertices(hostNode(), vertexList, true);
}

HStatus HFnMesh::unlockVertexNormals(const HIntArray& vertexList)
{
    return lockVertices(hostNode(), vertexList, false);
}

HStatus HFnMesh::lockFaceVertexNormals(const HIntArray& polygonList, const HIntArray& vertexList)
{
    return lockFaceVertices(hostNode(), polygonList, vertexList, true);
}

HStatus HFnMesh::unlockFaceVertexNormals(const HIntArray& polygonList, const HIntArray& vertexList)
{
    return lockFaceVertices(hostNode(), polygonList, vertexList, false);
}

bool HFnMesh::isNormalLocked(int normalId, HStatus* status) const
{
    bool locked = false;
    hSetStatus(status, withMesh(hostNode(), false, [&](HostMesh& m) {
                   // A normal id is a face-vertex index, so the lock list can be indexed with it
                   // directly.
                   if (!validIndex(normalId, m.normalLocked.size())) {
                       return HStatus(HStatus::kInvalidParameter);
                   }
                   locked = m.normalLocked[static_cast<size_t>(normalId)] != 0;
                   return HStatus(HStatus::kSuccess);
               }));
    return locked;
}

// Counts the corners that have a colour. This can be fewer than the entries of
// getFaceVertexColors, which also lists uncoloured corners.
int HFnMesh::numColors(HStatus* status) const
{
    return meshCount(hostNode(), status,
                     [](const HostMesh& m) { return std::count(m.colorSet.begin(), m.colorSet.end(), 1); });
}

HStatus HFnMesh::setVertexColor(const HColor& color, int vertexId, HDGModifier* modifier)
{
    return setVertexColors(listOf<HColorArray>(color), listOf<HIntArray>(vertexId), modifier);
}

HStatus HFnMesh::setVertexColors(const HColorArray& colors, const HIntArray& vertexList, HDGModifier*)
{
    return withMesh(hostNode(), true, [&](HostMesh& m) {
        if (colors.length() != vertexList.length()) {
            return HStatus(HStatus::kInvalidParameter);
        }
        // The colour goes on every corner of the vertex, as colours are kept per corner;
        // getVertexColors averages them back to one per vertex.
        return forFaceVerticesOfVertices(m, vertexList, [&](size_t fv, unsigned i) { setColorAt(m, fv, colors[i]); });
    });
}

HStatus HFnMesh::setFaceVertexColor(const HColor& color, int polygonId, int vertexId, HDGModifier* modifier)
{
    return setFaceVertexColors(listOf<HColorArray>(color), listOf<HIntArray>(polygonId), listOf<HIntArray>(vertexId),
                               modifier);
}

HStatus HFnMesh::setFaceVertexColors(const HColorArray& colors, const HIntArray& polygonList,
                                     const HIntArray& vertexList, HDGModifier*)
{
    return withMesh(hostNode(), true, [&](HostMesh& m) {
        if (colors.length() != vertexList.length()) {
            return HStatus(HStatus::kInvalidParameter);
        }
        // Colours only the corner of the named face, so one vertex can have different colours in
        // adjoining faces.
        return forListedFaceVertices(m, polygonList, vertexList,
                                     [&](size_t fv, unsigned i) { setColorAt(m, fv, colors[i]); });
    });
}

HStatus HFnMesh::removeVertexColors(const HIntArray& vertexList)
{
    return withMesh(hostNode(), true, [&](HostMesh& m) {
        // Clearing the flag is enough: the old numbers stay in the colour list, but the readers go
        // by the flag.
        return forFaceVerticesOfVertices(m, vertexList, [&](size_t fv, unsigned) { m.colorSet[fv] = 0; });
    });
}

HStatus HFnMesh::getFaceVertexColors(HColorArray& colors, const HString*, const HColor* defaultUnsetColor) const
{
    return withMesh(hostNode(), false, [&](HostMesh& m) {
        // Without a default from the caller, uncoloured corners come out as -1 in all four
        // channels, which sets them apart from black.
        HColor unset = defaultUnsetColor ? *defaultUnsetColor : HColor(-1.0f, -1.0f, -1.0f, -1.0f);
        HColor* items = sizeForFill(colors.items(), m.colorSet.size());
        for (size_t fv = 0; fv < m.colorSet.size(); ++fv) {
            items[fv] = m.colorSet[fv]
                            ? HColor(m.colors[fv * 4], m.colors[fv * 4 + 1], m.colors[fv * 4 + 2], m.colors[fv * 4 + 3])
                            : unset;
        }
        return HStatus(HStatus::kSuccess);
    });
}

HStatus HFnMesh::getVertexColors(HColorArray& colors, const HString*, const HColor* defaultUnsetColor) const
{
    return withMesh(hostNode(), false, [&](HostMesh& m) {
        HColor unset = defaultUnsetColor ? *defaultUnsetColor : HColor(-1.0f, -1.0f, -1.0f, -1.0f);
        colors.clear();
        colors.items().reserve(m.points.size() / 3);
        for (size_t v = 0; v < m.points.size() / 3; ++v) {
            // The average of the vertex's coloured face-vertices.
            float sum[4] = {0, 0, 0, 0};
            // Divides by the coloured corners only: one red corner next to an uncoloured one gives
            // full red and not half.
            int used = 0;
            for (size_t fv : m.faceVerticesOf(static_cast<int>(v))) {
                if (m.colorSet[fv]) {
                    for (size_t k = 0; k < 4; ++k) {
                        sum[k] += m.colors[fv * 4 + k];
                    }
                    ++used;
                }
            }
            // With no coloured corner at the vertex the unset colour is given, which also avoids a
            // division by zero.
            colors.append(used ? HColor(sum[0] / static_cast<float>(used), sum[1] / static_cast<float>(used),
                                        sum[2] / static_cast<float>(used), sum[3] / static_cast<float>(used))
                               : unset);
        }
        return HStatus(HStatus::kSuccess);
    });
}

HStatus HFnMesh::getFaceVertexColorIndex(int polygonId, int localVertex, int& colorIndex, const HString*) const
{
    return withMesh(hostNode(), false, [&](HostMesh& m) {
        if (!validIndex(polygonId, m.counts.size()) ||
            !validIndex(localVertex, static_cast<size_t>(m.counts[static_cast<size_t>(polygonId)]))) {
            return HStatus(HStatus::kInvalidParameter);
        }
        size_t fv = m.faceOffset(static_cast<size_t>(polygonId)) + static_cast<size_t>(localVertex);
        // The colour index is the face-vertex index, so it fits the list from getFaceVertexColors.
        // A corner without a colour gives -1 and still succeeds.
        colorIndex = m.colorSet[fv] ? static_cast<int>(fv) : -1;
        return HStatus(HStatus::kSuccess);
    });
}

HStatus HFnMesh::getFaceVertexColorIndices(HIntArray& colorIndices, const HString*) const
{
    return withMesh(hostNode(), false, [&](HostMesh& m) {
        size_t total = 0;
        for (int count : m.counts) {
            total += static_cast<size_t>(count > 0 ? count : 0);
        }
        int* items = sizeForFill(colorIndices.items(), total);
        for (size_t fv = 0; fv < total; ++fv) {
            // The total comes from the face counts, so the bound is tested first in case the flag
            // list is shorter.
            items[fv] = fv < m.colorSet.size() && m.colorSet[fv] ? static_cast<int>(fv) : -1;
        }
        return HStatus(HStatus::kSuccess);
    });
}

bool HFnMesh::isBlindDataTypeUsed(int blindDataId, HStatus* status) const
{
    hSetStatus(status, HStatus::kSuccess);
    // Asks the scene's templates and not this mesh, so it needs no bound node. hasBlindData tells
    // whether the mesh carries values.
    return findTemplate(blindDataId) != nullptr;
}

HStatus HFnMesh::createBlindDataType(int blindDataId, const HStringArray& longNames, const HStringArray& shortNames,
                                     const HStringArray& formatNames)
{
    static const char* const kFormats[] = {"boolean", "int", "float", "double", "string", "binary"};
    // An id can be defined once only, and at least one attribute is needed. The three lists are
    // parallel, so they must be equally long.
    if (findTemplate(blindDataId) || longNames.length() == 0 || longNames.length() != shortNames.length() ||
        longNames.length() != formatNames.length()) {
        return HStatus::kInvalidParameter;
    }
    std::vector<std::string> texts;
    for (unsigned i = 0; i < longNames.length(); ++i) {
        std::string format = formatNames[i].str();
        bool known = std::any_of(std::begin(kFormats), std::end(kFormats), [&](const char* f) { return format == f; });
        const std::string& name = longNames[i].str();
        // Blank characters are refused in long names, as are empty names. blindAttributeName
        // relies on the latter, because it returns an empty text for no match.
        if (!known || name.empty() || name.find_first_of(" \t\n") != std::string::npos) {
            return HStatus::kInvalidParameter;
        }
        // Long name, short name, format: templateAttributes reads the groups back in this order.
        texts.push_back(name);
        texts.push_back(shortNames[i].str());
        texts.push_back(format);
    }
    int code = 0;
    // Made only after every attribute has passed, so a bad list leaves no half-defined template in
    // the scene. On failure, code carries the reason.
    auto node = scene().createNode("blindDataTemplate", nullptr, "", code);
    if (!node) {
        return HStatus(static_cast<HStatus::HStatusCode>(code));
    }
    hoxa::HostValue names = hoxa::HostValue::ofTexts(texts);
    scene().setValue(scene().plug(node, node->findAttribute("typeId")), hoxa::HostValue::ofNumber(blindDataId));
    scene().setValue(scene().plug(node, node->findAttribute("blindDataAttributes")), names);
    return HStatus::kSuccess;
}

HStatus HFnMesh::getBlindDataTypes(HFn::Type compType, HIntArray& ids) const
{
    return withMesh(hostNode(), false, [&](HostMesh& m) {
        ids.clear();
        for (const auto& entry : m.blindData) {
            int id = std::get<1>(entry.first);
            // The map has an entry for each component and attribute, so the same type id comes up
            // many times and is listed once.
            if (std::get<0>(entry.first) == compType &&
                std::find(ids.items().begin(), ids.items().end(), id) == ids.items().end()) {
                ids.append(id);
            }
        }
        return HStatus(HStatus::kSuccess);
    });
}

HStatus HFnMesh::getBlindDataAttrNames(int blindDataId, HStringArray& longNames, HStringArray& shortNames,
                                       HStringArray& formatNames) const
{
    auto node = findTemplate(blindDataId);
    if (!node) {
        return HStatus::kInvalidParameter;
    }
    longNames.clear();
    shortNames.clear();
    formatNames.clear();
    // The three lists are filled together, so entry i of each describes the same attribute.
    for (const auto& a : templateAttributes(node)) {
        longNames.append(HString(a[0].c_str()));
        shortNames.append(HString(a[1].c_str()));
        formatNames.append(HString(a[2].c_str()));
    }
    return HStatus::kSuccess;
}

bool HFnMesh::hasBlindData(HFn::Type compType, int blindDataId, HStatus* status) const
{
    bool found = false;
    hSetStatus(status, withMesh(hostNode(), false, [&](HostMesh& m) {
                   for (const auto& entry : m.blindData) {
                       // A negative id stands for any blind data type, so only the component type
                       // has to match.
                       found = found || (std::get<0>(entry.first) == compType &&
                                         (blindDataId < 0 || std::get<1>(entry.first) == blindDataId));
                   }
                   return HStatus(HStatus::kSuccess);
               }));
    return found;
}

bool HFnMesh::hasBlindData(int compId, HFn::Type compType, int blindDataId, HStatus* status) const
{
    bool found = false;
    hSetStatus(status, withMesh(hostNode(), false, [&](HostMesh& m) {
                   for (const auto& entry : m.blindData) {
                       // As above, but for a single component; a negative blindDataId again
                       // matches every type.
                       found = found || (std::get<0>(entry.first) == compType && std::get<2>(entry.first) == compId &&
                                         (blindDataId < 0 || std::get<1>(entry.first) == blindDataId));
                   }
                   return HStatus(HStatus::kSuccess);
               }));
    return found;
}

HStatus HFnMesh::setBlindValue(int compId, HFn::Type compType, int blindDataId, const HString& attrName,
                               const char* format, const std::string& value)
{
    auto attributes = templateAttributes(findTemplate(blindDataId));
    // The caller may use the long or the short name, and the format must match too, so an int
    // setter cannot write to a float attribute.
    bool known = std::any_of(attributes.begin(), attributes.end(), [&](const std::array<std::string, 3>& a) {
        return (a[0] == attrName.str() || a[1] == attrName.str()) && formatMatches(a[2], format);
    });
    if (!known) {
        return HStatus::kInvalidParameter;
    }
    // Values are keyed by long name. Translating the short one here lets a value written under
    // either name be found under both.
    std::string longName = attrName.str();
    for (const auto& a : attributes) {
        if (a[1] == longName) {
            longName = a[0];
        }
    }
    return withMesh(hostNode(), true, [&](HostMesh& m) {
        // Has to be tested inside the callback, as the number of components is known only once the
        // mesh is at hand.
        if (!validIndex(compId, componentCount(m, compType))) {
            return HStatus(HStatus::kInvalidParameter);
        }
        // A value already stored under this key is replaced.
        m.blindData[std::make_tuple(static_cast<int>(compType), blindDataId, compId, longName)] = value;
        return HStatus(HStatus::kSuccess);
    });
}

// Gives the long name under which values are stored for a long or short one, or an empty text when
// the type has no such attribute in that format.
std::string HFnMesh::blindAttributeName(int blindDataId, const HString& attrName, const char* format)
{
    std::string longName;
    for (const auto& a : templateAttributes(findTemplate(blindDataId))) {
        if ((a[0] == attrName.str() || a[1] == attrName.str()) && formatMatches(a[2], format)) {
            longName = a[0];
        }
    }
    return longName;
}

HStatus HFnMesh::getBlindValue(int compId, HFn::Type compType, int blindDataId, const HString& attrName,
                               const char* format, std::string& value) const
{
    const std::string longName = blindAttributeName(blindDataId, attrName, format);
    if (longName.empty()) {
        return HStatus::kInvalidParameter;
    }
    return withMesh(hostNode(), false, [&](HostMesh& m) {
        auto it = m.blindData.find(std::make_tuple(static_cast<int>(compType), blindDataId, compId, longName));
        // kFailure means that the attribute exists but this component has no value for it; an
        // unknown attribute has already given kInvalidParameter.
        if (it == m.blindData.end()) {
            return HStatus(HStatus::kFailure);
        }
        value = it->second;
        return HStatus(HStatus::kSuccess);
    });
}

HStatus HFnMesh::setBoolBlindData(int compId, HFn::Type compType, int id, const HString& attr, bool data)
{
    // These are the texts boolOfText reads back, so both places have to change together.
    return setBlindValue(compId, compType, id, attr, "boolean", data ? "1" : "0");
}

HStatus HFnMesh::setIntBlindData(int compId, HFn::Type compType, int id, const HString& attr, int data)
{
    return setBlindValue(compId, compType, id, attr, "int", std::to_string(data));
}

namespace {

// 17 significant digits bring any finite double back unchanged: 0.1 is written as
// 0.10000000000000001. A float is widened without loss on its way in, so it comes back unchanged
// too.
std::string exactText(double value)
{
    std::ostringstream out;
    out.precision(17);
    out << value;
    return out.str();
}

// Blind data values as the per-type setters write them.
bool boolOfText(const std::string& v)
{
    // Only the exact text 1 is true; any other text, such as true, reads as false.
    return v == "1";
}

int intOfText(const std::string& v)
{
    // A text that does not start with a number reads as 0, without an error.
    return static_cast<int>(std::strtol(v.c_str(), nullptr, 10));
}

float floatOfText(const std::string& v)
{
    return std::strtof(v.c_str(), nullptr);
}

double doubleOfText(const std::string& v)
{
    return std::strtod(v.c_str(), nullptr);
}

} // namespace

HStatus HFnMesh::setFloatBlindData(int compId, HFn::Type compType, int id, const HString& attr, float data)
{
    return setBlindValue(compId, compType, id, attr, "float", exactText(data));
}

HStatus HFnMesh::setDoubleBlindData(int compId, HFn::Type compType, int id, const HString& attr, double data)
{
    return setBlindValue(compId, compType, id, attr, "double", exactText(data));
}

HStatus HFnMesh::setStringBlindData(int compId, HFn::Type compType, int id, const HString& attr, const HString& data)
{
    // Tested before the template and the mesh are looked at, so a text with a line break is never
    // stored.
    if (data.str().find('\n') != std::string::npos) {
        return HStatus::kInvalidParameter;
    }
    return setBlindValue(compId, compType, id, attr, "string", data.str());
}

// Common body of the typed getters for one component: fetches the text and parses it. data is
// written only on success, so a caller can preset a default and have it kept.
template <class T, class Parse>
HStatus HFnMesh::getBlindAs(int compId, HFn::Type compType, int blindDataId, const HString& attrName,
                            const char* format, T& data, Parse parse) const
{
    std::string v;
    HStatus s = getBlindValue(compId, compType, blindDataId, attrName, format, v);
    if (s) {
        data = parse(v);
    }
    return s;
}

HStatus HFnMesh::getBoolBlindData(int compId, HFn::Type compType, int id, const HString& attr, bool& data) const
{
    return getBlindAs(compId, compType, id, attr, "boolean", data, boolOfText);
}

HStatus HFnMesh::getIntBlindData(int compId, HFn::Type compType, int id, const HString& attr, int& data) const
{
    return getBlindAs(compId, compType, id, attr, "int", data, intOfText);
}

HStatus HFnMesh::getFloatBlindData(int compId, HFn::Type compType, int id, const HString& attr, float& data) const
{
    return getBlindAs(compId, compType, id, attr, "float", data, floatOfText);
}

HStatus HFnMesh::getDoubleBlindData(int compId, HFn::Type compType, int id, const HString& attr, double& data) const
{
    return getBlindAs(compId, compType, id, attr, "double", data, doubleOfText);
}

HStatus HFnMesh::getStringBlindData(int compId, HFn::Type compType, int id, const HString& attr, HString& data) const
{
    return getBlindAs(compId, compType, id, attr, "string", data,
                      [](const std::string& v) { return HString(v.c_str()); });
}

HStatus HFnMesh::getBlindDataComponentIds(HFn::Type compType, int blindDataId, HIntArray& compIds) const
{
    return withMesh(hostNode(), false, [&](HostMesh& m) {
        std::vector<int>& ids = compIds.items();
        ids.clear();
        // Values are kept by component type, type id, component and
        // attribute: those of one type id lie together.
        const int type = static_cast<int>(compType);
        // Starts at the lowest key that can match by using the smallest component id. A negative
        // type id starts at the first entry of the component type instead, so the walk covers all
        // its types.
        auto it = m.blindData.lower_bound(
            std::make_tuple(type, blindDataId < 0 ? std::numeric_limits<int>::min() : blindDataId,
                            std::numeric_limits<int>::min(), std::string()));
        for (; it != m.blindData.end() && std::get<0>(it->first) == type; ++it) {
            // The keys are sorted, so the first entry of another type id ends the run.
            if (blindDataId >= 0 && std::get<1>(it->first) != blindDataId) {
                break;
            }
            ids.push_back(std::get<2>(it->first));
        }
        // With several type ids the component order starts over at each one, and unique() removes
        // only neighbours, so the sort has to come first: 3, 7, 3 becomes 3, 7.
        std::sort(ids.begin(), ids.end());
        ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
        return HStatus(HStatus::kSuccess);
    });
}

// Reads one attribute for all components in a single pass over the sorted map, where asking
// component by component would search it each time. compIds and data come out as parallel lists,
// by rising component id.
template <class T, class Parse>
HStatus HFnMesh::getBlindColumn(HFn::Type compType, int blindDataId, const HString& attrName, const char* format,
                                HIntArray& compIds, std::vector<T>& data, Parse parse) const
{
    const std::string longName = blindAttributeName(blindDataId, attrName, format);
    if (longName.empty()) {
        return HStatus::kInvalidParameter;
    }
    return withMesh(hostNode(), false, [&](HostMesh& m) {
        // Cleared only once the attribute is known and the mesh is at hand, so an early failure
        // leaves both lists alone.
        compIds.clear();
        data.clear();
        const int type = static_cast<int>(compType);
        // Jumps to the first entry of this type id. Unlike getBlindDataComponentIds, a negative id
        // has no special meaning here.
        auto it =
            m.blindData.lower_bound(std::make_tuple(type, blindDataId, std::numeric_limits<int>::min(), std::string()));
        for (; it != m.blindData.end() && std::get<0>(it->first) == type && std::get<1>(it->first) == blindDataId;
             ++it) {
            // The other attributes of a component lie in the same run and are passed over.
            if (std::get<3>(it->first) == longName) {
                compIds.append(std::get<2>(it->first));
                data.push_back(parse(it->second));
            }
        }
        return HStatus(HStatus::kSuccess);
    });
}

HStatus HFnMesh::getBoolBlindData(HFn::Type compType, int id, const HString& attr, HIntArray& compIds,
                                  HIntArray& data) const
{
    // Flags go out in an int list, as 1 and 0.
    return getBlindColumn(compType, id, attr, "boolean", compIds, data.items(),
                          [](const std::string& v) { return boolOfText(v) ? 1 : 0; });
}

HStatus HFnMesh::getIntBlindData(HFn::Type compType, int id, const HString& attr, HIntArray& compIds,
                                 HIntArray& data) const
{
    return getBlindColumn(compType, id, attr, "int", compIds, data.items(), intOfText);
}

HStatus HFnMesh::getFloatBlindData(HFn::Type compType, int id, const HString& attr, HIntArray& compIds,
                                   HFloatArray& data) const
{
    return getBlindColumn(compType, id, attr, "float", compIds, data.items(), floatOfText);
}

HStatus HFnMesh::getDoubleBlindData(HFn::Type compType, int id, const HString& attr, HIntArray& compIds,
                                    HDoubleArray& data) const
{
    return getBlindColumn(compType, id, attr, "double", compIds, data.items(), doubleOfText);
}

// Lists the shading groups that hold this instance of the shape and gives each face an index into
// that list, or -1 for none. Groups are applied in the scene's order, so a face claimed by two
// goes to the later one.
HStatus HFnMesh::getConnectedShaders(unsigned int instanceNumber, HObjectArray& shaders, HIntArray& indices) const
{
    auto node = hostNode();
    if (!node) {
        return HStatus::kInvalidParameter;
    }
    // The instance number is a position in this list of paths, and it is what tells the instances
    // of one shared shape apart.
    auto paths = scene().allPathsTo(node.get());
    if (instanceNumber >= paths.size()) {
        return HStatus::kInvalidParameter;
    }
    const auto& path = paths[instanceNumber];
    // The face count, from the mesh as it is read (no copy of its own).
    HStatus counted;
    const size_t faces = static_cast<size_t>(numPolygons(&counted));
    if (!counted) {
        return counted;
    }
    shaders.clear();
    // Faces that no group claims keep the -1.
    indices = HIntArray(static_cast<unsigned>(faces), -1);
    // A member names this instance when its path is the shape's path or
    // the path of the transform above it.
    auto isThisInstance = [&](const hoxa::HostNode::SetMember& member) {
        // A member that names a plug, or has no path, does not stand for an instance of the shape.
        if (member.path.empty() || !member.plug.isNull()) {
            return false;
        }
        size_t length = member.path.size();
        // For a shape path of 3 nodes, only member paths of 3 or 2 nodes can match.
        if (length != path.size() && length + 1 != path.size()) {
            return false;
        }
        for (size_t i = 0; i < length; ++i) {
            // Compared node by node along the whole path, because two instances end in the same
            // shape and differ only higher up.
            if (member.path[i].get() != path[i]) {
                return false;
            }
        }
        return true;
    };
    // The shading groups are among the holders of the shape and of the
    // transform above it (a member lists every node of its path as held),
    // taken in the scene's order (oldest first), as a walk over every node
    // would find them.
    std::vector<hoxa::HostNode*> sets;
    // back is 1 for the shape and 2 for the transform above it; a path of one node stops after the
    // shape.
    for (size_t back = 1; back <= 2 && back <= path.size(); ++back) {
        for (const auto& holder : path[path.size() - back]->holders) {
            hoxa::HostNode* set = holder.first;
            // A group can hold both the shape and its transform, and is still to be handled once.
            if (set->alive && set->type->isA("shadingEngine") &&
                std::find(sets.begin(), sets.end(), set) == sets.end()) {
                sets.push_back(set);
            }
        }
    }
    // The order decides the result: it gives the shaders their indices, and later groups overwrite
    // the faces of earlier ones.
    std::sort(sets.begin(), sets.end(),
              [](const hoxa::HostNode* a, const hoxa::HostNode* b) { return a->serial < b->serial; });
    for (hoxa::HostNode* set : sets) {
        int index = -1;
        for (const auto& member : set->members) {
            if (!isThisInstance(member)) {
                continue;
            }
            // Added at the first member that fits, so a group that holds only other instances is
            // not listed, and one with several fitting members is listed once.
            if (index < 0) {
                index = static_cast<int>(shaders.length());
                shaders.append(HObject(set->shared_from_this()));
            }
            auto component = std::dynamic_pointer_cast<hoxa::HostComponent>(member.component);
            // A component of another kind, such as vertices, assigns no faces, although its group
            // has been listed by now.
            if (component && component->code != HFn::kMeshPolygonComponent) {
                continue;
            }
            // A member without a component stands for the whole shape, just as a complete face
            // component does.
            if (!component || component->complete) {
                for (size_t f = 0; f < faces; ++f) {
                    indices[static_cast<unsigned>(f)] = index;
                }
                continue;
            }
            // The faces a partial component names, each looked at once.
            for (const std::array<int, 2>& e : component->elements) {
                // A stored face id may lie beyond the present mesh and is then passed over.
                if (e[0] >= 0 && static_cast<size_t>(e[0]) < faces) {
                    indices[static_cast<unsigned>(e[0])] = index;
                }
            }
        }
    }
    return HStatus::kSuccess;
}
