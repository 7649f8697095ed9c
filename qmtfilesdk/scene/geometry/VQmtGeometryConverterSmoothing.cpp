// Smoothing groups, hard and soft edges, and per-corner normals made
// addressable by control point.

#include "scene/geometry/VQmtGeometryConverter.h"

#include "scene/geometry/MeshElementGather.h"
#include "scene/geometry/VQmtCluster.h"
#include "scene/geometry/VQmtLayer.h"
#include "scene/geometry/VQmtLayerElementNormal.h"
#include "scene/geometry/VQmtLayerElementSmoothing.h"
#include "scene/geometry/VQmtMesh.h"
#include "scene/geometry/VQmtShape.h"
#include "scene/geometry/VQmtSkin.h"
#include "base/surface/VQmtWeightedMapping.h"

#include <algorithm>
#include <cstdint>

namespace {

typedef VQmtLayerElement E;
typedef VQmtMesh::VQmtComponentMap ComponentMap;

std::vector<int> ReadValues(VQmtLayerElementArrayTemplate<int>& array)
{
    std::vector<int> values(static_cast<size_t>(array.GetCount()), 0);
    for (size_t i = 0; i < values.size(); ++i) {
        values[i] = array.GetAt(static_cast<int>(i));
    }
    return values;
}

// Replaces the element's items by the values under the new mapping.
void WriteValues(VQmtLayerElementSmoothing& element, E::EMappingMode mapping, const std::vector<int>& values)
{
    element.SetMappingMode(mapping);
    VQmtLayerElementArrayTemplate<int>& array = element.GetDirectArray();
    array.Clear();
    array.Resize(static_cast<int>(values.size()));
    if (int* items = values.empty() ? nullptr : array.GetLocked(VQmtLayerElementArray::eReadWriteLock)) {
        std::copy(values.begin(), values.end(), items);
        array.Release(&items);
    }
}

int ValueAt(const std::vector<int>& values, int index)
{
    return index >= 0 && static_cast<size_t>(index) < values.size() ? values[static_cast<size_t>(index)] : 0;
}

template <class Visit>
void ForEachOf(const ComponentMap& map, int item, Visit visit)
{
    if (item < 0 || item + 1 >= map.mOffsets.GetCount()) {
        return;
    }
    for (int k = map.mOffsets.GetAt(item); k < map.mOffsets.GetAt(item + 1) && k < map.mData.GetCount(); ++k) {
        visit(map.mData.GetAt(k));
    }
}

struct SmoothingMaps
{
    ComponentMap edgePolygons;
    ComponentMap polygonEdges;
    // The element's values as they were.
    std::vector<int> values;
};

// The smoothing element of the index-th layer holding one, when it has the
// mapping asked for and direct reference; the mesh's edges (built when
// missing) and their polygons then go into maps.
VQmtLayerElementSmoothing* PrepareSmoothing(VQmtMesh* mesh, int index, E::EMappingMode mapping, SmoothingMaps& maps)
{
    VQmtLayer* layer = mesh != nullptr ? mesh->GetLayer(index, E::eSmoothing) : nullptr;
    VQmtLayerElementSmoothing* element = layer != nullptr ? layer->GetSmoothing() : nullptr;
    if (element == nullptr || element->GetMappingMode() != mapping || element->GetReferenceMode() != E::eDirect) {
        return nullptr;
    }
    if (mesh->GetMeshEdgeCount() == 0) {
        mesh->BuildMeshEdgeArray();
    }
    mesh->ComputeComponentMaps(maps.edgePolygons, maps.polygonEdges);
    maps.values = ReadValues(element->GetDirectArray());
    return element;
}

bool IsSoft(const SmoothingMaps& maps, int edge)
{
    return ValueAt(maps.values, edge) != 0;
}

} // namespace

// Gives the bit to polygon q unless a polygon across one of q's hard edges
// already has it; true when q has the bit afterwards.
static bool TestAndSet(uint32_t bit, std::vector<uint32_t>& groups, int q, const SmoothingMaps& maps)
{
    if ((groups[static_cast<size_t>(q)] & bit) != 0) {
        return true;
    }
    bool free = true;
    ForEachOf(maps.polygonEdges, q, [&](int edge) {
        if (!IsSoft(maps, edge)) {
            ForEachOf(maps.edgePolygons, edge, [&](int r) {
                if (r != q && r >= 0 && static_cast<size_t>(r) < groups.size() &&
                    (groups[static_cast<size_t>(r)] & bit) != 0) {
                    free = false;
                }
            });
        }
    });
    if (free) {
        groups[static_cast<size_t>(q)] |= bit;
    }
    return free;
}

bool VQmtGeometryConverter::ComputeEdgeSmoothingFromPolygonSmoothing(VQmtMesh* mesh, int index) const
{
    SmoothingMaps maps;
    VQmtLayerElementSmoothing* element = PrepareSmoothing(mesh, index, E::eByPolygon, maps);
    if (element == nullptr) {
        return false;
    }
    std::vector<int> values(static_cast<size_t>(mesh->GetMeshEdgeCount()), 1);
    for (size_t e = 0; e < values.size(); ++e) {
        bool any = false;
        uint32_t shared = 0xffffffffu;
        ForEachOf(maps.edgePolygons, static_cast<int>(e), [&](int p) {
            any = true;
            shared &= static_cast<uint32_t>(ValueAt(maps.values, p));
        });
        values[e] = !any || shared != 0 ? 1 : 0;
    }
    WriteValues(*element, E::eByEdge, values);
    return true;
}

bool VQmtGeometryConverter::ComputePolygonSmoothingFromEdgeSmoothing(VQmtMesh* mesh, int index) const
{
    SmoothingMaps maps;
    VQmtLayerElementSmoothing* element = PrepareSmoothing(mesh, index, E::eByEdge, maps);
    if (element == nullptr) {
        return false;
    }

    const int polygons = mesh->GetPolygonCount();
    std::vector<uint32_t> groups(static_cast<size_t>(polygons), 0);
    bool ok = true;
    for (int p = 0; p < polygons; ++p) {
        // Bits of the polygons across p's hard edges are not for p.
        uint32_t used = 0;
        ForEachOf(maps.polygonEdges, p, [&](int edge) {
            if (!IsSoft(maps, edge)) {
                ForEachOf(maps.edgePolygons, edge, [&](int q) {
                    if (q != p && q >= 0 && q < polygons) {
                        used |= groups[static_cast<size_t>(q)];
                    }
                });
            }
        });
        ForEachOf(maps.polygonEdges, p, [&](int edge) {
            if (!IsSoft(maps, edge)) {
                return;
            }
            uint32_t bit = 1;
            int tries = 0;
            ForEachOf(maps.edgePolygons, edge, [&](int q) {
                if (q == p || q < 0 || q >= polygons) {
                    return;
                }
                while (tries < 32) {
                    if ((bit & used) != 0 || !TestAndSet(bit, groups, q, maps)) {
                        bit <<= 1;
                        ++tries;
                    } else {
                        groups[static_cast<size_t>(p)] |= bit;
                        break;
                    }
                }
                if (tries >= 32) {
                    ok = false;
                }
            });
        });
    }
    WriteValues(*element, E::eByPolygon, std::vector<int>(groups.begin(), groups.end()));
    return ok;
}

bool VQmtGeometryConverter::ComputeEdgeSmoothingFromNormals(VQmtMesh* mesh) const
{
    VQmtLayer* normalLayer = mesh != nullptr ? mesh->GetLayer(0, E::eNormal) : nullptr;
    VQmtLayerElementNormal* normals = normalLayer != nullptr ? normalLayer->GetNormals() : nullptr;
    if (normals == nullptr || normals->GetReferenceMode() == E::eIndex ||
        (normals->GetMappingMode() != E::eByPolygonVertex && normals->GetMappingMode() != E::eByVertice)) {
        return false;
    }
    const bool byCorner = normals->GetMappingMode() == E::eByPolygonVertex;

    // Everything is worked out before the mesh changes: on failure it keeps
    // its smoothing (and gets no edges it did not have).
    std::vector<VQmtVector4> normalValues;
    if (byCorner) {
        VQmtLayerElementArrayTemplate<VQmtVector4>& direct = normals->GetDirectArray();
        const int count = direct.GetCount();
        VQmtVector4* items = count > 0 ? direct.GetLocked(VQmtLayerElementArray::eReadLock) : nullptr;
        if (count > 0 && items == nullptr) {
            return false;
        }
        normalValues.assign(items, items + count);
        if (items != nullptr) {
            direct.Release(&items);
        }
    }
    const bool builtEdges = mesh->GetMeshEdgeCount() == 0;
    if (builtEdges) {
        mesh->BuildMeshEdgeArray();
    }
    const int edgeCount = mesh->GetMeshEdgeCount();
    std::vector<int> values(static_cast<size_t>(edgeCount), byCorner ? 0 : 1);
    if (byCorner) {
        // Edge lookup by ordered control-point pair; the first edge of a
        // pair keeps it.
        struct Key
        {
            int a;
            int b;
            int edge;
        };
        std::vector<Key> keys;
        keys.reserve(static_cast<size_t>(edgeCount));
        mesh->BeginGetMeshEdgeVertices();
        for (int e = 0; e < edgeCount; ++e) {
            int a = -1;
            int b = -1;
            mesh->GetMeshEdgeVertices(e, a, b);
            keys.push_back({a, b, e});
        }
        mesh->EndGetMeshEdgeVertices();
        std::stable_sort(keys.begin(), keys.end(),
                         [](const Key& x, const Key& y) { return x.a != y.a ? x.a < y.a : x.b < y.b; });
        auto find = [&](int a, int b) {
            auto it = std::lower_bound(keys.begin(), keys.end(), Key{a, b, 0},
                                       [](const Key& x, const Key& y) { return x.a != y.a ? x.a < y.a : x.b < y.b; });
            return it != keys.end() && it->a == a && it->b == b ? it->edge : -1;
        };
        // Per edge the corners of up to two polygons at its two ends; a
        // third polygon marks the edge shared by more than two.
        struct Side
        {
            int first = -1;
            int second = -1;
        };
        std::vector<Side> sides(static_cast<size_t>(edgeCount) * 2);
        std::vector<bool> crowded(static_cast<size_t>(edgeCount), false);
        const int* corners = mesh->GetPolygonVertices();
        for (int p = 0; corners != nullptr && p < mesh->GetPolygonCount(); ++p) {
            const int start = mesh->GetPolygonVertexIndex(p);
            const int size = mesh->GetPolygonSize(p);
            for (int c = 0; c < size; ++c) {
                const int i = start + c;
                const int j = c + 1 < size ? i + 1 : start;
                Side side;
                int edge = find(corners[i], corners[j]);
                if (edge >= 0) {
                    side = {i, j};
                } else if ((edge = find(corners[j], corners[i])) >= 0) {
                    side = {j, i};
                } else {
                    continue;
                }
                const size_t e = static_cast<size_t>(edge);
                if (crowded[e]) {
                    continue;
                }
                if (sides[2 * e].first < 0) {
                    sides[2 * e] = side;
                } else if (sides[2 * e + 1].first < 0) {
                    sides[2 * e + 1] = side;
                } else {
                    crowded[e] = true;
                }
            }
        }
        VQmtLayerElementArrayTemplate<int>* indexArray =
            normals->GetReferenceMode() == E::eIndexToDirect ? &normals->GetIndexArray() : nullptr;
        const std::vector<int> normalIndices = indexArray != nullptr ? ReadValues(*indexArray) : std::vector<int>();
        auto normalOf = [&](int corner, VQmtVector4& normal) {
            const int item = indexArray != nullptr ? ValueAt(normalIndices, corner) : corner;
            if (item < 0 || static_cast<size_t>(item) >= normalValues.size()) {
                return false;
            }
            normal = normalValues[static_cast<size_t>(item)];
            return true;
        };
        for (size_t e = 0; e < static_cast<size_t>(edgeCount); ++e) {
            const Side& one = sides[2 * e];
            const Side& two = sides[2 * e + 1];
            if (crowded[e] || two.first < 0) {
                continue;
            }
            VQmtVector4 n1;
            VQmtVector4 n2;
            VQmtVector4 m1;
            VQmtVector4 m2;
            if (normalOf(one.first, n1) && normalOf(two.first, n2) && normalOf(one.second, m1) &&
                normalOf(two.second, m2) && n1 == n2 && m1 == m2) {
                values[e] = 1;
            }
        }
    }

    VQmtLayerElementSmoothing* smoothing = VQmtLayerElementSmoothing::Create(mesh, "");
    if (smoothing == nullptr) {
        if (builtEdges) {
            mesh->SetMeshEdgeCount(0);
        }
        return false;
    }
    smoothing->SetReferenceMode(E::eDirect);
    WriteValues(*smoothing, E::eByEdge, values);
    if (smoothing->GetDirectArray().GetCount() != edgeCount) {
        smoothing->Destroy();
        if (builtEdges) {
            mesh->SetMeshEdgeCount(0);
        }
        return false;
    }
    VQmtLayer* layer = mesh->GetLayer(0, E::eSmoothing);
    if (layer != nullptr) {
        VQmtLayerElementSmoothing* old = layer->GetSmoothing();
        layer->SetSmoothing(nullptr);
        if (old != nullptr) {
            old->Destroy();
        }
    } else {
        if (mesh->GetLayerCount() == 0) {
            mesh->CreateLayer();
        }
        layer = mesh->GetLayer(0);
    }
    layer->SetSmoothing(smoothing);
    return true;
}

// ---- Per-corner normals -----------------------------------------------------------------

void VQmtGeometryConverter::DuplicateControlPoints(VQmtGeometryBase* geometry, const int* indices, int count)
{
    if (geometry == nullptr || count < 0 || (indices == nullptr && count > 0)) {
        return;
    }
    const VQmtVector4* points = geometry->GetControlPoints();
    const int old = points != nullptr ? geometry->GetControlPointsCount() : 0;
    const std::vector<VQmtVector4> copy(points, points + old);
    geometry->InitControlPoints(count);
    VQmtVector4* target = geometry->GetControlPoints();
    for (int i = 0; target != nullptr && i < count; ++i) {
        target[i] = indices[i] >= 0 && indices[i] < old ? copy[static_cast<size_t>(indices[i])] : VQmtVector4();
    }
}

bool VQmtGeometryConverter::EmulateNormalsByPolygonVertex(VQmtMesh* mesh)
{
    if (mesh == nullptr) {
        return false;
    }
    const int pointCount = mesh->GetControlPointsCount();
    const int cornerCount = mesh->GetPolygonVertexCount();
    auto normalsOf = [&](VQmtLayerContainer& container) -> VQmtLayerElementNormal* {
        VQmtLayer* layer = container.GetLayer(0, E::eNormal);
        VQmtLayerElementNormal* normals = layer != nullptr ? layer->GetNormals() : nullptr;
        return normals != nullptr && normals->GetDirectArray().GetCount() == cornerCount ? normals : nullptr;
    };
    VQmtLayerElementNormal* normals = normalsOf(*mesh);
    if (normals == nullptr) {
        return false;
    }
    for (int s = 0; s < mesh->GetShapeCount(); ++s) {
        VQmtShape* shape = mesh->GetShape(s);
        if (shape == nullptr || shape->GetControlPointsCount() != pointCount || normalsOf(*shape) == nullptr) {
            return false;
        }
    }

    // Point i of the result is the point of corner i; whatever followed
    // the points (colours, UVs, ...) follows them.
    const int* corners = mesh->GetPolygonVertices();
    const std::vector<int> sources(corners, corners + (corners != nullptr ? cornerCount : 0));
    const std::vector<const VQmtLayerElement*> skipMesh = {normals};
    MeshElementGather::GatherMapped(*mesh, E::eByVertice, sources, E::eByVertice, skipMesh);
    normals->SetMappingMode(E::eByVertice);
    DuplicateControlPoints(mesh, sources.data(), cornerCount);
    for (int s = 0; s < mesh->GetShapeCount(); ++s) {
        VQmtShape* shape = mesh->GetShape(s);
        VQmtLayerElementNormal* shapeNormals = normalsOf(*shape);
        const std::vector<const VQmtLayerElement*> skipShape = {shapeNormals};
        MeshElementGather::GatherMapped(*shape, E::eByVertice, sources, E::eByVertice, skipShape);
        shapeNormals->SetMappingMode(E::eByVertice);
        DuplicateControlPoints(shape, sources.data(), cornerCount);
    }

    if (mesh->GetDeformerCount(VQmtDeformer::eSKIN) > 0) {
        VQmtSkin* skin = dynamic_cast<VQmtSkin*>(mesh->GetDeformer(0, VQmtDeformer::eSKIN));
        if (skin != nullptr) {
            VArrayTemplate<VQmtCluster*> clusters;
            for (int c = 0; c < skin->GetClusterCount(); ++c) {
                clusters.Add(skin->GetCluster(c));
            }
            VQmtWeightedMapping mapping(pointCount, cornerCount);
            for (int i = 0; i < cornerCount; ++i) {
                mapping.Add(sources[static_cast<size_t>(i)], i, 1.0);
            }
            VArrayTemplate<VQmtCluster*> newClusters;
            ConvertClusters(clusters, pointCount, newClusters, cornerCount, &mapping);
            for (int c = 0; c < clusters.GetCount(); ++c) {
                skin->RemoveCluster(clusters.GetAt(c));
                clusters.GetAt(c)->Destroy();
            }
            for (int c = 0; c < newClusters.GetCount(); ++c) {
                skin->AddCluster(newClusters.GetAt(c));
            }
        }
    }
    for (int i = 0; i < cornerCount; ++i) {
        mesh->mPolygonVertices[i] = i;
    }
    mesh->FreeEdgeLookups();
    return true;
}
