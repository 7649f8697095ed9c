// Meshes and materials of a 3DS write: triangles, texture vertices,
// smoothing groups and material groups, the 3DS materials of the
// combinations of material and textures the faces use, and the texture
// files copied beside the 3DS file.

#include "vqmtio/3ds/writer/VQmtWriter3DS.h"

#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>

#include "base/files/FileSystem.h"
#include "base/files/VFileReplacement.h"
#include "base/files/PathFunctions.h"
#include "base/files/VMediaFile.h"
#include "object/properties/VQmtProperty.h"
#include "scene/geometry/VQmtLayer.h"
#include "scene/geometry/VQmtMesh.h"
#include "scene/graph/VQmtNode.h"
#include "scene/shading/VQmtSurfaceMaterial.h"
#include "scene/shading/VQmtTexture.h"
#include "vqmtio/3ds/toolkit/ErrList3ds.h"
#include "vqmtio/3ds/toolkit/File3ds.h"
#include "vqmtio/3ds/toolkit/Material3ds.h"
#include "vqmtio/3ds/toolkit/MeshObj3ds.h"
#include "vqmtio/3ds/writer/TdsRecordOwner.h"

namespace {
typedef VQmtLayerElement TdsElement;

// The whole array is fetched in one call, and the vector is cut to the number of items GetRange
// reports. A count of zero or less gives an empty vector, so later lookups fall back instead of
// reading past the end.
template <class T>
std::vector<T> TdsArrayItems(const VQmtLayerElementArrayTemplate<T>& array)
{
    const int count = array.GetCount();
    std::vector<T> items(static_cast<size_t>(count > 0 ? count : 0));
    if (count > 0)
        items.resize(static_cast<size_t>(array.GetRange(0, count, items.data())));
    return items;
}

// The index is signed so that the -1 of TdsItemIndex can be passed straight in and gives the
// fallback. With three items, index 2 gives the last one, while 3 and -1 both give the fallback.
template <class T>
T TdsItemOr(const std::vector<T>& items, long index, const T& fallback)
{
    return index >= 0 && static_cast<size_t>(index) < items.size() ? items[static_cast<size_t>(index)] : fallback;
}

// The item of an element for a control point or a corner, through its
// index array unless it maps directly; -1 when there is none.
template <class E>
long TdsItemIndex(const E* element, long at, const std::vector<int>& indices)
{
    // A direct element has one item per position, so the position is returned as it is, without a
    // range check; the caller's lookup makes that check. Through an index array {2, 0}, position 1
    // gives 0 and position 5 gives -1.
    if (element->GetReferenceMode() == TdsElement::eDirect)
        return at;
    return TdsItemOr(indices, at, -1);
}

// The corners of a polygon of n corners as triangles: a strip that goes
// round the polygon from both ends, (0 1 2) (2 3 0) (0 3 n-1) (3 4 n-1) ...
std::vector<int> TdsPolygonTriangles(int n)
{
    // The strip begins with corners 1 2 0 and then takes the remaining corners in turn from the
    // low and the high end. For n = 5 it is 1 2 0 3 4, and for n = 6 it is 1 2 0 3 5 4. Any three
    // neighbours in it form a triangle, so n corners give n - 2 triangles.
    std::vector<int> strip;
    strip.reserve(static_cast<size_t>(n));
    if (n < 3)
        return {};
    strip.push_back(1);
    strip.push_back(2);
    strip.push_back(0);
    int low = 3;
    int high = n - 1;
    for (bool takeLow = true; low <= high; takeLow = !takeLow)
        strip.push_back(takeLow ? low++ : high--);
    std::vector<int> corners{0, 1, 2};
    // The first triangle is already in the list, so the walk starts at 1. Neighbouring triangles
    // of a strip turn in opposite directions; swapping the last two corners at odd k keeps the
    // polygon's own winding. For n = 6, k = 3 reads 3 5 4 and emits (3 4 5).
    for (size_t k = 1; k + 2 < strip.size(); ++k) {
        if (k % 2 == 0) {
            corners.insert(corners.end(), {strip[k], strip[k + 1], strip[k + 2]});
        } else {
            corners.insert(corners.end(), {strip[k], strip[k + 2], strip[k + 1]});
        }
    }
    return corners;
}

// Compares the first three components with an absolute tolerance of 1e-6 and ignores the fourth,
// which TdsFlatNormal sets to 0 but a stored normal may not.
bool TdsNearlyEqual(const VQmtVector4& a, const VQmtVector4& b)
{
    for (int i = 0; i < 3; ++i) {
        if (std::fabs(a[i] - b[i]) > 1e-6)
            return false;
    }
    return true;
}

// The cross product of the edges from p1 to p2 and from p1 to p0, so counter-clockwise corners
// give a normal towards the viewer: (0,0,0), (1,0,0), (0,1,0) gives (0,0,1). A triangle without
// area, or with an overflowing length, gives the zero vector, which no unit normal matches.
VQmtVector4 TdsFlatNormal(const VQmtVector4& p0, const VQmtVector4& p1, const VQmtVector4& p2)
{
    const double a[3] = {p2[0] - p1[0], p2[1] - p1[1], p2[2] - p1[2]};
    const double b[3] = {p0[0] - p1[0], p0[1] - p1[1], p0[2] - p1[2]};
    double n[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
    const double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    if (length > 0.0 && std::isfinite(length)) {
        for (double& c : n)
            c /= length;
    } else {
        n[0] = n[1] = n[2] = 0.0;
    }
    return VQmtVector4(n[0], n[1], n[2], 0.0);
}

bool TdsColorProperty(VQmtObject* owner, const char* name, double* color)
{
    VQmtProperty property = owner->FindProperty(name);
    // The type is tested first because Get writes three doubles through the pointer. When the
    // property is missing or of another type, the caller's buffer is left as it was, and callers
    // rely on this for their defaults.
    if (!property.IsValid() || property.GetPropertyDataType().GetType() != eQmtDouble3)
        return false;
    return property.Get(color, eQmtDouble3);
}

bool TdsDoubleProperty(VQmtObject* owner, const char* name, double& value)
{
    VQmtProperty property = owner->FindProperty(name);
    if (!property.IsValid() || property.GetPropertyDataType().GetType() != eQmtDouble)
        return false;
    return property.Get(&value, eQmtDouble);
}

fcolor3ds TdsScaled(const double color[3], double factor)
{
    return fcolor3ds{float(color[0] * factor), float(color[1] * factor), float(color[2] * factor)};
}

// A colour's mean times its factor, with either one missing standing for 1.
bool TdsMeanTimesFactor(VQmtObject* owner, const char* color, const char* factor, float& out)
{
    double value[3] = {1.0, 1.0, 1.0};
    double scale = 1.0;
    const bool hasColor = TdsColorProperty(owner, color, value);
    const bool hasFactor = TdsDoubleProperty(owner, factor, scale);
    // With neither property there is nothing to convert: out stays untouched, so a record field
    // keeps the value it was initialised with. Otherwise a colour (0.2, 0.4, 0.6) with factor 0.5
    // gives 0.4 * 0.5 = 0.2.
    if (!hasColor && !hasFactor)
        return false;
    const double mean = hasColor ? (value[0] + value[1] + value[2]) / 3.0 : 1.0;
    out = static_cast<float>(mean * scale);
    return true;
}

// Accepts null, so callers can pass the result of a lookup without testing it first. Textures with
// a mapping other than UV, or with a special use, have no counterpart in the maps written here.
bool TdsUsable(const VQmtTexture* texture)
{
    return texture != nullptr && texture->GetMappingType() == VQmtTexture::eMappingUV &&
           texture->GetTextureUse() == VQmtTexture::eUseStandard;
}

// Compares device and inode rather than the path text, so two spellings of a path, a symbolic link
// or a hard link count as the same file. When either path can't be examined, the answer is false.
bool TdsSameFile(const std::string& a, const std::string& b)
{
    struct stat first;
    struct stat second;
    return stat(a.c_str(), &first) == 0 && stat(b.c_str(), &second) == 0 && first.st_dev == second.st_dev &&
           first.st_ino == second.st_ino;
}
} // namespace

// Flattens the mesh in one pass over its polygons into vertices, triangles and combinations of
// material and textures, then has ConvMaterialTBto3DS make the materials and PutMeshPart write the
// parts. The arguments t, r and s are the node's local translation, rotation in degrees and scale,
// still in the scene's axes; the change to 3DS axes comes at the end.
bool VQmtWriter3DS::ExportMesh(VQmtNode* node, VQmtMesh* mesh, const VQmtVector4& t, const VQmtVector4& r,
                               const VQmtVector4& s, bool texture)
{
    // Cleared before the early returns, so that a mesh that gives nothing does not leave the part
    // names of the mesh before it for PutPartMotions.
    mPartNames.clear();
    if (mesh == nullptr)
        return false;
    const int pointCount = mesh->GetControlPointsCount();
    const int polygonCount = mesh->GetPolygonCount();
    const VQmtVector4* points = mesh->GetControlPoints();
    if (pointCount <= 0 || polygonCount <= 0 || points == nullptr)
        return false;

    const VQmtLayer* layer = mesh->GetLayer(0);
    const int textureCount = mesh->GTC(0, TdsElement::eDiffuseTextures);
    const bool textureUse = texture && textureCount > 0;
    const int materialCount = mesh->GMC(0, node);
    const bool groupUse = mMaterial && materialCount > 0;
    const bool twoLayers = mesh->GetLayerCount(TdsElement::eDiffuseTextures) >= 2 && textureCount >= 2;
    // One past the last slot: with three textures the slots are 0 to 2 and this is 3.
    // ConvMaterialTBto3DS tests slots against the same count and so finds no texture for it. It
    // also sorts after the real slots, so within one material the textured groups come before the
    // untextured one.
    const int none = textureCount; // the texture slot that stands for no texture

    // UVs.
    const VQmtLayerElementUV* uvElement = layer != nullptr ? layer->GetUVs(TdsElement::eDiffuseTextures) : nullptr;
    std::vector<VQmtVector2> uvs;
    std::vector<int> uvIndices;
    int uvMapping = TdsElement::eNoMappingInformation;
    if (uvElement != nullptr) {
        uvs = TdsArrayItems(uvElement->GetDirectArray());
        uvIndices = TdsArrayItems(uvElement->GetIndexArray());
        uvMapping = uvElement->GetMappingMode();
    }
    // With a vertex per corner, a control point on a UV seam can carry a different UV in each
    // polygon, at the price of more vertices. Without it, a control point has a single vertex and
    // a single UV.
    const bool cornerVertices = textureUse && uvMapping == TdsElement::eByPolygonVertex && mUVByPolygon;

    // Control points placed by the node's local transform.
    double rows[3][3];
    const double rotation[3] = {r[0], r[1], r[2]};
    EulerMatrix(rotation, rows);
    std::vector<VQmtVector4> placed(static_cast<size_t>(pointCount));
    for (int i = 0; i < pointCount; ++i) {
        const VQmtVector4& p = points[i];
        double q[3];
        // A term of a factor 0 adds nothing, also for a coordinate that is
        // an infinity: that stays on its own axis (and is written as the
        // largest number of its sign) instead of making the others NaN.
        for (int k = 0; k < 3; ++k) {
            // The point is scaled, turned as a row vector and then moved: q = t + sum of p[j] *
            // s[j] * rows[j][k]. The result stays in the scene's axes, and PutMeshPart changes it
            // to Z-up.
            q[k] = t[k];
            for (int j = 0; j < 3; ++j) {
                const double factor = s[j] * rows[j][k];
                if (factor != 0.0)
                    q[k] += p[j] * factor;
            }
        }
        placed[static_cast<size_t>(i)] = VQmtVector4(q[0], q[1], q[2], 1.0);
    }

    // Vertices: one per control point, or one per corner.
    std::vector<FlatVertex> vertices;
    if (!cornerVertices) {
        // Here a vertex has the same index as its control point. The faces built below depend on
        // that when they use a control point index directly as a vertex index.
        vertices.resize(static_cast<size_t>(pointCount));
        for (int i = 0; i < pointCount; ++i)
            vertices[static_cast<size_t>(i)].point = i;
        if (textureUse && uvMapping == TdsElement::eByVertice) {
            for (int i = 0; i < pointCount; ++i) {
                const VQmtVector2 uv =
                    TdsItemOr(uvs, TdsItemIndex(uvElement, i, uvIndices), VQmtVector2(0.0, 0.0));
                vertices[static_cast<size_t>(i)].u = float(uv[0]);
                vertices[static_cast<size_t>(i)].v = float(uv[1]);
            }
        } else if (textureUse && uvMapping == TdsElement::eAllSame) {
            // A planar projection over the extent of the points as stored.
            double low[2] = {points[0][0], points[0][1]};
            double high[2] = {points[0][0], points[0][1]};
            for (int i = 1; i < pointCount; ++i) {
                for (int k = 0; k < 2; ++k) {
                    // fmin and fmax return the other operand when one is NaN, so a single bad
                    // coordinate does not spoil the extent of the whole mesh.
                    low[k] = std::fmin(low[k], points[i][k]);
                    high[k] = std::fmax(high[k], points[i][k]);
                }
            }
            for (int i = 0; i < pointCount; ++i) {
                const VQmtVector4& q = placed[static_cast<size_t>(i)];
                // A flat extent maps onto 0.
                const double u = high[0] > low[0] ? (q[0] - low[0]) / (high[0] - low[0]) : 0.0;
                const double v = high[1] > low[1] ? (q[1] - low[1]) / (high[1] - low[1]) : 0.0;
                vertices[static_cast<size_t>(i)].u = float(u);
                vertices[static_cast<size_t>(i)].v = float(v);
            }
        }
    }

    // Normals at the corners, for the flat-face test.
    const VQmtLayerElementNormal* normalElement = layer != nullptr ? layer->GetNormals() : nullptr;
    std::vector<VQmtVector4> normals;
    std::vector<int> normalIndices;
    if (normalElement != nullptr) {
        normals = TdsArrayItems(normalElement->GetDirectArray());
        normalIndices = TdsArrayItems(normalElement->GetIndexArray());
    }
    // Finds the normal for a control point or for a running corner number, depending on how the
    // element is mapped. It returns false and leaves out alone when there is no element, when the
    // mapping is neither of these two, or when the index is out of range; the face is then not
    // treated as flat.
    auto normalAt = [&](int point, long corner, VQmtVector4& out) {
        if (normalElement == nullptr)
            return false;
        long at = -1;
        if (normalElement->GetMappingMode() == TdsElement::eByVertice)
            at = TdsItemIndex(normalElement, point, normalIndices);
        else if (normalElement->GetMappingMode() == TdsElement::eByPolygonVertex)
            at = TdsItemIndex(normalElement, corner, normalIndices);
        if (at < 0 || static_cast<size_t>(at) >= normals.size())
            return false;
        out = normals[static_cast<size_t>(at)];
        return true;
    };

    // Materials and textures per polygon.
    const VQmtLayerElementMaterial* materialElement = layer != nullptr ? layer->GetMaterials() : nullptr;
    std::vector<int> materialIndices;
    if (materialElement != nullptr)
        materialIndices = TdsArrayItems(materialElement->GetIndexArray());
    const VQmtLayerElementTexture* textureElement = layer != nullptr ? layer->GetDiffuseTextures() : nullptr;
    std::vector<int> textureIndices0;
    std::vector<int> textureIndices1;
    if (textureElement != nullptr)
        textureIndices0 = TdsArrayItems(textureElement->GetIndexArray());
    const VQmtLayer* layer1 = twoLayers ? mesh->GetLayer(1) : nullptr;
    const VQmtLayerElementTexture* textureElement1 = layer1 != nullptr ? layer1->GetDiffuseTextures() : nullptr;
    if (textureElement1 != nullptr)
        textureIndices1 = TdsArrayItems(textureElement1->GetIndexArray());
    // Tests the range before asking the mesh, so -1, the slot that stands for no texture and a
    // slot without a texture all count as missing.
    auto exists = [&](int slot) {
        return slot >= 0 && slot < textureCount && mesh->GT(slot, 0, TdsElement::eDiffuseTextures) != nullptr;
    };

    // Maps a combination to a number given in order of first use. The faces hold these numbers
    // until the end of the polygon loop, when they are renumbered to the sorted order of the map.
    std::map<Combination, size_t> combinations;
    std::vector<FlatFace> faces;
    // These values live outside the loop on purpose: where the mapping gives no value for a
    // polygon, the one of the polygon before stays in force. The smoothing value must also survive
    // from face to face, since each flat face takes the next bit.
    int materialIndex = 0;
    int first = -1;
    int second = -1;
    uint32_t smoothing = 2;
    // The running number of the polygon's first corner in the whole mesh. Index arrays mapped by
    // corner count the corners of all polygons, so this must advance for rejected polygons as
    // well; otherwise all later UVs and normals would shift.
    long corner = 0;
    for (int p = 0; p < polygonCount; ++p) {
        const int size = mesh->GetPolygonSize(p);
        std::vector<int> g(static_cast<size_t>(size > 0 ? size : 0));
        // A polygon is used when it has at least three corners and all of them refer to existing
        // control points. The corners are still read to the end, because the corner vertices below
        // are made for rejected polygons too.
        bool valid = size >= 3;
        for (int c = 0; c < size; ++c) {
            g[static_cast<size_t>(c)] = mesh->GetPolygonVertex(p, c);
            valid = valid && g[static_cast<size_t>(c)] >= 0 && g[static_cast<size_t>(c)] < pointCount;
        }
        const long firstCorner = corner;
        corner += size > 0 ? size : 0;
        // Corner UVs: each corner its own vertex, or the control point's
        // vertex takes the UV of the last corner on it.
        if (textureUse && uvMapping == TdsElement::eByPolygonVertex) {
            for (int c = 0; c < size; ++c) {
                const VQmtVector2 uv =
                    TdsItemOr(uvs, TdsItemIndex(uvElement, firstCorner + c, uvIndices), VQmtVector2(0.0, 0.0));
                // Vertices are added for a rejected polygon too, so that a face can find its
                // vertex as firstCorner + c. After polygons of 4 and 3 corners, the next one
                // starts at vertex 7 even when the second was rejected.
                if (cornerVertices) {
                    FlatVertex vertex;
                    // An index out of range becomes control point 0, which exists because an empty
                    // mesh was turned away earlier. No face uses such a vertex, but a mesh written
                    // whole still looks up its position.
                    vertex.point = g[static_cast<size_t>(c)] >= 0 && g[static_cast<size_t>(c)] < pointCount
                                       ? g[static_cast<size_t>(c)]
                                       : 0;
                    vertex.u = float(uv[0]);
                    vertex.v = float(uv[1]);
                    vertices.push_back(vertex);
                } else if (valid) {
                    vertices[static_cast<size_t>(g[static_cast<size_t>(c)])].u = float(uv[0]);
                    vertices[static_cast<size_t>(g[static_cast<size_t>(c)])].v = float(uv[1]);
                }
            }
        }
        // Skipped only here, after the corners were counted and their vertices added.
        if (!valid)
            continue;
        if (groupUse) {
            if (materialElement == nullptr) {
                materialIndex = 0;
            } else {
                switch (materialElement->GetMappingMode()) {
                case TdsElement::eAllSame:
                    materialIndex = TdsItemOr(materialIndices, 0, 0);
                    break;
                case TdsElement::eByPolygon:
                    materialIndex = TdsItemOr(materialIndices, p, 0);
                    break;
                case TdsElement::eByPolygonVertex:
                    materialIndex = TdsItemOr(materialIndices, g[0], 0);
                    break;
                default:
                    break;
                }
                // A negative index would not be a usable material number, so it counts as the
                // first material.
                if (materialIndex < 0)
                    materialIndex = 0;
            }
        }
        if (textureUse && textureElement != nullptr) {
            if (textureElement->GetMappingMode() == TdsElement::eAllSame) {
                first = TdsItemOr(textureIndices0, 0, first);
                if (twoLayers)
                    second = TdsItemOr(textureIndices1, 0, second);
            } else if (textureElement->GetMappingMode() == TdsElement::eByPolygon) {
                first = TdsItemOr(textureIndices0, p, -1);
                if (twoLayers) {
                    first = TdsItemOr(textureIndices1, p, -1);
                    second = TdsItemOr(textureIndices0, p, -1);
                }
            }
        }
        Combination combination;
        combination.material = materialIndex;
        // Missing textures are brought to one form, with a lone texture in the first place, so
        // that equal looks compare equal and share a group. With three textures, first -1 and
        // second 2 become (2, 3), and no texture at all becomes (3, 3).
        if (exists(first)) {
            combination.first = first;
            combination.second = exists(second) ? second : none;
        } else {
            combination.first = exists(second) ? second : none;
            combination.second = none;
        }
        // Without materials all faces share one default combination. Its name stays empty, and
        // PutMeshPart then writes no material group.
        if (!groupUse)
            combination = Combination();

        const std::vector<int> triangles = TdsPolygonTriangles(size);
        for (size_t k = 0; k + 2 < triangles.size(); k += 3) {
            FlatFace face;
            int pointOf[3];
            bool finite = true;
            for (int j = 0; j < 3; ++j) {
                const int c = triangles[k + size_t(j)];
                pointOf[j] = g[static_cast<size_t>(c)];
                // The two ways of numbering must match how the vertices were made: by running
                // corner when each corner has its own vertex, by control point otherwise.
                face.v[j] = cornerVertices ? static_cast<uint32_t>(firstCorner + c) : static_cast<uint32_t>(pointOf[j]);
                const VQmtVector4& at = placed[static_cast<size_t>(pointOf[j])];
                finite = finite && !std::isnan(at[0]) && !std::isnan(at[1]) && !std::isnan(at[2]);
            }
            // A corner that is no number would be written somewhere else (NaN
            // as 0, where another point may lie): the triangle is left out,
            // and the write says so. An infinity is written as the largest
            // number of its sign, which the write says too.
            if (!finite) {
                if (mNonFiniteFaces++ == 0)
                    mFirstNonFiniteNode = node->GetName() != nullptr ? node->GetName() : "";
                continue;
            }
            // A face whose normals all equal its own flat normal gets a
            // smoothing group of its own (the first fifteen), the others
            // share group 1.
            const VQmtVector4 flat = TdsFlatNormal(points[pointOf[0]], points[pointOf[1]], points[pointOf[2]]);
            bool isFlat = normalElement != nullptr;
            for (int j = 0; j < 3 && isFlat; ++j) {
                VQmtVector4 normal;
                isFlat = normalAt(pointOf[j], firstCorner + triangles[k + size_t(j)], normal) &&
                         TdsNearlyEqual(normal, flat);
            }
            if (isFlat) {
                // Doubling before and after use gives the flat faces every second bit: 4, 16, 64
                // and so on up to 2^30 for the fifteenth. The next doublings carry the bit out of
                // the 32-bit value, which then stays 0, so later flat faces have no smoothing
                // group. Bit 0 is left to the faces that are not flat.
                smoothing *= 2;
                face.smoothing = smoothing;
                smoothing *= 2;
            } else {
                face.smoothing = 1;
            }
            // emplace keeps an existing entry, so the size is used as the number only for a
            // combination not seen before: the first gets 0, the next new one 1.
            face.combination = combinations.emplace(combination, combinations.size()).first->second;
            faces.push_back(face);
        }
    }
    if (faces.empty() || vertices.empty())
        return false;

    // Counted before the materials are made, because the names that ConvMaterialTBto3DS builds
    // begin with this count and so differ from mesh to mesh.
    ++mMeshCount;
    // Material groups: the combinations in ascending order, each with its
    // 3DS material put now.
    std::vector<std::string> groupNames(combinations.size());
    std::vector<size_t> groupOrder(combinations.size());
    {
        size_t order = 0;
        for (const auto& entry : combinations) {
            // Translates the number of first use into the place in sorted order. If B was met
            // before A but sorts after it, B has number 0 and place 1, A number 1 and place 0.
            // Faces and names must both go through this table, or the groups would show the wrong
            // materials.
            groupOrder[entry.second] = order++;
            if (groupUse)
                groupNames[entry.second] = ConvMaterialTBto3DS(node, mesh, entry.first);
        }
    }
    for (FlatFace& face : faces)
        face.combination = groupOrder[face.combination];
    std::vector<std::string> orderedNames(groupNames.size());
    for (size_t i = 0; i < groupNames.size(); ++i)
        orderedNames[groupOrder[i]] = groupNames[i];

    // The local transform in 3DS axes.
    double converted[3];
    ConvRTBto3DS(converted, r);
    double axes[3][3];
    EulerMatrix(converted, axes);
    float localMatrix[12];
    // The scale changes axes with the points, as (x, z, y), and multiplies whole rows because
    // points are row vectors: scale first, then rotation. The fourth row below is the translation
    // as (x, -z, y), the same rule PutMeshPart applies to the vertices.
    const double scale[3] = {s[0], s[2], s[1]};
    for (int row = 0; row < 3; ++row) {
        for (int k = 0; k < 3; ++k)
            localMatrix[row * 3 + k] = static_cast<float>(scale[row] * axes[row][k]);
    }
    localMatrix[9] = static_cast<float>(t[0]);
    localMatrix[10] = static_cast<float>(-t[2]);
    localMatrix[11] = static_cast<float>(t[1]);

    // Parts: faces in order, a new part whenever one more face would take
    // a part past the vertex or face limit of a 3DS mesh.
    const std::string name = NameOf(node);
    // Holds the last part that took each vertex. Since the part number changes, the table needs no
    // clearing between parts, and a vertex shared by two parts is counted in both.
    std::vector<uint32_t> partOf(vertices.size(), UINT32_MAX);
    size_t start = 0;
    size_t part = 0;
    uint32_t partVertices = 0;
    // Runs one step past the last face; that extra step counts as full and writes the part still
    // open.
    for (size_t f = 0; f <= faces.size(); ++f) {
        bool full = f == faces.size();
        if (!full) {
            // A new vertex that a face uses twice is counted twice here but once below. That can
            // only close a part slightly early, never let it pass the limit.
            uint32_t added = 0;
            for (uint32_t v : faces[f].v) {
                if (partOf[v] != part)
                    ++added;
            }
            full = f - start >= kMaxMeshElements || partVertices + added > kMaxMeshElements;
        }
        if (!full) {
            for (uint32_t v : faces[f].v) {
                if (partOf[v] != part) {
                    partOf[v] = static_cast<uint32_t>(part);
                    ++partVertices;
                }
            }
            continue;
        }
        std::string partName = name;
        // The first part keeps the node's own name. Further parts get a unique name of at most 10
        // characters, which is noted so that PutPartMotions can give them the node's motion.
        if (part > 0) {
            mNodeRenaming.Rename(partName, 10);
            mPartNames.push_back(partName);
        }
        PutMeshPart(partName, placed, vertices, faces, start, f, orderedNames, orderedNames.size(), localMatrix);
        start = f;
        ++part;
        partVertices = 0;
        // The step back undoes the loop's increment. It cannot run forever: an empty part has room
        // for any single face, so the face that opens a part is accepted on the second look.
        if (f < faces.size())
            --f; // the face that did not fit opens the next part
    }
    return true;
}

// Builds one mesh record from the faces in [first, end) and puts it into the database. Face and
// vertex numbers in the record count from the start of the part, not of the mesh. Nothing is put
// when the record could not be made or the toolkit asks to stop.
void VQmtWriter3DS::PutMeshPart(const std::string& name, const std::vector<VQmtVector4>& placed,
                                const std::vector<FlatVertex>& vertices, const std::vector<FlatFace>& faces,
                                size_t first, size_t end, const std::vector<std::string>& groupNames,
                                size_t groupCount, const float localMatrix[12])
{
    // The part's vertices in the order its faces first use them.
    std::vector<uint32_t> local(vertices.size(), UINT32_MAX);
    std::vector<uint32_t> used;
    for (size_t f = first; f < end; ++f) {
        for (uint32_t v : faces[f].v) {
            if (local[v] == UINT32_MAX) {
                local[v] = static_cast<uint32_t>(used.size());
                used.push_back(v);
            }
        }
    }
    // A mesh written whole keeps its vertices as they are, unused ones too.
    if (first == 0 && end == faces.size() && vertices.size() <= kMaxMeshElements) {
        used.resize(vertices.size());
        for (uint32_t v = 0; v < vertices.size(); ++v) {
            local[v] = v;
            used[v] = v;
        }
    }
    const uint32_t faceCount = static_cast<uint32_t>(end - first);
    // The record is held from the moment it is made: any later allocation
    // that fails, by a null answer or by throwing, still gives it back.
    TdsRecordOwner<mesh3ds, RelMeshObj3ds> made;
    InitMeshObj3ds(made.Handle(), static_cast<uint32_t>(used.size()), faceCount, 0xFFFF);
    mesh3ds* record = made.Get();
    if (record == nullptr || FtkStop3ds())
        return;
    SetRecordName(record->name, name, 10);
    record->fastDisplay = true;
    std::memcpy(record->localMatrix, localMatrix, sizeof(record->localMatrix));
    for (size_t i = 0; i < used.size(); ++i) {
        const FlatVertex& vertex = vertices[used[i]];
        const VQmtVector4& q = placed[static_cast<size_t>(vertex.point)];
        // From Y-up to Z-up: a placed point (1, 2, 3) is written as (1, -3, 2).
        record->vertices[i] = point3ds{float(q[0]), float(-q[2]), float(q[1])};
        record->texVertices[i] = textvert3ds{vertex.u, vertex.v};
        record->vertexFlags[i] = 0;
    }
    std::vector<uint32_t> groupFaces(groupCount, 0);
    for (size_t f = first; f < end; ++f) {
        face3ds& face = record->faces[f - first];
        // The narrowing loses nothing: a part has at most 65535 vertices, so the highest number is
        // 65534.
        face.v1 = static_cast<uint16_t>(local[faces[f].v[0]]);
        face.v2 = static_cast<uint16_t>(local[faces[f].v[1]]);
        face.v3 = static_cast<uint16_t>(local[faces[f].v[2]]);
        face.flag = 7;
        record->smoothGroups[f - first] = faces[f].smoothing;
        if (faces[f].combination < groupCount)
            ++groupFaces[faces[f].combination];
    }
    // Material groups of the combinations this part uses.
    std::vector<size_t> groups;
    // Combinations without a face in this part, and those with an empty name, get no group. The
    // group list of a split mesh can therefore differ from part to part.
    for (size_t c = 0; c < groupCount; ++c) {
        if (groupFaces[c] > 0 && !groupNames[c].empty())
            groups.push_back(c);
    }
    if (!groups.empty()) {
        // The count is set before the group array is requested, since that call is given only the
        // record and no size of its own.
        record->matGroupCount = static_cast<uint32_t>(groups.size());
        InitMeshObjField3ds(record, InitMatArray3ds);
        for (size_t g = 0; g < groups.size() && record->matGroups != nullptr; ++g) {
            const size_t c = groups[g];
            InitMatArrayIndex3ds(record, static_cast<uint32_t>(g), groupFaces[c]);
            matgroup3ds& group = record->matGroups[g];
            // When the index array could not be made the count is 0, so the group does not claim
            // faces it has no room for.
            group.faceCount = group.faceIndices != nullptr ? groupFaces[c] : 0;
            SetRecordName(group.name, groupNames[c], 15);
            uint32_t at = 0;
            for (size_t f = first; f < end && group.faceIndices != nullptr; ++f) {
                // The face number is relative to the part and fits 16 bits by the face limit. The
                // test against faceCount keeps the writes inside the array.
                if (faces[f].combination == c && at < group.faceCount)
                    group.faceIndices[at++] = static_cast<uint16_t>(f - first);
            }
        }
    }
    PutMesh3ds(mDatabase, record);
}

// Finds the material and textures behind a combination, settles the 3DS name and puts the record
// the first time that name comes up. The name is returned even when no record could be made, so
// the faces still refer to it.
std::string VQmtWriter3DS::ConvMaterialTBto3DS(VQmtNode* node, VQmtMesh* mesh, const Combination& combination)
{
    const int textureCount = mesh->GTC(0, TdsElement::eDiffuseTextures);
    // A number past the node's materials gives null. The faces then get a made material:
    // "Default", or one holding just the textures.
    VQmtSurfaceMaterial* material =
        combination.material < mesh->GMC(0, node) ? mesh->GM(combination.material, 0, node) : nullptr;
    VQmtTexture* texture1 = combination.first < textureCount
                                ? mesh->GT(combination.first, 0, TdsElement::eDiffuseTextures)
                                : nullptr;
    VQmtTexture* texture2 = combination.second < textureCount
                                ? mesh->GT(combination.second, 0, TdsElement::eDiffuseTextures)
                                : nullptr;
    int slot1 = combination.first;
    int slot2 = combination.second;
    if (!TdsUsable(texture2))
        texture2 = nullptr;
    if (texture1 != nullptr && !TdsUsable(texture1)) {
        texture1 = texture2;
        slot1 = slot2;
    }
    if (texture1 == nullptr)
        texture2 = nullptr;
    // A texture that names no file (the stand-in that readers give the
    // untextured faces of a textured mesh) is dropped: those faces show
    // their own material, under its own name, and no empty map is written.
    auto namesFile = [](const VQmtTexture* texture) {
        return texture != nullptr && texture->GetFileName() != nullptr && *texture->GetFileName() != '\0';
    };
    if (!namesFile(texture2))
        texture2 = nullptr;
    // A lone texture must be in the first place, since without a first texture no map is written.
    // The slot moves with its texture because the made name is built from the slots. When neither
    // names a file, both end up null.
    if (!namesFile(texture1)) {
        texture1 = texture2;
        slot1 = slot2;
        texture2 = nullptr;
    }

    std::string name;
    if (material != nullptr && texture1 == nullptr) {
        const auto found = mMaterialNames.find(material);
        // The name given by the renaming is preferred; the material's own name, cut to 15
        // characters, serves only when there is none.
        name = found != mMaterialNames.end() ? found->second : std::string(material->GetName());
        if (name.size() > 15)
            name.resize(15);
    } else {
        // A material the writer makes: its name is unique among all the
        // material names of the file, those of the scene included.
        std::string made = "Default";
        // In the second mesh, material 0 with texture slot 1 gives "2.Mat0Tex1", and with slots 1
        // and 3 "2.Mat0T1T3".
        if (texture1 != nullptr && texture2 != nullptr)
            made = std::to_string(mMeshCount) + ".Mat" + std::to_string(combination.material) + "T" +
                   std::to_string(slot1) + "T" + std::to_string(slot2);
        else if (texture1 != nullptr)
            made = std::to_string(mMeshCount) + ".Mat" + std::to_string(combination.material) + "Tex" +
                   std::to_string(slot1);
        // The made name is the key to the unique name it received. A second request for "Default"
        // thus gets the name of the first, instead of being renamed again as a clash with itself.
        auto found = mMadeMaterialNames.find(made);
        if (found == mMadeMaterialNames.end()) {
            std::string unique = made;
            mMaterialRenaming.Rename(unique, 15);
            found = mMadeMaterialNames.emplace(made, unique).first;
        }
        name = found->second;
    }
    // The set is filled before the record is made, so a name is tried once per write; later
    // combinations with this name just refer to it.
    if (!mPutMaterials.insert(name).second)
        return name;
    if (material != nullptr && texture1 != nullptr) {
        // The size is 1 right after a successful insert just for the first textured material, and
        // that is the one remembered as the example.
        if (mTexturedMaterials.insert(material).second && mTexturedMaterials.size() == 1) {
            mFirstTextured = material->GetName() != nullptr ? material->GetName() : "";
            mFirstTexturedAs = name;
        }
        ++mTexturedRecords;
    }

    TdsRecordOwner<material3ds, ReleaseMaterial3ds> made;
    InitMaterial3ds(made.Handle());
    material3ds* record = made.Get();
    if (record == nullptr)
        return name;
    SetRecordName(record->name, name, 15);
    if (material != nullptr) {
        double color[3];
        double factor = 1.0;
        if (TdsColorProperty(material, "AmbientColor", color)) {
            factor = 1.0;
            TdsDoubleProperty(material, "AmbientFactor", factor);
            record->ambient = TdsScaled(color, factor);
        }
        if (TdsColorProperty(material, "DiffuseColor", color)) {
            // Set back to 1 because the variable still holds the ambient factor, which would
            // otherwise apply to a material without a diffuse factor.
            factor = 1.0;
            TdsDoubleProperty(material, "DiffuseFactor", factor);
            record->diffuse = TdsScaled(color, factor);
        }
        // The specular colour is written unscaled, since its factor goes into the shine strength
        // below: a factor of 1 gives 0.75.
        if (TdsColorProperty(material, "SpecularColor", color))
            record->specular = TdsScaled(color, 1.0);
        if (TdsDoubleProperty(material, "SpecularFactor", factor))
            record->shinStrength = static_cast<float>(0.75 * factor);
        double exponent = 0.0;
        if (TdsDoubleProperty(material, "ShininessExponent", exponent)) {
            // A tenth of the base-2 logarithm: exponent 32 gives 0.5 and 1024 gives 1. Larger
            // exponents are held at 1 and those between 0 and 1 at 0, while zero and negative ones
            // skip the logarithm, which has no finite value there.
            double shininess = exponent > 0.0 ? std::log(exponent) / std::log(2.0) / 10.0 : 0.0;
            shininess = std::fmin(1.0, std::fmax(0.0, shininess));
            record->shininess = static_cast<float>(shininess);
        }
        TdsMeanTimesFactor(material, "TransparentColor", "TransparencyFactor", record->transparency);
        TdsMeanTimesFactor(material, "EmissiveColor", "EmissiveFactor", record->selfIllumPct);
        record->shading = 3;
        record->twoSided = true;
    } else {
        // Textured faces without a material: a neutral grey.
        record->ambient = fcolor3ds{0.588f, 0.588f, 0.588f};
        record->diffuse = fcolor3ds{0.588f, 0.588f, 0.588f};
    }
    if (texture1 != nullptr) {
        MapTexture(texture1, slot1, record, false);
        if (texture2 != nullptr)
            MapTexture(texture2, slot2, record, true);
    }
    PutMaterial3ds(mDatabase, record);
    return name;
}

// Fills the first or second map of a material record from a texture and has its file noted for
// copying. The record's name must already be set, as the warning quotes it.
void VQmtWriter3DS::MapTexture(VQmtTexture* texture, int slot, material3ds* record, bool second)
{
    bitmap3ds& map = second ? record->texture2Map : record->textureMap;
    const std::string fileName = texture->GetFileName() != nullptr ? texture->GetFileName() : "";
    if (!fileName.empty())
        CopyTextureFile(fileName);
    std::string mapName = fileName;
    // A short name is used as it is, a longer one is reduced to its file name, and a file name
    // over 12 characters is replaced. "/maps/wood.png" becomes "wood.png", while "longtexture.png"
    // in slot 0 becomes "Tex0" and the user is told to change it by hand.
    if (mapName.size() > 11) {
        mapName = static_cast<const char*>(ExtractFileName(fileName.c_str(), true));
        if (mapName.size() > 12) {
            const std::string warning = "Texture name file: \"" +
                                        std::string(static_cast<const char*>(ExtractFileName(fileName.c_str(), true))) +
                                        "\" is too long.\nChange manually texture name: \"Tex" + std::to_string(slot) +
                                        "\" in material \"" + record->name + "\" by \"" + fileName +
                                        "\" for proper work\n\n";
            mMessage += warning.c_str();
            mapName = "Tex" + std::to_string(slot);
        }
    }
    SetRecordName(map.name, mapName, 12);
    map.percent = 1.0f;
    // The first map covers fully; the second is mixed in by its alpha, halved for additive
    // blending, so an alpha of 0.8 gives 0.4.
    if (second) {
        double alpha = texture->GetDefaultAlpha();
        if (texture->GetBlendMode() == VQmtTexture::eBlendAdditive)
            alpha *= 0.5;
        map.percent = static_cast<float>(alpha);
    }
    const double tu = texture->GetTranslationU();
    const double tv = texture->GetTranslationV();
    double su = texture->GetScaleU();
    double sv = texture->GetScaleV();
    // A zero scale would divide by zero: it counts as 1.
    if (su == 0.0 || !std::isfinite(su))
        su = 1.0;
    if (sv == 0.0 || !std::isfinite(sv))
        sv = 1.0;
    const double w = texture->GetRotationW();
    if (w != 0.0) {
        // The texture's centre (0.5, 0.5) is taken back through translation and scale and then
        // turned; the offset is its distance from 0.5, with V and the angle changing sign. With no
        // shift, scale 1 and 90 degrees, the centre goes to (0.5, -0.5), giving offsets 0 and 1.
        const double x0 = (0.5 - tu) / su;
        const double y0 = (0.5 - tv) / sv;
        const double radians = w * kRadiansPerDegree;
        const double x1 = x0 * std::cos(radians) + y0 * std::sin(radians);
        const double y1 = -x0 * std::sin(radians) + y0 * std::cos(radians);
        map.uOffset = static_cast<float>(x1 - 0.5);
        map.vOffset = static_cast<float>(-(y1 - 0.5));
        map.rotation = static_cast<float>(-w);
    } else {
        // The same formula with the rotation left out, so both branches agree as the angle nears
        // 0. A U scale of 2 without translation gives -0.25, and a V scale of 2 gives +0.25.
        map.uOffset = static_cast<float>(-tu / su - 0.5 * (1.0 - 1.0 / su));
        map.vOffset = static_cast<float>(tv / sv + 0.5 * (1.0 - 1.0 / sv));
    }
    map.uScale = static_cast<float>(su);
    map.vScale = static_cast<float>(sv);
    map.tiling = texture->GetWrapModeU() == VQmtTexture::eWrapRepeat ? 1 : 2;
}

// Nothing is copied here: a wanted copy joins mPendingTextures, which CopyPendingTextures works
// through later. True also covers a texture whose file is already in place.
bool VQmtWriter3DS::CopyTextureFile(const std::string& source)
{
    // A device or FIFO is written into: no copies go beside it.
    if (mFile != nullptr && mFile->replacement != nullptr && mFile->replacement->IsStream()) {
        AddWarning(("\"" + mFileName + "\" is written into, not replaced: texture copies are left out").c_str());
        return false;
    }
    const std::string folder = static_cast<const char*>(ExtractDirectoryFromFilePath(mFileName.c_str()));
    const std::string name = static_cast<const char*>(ExtractFileName(source.c_str(), true));
    // These names stand for no file: joined to the folder they would give the folder itself or its
    // parent.
    if (name.empty() || name == "." || name == "..") {
        mMessage += ("Texture file \"" + source + "\" has no file name; it is not copied.\n").c_str();
        return false;
    }
    const std::string destination = static_cast<const char*>(MakeFullPath(folder.c_str(), name.c_str()));
    // Textures from different folders can share a file name and so a destination: "/a/wood.png"
    // and "/b/wood.png" both become "wood.png" beside the 3DS file. The second is accepted only
    // when it is the same source or has the same content. A test on disk would miss this, because
    // the first copy is still pending.
    const auto copied = mCopiedTextures.find(destination);
    if (copied != mCopiedTextures.end())
        return copied->second == source || VMediaFile::SameContent(copied->second.c_str(), source.c_str());
    if (!FileExist(source.c_str())) {
        mMessage += ("Unable to locate texture file \"" + source + "\".\n").c_str();
        return false;
    }
    // Only an image or a movie is copied; any other file stays the name
    // the material gives it.
    std::string refusal;
    if (!VMediaFile::IsMedium(source.c_str(), &refusal)) {
        AddWarning(VMediaFile::KeptAsName(source.c_str(), "copied", refusal).c_str());
        return false;
    }
    // The source itself, or a copy of it already there, is left alone; a
    // different file of the same name is never replaced.
    if (FileExist(destination.c_str())) {
        if (TdsSameFile(source, destination) || VMediaFile::SameContent(source.c_str(), destination.c_str())) {
            // Recorded although nothing needs copying, so that a later texture with the same
            // destination is compared with this source.
            mCopiedTextures[destination] = source;
            return true;
        }
        mMessage += ("Texture file \"" + destination + "\" already exists and is another file; the texture \"" +
                     source + "\" is not copied over it.\n")
                        .c_str();
        return false;
    }
    // Copied when the file itself is written.
    mPendingTextures.emplace_back(source, destination);
    mCopiedTextures[destination] = source;
    return true;
}

bool VQmtWriter3DS::CopyPendingTextures()
{
    // Stops at the first copy that fails and sets the error that explains the failed write. Copies
    // finished before it stay listed in mMadeTextures.
    for (const auto& pending : mPendingTextures) {
        std::string reason;
        if (!VMediaFile::CopyMedium(pending.first.c_str(), pending.second.c_str(), &reason)) {
            const std::string text =
                "The 3DS file could not be written: the texture file \"" + pending.second + "\" could not be written: " + reason;
            mError.SetLastError(eUnidentifiedError, text.c_str());
            return false;
        }
        // Noted after the copy succeeded, so the list holds only files this write made and a
        // removal after a failure does not touch others.
        mMadeTextures.push_back(pending.second);
    }
    return true;
}
