#include "api/HFnMesh.h"

#include "host/HostMesh.h"
#include "host/HostNode.h"
#include "host/HostSession.h"

#include <cmath>

namespace {

using hoxa::HostMesh;

hoxa::HostScene& scene()
{
    return hoxa::HostSession::instance().scene();
}

// Loads the mesh of a node, lets f read or change it and stores it back
// when asked to and f succeeded.
template <typename F>
HStatus withMesh(const std::shared_ptr<hoxa::HostNode>& node, bool write, F f)
{
    if (!node) {
        return HStatus::kInvalidParameter;
    }
    HostMesh mesh = HostMesh::load(scene(), node);
    HStatus s = f(mesh);
    if (s && write && !mesh.store(scene(), node)) {
        return HStatus::kFailure;
    }
    return s;
}

HostMesh::UVSet* findSet(HostMesh& mesh, const HString* name)
{
    return mesh.uvSet(name ? name->str() : mesh.currentUVSet);
}

bool validIndex(int i, size_t size)
{
    return i >= 0 && static_cast<size_t>(i) < size;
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

HObject HFnMesh::create(int numVertices, int numPolygons, const HFloatPointArray& vertexArray,
                        const HIntArray& polygonCounts, const HIntArray& polygonConnects, const HObject& parent,
                        HStatus* status)
{
    if (numVertices < 0 || numPolygons < 0 || static_cast<unsigned>(numVertices) > vertexArray.length() ||
        static_cast<unsigned>(numPolygons) > polygonCounts.length()) {
        hSetStatus(status, HStatus::kInvalidParameter);
        return HObject();
    }
    HostMesh mesh;
    mesh.uvSets.push_back(HostMesh::UVSet{"map1", {}, {}, {}});
    std::vector<double> points;
    for (int i = 0; i < numVertices; ++i) {
        const HFloatPoint& p = vertexArray[static_cast<unsigned>(i)];
        float w = p.w != 0.0f ? p.w : 1.0f;
        points.push_back(p.x / w);
        points.push_back(p.y / w);
        points.push_back(p.z / w);
    }
    std::vector<int> counts;
    for (int i = 0; i < numPolygons; ++i) {
        counts.push_back(polygonCounts[static_cast<unsigned>(i)]);
    }
    std::vector<int> connects;
    for (unsigned i = 0; i < polygonConnects.length(); ++i) {
        connects.push_back(polygonConnects[i]);
    }
    if (!mesh.setTopology(points, counts, connects)) {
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
    HObject shape = parent.isNull() ? HFnDagNode(made).child(0) : made;
    s = setObject(shape);
    if (s) {
        s = withMesh(hostNode(), true, [&](HostMesh& m) {
            m = mesh;
            return HStatus(HStatus::kSuccess);
        });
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
    HostMesh mesh = HostMesh::load(scene(), from.hostNode());
    HFnDagNode dag;
    HObject made = dag.create(HString("mesh"), parent, &s);
    if (!s) {
        hSetStatus(status, s);
        return HObject();
    }
    s = setObject(parent.isNull() ? HFnDagNode(made).child(0) : made);
    if (s) {
        s = withMesh(hostNode(), true, [&](HostMesh& m) {
            m = mesh;
            return HStatus(HStatus::kSuccess);
        });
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
    return hostNode() ? HStatus::kSuccess : HStatus::kInvalidParameter;
}

int HFnMesh::numVertices(HStatus* status) const
{
    int n = 0;
    hSetStatus(status, withMesh(hostNode(), false, [&](HostMesh& m) {
                   n = static_cast<int>(m.points.size() / 3);
                   return HStatus(HStatus::kSuccess);
               }));
    return n;
}

int HFnMesh::numPolygons(HStatus* status) const
{
    int n = 0;
    hSetStatus(status, withMesh(hostNode(), false, [&](HostMesh& m) {
                   n = static_cast<int>(m.counts.size());
                   return HStatus(HStatus::kSuccess);
               }));
    return n;
}

int HFnMesh::numEdges(HStatus* status) const
{
    int n = 0;
    hSetStatus(status, withMesh(hostNode(), false, [&](HostMesh& m) {
                   n = static_cast<int>(m.edges.size() / 2);
                   return HStatus(HStatus::kSuccess);
               }));
    return n;
}

int HFnMesh::numFaceVertices(HStatus* status) const
{
    int n = 0;
    hSetStatus(status, withMesh(hostNode(), false, [&](HostMesh& m) {
                   n = static_cast<int>(m.connects.size());
                   return HStatus(HStatus::kSuccess);
               }));
    return n;
}

HStatus HFnMesh::getPoints(HFloatPointArray& out, HSpace::Space) const
{
    return withMesh(hostNode(), false, [&](HostMesh& m) {
        out.clear();
        for (size_t i = 0; i + 2 < m.points.size(); i += 3) {
            out.append(HFloatPoint(static_cast<float>(m.points[i]), static_cast<float>(m.points[i + 1]),
                                   static_cast<float>(m.points[i + 2])));
        }
        return HStatus(HStatus::kSuccess);
    });
}

HStatus HFnMesh::getPoints(HPointArray& out, HSpace::Space) const
{
    return withMesh(hostNode(), false, [&](HostMesh& m) {
        out.clear();
        for (size_t i = 0; i + 2 < m.points.size(); i += 3) {
            out.append(HPoint(m.points[i], m.points[i + 1], m.points[i + 2]));
        }
        return HStatus(HStatus::kSuccess);
    });
}

HStatus HFnMesh::setPoints(const HFloatPointArray& in, HSpace::Space)
{
    HPointArray points;
    for (unsigned i = 0; i < in.length(); ++i) {
        points.append(HPoint(in[i].x, in[i].y, in[i].z, in[i].w));
    }
    return setPoints(points);
}

HStatus HFnMesh::setPoints(const HPointArray& in, HSpace::Space)
{
    return withMesh(hostNode(), true, [&](HostMesh& m) {
        if (in.length() != m.points.size() / 3) {
            return HStatus(HStatus::kInvalidParameter);
        }
        for (unsigned i = 0; i < in.length(); ++i) {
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
        list.clear();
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
        counts.clear();
        list.clear();
        for (int c : m.counts) {
            counts.append(c);
        }
        for (int v : m.connects) {
            list.append(v);
        }
        return HStatus(HStatus::kSuccess);
    });
}

HStatus HFnMesh::getEdgeVertices(int edgeId, int2& vertexList) const
{
    return withMesh(hostNode(), false, [&](HostMesh& m) {
        if (!validIndex(edgeId, m.edges.size() / 2)) {
            return HStatus(HStatus::kInvalidParameter);
        }
        vertexList[0] = m.edges[static_cast<size_t>(edgeId) * 2];
        vertexList[1] = m.edges[static_cast<size_t>(edgeId) * 2 + 1];
        return HStatus(HStatus::kSuccess);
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
                   if (!validIndex(edgeId, m.edgeSmooth.size())) {
                       return HStatus(HStatus::kInvalidParameter);
                   }
                   smooth = m.edgeSmooth[static_cast<size_t>(edgeId)] != 0;
                   return HStatus(HStatus::kSuccess);
               }));
    return smooth;
}

HStatus HFnMesh::setEdgeSmoothing(int edgeId, bool smooth)
{
    return withMesh(hostNode(), true, [&](HostMesh& m) {
        if (!validIndex(edgeId, m.edgeSmooth.size())) {
            return HStatus(HStatus::kInvalidParameter);
        }
        m.edgeSmooth[static_cast<size_t>(edgeId)] = smooth ? 1 : 0;
        return HStatus(HStatus::kSuccess);
    });
}

HStatus HFnMesh::cleanupEdgeSmoothing()
{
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
    int n = 0;
    hSetStatus(status, withMesh(hostNode(), false, [&](HostMesh& m) {
                   n = static_cast<int>(m.uvSets.size());
                   return HStatus(HStatus::kSuccess);
               }));
    return n;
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
        std::string base = name.str().empty() ? std::string("uvSet") : name.str();
        std::string unique = base;
        for (int n = 1; m.uvSet(unique); ++n) {
            unique = base + std::to_string(n);
        }
        HostMesh::UVSet set;
        set.name = unique;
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
        if (!set || newName.str().empty() || (m.uvSet(newName.str()) && newName.str() != original.str())) {
            return HStatus(HStatus::kInvalidParameter);
        }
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
                if (m.uvSets.size() == 1) {
                    return HStatus(HStatus::kInvalidParameter);
                }
                m.uvSets.erase(it);
                if (m.currentUVSet == name.str()) {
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
                   n = static_cast<int>(set->u.size());
                   return HStatus(HStatus::kSuccess);
               }));
    return n;
}

HStatus HFnMesh::setUVs(const HFloatArray& u, const HFloatArray& v, const HString* uvSet)
{
    return withMesh(hostNode(), true, [&](HostMesh& m) {
        HostMesh::UVSet* set = findSet(m, uvSet);
        if (!set || u.length() != v.length() || u.length() > HostMesh::kMaxItems) {
            return HStatus(HStatus::kInvalidParameter);
        }
        set->u.clear();
        set->v.clear();
        for (unsigned i = 0; i < u.length(); ++i) {
            set->u.push_back(u[i]);
            set->v.push_back(v[i]);
        }
        // Ids past the new table no longer name a UV.
        for (int& id : set->ids) {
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
        u.clear();
        v.clear();
        for (size_t i = 0; i < set->u.size(); ++i) {
            u.append(set->u[i]);
            v.append(set->v[i]);
        }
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
        std::vector<int> ids(m.connects.size(), -1);
        size_t next = 0;
        size_t offset = 0;
        for (unsigned f = 0; f < uvCounts.length(); ++f) {
            int count = uvCounts[f];
            int faceCount = m.counts[f];
            if (count != 0 && count != faceCount) {
                return HStatus(HStatus::kInvalidParameter);
            }
            for (int i = 0; i < count; ++i) {
                if (next >= uvIds.length() || !validIndex(uvIds[static_cast<unsigned>(next)], set->u.size())) {
                    return HStatus(HStatus::kInvalidParameter);
                }
                ids[offset + static_cast<size_t>(i)] = uvIds[static_cast<unsigned>(next++)];
            }
            offset += static_cast<size_t>(faceCount);
        }
        set->ids = ids;
        return HStatus(HStatus::kSuccess);
    });
}

HStatus HFnMesh::getPolygonUVid(int polygonId, int vertex, int& uvId, const HString* uvSet) const
{
    return withMesh(hostNode(), false, [&](HostMesh& m) {
        HostMesh::UVSet* set = findSet(m, uvSet);
        if (!set || !validIndex(polygonId, m.counts.size()) ||
            !validIndex(vertex, static_cast<size_t>(m.counts[static_cast<size_t>(polygonId)]))) {
            return HStatus(HStatus::kInvalidParameter);
        }
        int id = set->ids[m.faceOffset(static_cast<size_t>(polygonId)) + static_cast<size_t>(vertex)];
        if (id < 0) {
            return HStatus(HStatus::kFailure);
        }
        uvId = id;
        return HStatus(HStatus::kSuccess);
    });
}
