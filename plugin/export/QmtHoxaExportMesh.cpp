// Polygon meshes: points, normals, polygons, per-element data, the grouping
// of polygons by shader that drives the material and texture layers, and
// host blind data as user-data layers.

#include "export/QmtHoxaExport.h"
#include "convert/QmtHoxaTextureChannel.h"
#include "export/QmtHoxaElementFill.h"
#include "export/VLayerMapping.h"
#include "base/containers/VOwnedPointers.h"

#include "api/HDoubleArray.h"
#include "api/HFloatArray.h"
#include "api/HFnMesh.h"
#include "api/HFnPhongShader.h"
#include "api/HGlobal.h"
#include "api/HItMeshVertex.h"
#include "api/HSelectionList.h"
#include "core/QmtHoxaHxl.h"
#include "core/QmtHoxaNode.h"
#include "object/datatypes/QmtDataTypes.h"
#include "scene/geometry/VQmtLayer.h"
#include "scene/geometry/VQmtLayerElementNormal.h"
#include "scene/geometry/VQmtLayerElementUserData.h"
#include "scene/geometry/VQmtMesh.h"
#include "scene/graph/VQmtScene.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

namespace {

const int kEdgeVisibilityBlindData = 16180;

bool SameVector(const HVector& a, const HVector& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

// The temporary shader of polygons without one.
HObject CreateDefaultShader()
{
    HFnPhongShader phong;
    HStatus status;
    HObject shader = phong.create(true, &status);
    if (!status || shader.isNull()) {
        status.perror("Cannot create default shader");
        return HObject();
    }
    try {
        phong.setName(HString("Default_Material"));
        phong.setCosPower(3.0f);
        phong.setSpecularColor(HColor(0.3f, 0.3f, 0.3f, 1.0f));
        phong.setColor(HColor(0.5f, 0.5f, 0.5f, 1.0f));
        phong.setTransparency(HColor(0.0f, 0.0f, 0.0f, 1.0f));
        phong.setAmbientColor(HColor(0.4f, 0.4f, 0.4f, 1.0f));
    } catch (...) {
        // Out of memory half-way: the shader, which its caller never got,
        // leaves the scene.
        HGlobal::deleteNode(shader);
        throw;
    }
    return shader;
}

// The mesh layer of an index, layers appended up to it.
VQmtLayer* LayerAt(VQmtGeometry* geometry, int index)
{
    while (geometry->GetLayerCount() <= index)
        geometry->CreateLayer();
    return geometry->GetLayer(index);
}

// The normal of an id among the host's normals (x, y, z by id), as the file
// takes it; zero for -1.
VQmtVector4 HostNormal(const float* normals, int id)
{
    if (id < 0)
        return VQmtVector4();
    const float* n = normals + 3 * static_cast<size_t>(id);
    return VQmtVector4(n[0], n[1], n[2], 1.0);
}

// Writes the mesh's normals by polygon corner in a compact form when every
// vertex's corners share one normal (as the file gives them, bytes and
// all), as a mesh with smooth normals has: the normal of each vertex once,
// and each corner gathering its vertex's (see GatherItems), a fraction of
// the memory of a normal per corner. corners are the mesh's corners (kept
// of them), eachCorner(slots, corner) calls corner(index, normal id or -1)
// for every corner while it returns true and gives how many it called it
// for, normals are the host's (x, y, z by id); idsAreCorners says that
// every corner's normal id is its index (as a host that numbers normals by
// corner gives them for a mesh that keeps every corner), which the check
// then reads without eachCorner. False, and no normals made, when the
// corners do not share their vertex's normal, there is nothing to save or
// the memory runs out: the caller then writes a normal per corner.
template <class EachCorner>
bool ExportSharedCornerNormals(VQmtMesh* mesh, int vertexCount, int slots, const int* corners, size_t kept,
                               const float* normals, bool idsAreCorners, EachCorner eachCorner)
{
    if (normals == nullptr || vertexCount <= 0 || slots <= vertexCount || kept != static_cast<size_t>(slots))
        return false;
    // The normal id of each vertex's first corner: -1 before it, -2 for a
    // corner without a normal.
    std::vector<int> first(static_cast<size_t>(vertexCount), -1);
    // Equal bits give equal normals in the file (the converse may not hold
    // for a NaN, which then takes the per-corner path).
    auto sameNormal = [normals](int a, int b) {
        return std::memcmp(normals + 3 * static_cast<size_t>(a), normals + 3 * static_cast<size_t>(b),
                           3 * sizeof(float)) == 0;
    };
    if (idsAreCorners) {
        for (int index = 0; index < slots; ++index) {
            const int vertex = corners[index];
            if (vertex < 0 || vertex >= vertexCount)
                return false;
            int& seen = first[static_cast<size_t>(vertex)];
            if (seen < 0)
                seen = index;
            else if (!sameNormal(seen, index))
                return false;
        }
    } else {
        const int shared = eachCorner(slots, [&](int index, int id) {
            const int vertex = corners[index];
            if (vertex < 0 || vertex >= vertexCount)
                return false;
            int& seen = first[static_cast<size_t>(vertex)];
            const int key = id >= 0 ? id : -2;
            if (seen == -1 || seen == key) {
                seen = key;
                return true;
            }
            return seen >= 0 && key >= 0 && sameNormal(seen, id);
        });
        if (shared != slots)
            return false;
    }
    mesh->InitNormalsForFill(vertexCount);
    VQmtLayerElementNormal* element = mesh->GetLayerCount() > 0 ? mesh->GetLayer(0)->GetNormals() : nullptr;
    VQmtLayerElementArrayTemplate<VQmtVector4>* direct = mesh->GetNormals();
    if (element == nullptr || direct == nullptr)
        return false;
    element->SetMappingMode(VQmtLayerElement::eByPolygonVertex);
    const bool filled = FillElementArray(*direct, [&](VQmtVector4* items, int count) {
        for (int v = 0; v < count; ++v) {
            const int id = v < vertexCount ? first[static_cast<size_t>(v)] : -1;
            items[v] = HostNormal(normals, id >= 0 ? id : -1);
        }
    });
    return filled && direct->GatherItems(corners, slots);
}

} // namespace

void QmtHoxaExport::WriteNodeMesh(HFnMesh& fnMesh, QmtHoxaNode* node, HObject& shape, HObject& pointShape)
{
    if (node == nullptr)
        return;
    HStatus status;

    // Paths of the evaluated mesh (extended to its shape) and of the shape.
    HDagPath meshPath;
    fnMesh.getPath(meshPath);
    meshPath.extendToShape();
    HDagPath shapePath;
    HDagPath::getAPathTo(shape, shapePath);
    HFnMesh shapeMesh(shape, &status);
    if (!status) {
        node->mMeshRejected = true;
        return;
    }

    // The file's polygons have no holes: polygons with holes are triangulated
    // for the time of the write (undone at the end), and the user's selection
    // is put back afterwards.
    bool triangulated = false;
    HSelectionList userSelection;
    {
        HIntArray holeInfo;
        HIntArray holeVertices;
        if (fnMesh.getHoles(holeInfo, holeVertices) > 0) {
            HGlobal::getActiveSelectionList(userSelection);
            HString script("select -clear; \n");
            for (unsigned int i = 0; i + 2 < holeInfo.length(); i += 3) {
                script += HString("select -add ") +
                          QmtHoxaHxl::Quote(shapePath.fullPathName() + HString(".f[") +
                                            HString(VString(holeInfo[i]).Buffer()) + HString("]")) +
                          HString("; \n");
            }
            script += HString("polyTriangulate; ");
            if (!HGlobal::executeCommand(script, true, true)) {
                HGlobal::setActiveSelectionList(userSelection);
                AddDetail(46, VString(node->GetName()));
                node->mMeshRejected = true;
                return;
            }
            triangulated = true;
        }
    }

    // The mesh, only when the shape and the evaluated mesh agree on their
    // vertices and polygons (else the mesh is rejected and reported).
    VQmtMesh* mesh = VQmtMesh::Create(mScene, "");
    const int vertexCount = fnMesh.numVertices();
    const int polygonCount = fnMesh.numPolygons();
    if (mesh == nullptr || shapeMesh.numVertices() != vertexCount || shapeMesh.numPolygons() != polygonCount) {
        AddDetail(38, VString(node->GetName()));
        node->mMeshRejected = true;
        if (triangulated) {
            HGlobal::executeCommand(HString("undo"), true, true);
            HGlobal::setActiveSelectionList(userSelection);
        }
        return;
    }

    // The temporary default shader (made below for polygons without one)
    // and the triangulation go, with the user's selection back, however the
    // mesh's export ends: memory may run out on the way, and an export
    // leaves the user's scene as it was.
    HObject defaultShader;
    bool defaultCreated = false;
    auto putSceneBack = [&]() {
        // By its handle, not by a command: a command's text and parse would
        // need memory of their own.
        if (defaultCreated && !defaultShader.isNull())
            HGlobal::deleteNode(defaultShader);
        if (triangulated) {
            HGlobal::executeCommand(HString("undo"), true, true);
            HGlobal::setActiveSelectionList(userSelection);
        }
    };
    struct PutBackOnExit
    {
        decltype(putSceneBack)& mPutBack;
        ~PutBackOnExit()
        {
            try {
                mPutBack();
            } catch (...) {
                // Out of memory again: the scene keeps what could not go.
            }
        }
    } putBackOnExit{putSceneBack};

    // The node's attribute, its shading and room for the control points.
    node->SetNodeAttribute(mesh);
    node->SetShadingMode(VQmtNode::eTextureShading);
    mesh->InitControlPoints(vertexCount);

    // Normals go by control point unless the host has more of them than
    // vertices (split normals need one per polygon corner).
    const bool byControlPoint = vertexCount >= fnMesh.numNormals();
    const unsigned int instance = meshPath.instanceNumber();
    if (byControlPoint)
        mesh->InitNormals(0);

    // Control points (from the second shape when it has as many), and one
    // normal per vertex: the faces' normal where they agree, the host's
    // averaged vertex normal where they differ.
    HFnMesh pointMesh(pointShape, &status);
    const bool pointsFromSecond = !pointShape.isNull() && status && pointMesh.numVertices() == vertexCount;
    HFnMesh& pointSource = pointsFromSecond ? pointMesh : shapeMesh;
    {
        // Read where the host keeps them, straight into the mesh's array.
        int available = 0;
        const double* points = pointSource.getRawPoints(available);
        VQmtVector4* controlPoints = mesh->GetControlPoints();
        const int count = std::min(available, vertexCount);
        for (int i = 0; points != nullptr && controlPoints != nullptr && i < count; ++i, points += 3)
            controlPoints[i] = VQmtVector4(points[0], points[1], points[2], 1.0);
    }
    if (byControlPoint) {
        VQmtLayerElementArrayTemplate<VQmtVector4>* direct = mesh->GetNormals();
        HItMeshVertex vertices(meshPath, HObject::kNullObj, &status);
        // One array for every vertex's face normals, emptied before each
        // read: made afresh per vertex, it cost an allocation a vertex.
        HVectorArray faceNormals;
        for (; status && direct != nullptr && !vertices.isDone(); vertices.next()) {
            const int index = vertices.index();
            if (index < 0 || index >= vertexCount)
                continue;
            faceNormals.clear();
            vertices.getNormals(faceNormals, HSpace::kObject);
            HVector normal;
            bool differ = false;
            for (unsigned int k = 1; k < faceNormals.length() && !differ; ++k)
                differ = !SameVector(faceNormals[k - 1], faceNormals[k]);
            if (differ)
                pointSource.getVertexNormal(index, false, normal, HSpace::kObject);
            else if (faceNormals.length() > 0)
                normal = faceNormals[0];
            direct->SetAt(index, VQmtVector4(normal.x, normal.y, normal.z, 1.0));
        }
    }
    // Otherwise one normal per polygon corner, every one written with the
    // polygons below.
    const int faceVertices = byControlPoint ? 0 : fnMesh.numFaceVertices();
    const int normalSlots = faceVertices > vertexCount ? faceVertices : vertexCount;

    // Polygons in host order with their corners (and their corner normals),
    // read in bulk from the mesh of the path: each polygon keeps at most as
    // many corners as the shape gives it.
    {
        HIntArray normalCounts;
        HIntArray normalIds;
        HFnMesh walked(meshPath, &status);
        const bool sameShape = status && walked.object() == shape;
        // The shape's corner counts, read only when the shape is another
        // node than the mesh of the path, and first: the path's corners are
        // read where the host keeps them, valid until another mesh is read.
        HIntArray shapeCounts;
        HIntArray shapeConnects;
        if (status && !sameShape)
            shapeMesh.getVertices(shapeCounts, shapeConnects);
        // Normal ids are read only from a host that does not number the
        // normals by corner.
        const bool idsAreCorners = status && walked.normalIdsAreFaceVertices();
        if (status && !idsAreCorners)
            status = walked.getNormalIds(normalCounts, normalIds);
        const int* hostSizes = nullptr;
        const int* vertexList = nullptr;
        int polygons = 0;
        int vertexListSize = 0;
        if (status)
            status = walked.getRawVertices(hostSizes, polygons, vertexList, vertexListSize);
        if (!status)
            polygons = 0;
        // The corner counts are kept: the normals below are read after them.
        const std::vector<int> fullSizes(hostSizes, hostSizes + polygons);
        const std::vector<int>& shapeSizes = sameShape ? fullSizes : shapeCounts.items();
        // When every polygon keeps all its corners, the host's lists are
        // the mesh's as they are; otherwise the kept corners are gathered.
        size_t total = 0;
        bool whole = true;
        for (int p = 0; p < polygons && whole; ++p) {
            const int size = fullSizes[static_cast<size_t>(p)];
            whole =
                size >= 0 && static_cast<size_t>(p) < shapeSizes.size() && shapeSizes[static_cast<size_t>(p)] >= size;
            total += static_cast<size_t>(size > 0 ? size : 0);
        }
        whole = whole && total == static_cast<size_t>(vertexListSize);
        std::vector<int> keptSizes;
        std::vector<int> keptCorners;
        if (!whole) {
            keptSizes.assign(static_cast<size_t>(polygons), 0);
            keptCorners.reserve(static_cast<size_t>(vertexListSize));
            size_t offset = 0;
            for (int p = 0; p < polygons; ++p) {
                const int full = fullSizes[static_cast<size_t>(p)] > 0 ? fullSizes[static_cast<size_t>(p)] : 0;
                int size = static_cast<size_t>(p) < shapeSizes.size() ? shapeSizes[static_cast<size_t>(p)] : 0;
                if (size > full)
                    size = full;
                for (int c = 0; c < size && offset + static_cast<size_t>(c) < static_cast<size_t>(vertexListSize);
                     ++c) {
                    keptCorners.push_back(vertexList[offset + static_cast<size_t>(c)]);
                    ++keptSizes[static_cast<size_t>(p)];
                }
                offset += static_cast<size_t>(full);
            }
        }
        const int* sizes = whole ? fullSizes.data() : keptSizes.data();
        const int* corners = whole ? vertexList : keptCorners.data();
        if (!mesh->AddPolygons(sizes, polygons, corners)) {
            int corner = 0;
            for (int p = 0; p < polygons; ++p) {
                mesh->BeginPolygon(-1, -1, -1, true);
                for (int c = 0; c < sizes[p]; ++c)
                    mesh->AddPolygon(corners[corner++], -1);
                mesh->EndPolygon();
            }
        }
        // Each kept corner takes the normal of its normal id (its place
        // among the host's corners when the host numbers normals so), read
        // where the host keeps its normals, after every other read of a
        // mesh here. A slot without a normal is zero.
        if (!byControlPoint) {
            const std::vector<int>& idCounts = idsAreCorners ? fullSizes : normalCounts.items();
            const std::vector<int>& idList = normalIds.items();
            int normalCount = 0;
            const float* normals = normalSlots > 0 ? fnMesh.getRawNormals(normalCount) : nullptr;
            // Calls corner(index, normal id or -1) for every kept corner in
            // order, up to slots corners, while it returns true; the number
            // of corners it was called for.
            auto eachCorner = [&](int slots, auto corner) {
                int index = 0;
                size_t normalOffset = 0;
                for (int p = 0; p < polygons && index < slots; ++p) {
                    const int ids = static_cast<size_t>(p) < idCounts.size() && idCounts[static_cast<size_t>(p)] > 0
                                        ? idCounts[static_cast<size_t>(p)]
                                        : 0;
                    for (int c = 0; c < sizes[p] && index < slots; ++c, ++index) {
                        const size_t at = normalOffset + static_cast<size_t>(c);
                        int id = -1;
                        if (c < ids)
                            id = idsAreCorners ? static_cast<int>(at) : at < idList.size() ? idList[at] : -1;
                        if (!corner(index, id >= 0 && id < normalCount ? id : -1))
                            return index;
                    }
                    normalOffset += static_cast<size_t>(ids);
                }
                return index;
            };
            const size_t keptTotal = whole ? static_cast<size_t>(vertexListSize) : keptCorners.size();
            // Every corner's normal id is its index when the host numbers
            // normals by corner, every corner is kept and has a normal.
            const bool cornerIds = idsAreCorners && whole && normalCount >= normalSlots;
            if (!ExportSharedCornerNormals(mesh, vertexCount, normalSlots, corners, keptTotal, normals, cornerIds,
                                           eachCorner)) {
                mesh->InitNormalsForFill(normalSlots);
                if (VQmtLayerElementNormal* element =
                        mesh->GetLayerCount() > 0 ? mesh->GetLayer(0)->GetNormals() : nullptr)
                    element->SetMappingMode(VQmtLayerElement::eByPolygonVertex);
                if (VQmtLayerElementArrayTemplate<VQmtVector4>* direct = mesh->GetNormals()) {
                    FillElementArray(*direct, [&](VQmtVector4* slots, int slotCount) {
                        if (normals == nullptr) {
                            std::fill(slots, slots + slotCount, VQmtVector4());
                            return;
                        }
                        const int filled = eachCorner(slotCount, [&](int index, int id) {
                            slots[index] = HostNormal(normals, id);
                            return true;
                        });
                        std::fill(slots + filled, slots + slotCount, VQmtVector4());
                    });
                }
            }
        }
    }

    // Vertex colours, edge smoothing, blind data and edge visibility, as
    // the options ask.
    SetVertexColors(mesh, fnMesh);
    if (OptionBool("Export|IncludeGrp|Geometry|Smoothing", true))
        SetEdgeSmoothing(mesh, fnMesh);
    if (OptionBool("Export|IncludeGrp|Geometry|BlindData", false))
        SetBlindData(mesh, fnMesh);
    if (!OptionBool("Export|IncludeGrp|Geometry|HardEdges", false) &&
        fnMesh.hasBlindData(HFn::kMeshEdgeComponent, kEdgeVisibilityBlindData))
        ConvertEdgeVisibility(mesh, fnMesh);

    // One record per shader met, in polygon order; materials go by polygon
    // as soon as two polygons differ.
    HObjectArray shadingGroups;
    HIntArray shaderOfPolygon;
    fnMesh.getConnectedShaders(instance, shadingGroups, shaderOfPolygon);
    // Shader index (+1, so that -1 has a slot) -> record.
    std::vector<VLayerMapping*> recordOfIndex(shadingGroups.length() + 1, nullptr);
    std::vector<bool> handled(shadingGroups.length() + 1, false);
    VArrayTemplate<VLayerMapping*> mappings;
    VArrayTemplate<VLayerMapping*> polygonMappings;
    const int listed = static_cast<int>(shaderOfPolygon.length()) < polygonCount
                           ? static_cast<int>(shaderOfPolygon.length())
                           : polygonCount;
    // The records are given back however the mesh's export ends (memory
    // may run out on the way).
    const VOwnedPointers<VLayerMapping> owned(mappings);
    auto makeRecord = [&](int slot, const HObject& shader) {
        std::unique_ptr<VLayerMapping> record(new VLayerMapping);
        record->mPartialMappingMode = VQmtLayerElement::eByPolygon;
        record->mPolygonCount = polygonCount;
        record->mShader = shader;
        if (mappings.Add(record.get()) < 0)
            throw std::bad_alloc();
        recordOfIndex[static_cast<size_t>(slot)] = record.release();
    };
    // Polygons without a shader get the temporary default shader, made once.
    auto useDefault = [&](int slot) {
        if (defaultCreated)
            return;
        defaultCreated = true;
        defaultShader = CreateDefaultShader();
        if (defaultShader.isNull())
            return;
        const HObject surface = FindShader(defaultShader);
        makeRecord(slot, surface.isNull() ? defaultShader : surface);
    };
    // Polygons come in runs of one shader index: each run is handled at
    // once, calling run(index, first polygon, end) for the valid indices.
    const std::vector<int>& shaderIndices = shaderOfPolygon.items();
    const int shaderCount = static_cast<int>(shadingGroups.length());
    auto eachRun = [&](auto run) {
        for (int p = 0; p < listed;) {
            const int index = shaderIndices[static_cast<size_t>(p)];
            int end = p + 1;
            while (end < listed && shaderIndices[static_cast<size_t>(end)] == index)
                ++end;
            if (index >= -1 && index < shaderCount)
                run(index, p, end);
            p = end;
        }
    };
    eachRun([&](int index, int, int) {
        const int slot = index + 1;
        if (handled[static_cast<size_t>(slot)])
            return;
        handled[static_cast<size_t>(slot)] = true;
        if (index == -1) {
            useDefault(slot);
            return;
        }
        HObject shader = FindShader(shadingGroups[static_cast<unsigned int>(index)]);
        if (!shader.isNull())
            makeRecord(slot, shader);
        else
            useDefault(slot);
    });
    // The record of every polygon that has one, written in place: room for
    // a record per polygon made at once, then cut to the records written.
    if (listed > 0 && !polygonMappings.AddMultipleForFill(static_cast<unsigned int>(listed)))
        throw std::bad_alloc();
    VLayerMapping** polygonRecords = polygonMappings.GetArray();
    int recorded = 0;
    eachRun([&](int index, int first, int end) {
        VLayerMapping* record = recordOfIndex[static_cast<size_t>(index + 1)];
        if (record == nullptr)
            return;
        std::fill(polygonRecords + recorded, polygonRecords + recorded + (end - first), record);
        recorded += end - first;
        record->mPolygonUses += end - first;
    });
    polygonMappings.SetCount(recorded);
    // Materials: one lookup per record, the same index for its polygons.
    for (int i = 0; i < mappings.GetCount(); ++i) {
        VLayerMapping* record = mappings[i];
        HFnDependencyNode shaderNode(record->mShader);
        record->mMaterialIndex = DefineMaterial(VString(shaderNode.name().asChar()), record->mShader, mesh, node);
    }
    for (int p = 1; p < polygonMappings.GetCount(); ++p) {
        if (polygonMappings[p] != polygonMappings[p - 1] &&
            polygonMappings[p]->mMaterialIndex != polygonMappings[p - 1]->mMaterialIndex) {
            for (int i = 0; i < mappings.GetCount(); ++i)
                mappings[i]->mMaterialMappingMode = VQmtLayerElement::eByPolygon;
            break;
        }
    }

    // UV sets and the textures linked to each.
    HStringArray uvSetNames;
    fnMesh.getUVSetNames(uvSetNames);
    const int uvSetCount = static_cast<int>(uvSetNames.length());
    std::vector<HObjectArray> uvSetTextures(static_cast<size_t>(uvSetCount > 0 ? uvSetCount : 1));
    for (int i = 0; i < uvSetCount; ++i)
        fnMesh.getAssociatedUVSetTextures(uvSetNames[static_cast<unsigned int>(i)],
                                          uvSetTextures[static_cast<size_t>(i)]);

    // Texture channels, then the UV sets that no texture uses.
    for (const QmtHoxaTextureChannel& channel : kQmtHoxaTextureChannels) {
        ExtractTextures(node, mesh, fnMesh, mappings, polygonMappings, channel.channel, channel.attribute, uvSetNames,
                        uvSetCount, uvSetTextures.data());
    }
    ProcessUVs(mesh, fnMesh, mappings, polygonMappings, VQmtLayerElement::eDiffuseTextures, uvSetNames, uvSetCount,
               uvSetTextures.data(), true);

    // Material layer and the colours that textures replace.
    FillMaterialLayerData(polygonMappings.GetArray(), polygonMappings.GetCount(), mesh);
    for (int i = 0; i < mappings.GetCount(); ++i)
        OverwriteBlackColor(mappings[i], node->GetMaterial(mappings[i]->mMaterialIndex));

    polygonMappings.Clear();
}

int QmtHoxaExport::SetBlindData(VQmtMesh* mesh, HFnMesh& fnMesh)
{
    if (mesh == nullptr)
        return 1;
    if (fnMesh.hasBlindData(HFn::kMeshEdgeComponent) && mesh->GetMeshEdgeCount() == 0)
        SetMeshEdges(mesh, fnMesh);

    struct Kind
    {
        HFn::Type component;
        int count;
        VQmtLayerElement::EMappingMode mapping;
    };
    const Kind kinds[] = {
        {HFn::kMeshEdgeComponent, mesh->GetMeshEdgeCount(), VQmtLayerElement::eByEdge},
        {HFn::kMeshPolygonComponent, mesh->GetPolygonCount(), VQmtLayerElement::eByPolygon},
        {HFn::kMeshVertComponent, mesh->GetControlPointsCount(), VQmtLayerElement::eByVertice},
        {HFn::kMeshVtxFaceComponent, mesh->GetPolygonVertexCount(), VQmtLayerElement::eByPolygonVertex},
    };

    int created = 0;
    for (const Kind& kind : kinds) {
        HStatus status;
        if (!fnMesh.hasBlindData(kind.component, -1, &status) || !status)
            continue;
        HIntArray ids;
        if (!fnMesh.getBlindDataTypes(kind.component, ids))
            continue;
        for (unsigned int t = 0; t < ids.length(); ++t) {
            const int id = ids[t];
            if (id == kEdgeVisibilityBlindData)
                continue;
            HStringArray longNames;
            HStringArray shortNames;
            HStringArray formats;
            if (!fnMesh.getBlindDataAttrNames(id, longNames, shortNames, formats))
                continue;
            // Accepted attributes: their position in the host's list, name
            // and type.
            std::vector<unsigned int> accepted;
            VArrayTemplate<VQmtDataType> types;
            VArrayTemplate<const char*> names;
            for (unsigned int a = 0; a < longNames.length() && a < formats.length(); ++a) {
                const HString& format = formats[a];
                if (format == HString("int"))
                    types.Add(DTInteger);
                else if (format == HString("float"))
                    types.Add(DTFloat);
                else if (format == HString("double"))
                    types.Add(DTDouble);
                else if (format == HString("boolean"))
                    types.Add(DTBool);
                else
                    continue;
                accepted.push_back(a);
                names.Add(longNames[a].asChar());
            }
            if (accepted.empty())
                continue;

            VQmtLayerElementUserData* element = VQmtLayerElementUserData::Create(mesh, "", id, types, names);
            if (element == nullptr)
                continue;
            element->SetReferenceMode(VQmtLayerElement::eIndexToDirect);
            element->SetMappingMode(kind.mapping);
            VQmtLayerElementArrayTemplate<int>& indices = element->GetIndexArray();
            indices.SetCount(kind.count);

            // The components with data of the type and each accepted
            // column's values, read once; a component missing from a
            // column takes the column's default (-1, 0, 0.0 or false).
            HIntArray holders;
            fnMesh.getBlindDataComponentIds(kind.component, id, holders);
            struct Column
            {
                HIntArray components;
                HIntArray ints;
                HFloatArray floats;
                HDoubleArray doubles;
                unsigned int next = 0;
            };
            std::vector<Column> columns(accepted.size());
            for (size_t c = 0; c < accepted.size(); ++c) {
                const HString& name = longNames[accepted[c]];
                Column& column = columns[c];
                const int type = types[static_cast<int>(c)].GetType();
                HStatus read;
                if (type == eQmtInteger)
                    read = fnMesh.getIntBlindData(kind.component, id, name, column.components, column.ints);
                else if (type == eQmtFloat)
                    read = fnMesh.getFloatBlindData(kind.component, id, name, column.components, column.floats);
                else if (type == eQmtDouble)
                    read = fnMesh.getDoubleBlindData(kind.component, id, name, column.components, column.doubles);
                else
                    read = fnMesh.getBoolBlindData(kind.component, id, name, column.components, column.ints);
                if (!read)
                    column.components.clear();
            }
            std::vector<int> rows(static_cast<size_t>(kind.count > 0 ? kind.count : 0), -1);
            unsigned int holder = 0;
            for (int e = 0; e < kind.count; ++e) {
                while (holder < holders.length() && holders[holder] < e)
                    ++holder;
                if (holder >= holders.length() || holders[holder] != e)
                    continue;
                for (size_t c = 0; c < accepted.size(); ++c) {
                    Column& column = columns[c];
                    while (column.next < column.components.length() && column.components[column.next] < e)
                        ++column.next;
                    const bool has = column.next < column.components.length() && column.components[column.next] == e;
                    const unsigned int at = column.next;
                    const int columnIndex = static_cast<int>(c);
                    const int type = types[columnIndex].GetType();
                    if (type == eQmtInteger) {
                        if (auto* array = element->GetColumn<int>(columnIndex))
                            array->Add(has ? column.ints[at] : -1);
                    } else if (type == eQmtFloat) {
                        if (auto* array = element->GetColumn<float>(columnIndex))
                            array->Add(has ? column.floats[at] : 0.0f);
                    } else if (type == eQmtDouble) {
                        if (auto* array = element->GetColumn<double>(columnIndex))
                            array->Add(has ? column.doubles[at] : 0.0);
                    } else {
                        if (auto* array = element->GetColumn<bool>(columnIndex))
                            array->Add(has && column.ints[at] != 0);
                    }
                }
                VQmtLayerElementArray* first = element->GetColumn(0);
                const int count = first != nullptr ? first->GetCount() : 0;
                rows[static_cast<size_t>(e)] = count > 0 ? count - 1 : -2;
            }
            FillElementArray(indices, [&](int* items, int slots) {
                std::copy(rows.begin(), rows.begin() + std::min(slots, static_cast<int>(rows.size())), items);
            });
            LayerAt(mesh, created)->SetUserData(element);
            ++created;
        }
    }
    return 1;
}
