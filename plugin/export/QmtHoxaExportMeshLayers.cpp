// Layer elements of exported geometry: materials, textures and UVs from the
// layer records, UVs of meshes made from NURBS surfaces, and the per-edge
// and per-corner data of meshes (edges, smoothing, visibility, colours),
// with the split of control points whose corners disagree on normals.

#include "export/QmtHoxaExport.h"
#include "scene/graph/VQmtNodeWalk.h"
#include "export/QmtHoxaElementFill.h"
#include "export/VLayerMapping.h"

#include "api/HFnMesh.h"
#include "api/HFnNurbsSurface.h"
#include "api/HGlobal.h"
#include "api/HSelectionList.h"
#include "base/containers/VOwnedPointers.h"
#include "core/QmtHoxaHxl.h"
#include "core/QmtHoxaNode.h"
#include "scene/geometry/VQmtLayer.h"
#include "scene/geometry/VQmtLayerElementMaterial.h"
#include "scene/geometry/VQmtLayerElementNormal.h"
#include "scene/geometry/VQmtLayerElementSmoothing.h"
#include "scene/geometry/VQmtLayerElementTexture.h"
#include "scene/geometry/VQmtLayerElementUV.h"
#include "scene/geometry/VQmtLayerElementVertexColor.h"
#include "scene/geometry/VQmtLayerElementVisibility.h"
#include "scene/geometry/VQmtMesh.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <unordered_set>
#include <vector>

namespace {

const int kEdgeVisibilityBlindData = 16180;
const char kEdgeVisibilityName[] = "SolvaneVisibility";
const int kListedPairs = 39;

// The geometry's layer of an index, layers appended up to it.
VQmtLayer* LayerAt(VQmtGeometry* geometry, int index)
{
    while (geometry->GetLayerCount() <= index)
        geometry->CreateLayer();
    return geometry->GetLayer(index);
}

// Names a UV element and maps it by polygon corner through an index.
void PrepareUVElement(VQmtLayerElementUV* element, const HString& name)
{
    element->SetName(name.asChar());
    element->SetMappingMode(VQmtLayerElement::eByPolygonVertex);
    element->SetReferenceMode(VQmtLayerElement::eIndexToDirect);
}

// Gives a UV element the UV pairs and corner indices of one already
// written, copied array to array.
void CopyUVElement(VQmtLayerElementUV* element, const HString& name, VQmtLayerElementUV* from)
{
    PrepareUVElement(element, name);
    VQmtLayerElementArrayTemplate<VQmtVector2>& source = from->GetDirectArray();
    VQmtLayerElementArrayTemplate<VQmtVector2>& direct = element->GetDirectArray();
    direct.SetCount(source.GetCount());
    FillElementArray(direct, [&](VQmtVector2* items, int slots) { source.GetRange(0, slots, items); });
    VQmtLayerElementArrayTemplate<int>& sourceIndices = from->GetIndexArray();
    VQmtLayerElementArrayTemplate<int>& indices = element->GetIndexArray();
    indices.SetCount(sourceIndices.GetCount());
    FillElementArray(indices, [&](int* items, int slots) { sourceIndices.GetRange(0, slots, items); });
}

// Writes the edges of a mesh whose host numbers them as they first appear
// going round the polygons corner by corner: each edge is then the side
// that starts at the corner where it first appears, found in one pass
// over the corners with no lookup table. False when the host's order is
// another (the slots written so far are written again by the caller).
bool FillEdgesInCornerOrder(VQmtMesh* mesh, const int* pairs, int endCount, int count)
{
    if (count <= 0)
        return count == 0;
    int* slots = mesh->GetMeshEdges();
    const int* corners = mesh->GetPolygonVertices();
    if (slots == nullptr || corners == nullptr || pairs == nullptr || endCount / 2 < count)
        return false;
    const int vertexCount = mesh->GetPolygonVertexCount();
    const int polygonCount = mesh->GetPolygonCount();
    // The ends of the edge looked for next, read again only once it is
    // found.
    int next = 0;
    int lo = pairs[0];
    int hi = pairs[1];
    for (int p = 0; p < polygonCount; ++p) {
        const int first = mesh->GetPolygonVertexIndex(p);
        const int size = mesh->GetPolygonSize(p);
        if (first < 0 || size <= 0 || first > vertexCount - size)
            return false;
        const int* polygon = corners + first;
        for (int c = 0; c < size; ++c) {
            const int a = polygon[c];
            const int b = polygon[c + 1 < size ? c + 1 : 0];
            if ((lo == a && hi == b) || (lo == b && hi == a)) {
                slots[next] = first + c;
                if (++next == count)
                    return true;
                lo = pairs[2 * static_cast<size_t>(next)];
                hi = pairs[2 * static_cast<size_t>(next) + 1];
            }
        }
    }
    return false;
}

// The UV element of a layer's channel, made when missing.
VQmtLayerElementUV* TakeUVElement(VQmtGeometry* geometry, VQmtLayer* layer, VQmtLayerElement::ELayerElementType channel)
{
    VQmtLayerElementUV* element = layer->GetUVs(channel);
    if (element == nullptr) {
        element = VQmtLayerElementUV::Create(geometry, "");
        layer->SetUVs(element, channel);
    }
    return element;
}

} // namespace

// ---------------------------------------------------------------------------
// Materials, textures and UVs

void QmtHoxaExport::FillMaterialLayerData(VLayerMapping* const* mappings, int count, VQmtGeometry* geometry)
{
    if (mappings == nullptr || geometry == nullptr)
        return;
    // The element's indices are worked out here and written back once: a
    // polygon of a record mapped by polygon appends its material index, one
    // of a record mapped all same appends it only when it is not there yet.
    // The element takes the mapping mode of the last polygon's record.
    VQmtLayerElementMaterial* element = nullptr;
    std::vector<int> indices;
    // The values of indices[0, known), looked up by the all-same polygons.
    std::unordered_set<int> present;
    size_t known = 0;
    int mode = VQmtLayerElement::eAllSame;
    // The record of the last polygon that found its all-same index there:
    // the polygons after it with the same record find it there too.
    const VLayerMapping* presentRecord = nullptr;
    for (int p = 0; p < count; ++p) {
        const VLayerMapping* mapping = mappings[p];
        if (mapping == nullptr)
            continue;
        if (mapping == presentRecord) {
            mode = VQmtLayerElement::eAllSame;
            continue;
        }
        if (element == nullptr) {
            VQmtLayer* layer = LayerAt(geometry, 0);
            element = layer->GetMaterials();
            if (element == nullptr) {
                element = VQmtLayerElementMaterial::Create(geometry, "");
                layer->SetMaterials(element);
            }
            VQmtLayerElementArrayTemplate<int>& existing = element->GetIndexArray();
            const int existingCount = existing.GetCount();
            indices.resize(static_cast<size_t>(existingCount > 0 ? existingCount : 0));
            if (!indices.empty())
                existing.GetRange(0, existingCount, indices.data());
        }
        mode = mapping->mMaterialMappingMode;
        if (mode == VQmtLayerElement::eAllSame) {
            present.insert(indices.begin() + static_cast<std::ptrdiff_t>(known), indices.end());
            known = indices.size();
            if (present.count(mapping->mMaterialIndex) > 0) {
                presentRecord = mapping;
                continue;
            }
        }
        indices.push_back(mapping->mMaterialIndex);
    }
    if (element == nullptr)
        return;
    element->SetMappingMode(static_cast<VQmtLayerElement::EMappingMode>(mode));
    element->SetReferenceMode(VQmtLayerElement::eIndexToDirect);
    VQmtLayerElementArrayTemplate<int>& array = element->GetIndexArray();
    array.SetCount(static_cast<int>(indices.size()));
    FillElementArray(array, [&](int* items, int slots) {
        std::copy(indices.begin(), indices.begin() + std::min(slots, static_cast<int>(indices.size())), items);
    });
}

void QmtHoxaExport::FillTextureLayerData(VLayerMapping* const* mappings, int count, VQmtGeometry* geometry,
                                         VQmtLayerElement::ELayerElementType channel, int firstPolygon)
{
    if (mappings == nullptr || geometry == nullptr || !VQmtLayerElement::IsTextureChannel(channel))
        return;
    // What a layer's texture element takes from the polygons: an element
    // mapped by polygon takes each polygon's index in its slot (written in
    // place under one lock), any other element the last index met as its
    // one item.
    struct Target
    {
        bool made = false;
        VQmtLayerElementTexture* element = nullptr;
        VQmtLayerElementArrayTemplate<int>* indices = nullptr;
        int* slots = nullptr;
        int slotCount = 0;
        bool byPolygon = false;
        bool hasLast = false;
        int last = 0;
    };
    std::vector<Target> targets;
    // Polygons come in runs of one record: each run is written at once.
    for (int k = 0; k < count;) {
        const VLayerMapping* mapping = mappings[k];
        int end = k + 1;
        while (end < count && mappings[end] == mapping)
            ++end;
        const int runFirst = firstPolygon + k;
        const int runEnd = firstPolygon + end;
        k = end;
        if (mapping == nullptr || !mapping->mHasTexture[channel])
            continue;
        const VArrayTemplate<int>& layers = mapping->mTextureLayers[channel];
        const VArrayTemplate<int>& ids = mapping->mTextureIds[channel];
        for (int i = 0; i < layers.GetCount(); ++i) {
            const int layerIndex = layers[i];
            if (layerIndex < 0)
                continue;
            VQmtLayer* layer = LayerAt(geometry, layerIndex);
            if (!VLayerMapping::mHasTextureTypeCommon[channel] || i >= ids.GetCount())
                continue;
            const int value = VLayerMapping::IndexOfTextureId(ids[i]);
            if (targets.size() <= static_cast<size_t>(layerIndex))
                targets.resize(static_cast<size_t>(layerIndex) + 1);
            Target& target = targets[static_cast<size_t>(layerIndex)];
            if (!target.made) {
                target.made = true;
                target.element = layer->GetTextures(channel);
                if (target.element == nullptr) {
                    target.element = VQmtLayerElementTexture::Create(geometry, "");
                    layer->SetTextures(channel, target.element);
                }
                target.element->SetReferenceMode(VQmtLayerElement::eIndexToDirect);
                target.indices = &target.element->GetIndexArray();
                target.byPolygon = target.element->GetMappingMode() == VQmtLayerElement::eByPolygon;
                if (target.byPolygon) {
                    target.slotCount = target.indices->GetCount();
                    if (target.slotCount > 0)
                        target.slots = target.indices->GetLocked(VQmtLayerElementArray::eReadWriteLock);
                }
            }
            if (!target.byPolygon) {
                target.hasLast = true;
                target.last = value;
            } else if (target.slots != nullptr) {
                const int from = std::max(runFirst, 0);
                const int to = std::min(runEnd, target.slotCount);
                if (from < to)
                    std::fill(target.slots + from, target.slots + to, value);
            }
        }
    }
    for (Target& target : targets) {
        if (target.slots != nullptr)
            target.indices->Release(&target.slots);
        if (!target.hasLast)
            continue;
        if (target.indices->GetCount() == 0)
            target.indices->Add(target.last);
        else
            target.indices->SetAt(0, target.last);
    }
}

void QmtHoxaExport::ProcessUVs(VQmtMesh* mesh, HFnMesh& fnMesh, VArrayTemplate<VLayerMapping*>& mappings,
                               VArrayTemplate<VLayerMapping*>& polygonMappings,
                               VQmtLayerElement::ELayerElementType channel, HStringArray uvSetNames, int uvSetCount,
                               HObjectArray* uvSetTextures, bool newLayerForUnlinkedSets)
{
    if (mesh == nullptr || !VQmtLayerElement::IsTextureChannel(channel))
        return;
    if (uvSetCount > static_cast<int>(uvSetNames.length()))
        uvSetCount = static_cast<int>(uvSetNames.length());
    const int polygonCount = polygonMappings.GetCount();
    // Corner counts of the polygons, read once for every UV set: the
    // mesh's own when it kept every corner of the host's polygons (same
    // polygons, same corner total), else the host's.
    std::vector<int> polygonSizes;
    bool sizesRead = false;
    auto readSizes = [&] {
        sizesRead = true;
        if (mesh->GetPolygonCount() == fnMesh.numPolygons() &&
            mesh->GetPolygonVertexCount() == fnMesh.numFaceVertices()) {
            polygonSizes.resize(static_cast<size_t>(mesh->GetPolygonCount()));
            for (int p = 0; p < mesh->GetPolygonCount(); ++p)
                polygonSizes[static_cast<size_t>(p)] = mesh->GetPolygonSize(p);
        } else {
            HIntArray counts;
            HIntArray connects;
            fnMesh.getVertices(counts, connects);
            polygonSizes.swap(counts.items());
        }
    };
    for (int i = 0; i < uvSetCount; ++i) {
        const HString& name = uvSetNames[static_cast<unsigned int>(i)];
        const int count = fnMesh.numUVs(&name);
        if (count <= 0)
            continue;

        // The set's UVs and the UV id of every corner, read only when an
        // element is written (most channels have no texture on this set),
        // straight into the first element written; later elements of the
        // set copy that one.
        VQmtLayerElementUV* first = nullptr;
        auto write = [&](VQmtLayer* layer) {
            VQmtLayerElementUV* element = TakeUVElement(mesh, layer, channel);
            if (first != nullptr) {
                if (element != first)
                    CopyUVElement(element, name, first);
                return;
            }
            first = element;
            PrepareUVElement(element, name);
            {
                HFloatArray u;
                HFloatArray v;
                fnMesh.getUVs(u, v, &name);
                VQmtLayerElementArrayTemplate<VQmtVector2>& direct = element->GetDirectArray();
                direct.SetCountForFill(count);
                FillElementArray(direct, [&](VQmtVector2* items, int slots) {
                    const int pairs = std::min({slots, static_cast<int>(u.length()), static_cast<int>(v.length())});
                    for (int j = 0; j < pairs; ++j)
                        items[j] = VQmtVector2(u[static_cast<unsigned int>(j)], v[static_cast<unsigned int>(j)]);
                    std::fill(items + std::max(pairs, 0), items + slots, VQmtVector2());
                });
            }
            if (!sizesRead)
                readSizes();
            // The UV id of every corner, read where the host keeps them;
            // a corner without a UV, or past the host's list, takes -1.
            const int sized = std::min(polygonCount, static_cast<int>(polygonSizes.size()));
            size_t total = 0;
            for (int p = 0; p < sized; ++p)
                total += static_cast<size_t>(std::max(polygonSizes[static_cast<size_t>(p)], 0));
            VQmtLayerElementArrayTemplate<int>& indices = element->GetIndexArray();
            indices.SetCountForFill(static_cast<int>(total));
            // The host's ids go polygon by polygon over all the host's
            // corners.
            FillElementArray(indices, [&](int* corners, int slots) {
                const int* hostSizes = nullptr;
                const int* hostCorners = nullptr;
                int hostPolygons = 0;
                int hostCornerCount = 0;
                fnMesh.getRawVertices(hostSizes, hostPolygons, hostCorners, hostCornerCount);
                int idCount = 0;
                const int* ids = fnMesh.getRawUVIds(idCount, &name);
                // Polygons of the host's sizes, every corner with an id: the
                // ids are the corners' as they are, in one pass.
                if (ids != nullptr && static_cast<size_t>(slots) == total && sized <= hostPolygons &&
                    static_cast<size_t>(idCount) >= total &&
                    std::equal(polygonSizes.begin(), polygonSizes.begin() + sized, hostSizes)) {
                    for (size_t c = 0; c < total; ++c)
                        corners[c] = ids[c] >= 0 ? ids[c] : -1;
                    return;
                }
                int at = 0;
                size_t offset = 0;
                for (int p = 0; p < sized && at < slots; ++p) {
                    const int take = std::max(std::min(polygonSizes[static_cast<size_t>(p)], slots - at), 0);
                    // The first held corners have an id in the host's list.
                    int held = 0;
                    if (ids != nullptr && p < hostPolygons && offset < static_cast<size_t>(idCount))
                        held = static_cast<int>(std::min(static_cast<size_t>(std::max(std::min(take, hostSizes[p]), 0)),
                                                         static_cast<size_t>(idCount) - offset));
                    const int* from = ids != nullptr ? ids + offset : nullptr;
                    int* to = corners + at;
                    for (int c = 0; c < held; ++c)
                        to[c] = from[c] >= 0 ? from[c] : -1;
                    std::fill(to + held, to + take, -1);
                    at += take;
                    if (p < hostPolygons)
                        offset += static_cast<size_t>(std::max(hostSizes[p], 0));
                }
                std::fill(corners + at, corners + slots, 0);
            });
        };

        const HObjectArray* textures = uvSetTextures != nullptr ? &uvSetTextures[i] : nullptr;
        if (textures != nullptr && textures->length() > 0) {
            for (int m = 0; m < mappings.GetCount(); ++m) {
                VLayerMapping* record = mappings[m];
                const HObjectArray& objects = record->mTextureObjects[channel];
                for (unsigned int t = 0; t < textures->length(); ++t) {
                    int entry = -1;
                    for (unsigned int e = 0; e < objects.length(); ++e) {
                        if (objects[e] == (*textures)[t]) {
                            entry = static_cast<int>(e);
                            break;
                        }
                    }
                    if (entry < 0 || entry >= record->mTextureIds[channel].GetCount())
                        continue;
                    const int layerIndex = VLayerMapping::LayerOfTextureId(record->mTextureIds[channel][entry]);
                    if (layerIndex < 0)
                        continue;
                    write(LayerAt(mesh, layerIndex));
                }
            }
        } else if (newLayerForUnlinkedSets) {
            write(LayerAt(mesh, mesh->GetLayerCount()));
        }
    }
}

void QmtHoxaExport::CreateUVParameterization(VQmtMesh* mesh, HFnNurbsSurface& surface) const
{
    if (mesh == nullptr)
        return;
    VQmtLayerElementUV* element = VQmtLayerElementUV::Create(mesh, "");
    if (element == nullptr)
        return;
    element->SetMappingMode(VQmtLayerElement::eByPolygonVertex);
    element->SetReferenceMode(VQmtLayerElement::eIndexToDirect);
    const int count = mesh->GetControlPointsCount();
    VQmtLayerElementArrayTemplate<VQmtVector2>& direct = element->GetDirectArray();
    direct.SetCount(count);
    const VQmtVector4* points = mesh->GetControlPoints();
    for (int i = 0; i < count; ++i) {
        const HPoint point(points[i][0], points[i][1], points[i][2], points[i][3]);
        double u = 0.0;
        double v = 0.0;
        if (!surface.getParamAtPoint(point, u, v, false, HSpace::kObject, 0.001)) {
            u = 0.0;
            v = 0.0;
        }
        direct.SetAt(i, VQmtVector2(u, v));
    }
    LayerAt(mesh, 0)->SetUVs(element, VQmtLayerElement::eDiffuseTextures);
    for (int p = 0; p < mesh->GetPolygonCount(); ++p) {
        const int size = mesh->GetPolygonSize(p);
        for (int c = 0; c < size; ++c)
            mesh->SetTextureUVIndex(p, c, mesh->GetPolygonVertex(p, c), VQmtLayerElement::eDiffuseTextures);
    }
}

// ---------------------------------------------------------------------------
// Edges, smoothing, visibility, colours

bool QmtHoxaExport::SetMeshEdges(VQmtMesh* mesh, HFnMesh& fnMesh) const
{
    if (mesh == nullptr)
        return false;
    const int count = fnMesh.numEdges();
    // Both ends of every edge, where the host keeps them; an edge the read
    // misses has ends 0 and 0.
    int endCount = 0;
    const int* ends = fnMesh.getRawEdges(endCount);
    mesh->SetMeshEdgeCount(count);
    if (FillEdgesInCornerOrder(mesh, ends, endCount, count))
        return true;
    mesh->BeginAddMeshEdgeIndex();
    for (int i = 0; i < count; ++i) {
        const int at = 2 * i;
        const bool read = ends != nullptr && at + 1 < endCount;
        if (mesh->SetMeshEdgeIndex(i, read ? ends[at] : 0, read ? ends[at + 1] : 0, false) == -1) {
            mesh->EndAddMeshEdgeIndex();
            mesh->SetMeshEdgeCount(0);
            return false;
        }
    }
    mesh->EndAddMeshEdgeIndex();
    return true;
}

bool QmtHoxaExport::SetEdgeSmoothing(VQmtMesh* mesh, HFnMesh& fnMesh)
{
    if (mesh == nullptr)
        return false;
    if (mesh->GetMeshEdgeCount() == 0)
        SetMeshEdges(mesh, fnMesh);
    HStatus status;
    const int count = fnMesh.numEdges(&status);
    if (!status || mesh->GetMeshEdgeCount() != count)
        return false;
    VQmtLayer* layer = LayerAt(mesh, 0);
    VQmtLayerElementSmoothing* element = layer->GetSmoothing();
    if (element == nullptr)
        element = VQmtLayerElementSmoothing::Create(mesh, "");
    layer->SetSmoothing(element);
    element->SetMappingMode(VQmtLayerElement::eByEdge);
    VQmtLayerElementArrayTemplate<int>& direct = element->GetDirectArray();
    direct.Resize(count);
    // Read where the host keeps it; an edge the read misses counts as hard.
    FillElementArray(direct, [&](int* items, int slots) {
        int smoothCount = 0;
        const int* smoothing = fnMesh.getRawEdgeSmoothing(smoothCount);
        const int read = smoothing != nullptr ? std::min(slots, smoothCount) : 0;
        for (int i = 0; i < read; ++i)
            items[i] = smoothing[i] != 0 ? 1 : 0;
        std::fill(items + read, items + slots, 0);
    });
    return true;
}

bool QmtHoxaExport::HasEdgeVisibilityBlindData(HFnMesh& fnMesh) const
{
    HStatus status;
    const bool has = fnMesh.hasBlindData(HFn::kMeshEdgeComponent, kEdgeVisibilityBlindData, &status);
    return status && has;
}

bool QmtHoxaExport::ConvertEdgeVisibility(VQmtMesh* mesh, HFnMesh& fnMesh) const
{
    if (mesh == nullptr)
        return false;
    HStringArray longNames;
    HStringArray shortNames;
    HStringArray formats;
    if (!fnMesh.getBlindDataAttrNames(kEdgeVisibilityBlindData, longNames, shortNames, formats) ||
        longNames.length() != 1 || formats.length() != 1 || !(longNames[0] == HString(kEdgeVisibilityName)) ||
        !(formats[0] == HString("boolean")))
        return false;
    if (mesh->GetMeshEdgeCount() == 0)
        SetMeshEdges(mesh, fnMesh);
    VQmtLayer* layer = LayerAt(mesh, 0);
    VQmtLayerElementVisibility* element = VQmtLayerElementVisibility::Create(mesh, "");
    if (element == nullptr)
        return false;
    element->SetMappingMode(VQmtLayerElement::eByEdge);
    element->SetReferenceMode(VQmtLayerElement::eDirect);
    const int count = mesh->GetMeshEdgeCount();
    VQmtLayerElementArrayTemplate<bool>& direct = element->GetDirectArray();
    direct.Resize(count);
    layer->SetVisibility(element);
    // The edges that hold a value, read once; the others are visible.
    HIntArray edges;
    HIntArray values;
    if (!fnMesh.getBoolBlindData(HFn::kMeshEdgeComponent, kEdgeVisibilityBlindData, HString(kEdgeVisibilityName), edges,
                                 values))
        edges.clear();
    FillElementArray(direct, [&](bool* items, int slots) {
        std::fill(items, items + slots, true);
        for (unsigned int k = 0; k < edges.length() && k < values.length(); ++k) {
            if (edges[k] >= 0 && edges[k] < slots)
                items[edges[k]] = values[k] != 0;
        }
    });
    return true;
}

bool QmtHoxaExport::HasLockedNormals(HFnMesh& fnMesh) const
{
    // The query needs the vertices selected: the user's selection is put
    // back afterwards.
    HSelectionList userSelection;
    HGlobal::getActiveSelectionList(userSelection);
    HDagPath path;
    fnMesh.getPath(path);
    bool locked = false;
    const HString select = HString("select -r ") +
                           QmtHoxaHxl::Quote(path.fullPathName() + HString(".vtx[0:") +
                                             HString(VString(fnMesh.numVertices() - 1).Buffer()) + HString("]")) +
                           HString(";");
    if (HGlobal::executeCommand(select, false, false)) {
        HIntArray answer;
        if (HGlobal::executeCommand(HString("polyNormalPerVertex -q -allLocked;"), answer, false, false))
            locked = answer.length() > 0 && answer[0] == 1;
    }
    HGlobal::executeCommand(HString("select -clear"), false, false);
    HGlobal::setActiveSelectionList(userSelection);
    return locked;
}

bool QmtHoxaExport::SetVertexColors(VQmtMesh* mesh, HFnMesh& fnMesh)
{
    if (mesh == nullptr)
        return false;
    // No colour set on any corner: nothing to write, and no corner list to
    // read.
    HStatus counted;
    if (fnMesh.numColors(&counted) == 0 && counted)
        return true;
    HColorArray colors;
    fnMesh.getFaceVertexColors(colors);
    bool anySet = false;
    for (unsigned int i = 0; i < colors.length() && !anySet; ++i) {
        const HColor& c = colors[i];
        anySet = c.r >= 0.0f && c.g >= 0.0f && c.b >= 0.0f && c.a >= 0.0f;
    }
    if (!anySet)
        return true;

    VQmtLayerElementVertexColor* element = nullptr;
    for (int l = 0; l < mesh->GetLayerCount() && element == nullptr; ++l)
        element = mesh->GetLayer(l)->GetVertexColors();
    if (element == nullptr) {
        VQmtLayer* layer = LayerAt(mesh, 0);
        element = VQmtLayerElementVertexColor::Create(mesh, "");
        layer->SetVertexColors(element);
    }
    element->SetMappingMode(VQmtLayerElement::eByPolygonVertex);
    element->SetReferenceMode(VQmtLayerElement::eIndexToDirect);
    VQmtLayerElementArrayTemplate<VQmtColor>& direct = element->GetDirectArray();
    VQmtLayerElementArrayTemplate<int>& indices = element->GetIndexArray();
    const int count = static_cast<int>(colors.length());
    direct.SetCount(count);
    indices.Clear();
    // Set member by member: the colour type's constructor clamps, and
    // unset colours keep their negative components.
    FillElementArray(direct, [&](VQmtColor* items, int slots) {
        for (int i = 0; i < slots && i < count; ++i) {
            const HColor& c = colors[static_cast<unsigned int>(i)];
            items[i].mRed = c.r;
            items[i].mGreen = c.g;
            items[i].mBlue = c.b;
            items[i].mAlpha = c.a;
        }
    });

    // The colour index of every corner in one read.
    HIntArray cornerColors;
    if (!fnMesh.getFaceVertexColorIndices(cornerColors))
        return false;
    // A corner without a colour points at an unset colour, so that every
    // index names an entry of the colours and the element reads back.
    int unsetIndex = -1;
    for (int i = 0; i < count && unsetIndex < 0; ++i) {
        const HColor& c = colors[static_cast<unsigned int>(i)];
        if (c.r < 0.0f || c.g < 0.0f || c.b < 0.0f || c.a < 0.0f)
            unsetIndex = i;
    }
    std::vector<int>& corners = cornerColors.items();
    for (int& index : corners) {
        if (index < 0 || index >= count) {
            if (unsetIndex < 0) {
                VQmtColor unset;
                unset.mRed = unset.mGreen = unset.mBlue = unset.mAlpha = -1.0;
                unsetIndex = direct.Add(unset);
            }
            index = unsetIndex;
        }
    }
    indices.SetCount(static_cast<int>(corners.size()));
    FillElementArray(indices, [&](int* items, int slots) {
        std::copy(corners.begin(), corners.begin() + std::min(slots, static_cast<int>(corners.size())), items);
    });
    return true;
}

void QmtHoxaExport::SplitMeshOnNormalPerPolyVertex(QmtHoxaNode* root)
{
    VQmtNodeWalk::PreOrder(
        root, [this](VQmtNode* node) { SplitOwnMeshOnNormalPerPolyVertex(static_cast<QmtHoxaNode*>(node)); });
}

void QmtHoxaExport::SplitOwnMeshOnNormalPerPolyVertex(QmtHoxaNode* node)
{
    VQmtMesh* mesh = node->GetMesh();
    VQmtLayerElementNormal* normals =
        mesh != nullptr && mesh->GetLayerCount() > 0 ? mesh->GetLayer(0)->GetNormals() : nullptr;
    if (normals != nullptr && normals->GetMappingMode() == VQmtLayerElement::eByPolygonVertex) {
        VArrayTemplate<int> merge;
        if (mesh->BuildMergeList(merge, static_cast<VQmtMesh::ESplitObject>(0), true)) {
            VString report;
            int pairs = 0;
            for (int j = 0; j < merge.GetCount(); ++j) {
                if (merge[j] == j)
                    continue;
                if (pairs < kListedPairs) {
                    char line[256];
                    std::snprintf(line, sizeof(line), "Vertices %d and %d of mesh ", merge[j], j);
                    report += VString(line) + VString(node->GetName()) + VString(".\\n");
                }
                ++pairs;
            }
            if (pairs > 0)
                AddDetail(39, report);
        }
        merge.Clear();
        // The split records go also when splitting runs out of memory.
        VQmtMesh::VSplitList split;
        const VOwnedPointers<VQmtMesh::VDuplicateVertexArray> owned(split);
        mesh->BuildSplitList(split, static_cast<VQmtMesh::ESplitObject>(0));
        mesh->SplitPointsForHardEdge(split, VQmtLayerElement::eDiffuseTextures);
    }
}
