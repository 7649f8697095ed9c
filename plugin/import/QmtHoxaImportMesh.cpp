// Polygon meshes: the host mesh with the file's points, polygons, normals and
// UV sets, then its colours, edge data and blind data.
#include "import/QmtHoxaImport.h"
#include "import/QmtHoxaMeshPolygonMap.h"

#include "core/QmtHoxaNode.h"
#include "core/QmtHoxaSdkManager.h"
#include "ui/QmtHoxaProgressMeter.h"

#include "api/HFloatArray.h"
#include "api/HFloatPointArray.h"
#include "api/HFnBlendShapeDeformer.h"
#include "api/HIntArray.h"
#include "api/HItMeshPolygon.h"
#include "api/HStringArray.h"
#include "api/HVectorArray.h"
#include "base/diagnostics/VQmtUserNotification.h"
#include "scene/geometry/VQmtLayer.h"
#include "scene/geometry/VQmtLayerElementArrayTemplate.h"
#include "scene/geometry/VQmtLayerElementNormal.h"
#include "scene/geometry/VQmtLayerElementUV.h"
#include "scene/geometry/VQmtLayerElementUserData.h"
#include "scene/geometry/VQmtLayerElementVertexColor.h"
#include "scene/geometry/VQmtLayerElementVisibility.h"
#include "scene/geometry/VQmtMesh.h"
#include "vqmtio/VQmtIOSettings.h"

#include <cstdio>
#include <set>
#include <string>

namespace {

// Builds the host mesh for a node from its file mesh. CreateMeshGeometry drives the work:
// transform, points and polygons first, then normals, colours, edge data, blind data and UV sets,
// all on the same host mesh. Host polygon numbers can differ from file polygon numbers, so the
// steps that work per polygon go through a QmtHoxaMeshPolygonMap instead of using a file number
// directly. The edge map has to be filled before smoothing and edge-mapped blind data use it, and
// the polygon counts have to be settled before the UV sets are assigned.
constexpr int kMalformedMeshCategory = 16;

// The host node under which the node's host node goes: its parent's, or the
// world.
HObject MeshHostParent(QmtHoxaNode* node)
{
    QmtHoxaNode* parent = static_cast<QmtHoxaNode*>(node->GetParent());
    const HDagPath* path = parent ? parent->GetDagPath() : nullptr;
    return path ? path->node() : HObject::kNullObj;
}

// The cast is unchecked, so T has to be the element class that belongs to the type passed in.
template <class T>
const T* FirstElement(VQmtMesh& mesh, VQmtLayerElement::ELayerElementType type)
{
    const VQmtLayer* layer = mesh.GetLayer(0, type);
    return layer ? static_cast<const T*>(layer->GetLayerElementOfType(type)) : nullptr;
}

// The item of an element for a position, through the index array when the
// element uses one; -1 when the position or the index is outside the arrays.
template <class Element>
int ItemIndex(const Element& element, int position)
{
    if (position < 0)
        return -1;
    // The position is itself the item unless the element is indexed. With an index array of 4, 4,
    // 7, position 2 gives item 7, which is accepted only if the direct array holds at least 8
    // entries.
    int item = position;
    if (element.GetReferenceMode() == VQmtLayerElement::eIndexToDirect) {
        const VQmtLayerElementArrayTemplate<int>& indices = element.GetIndexArray();
        if (position >= indices.GetCount())
            return -1;
        item = indices.GetAt(position);
    }
    return item >= 0 && item < element.GetDirectArray().GetCount() ? item : -1;
}

void AddMalformedDetail(QmtHoxaSdkManager* manager, const VString& text)
{
    // Without a manager or a notification object the detail is dropped and the import goes on.
    VQmtUserNotification* notification = manager ? manager->GetUserNotification() : nullptr;
    if (notification)
        notification->AddDetail(kMalformedMeshCategory, text);
}

// The UV id of one corner of a kept polygon; -1 when the element has none.
int CornerUVId(const VQmtLayerElementUV& uvs, const VQmtMesh& mesh, int polygon, int corner)
{
    // The mapping mode first turns the corner into a position, then the reference mode turns the
    // position into an id. For a polygon whose corners start at 12, corner 2 mapped by polygon
    // vertex is position 14; mapped by vertex it is the number of the control point.
    const int count = uvs.GetDirectArray().GetCount();
    int position = -1;
    switch (uvs.GetMappingMode()) {
    case VQmtLayerElement::eByPolygonVertex:
        position = mesh.GetPolygonVertexIndex(polygon) + corner;
        break;
    case VQmtLayerElement::eByPolygon:
        position = polygon;
        break;
    case VQmtLayerElement::eByVertice:
        position = mesh.GetPolygonVertex(polygon, corner);
        break;
    case VQmtLayerElement::eAllSame:
        position = 0;
        break;
    default:
        return -1;
    }
    if (position < 0)
        return -1;
    // Any reference mode other than direct is read through the index array here, whereas ItemIndex
    // does so only for eIndexToDirect.
    if (uvs.GetReferenceMode() == VQmtLayerElement::eDirect)
        return position < count ? position : -1;
    const VQmtLayerElementArrayTemplate<int>& indices = uvs.GetIndexArray();
    if (position >= indices.GetCount())
        return -1;
    const int id = indices.GetAt(position);
    return id >= 0 && id < count ? id : -1;
}

bool HasUVSetNamed(HFnMesh& mesh, const HString& name)
{
    HStringArray names;
    mesh.getUVSetNames(names);
    for (unsigned int i = 0; i < names.length(); ++i)
        if (names[i] == name)
            return true;
    return false;
}

} // namespace

bool GeometryImportOption(const char* path, bool fallback)
{
    // The fallback serves twice: it is handed to the settings lookup, and it is the answer when
    // there is no settings object.
    VQmtIOSettings* settings = VQmtIOSettings::IOSettingsRef();
    return settings ? settings->GetBoolProp(path, fallback) : fallback;
}

// ---- Mesh rebuilding ---------------------------------------------------------------

void QmtHoxaImport::CreateMeshGeometry(QmtHoxaNode* node)
{
    if (!node)
        return;
    HStatus status;
    HFnTransform transform;
    transform.create(MeshHostParent(node), &status);
    if (!status)
        status.perror("Cannot create Mesh Node");
    // The host node takes the name without its namespace prefix; the same short name appears in
    // the progress text further down.
    const VString shortName = node->GetNameWithoutNameSpacePrefix();
    transform.setName(HString(shortName.Buffer()));
    HDagPath transformPath;
    // The path is stored on the node because MeshHostParent reads it from the parent when a child
    // is created. A parent therefore has to be created before its children, or they go under the
    // world.
    if (transform.getPath(transformPath))
        node->SetDagPath(&transformPath);

    VQmtMesh* mesh = node->GetMesh();
    // A node without a mesh still keeps the transform made above; only the geometry is left out.
    if (!mesh)
        return;

    const int pointCount = mesh->GetControlPointsCount();
    const int polygonCount = mesh->GetPolygonCount();
    const VQmtVector4* points = mesh->GetControlPoints();

    // By-polygon normals with an index array become per-corner normals.
    VQmtLayerElementNormal* normals = mesh->GetLayerCount() > 0 ? mesh->GetLayer(0)->GetNormals() : nullptr;
    // The test lets through every mapping other than by polygon vertex, not just by polygon.
    if (normals && normals->GetMappingMode() != VQmtLayerElement::eByPolygonVertex)
        RemapIndexArrayTo(normals, VQmtLayerElement::eByPolygonVertex, &normals->GetIndexArray());
    // Read after the remap, which may have changed the mode; the choice between corner normals and
    // vertex normals rests on this value.
    const VQmtLayerElement::EMappingMode normalMapping =
        normals ? normals->GetMappingMode() : VQmtLayerElement::eNoMappingInformation;
    const bool perCornerNormals = normals && (normalMapping == VQmtLayerElement::eByPolygonVertex ||
                                              normalMapping == VQmtLayerElement::eByPolygon);

    HFloatPointArray hostPoints;
    HVectorArray vertexNormals;
    HIntArray normalVertices;
    for (int i = 0; i < pointCount; ++i) {
        const VQmtVector4& point = points[i];
        // The coordinates are narrowed from double to float, and the fourth one is set to 1
        // whatever the file holds.
        hostPoints.append(HFloatPoint(static_cast<float>(point[0]), static_cast<float>(point[1]),
                                      static_cast<float>(point[2]), 1.0f));
        if (normals && normalMapping == VQmtLayerElement::eByVertice) {
            const int item = ItemIndex(*normals, i);
            // A point without a valid normal is left out of both arrays, so entry k of
            // vertexNormals always belongs to the vertex in entry k of normalVertices. The point
            // itself has already been added.
            if (item < 0)
                continue;
            const VQmtVector4 normal = normals->GetDirectArray().GetAt(item);
            vertexNormals.append(HVector(normal[0], normal[1], normal[2]));
            normalVertices.append(i);
        }
    }

    // Polygons of no corner, or with a corner outside the points, are left
    // out; the map keeps every later polygon bound to its own file polygon.
    QmtHoxaMeshPolygonMap polygons(*mesh);
    // The polygons are flattened: a triangle followed by a quad gives counts 3, 4 and seven
    // entries in connects. The order is that of the map, so h is the number the host polygon is
    // expected to get.
    HIntArray counts;
    HIntArray connects;
    for (int h = 0; h < polygons.HostCount(); ++h) {
        const int p = polygons.FormatOf(h);
        const int size = mesh->GetPolygonSize(p);
        counts.append(size);
        for (int c = 0; c < size; ++c)
            connects.append(mesh->GetPolygonVertex(p, c));
    }

    HFnMesh fnMesh;
    fnMesh.setCheckSamePointTwice(true);
    const HObject shape = fnMesh.create(pointCount, static_cast<int>(counts.length()), hostPoints, counts, connects,
                                        transform.object(), &status);
    if (!status)
        status.perror("Cannot create Mesh");

    const int hostPolygons = fnMesh.numPolygons();
    // The comparison is with the file's polygon count, so polygons dropped by the map lead here as
    // well as those dropped by the host. With 10 polygons in the file and 9 in the host, the node
    // is reported and the map is matched to 9.
    if (hostPolygons != polygonCount) {
        AddMalformedDetail(mManager, VString(node->GetName()));
        polygons.MatchHost(hostPolygons);
        // The counts are read again from the host so that ImportUVSets has one entry for each
        // polygon that really exists.
        counts.clear();
        for (int h = 0; h < hostPolygons; ++h)
            counts.append(fnMesh.polygonVertexCount(h));
    }

    const bool deformed = mesh->GetDeformerCount() > 0;
    // Shapes need both options, the one for shapes and the one for the deformation group above it.
    const bool shapes = mesh->GetShapeCount() > 0 &&
                        GeometryImportOption("Import|IncludeGrp|Animation|Deformation|Shape", true) &&
                        GeometryImportOption("Import|IncludeGrp|Animation|Deformation", true);
    const bool smoothing =
        GeometryImportOption("Import|IncludeGrp|Geometry|Smoothing", true) && CanImportSmoothing(*mesh);
    // Normals are unlocked on request, or when a deformer, a shape or edge smoothing has to be
    // able to change them.
    const bool unlock = GeometryImportOption("Import|IncludeGrp|Geometry|OverrideNormalsLock", false) || deformed ||
                        shapes || smoothing;

    // The three arrays run in parallel, one entry per corner. The face is the host number h, while
    // the normal and the vertex are read from the file polygon p.
    if (perCornerNormals) {
        HVectorArray cornerNormals;
        HIntArray faces;
        HIntArray vertices;
        for (int h = 0; h < polygons.HostCount(); ++h) {
            const int p = polygons.FormatOf(h);
            for (int c = 0; c < mesh->GetPolygonSize(p); ++c) {
                // Starting from zero gives the corner a defined entry even if the call below
                // writes nothing, which keeps the arrays the same length.
                VQmtVector4 normal(0.0, 0.0, 0.0, 0.0);
                mesh->GetPolygonVertexNormal(p, c, normal);
                cornerNormals.append(HVector(normal[0], normal[1], normal[2]));
                faces.append(h);
                vertices.append(mesh->GetPolygonVertex(p, c));
            }
        }
        fnMesh.setFaceVertexNormals(cornerNormals, faces, vertices, HSpace::kObject);
        if (unlock) {
            // Unlocked normals follow the edges and the deformers; a normal
            // the host does not compute so was set by the user and stays.
            fnMesh.unlockFaceVertexNormals(faces, vertices);
            // After the unlock the host's normals are read back and compared with the file's. A
            // difference of 0.000005 in length is within the 1e-5 tolerance and the corner stays
            // unlocked; a difference of 0.01 puts it in these arrays, and its file normal is set
            // again.
            HVectorArray ownNormals;
            HIntArray ownFaces;
            HIntArray ownVertices;
            // The host's normals are read polygon by polygon: the corners
            // of a face come one after the other.
            HItMeshPolygon walk(fnMesh.object(), &status);
            HIntArray faceVertices;
            HVectorArray faceNormals;
            int current = -1;
            bool faceRead = false;
            for (unsigned int i = 0; i < cornerNormals.length(); ++i) {
                // The entries were added face by face, so reading only when the face number
                // changes reads each face once. The starting value of -1 matches no face and
                // forces the first read.
                if (faces[i] != current) {
                    current = faces[i];
                    faceVertices.clear();
                    faceNormals.clear();
                    int previous = 0;
                    // If any of these steps fails, faceRead is false, no corner of the face can
                    // match, and all of its file normals are set again.
                    faceRead = status && walk.setIndex(current, previous) && walk.getVertices(faceVertices) &&
                               walk.getNormals(faceNormals, HSpace::kObject);
                }
                // The corner of the face at the vertex (its first, as the
                // host finds it).
                bool same = false;
                for (unsigned int c = 0; faceRead && c < faceVertices.length() && c < faceNormals.length(); ++c) {
                    if (faceVertices[c] == vertices[i]) {
                        same = (faceNormals[c] - cornerNormals[i]).length() <= 1e-5;
                        break;
                    }
                }
                if (same)
                    continue;
                ownNormals.append(cornerNormals[i]);
                ownFaces.append(faces[i]);
                ownVertices.append(vertices[i]);
            }
            if (ownNormals.length() > 0)
                fnMesh.setFaceVertexNormals(ownNormals, ownFaces, ownVertices, HSpace::kObject);
        }
    } else {
        // This branch serves normals mapped by vertex. Without a normal element, or with another
        // mapping, both arrays are empty.
        fnMesh.setVertexNormals(vertexNormals, normalVertices, HSpace::kObject);
        if (unlock)
            fnMesh.unlockVertexNormals(normalVertices);
    }

    const VQmtLayerElementVertexColor* colors =
        FirstElement<VQmtLayerElementVertexColor>(*mesh, VQmtLayerElement::eVertexColor);
    if (colors && colors->GetDirectArray().GetCount() > 0)
        SetVertexColors(mesh, fnMesh);

    const bool hasVisibility = mesh->GetLayer(0, VQmtLayerElement::eVisibility) != nullptr;
    const bool blindData = GeometryImportOption("Import|IncludeGrp|Geometry|BlindData", false);
    VArrayTemplate<int> edgeMap;
    // The edge map is built only when something needs it. Otherwise it stays empty, which
    // SetBlindData treats as no edge having a match.
    if (smoothing || hasVisibility || (blindData && HasEdgeMappedUserData(mesh))) {
        // The file mesh needs its edge array before GetEdgeMapping can relate its edges to those
        // of the host.
        if (mesh->GetMeshEdgeCount() == 0)
            mesh->BuildMeshEdgeArray();
        GetEdgeMapping(edgeMap, fnMesh, mesh);
        int unmatched = 0;
        // A negative entry marks a file edge without a host edge. Such edges are counted for the
        // report, and SetBlindData passes over them.
        for (int e = 0; e < edgeMap.GetCount(); ++e)
            if (edgeMap[e] < 0)
                ++unmatched;
        if (unmatched > 0)
            AddMalformedDetail(mManager, VString(node->GetName()) + ": " + VString(std::to_string(unmatched).c_str()) +
                                             " edge(s) match no edge of the host mesh");
        if (smoothing) {
            char section[512];
            // A long name is cut to fit: snprintf writes at most 511 characters and the
            // terminating zero.
            std::snprintf(section, sizeof section, "Processing Edge Smoothing on %s", shortName.Buffer());
            QmtHoxaProgressMeter::Section(section);
            SetEdgeSmoothing(mesh, fnMesh, edgeMap);
        }
    }

    int visibilityLayer = -1;
    // Visibility travels as user data, so the conversion has to come before the blind data step.
    // The returned layer index stays -1 when there is nothing to write.
    if (hasVisibility)
        visibilityLayer = ConvertEdgeVisibilityToUserData(mesh);
    // With the option on, the loop goes through every layer, including one that the conversion
    // above has filled. With it off, only the converted visibility layer is written.
    if (blindData && mesh->GetLayer(0, VQmtLayerElement::eUserData) != nullptr) {
        for (int i = 0; i < mesh->GetLayerCount(); ++i)
            SetBlindData(mesh, fnMesh, edgeMap, i);
    } else if (visibilityLayer != -1) {
        SetBlindData(mesh, fnMesh, edgeMap, visibilityLayer);
    }

    ImportUVSets(mesh, fnMesh, polygons, counts);

    AddUserProperties(transform, node);
    // The surface is refreshed once, after the last change to the mesh.
    fnMesh.updateSurface();
    if (shapes) {
        // Only the deformer itself is created here, on the shape returned by create; no target is
        // added to it in this method.
        HFnBlendShapeDeformer blendShape;
        blendShape.create(shape, HFnBlendShapeDeformer::kLocalOrigin);
    }
}

void QmtHoxaImport::ImportUVSets(VQmtMesh* mesh, HFnMesh& fnMesh, const QmtHoxaMeshPolygonMap& polygons,
                                 const HIntArray& counts)
{
    // Names already handled. When several elements share a name, the first one that holds UVs is
    // imported and the later ones are skipped.
    std::set<std::string> seen;
    const HString defaultSet("map1");
    // Corner counts of the host polygons, read once for every UV set.
    HIntArray hostSizes;
    bool hostSizesRead = false;
    // Counts the UV channels over all layers. It advances for skipped channels too, so only the
    // very first channel of layer 0 can count as the first set.
    int channelPosition = 0;
    for (int n = 0; n < mesh->GetLayerCount(); ++n) {
        VArrayTemplate<VQmtLayerElement::ELayerElementType> channels = mesh->GetAllChannelUV(n);
        for (int k = 0; k < channels.GetCount(); ++k, ++channelPosition) {
            const VQmtLayerElementUV* uvs = mesh->GetLayer(n)->GetUVs(channels[k]);
            if (!uvs || uvs->GetDirectArray().GetCount() == 0)
                continue;
            const std::string elementName = uvs->GetName() ? uvs->GetName() : "";
            if (!seen.insert(elementName).second)
                continue;

            // An unnamed element is named after its layer: layer 0 gives map1 and layer 2 gives
            // map3.
            HString setName =
                elementName.empty() ? HString(("map" + std::to_string(n + 1)).c_str()) : HString(elementName.c_str());
            const bool first = n == 0 && channelPosition == 0;
            // Has to be read before the rename below, after which map1 may no longer exist under
            // that name.
            const bool defaultEmpty = fnMesh.numUVs(&defaultSet) == 0;
            if (!HasUVSetNamed(fnMesh, setName)) {
                // The first set takes over the default one by renaming it, so that no empty map1
                // is left beside it. Later sets are created new, and a set that already exists is
                // reused.
                if (first)
                    fnMesh.renameUVSet(defaultSet, setName);
                else
                    fnMesh.createUVSet(setName);
            }

            // The direct array is copied whole and in order, so an id from CornerUVId is also the
            // id of that UV in the host set.
            const VQmtLayerElementArrayTemplate<VQmtVector2>& direct = uvs->GetDirectArray();
            HFloatArray u;
            HFloatArray v;
            for (int i = 0; i < direct.GetCount(); ++i) {
                const VQmtVector2 uv = direct.GetAt(i);
                u.append(static_cast<float>(uv[0]));
                v.append(static_cast<float>(uv[1]));
            }
            // After a successful rename map1 is gone and this is false. It is true when an empty
            // map1 still stands beside the first set, for example because the set name already
            // existed and nothing was renamed; both then get the same UVs.
            const bool alsoDefault =
                first && defaultEmpty && !(setName == defaultSet) && HasUVSetNamed(fnMesh, defaultSet);
            // The coordinates have to be in the set before assignUVs can refer to them by id.
            if (!fnMesh.setUVs(u, v, &setName))
                HStatus(HStatus::kFailure).perror("UVs set problems");
            if (alsoDefault)
                fnMesh.setUVs(u, v, &defaultSet);

            // A face with a corner that has no valid UV gets no UVs at all.
            HIntArray uvCounts;
            HIntArray ids;
            if (!hostSizesRead) {
                hostSizesRead = true;
                HIntArray hostConnects;
                fnMesh.getVertices(hostSizes, hostConnects);
            }
            for (unsigned int h = 0; h < counts.length(); ++h) {
                const int expected = counts[h];
                const int size = h < hostSizes.length() ? hostSizes[h] : 0;
                // A mismatch is only reported here. Whether the polygon gets UVs is decided below,
                // against the size of its file polygon.
                if (size != expected) {
                    const std::string text = "UVs define problem: expecting " + std::to_string(expected) +
                                             " vertices for polygon " + std::to_string(h) + " received " +
                                             std::to_string(size);
                    HStatus(HStatus::kFailure).perror(text.c_str());
                }
                const int p = polygons.FormatOf(static_cast<int>(h));
                const unsigned int start = ids.length();
                // Corners are paired by their number, which works only when the file polygon and
                // the host polygon have equally many.
                bool complete = p >= 0 && mesh->GetPolygonSize(p) == size;
                for (int c = 0; complete && c < size; ++c) {
                    const int id = CornerUVId(*uvs, *mesh, p, c);
                    complete = id >= 0;
                    ids.append(id);
                }
                if (!complete) {
                    // Takes back the ids added for this polygon, including the -1 that ended the
                    // loop. If 12 ids were there before and corner 2 fails, the length goes from
                    // 15 back to 12 and the polygon counts 0 UVs.
                    ids.setLength(start);
                    uvCounts.append(0);
                    continue;
                }
                // Each polygon adds one count, even a 0, and the counts add up to the length of
                // ids; assignUVs relies on this to tell which ids belong to which polygon.
                uvCounts.append(size);
            }
            if (!fnMesh.assignUVs(uvCounts, ids, &setName))
                HStatus(HStatus::kFailure).perror("UV assign problems");
            if (alsoDefault)
                fnMesh.assignUVs(uvCounts, ids, &defaultSet);
        }
    }
}

// ---- Vertex colours --------------------------------------------------------------------

bool QmtHoxaImport::SetVertexColors(VQmtMesh* mesh, HFnMesh& fnMesh)
{
    if (!mesh)
        return true;
    // Having no colours is not a failure: a missing mesh, a missing element or an unsupported
    // mapping returns true.
    const VQmtLayerElementVertexColor* colors =
        FirstElement<VQmtLayerElementVertexColor>(*mesh, VQmtLayerElement::eVertexColor);
    if (!colors)
        return true;
    const VQmtLayerElementArrayTemplate<VQmtColor>& direct = colors->GetDirectArray();
    // All four channels have to be exactly zero, so opaque black with alpha 1 is still a colour
    // and is kept.
    const auto isNoColor = [](const VQmtColor& c) {
        return c.mRed == 0.0 && c.mGreen == 0.0 && c.mBlue == 0.0 && c.mAlpha == 0.0;
    };
    HColorArray hostColors;
    HIntArray vertices;
    // Appends the colour of an item unless it is the no-colour.
    const auto addColor = [&](int item) {
        // The result tells the caller whether a colour was added. The vertex, and the face where
        // there is one, are added only then, which keeps the arrays parallel.
        if (item < 0)
            return false;
        const VQmtColor c = direct.GetAt(item);
        if (isNoColor(c))
            return false;
        hostColors.append(HColor(static_cast<float>(c.mRed), static_cast<float>(c.mGreen), static_cast<float>(c.mBlue),
                                 static_cast<float>(c.mAlpha)));
        return true;
    };
    if (colors->GetMappingMode() == VQmtLayerElement::eByVertice) {
        const int pointCount = mesh->GetControlPointsCount();
        // For colours by vertex the direct array needs exactly one entry per point, even when the
        // element is indexed; otherwise nothing is set and the result is false.
        if (direct.GetCount() != pointCount)
            return false;
        for (int j = 0; j < pointCount; ++j)
            if (addColor(ItemIndex(*colors, j)))
                vertices.append(j);
        return static_cast<bool>(fnMesh.setVertexColors(hostColors, vertices));
    }
    if (colors->GetMappingMode() != VQmtLayerElement::eByPolygonVertex)
        return true;

    QmtHoxaMeshPolygonMap polygons(*mesh);
    // The map is built anew from the file mesh, so it has to be matched to the number of polygons
    // the host really has.
    polygons.MatchHost(fnMesh.numPolygons());
    HIntArray faces;
    // The host's polygons, read once.
    HIntArray hostSizes;
    HIntArray hostConnects;
    fnMesh.getVertices(hostSizes, hostConnects);
    // Start of the current polygon in hostConnects. With host sizes 3 and 4, the second polygon
    // starts at 3 and its corner 2 is entry 5.
    unsigned int hostStart = 0;
    for (int h = 0; h < polygons.HostCount(); ++h) {
        const int f = polygons.FormatOf(h);
        const int hostSize = h < static_cast<int>(hostSizes.length()) ? hostSizes[static_cast<unsigned int>(h)] : 0;
        const int start = mesh->GetPolygonVertexIndex(f);
        // Stops at the shorter of the two polygons, so neither the file's corners nor the host's
        // are overrun.
        for (int i = 0; i < mesh->GetPolygonSize(f) && i < hostSize; ++i) {
            if (!addColor(ItemIndex(*colors, start + i)))
                continue;
            vertices.append(hostConnects[hostStart + static_cast<unsigned int>(i)]);
            faces.append(h);
        }
        // Moves on by the host's size, not by the number of colours added, because skipped corners
        // still take up entries in hostConnects.
        hostStart += static_cast<unsigned int>(hostSize > 0 ? hostSize : 0);
    }
    if (hostColors.length() == 0)
        return true;
    return static_cast<bool>(fnMesh.setFaceVertexColors(hostColors, faces, vertices));
}

// ---- Blind data ------------------------------------------------------------------------

namespace {

HFn::Type BlindComponentType(VQmtLayerElement::EMappingMode mode)
{
    switch (mode) {
    case VQmtLayerElement::eByVertice:
        return HFn::kMeshVertComponent;
    case VQmtLayerElement::eByPolygonVertex:
        return HFn::kMeshVtxFaceComponent;
    case VQmtLayerElement::eByPolygon:
        return HFn::kMeshPolygonComponent;
    case VQmtLayerElement::eByEdge:
        return HFn::kMeshEdgeComponent;
    default:
        return HFn::kInvalid;
    }
}

// A null result marks a value type that is not carried over; SetBlindData leaves such a column
// out.
const char* BlindFormatName(EQmtType type)
{
    switch (type) {
    case eQmtBool:
        return "boolean";
    case eQmtInteger:
        return "int";
    case eQmtFloat:
        return "float";
    case eQmtDouble:
        return "double";
    default:
        return nullptr;
    }
}

} // namespace

bool QmtHoxaImport::SetBlindData(VQmtMesh* mesh, HFnMesh& fnMesh, VArrayTemplate<int>& edgeMap, int layerIndex)
{
    // A layer index outside the mesh, like a layer without user data, counts as nothing to do and
    // returns true. The only false result comes from a blind data type that cannot be created.
    if (!mesh || layerIndex < 0 || layerIndex >= mesh->GetLayerCount())
        return true;
    const VQmtLayerElementUserData* data = mesh->GetLayer(layerIndex)->GetUserData();
    if (!data)
        return true;

    // Columns of another value type take no part, in the definition or in
    // the values.
    std::vector<int> columns;
    // Names, formats and columns grow together, so names[k] belongs to file column columns[k] even
    // after columns have been skipped.
    HStringArray names;
    HStringArray formats;
    for (int c = 0; c < data->GetColumnCount(); ++c) {
        const char* format = BlindFormatName(data->GetDataType(c).GetType());
        if (!format || !data->GetColumn(c))
            continue;
        columns.push_back(c);
        names.append(HString(data->GetDataName(c) ? data->GetDataName(c) : ""));
        formats.append(HString(format));
    }
    const int id = data->GetId();
    // An id already in use keeps its existing definition, and the type is created only the first
    // time. The same names are passed for both name arguments.
    if (!fnMesh.isBlindDataTypeUsed(id) && !fnMesh.createBlindDataType(id, names, names, formats))
        return false;

    const VQmtLayerElement::EMappingMode mode = data->GetMappingMode();
    const HFn::Type componentType = BlindComponentType(mode);
    QmtHoxaMeshPolygonMap polygons(*mesh);
    polygons.MatchHost(fnMesh.numPolygons());
    // Host face-vertex ids of the corners of every kept polygon.
    std::vector<int> hostCorner;
    if (mode == VQmtLayerElement::eByPolygonVertex) {
        // Indexed by file corner and holding the running number of that corner in the host. If a
        // triangle at corners 0 to 2 is left out and a quad follows at 3, entries 3 to 6 become 0
        // to 3 and the first three stay -1.
        hostCorner.assign(static_cast<size_t>(mesh->GetPolygonVertexCount()), -1);
        int next = 0;
        for (int h = 0; h < polygons.HostCount(); ++h) {
            const int f = polygons.FormatOf(h);
            const int start = mesh->GetPolygonVertexIndex(f);
            for (int c = 0; c < mesh->GetPolygonSize(f); ++c, ++next)
                if (start + c >= 0 && start + c < static_cast<int>(hostCorner.size()))
                    hostCorner[static_cast<size_t>(start + c)] = next;
        }
    }
    // Stays 0 for an unsupported mapping, so the invalid component type is never passed to the
    // host.
    int itemCount = 0;
    switch (mode) {
    case VQmtLayerElement::eByVertice:
        itemCount = mesh->GetControlPointsCount();
        break;
    case VQmtLayerElement::eByPolygonVertex:
        itemCount = mesh->GetPolygonVertexCount();
        break;
    case VQmtLayerElement::eByPolygon:
        itemCount = mesh->GetPolygonCount();
        break;
    case VQmtLayerElement::eByEdge:
        itemCount = mesh->GetMeshEdgeCount();
        break;
    default:
        break;
    }

    const VQmtLayerElementArrayTemplate<int>& indices = data->GetIndexArray();
    for (int j = 0; j < itemCount; ++j) {
        // Two separate translations follow: value is the row in the columns, component is the host
        // element that receives it. If either is negative the item is skipped.
        int value = j;
        if (data->GetReferenceMode() == VQmtLayerElement::eIndexToDirect)
            value = j < indices.GetCount() ? indices.GetAt(j) : -1;
        if (value < 0)
            continue;
        // By vertex the item number is used unchanged, since the host mesh was created with all
        // the file's points in their order.
        int component = j;
        if (mode == VQmtLayerElement::eByEdge)
            component = j < edgeMap.GetCount() ? edgeMap[j] : -1;
        else if (mode == VQmtLayerElement::eByPolygon)
            component = polygons.HostOf(j);
        else if (mode == VQmtLayerElement::eByPolygonVertex)
            component = hostCorner[static_cast<size_t>(j)];
        if (component < 0)
            continue;
        for (unsigned int k = 0; k < names.length(); ++k) {
            const int c = columns[k];
            const VQmtLayerElementArray* column = data->GetColumn(c);
            // Columns may differ in length; one that is too short for this row is skipped while
            // the others are still written.
            if (value >= column->GetCount())
                continue;
            // The cases have to match those of BlindFormatName. A type added only there would be
            // defined in the host but never receive a value.
            switch (data->GetDataType(c).GetType()) {
            case eQmtBool:
                fnMesh.setBoolBlindData(component, componentType, id, names[k], data->GetColumn<bool>(c)->GetAt(value));
                break;
            case eQmtInteger:
                fnMesh.setIntBlindData(component, componentType, id, names[k], data->GetColumn<int>(c)->GetAt(value));
                break;
            case eQmtFloat:
                fnMesh.setFloatBlindData(component, componentType, id, names[k],
                                         data->GetColumn<float>(c)->GetAt(value));
                break;
            case eQmtDouble:
                fnMesh.setDoubleBlindData(component, componentType, id, names[k],
                                          data->GetColumn<double>(c)->GetAt(value));
                break;
            default:
                break;
            }
        }
    }
    return true;
}

bool QmtHoxaImport::SetAllBlindData(VQmtMesh* mesh, HFnMesh& fnMesh, VArrayTemplate<int>& edgeMap)
{
    bool all = true;
    // The call stands before the && so that it runs for every layer even after one has failed. A
    // null mesh skips the loop and gives true.
    for (int i = 0; mesh && i < mesh->GetLayerCount(); ++i)
        all = SetBlindData(mesh, fnMesh, edgeMap, i) && all;
    return all;
}
