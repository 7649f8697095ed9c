/*
 * Turns layers, shapes, clusters and weighted maps held in memory into the names, words, indices
 * and numbers that their file records carry. Two constant channel tables drive the walk over a
 * layer, which hands each element it finds to a callback with its record name. Shape differences
 * are built in stages: the moved control points are found first, then their position differences,
 * and for a mesh the normal differences, looked up through a point-to-normal mapping. Most
 * functions only compute and return; those that take a VQmt write fields straight to it, in call
 * order, and one of them leaves its record open for the caller. No mutable state is shared between
 * calls.
 */
#include "vqmtio/qmt6/Qmt6GeometryRecords.h"

#include "base/math/VQmtVector4.h"
#include "base/math/VQmtXMatrix.h"
#include "base/math/VmKernels.h"
#include "base/surface/VQmtWeightedMapping.h"
#include "scene/geometry/VQmtCluster.h"
#include "scene/geometry/VQmtGeometryWeightedMap.h"
#include "scene/geometry/VQmtLayer.h"
#include "scene/geometry/VQmtLayerElementNormal.h"
#include "scene/geometry/VQmtLayerElementTexture.h"
#include "scene/geometry/VQmtLayerElementUserData.h"
#include "scene/geometry/VQmtMesh.h"
#include "scene/geometry/VQmtNurbsCurve.h"
#include "scene/geometry/VQmtShape.h"
#include "scene/graph/VQmtNode.h"
#include "scene/shading/VQmtTexture.h"
#include "vqmtio/fieldstream/VQmt.h"
#include "vqmtio/qmt6/Qmt6WriterObjects.h"

#include <cstring>

namespace qmt6 {
namespace {
typedef VQmtLayerElement GrE;
}

// Treats the point as a row vector: column j of the upper three rows gives the factors for result
// j, and elements 12 to 14 are the translation. With an identity upper part and a translation of
// (5, 0, 0), the point (1, 2, 3) becomes (6, 2, 3). The point's own weight is never read.
VQmtVector4 PivotPoint(const VQmtXMatrix& pivot, const VQmtVector4& point)
{
    const double* m = pivot.Raw();
    double moved[3];
    for (int j = 0; j < 3; ++j) {
        // The order of the sums of the matrix product, for the same bits.
        double term[3];
        // The test is on the matrix coefficient, not on the coordinate: infinity times 0 would
        // give a NaN, and that would spoil the whole sum.
        for (int i = 0; i < 3; ++i)
            term[i] = m[4 * i + j] != 0.0 ? point[i] * m[4 * i + j] : 0.0;
        moved[j] = term[0] + term[1] + term[2] + m[12 + j];
    }
    return VQmtVector4(moved[0], moved[1], moved[2], 0.0);
}

// Row order matters twice: ForEachLayerEntry emits the texture records in this order, and row 0 is
// what ChannelRecordsOf falls back to. The array size is fixed at 15, so a new channel also needs
// the declared sizes, the count constant and kLayerUVOrder changed.
const ChannelRecords kChannelRecords[15] = {
    {GrE::eDiffuseTextures, "LayerElementTexture", "LayerElementUV"},
    {GrE::eEmissiveTextures, "LayerElementEmissive_Textures", "LayerElementEmissiveUV"},
    {GrE::eEmissiveFactorTextures, "LayerElementEmissiveFactorTextures", "LayerElementEmissiveFactorUV"},
    {GrE::eAmbientTextures, "LayerElementAmbientTextures", "LayerElementAmbientUV"},
    {GrE::eAmbientFactorTextures, "LayerElementAmbientFactorTextures", "LayerElementAmbientFactorUV"},
    {GrE::eDiffuseFactorTextures, "LayerElementDiffuseFactorTextures", "LayerElementDiffuseFactorUV"},
    {GrE::eSpecularTextures, "LayerElementSpecularTextures", "LayerElementSpecularUV"},
    {GrE::eSpecularFactorTextures, "LayerElementSpecularFactorTextures", "LayerElementSpecularFactorUV"},
    {GrE::eShininessTextures, "LayerElementShininessTextures", "LayerElementShininessUV"},
    {GrE::eBumpTextures, "LayerElementBumpTextures", "LayerElementBumpUV"},
    {GrE::eNormalMapTextures, "LayerElementNormalMapTextures", "LayerElementNormalMapUV"},
    {GrE::eTransparentTextures, "LayerElementTransparentTextures", "LayerElementTransparentUV"},
    {GrE::eTransparencyFactorTextures, "LayerElementTransparencyFactorTextures", "LayerElementTransparencyFactorUV"},
    {GrE::eReflectionTextures, "LayerElementReflectionTextures", "LayerElementReflectionUV"},
    {GrE::eReflectionFactorTextures, "LayerElementReflectionFactorTextures", "LayerElementReflectionFactorUV"},
};

// Not the order of kChannelRecords: the normal map comes right after specular here (position 7),
// while in the other table it follows bump (position 10). The two therefore can't be merged
// without changing the order of the UV entries.
const VQmtLayerElement::ELayerElementType kLayerUVOrder[15] = {
    GrE::eDiffuseTextures,     GrE::eEmissiveTextures,           GrE::eEmissiveFactorTextures,
    GrE::eAmbientTextures,     GrE::eAmbientFactorTextures,      GrE::eDiffuseFactorTextures,
    GrE::eSpecularTextures,    GrE::eNormalMapTextures,          GrE::eSpecularFactorTextures,
    GrE::eShininessTextures,   GrE::eBumpTextures,               GrE::eTransparentTextures,
    GrE::eTransparencyFactorTextures, GrE::eReflectionTextures, GrE::eReflectionFactorTextures,
};

// Searches by channel value, so it relies neither on the numeric values of the enum nor on the
// table's order. The reference points into the constant table and stays valid after the call.
const ChannelRecords& ChannelRecordsOf(VQmtLayerElement::ELayerElementType channel)
{
    for (const ChannelRecords& records : kChannelRecords) {
        if (records.mChannel == channel)
            return records;
    }
    return kChannelRecords[0];
}

// ---- Token tables ------------------------------------------------------------------------

const char* MappingToken(VQmtLayerElement::EMappingMode mode)
{
    switch (mode) {
    case GrE::eByVertice:
        return "ByVertice";
    case GrE::eByPolygonVertex:
        return "ByPolygonVertex";
    case GrE::eByPolygon:
        return "ByPolygon";
    case GrE::eByEdge:
        return "ByEdge";
    case GrE::eAllSame:
        return "AllSame";
    default:
        return "NoMappingInformation";
    }
}

const char* ReferenceToken(VQmtLayerElement::EReferenceMode mode)
{
    switch (mode) {
    case GrE::eIndex:
        return "Index";
    case GrE::eIndexToDirect:
        return "IndexToDirect";
    // Direct elements have no case of their own and get their word here, together with any mode
    // not listed above.
    default:
        return "Direct";
    }
}

const char* BlendToken(int blendMode)
{
    switch (blendMode) {
    case VQmtLayerElementTexture::eAdd:
        return "Add";
    case VQmtLayerElementTexture::eModulate:
        return "Modulate";
    case VQmtLayerElementTexture::eModulate2:
        return "Modulate2";
    case VQmtLayerElementTexture::eMaxBlend:
        return "MaxBlend";
    // Takes in every blend mode without a case, so distinct modes can end up as the same word and
    // can't be told apart from it afterwards.
    default:
        return "Translucent";
    }
}

// Works on plain numbers, whereas CurveFormToken compares with the curve's own enum; a form value
// of one kind should not be passed to the other.
const char* SurfaceFormToken(int form)
{
    switch (form) {
    case 0:
        return "Periodic";
    case 1:
        return "Closed";
    default:
        return "Open";
    }
}

const char* CurveFormToken(int form)
{
    switch (form) {
    case VQmtNurbsCurve::ePERIODIC:
        return "Periodic";
    case VQmtNurbsCurve::eCLOSED:
        return "Closed";
    default:
        return "Open";
    }
}

const char* PatchTypeToken(int type)
{
    static const char* const kWords[] = {"Bezier", "BezierQuadric", "Cardinal", "BSpline", "Linear"};
    // The range test comes before the table access, so 3 gives "BSpline" while -1 and 5 give null.
    // Unlike the other token functions there is no default word, so callers have to handle the
    // null.
    return type >= 0 && type < 5 ? kWords[type] : nullptr;
}

// ---- Layers ------------------------------------------------------------------------------

void ForEachLayerEntry(const VQmtLayer& layer,
                       const std::function<void(const char* record, const VQmtLayerElement& element)>& visit)
{
    // Elements the layer lacks are dropped here, which is why visit can take a reference instead
    // of a pointer.
    const auto entry = [&](const char* record, const VQmtLayerElement* element) {
        if (element != nullptr)
            visit(record, *element);
    };
    entry("LayerElementNormal", layer.GetNormals());
    entry("LayerElementMaterial", layer.GetMaterials());
    for (const ChannelRecords& records : kChannelRecords)
        entry(records.mTexture, layer.GetTextures(records.mChannel));
    entry("LayerElementPolygonGroup", layer.GetPolygonGroups());
    // A channel can be visited twice in one walk, once above for its textures and once here for
    // its UVs, under different record names.
    for (VQmtLayerElement::ELayerElementType channel : kLayerUVOrder)
        entry(ChannelRecordsOf(channel).mUV, layer.GetUVs(channel));
    entry("LayerElementColor", layer.GetVertexColors());
    entry("LayerElementSmoothing", layer.GetSmoothing());
    entry("LayerElementUserData", layer.GetUserData());
    entry("LayerElementVisibility", layer.GetVisibility());
}

// Asks through the same walk that lists the entries, so the answer can't disagree with it: true
// means that ForEachLayerEntry calls its visitor at least once for this layer.
bool HoldsAnyElement(const VQmtLayer& layer)
{
    bool any = false;
    ForEachLayerEntry(layer, [&any](const char*, const VQmtLayerElement&) { any = true; });
    return any;
}

// Goes from index entry to texture to connection position. With an index array {1, 0}, a direct
// array {A, B} and the node's textures connected as {B, A}, i = 0 leads to entry 1, texture B and
// the result 0. The direct array's own position is not the answer, since the two orders may
// differ.
int TextureConnectionIndex(VQmtNode* node, VQmtLayerElementTexture* element, int i)
{
    if (node == nullptr || element == nullptr)
        return -1;
    const VQmtLayerElementArrayTemplate<int>& indices = element->GetIndexArray();
    if (i < 0 || i >= indices.GetCount())
        return -1;
    const int entry = indices.GetAt(i);
    const VQmtLayerElementArrayTemplate<VQmtTexture*>& direct = element->GetDirectArray();
    // The index array's content is data and may point outside the direct array, so it is checked
    // separately from i.
    if (entry < 0 || entry >= direct.GetCount())
        return -1;
    VQmtTexture* texture = direct.GetAt(entry);
    if (texture == nullptr)
        return -1;
    const std::vector<VQmtObject*> textures = SourceObjects(*node, VQmtTexture::ClassId);
    for (size_t position = 0; position < textures.size(); ++position) {
        // Compares by identity, not by name or content; for a texture connected more than once the
        // first position wins.
        if (textures[position] == texture)
            return static_cast<int>(position);
    }
    return -1;
}

// ---- Shapes ------------------------------------------------------------------------------

void FindShapeValidIndices(const VQmtVector4* geometryPoints, const VQmtVector4* shapePoints, int count,
                           std::vector<int>& indexes)
{
    // Both lists must hold at least count points. Results are appended, so the caller passes an
    // empty list if it wants only this comparison; a null list on either side adds nothing.
    for (int i = 0; geometryPoints != nullptr && shapePoints != nullptr && i < count; ++i) {
        // Written as "not equal" so that a NaN counts as a difference.
        for (int c = 0; c < 3; ++c) {
            if (!(geometryPoints[i][c] == shapePoints[i][c])) {
                indexes.push_back(i);
                // One differing coordinate is enough; leaving the loop here keeps a point from
                // being listed up to three times.
                break;
            }
        }
    }
}

NormalItemOfPoint::NormalItemOfPoint(const VQmtGeometry& geometry, const VQmtLayerElementNormal& element)
    : mElement(element), mIndexed(element.GetReferenceMode() != GrE::eDirect),
      mByCorner(element.GetMappingMode() == GrE::eByPolygonVertex)
{
    // The corner map is needed only for an indexed, by-polygon-vertex element on a mesh. For the
    // same kind of element on another geometry it stays empty, and every lookup then gives -1.
    if (!mIndexed || !mByCorner || geometry.GetAttributeType() != VQmtNodeAttribute::eMesh)
        return;
    const VQmtMesh& mesh = static_cast<const VQmtMesh&>(geometry);
    mFirstCorner.assign(static_cast<size_t>(mesh.GetControlPointsCount()), -1);
    const int* corners = mesh.GetPolygonVertices();
    // Walks backwards so that the lowest corner is written last and stays. For corners {0, 1, 2,
    // 0, 2, 3}, point 0 first gets 3 and then 0, and point 2 first gets 4 and then 2. A point on
    // no corner keeps -1.
    for (int v = mesh.GetPolygonVertexCount() - 1; corners != nullptr && v >= 0; --v) {
        if (corners[v] >= 0 && static_cast<size_t>(corners[v]) < mFirstCorner.size())
            mFirstCorner[static_cast<size_t>(corners[v])] = v;
    }
}

// Reads the index array of the element given at construction, which is held by reference and must
// outlive this object.
int NormalItemOfPoint::operator()(int i) const
{
    if (!mIndexed)
        return i;
    int position = i;
    if (mByCorner)
        position = i >= 0 && static_cast<size_t>(i) < mFirstCorner.size() ? mFirstCorner[static_cast<size_t>(i)] : -1;
    const VQmtLayerElementArrayTemplate<int>& indices = mElement.GetIndexArray();
    // Only the position is checked against the index array. The item read from it may still lie
    // outside the normals, so the caller has to check it before use.
    return position >= 0 && position < indices.GetCount() ? indices.GetAt(position) : -1;
}

namespace {
// The normal differences of a mesh's shape by the item of the mesh's normal
// element, or an empty list when the two elements do not match. Computed
// aside: the shape's own normals stay as they are.
std::vector<VQmtVector4> GrShapeNormalDifferences(const VQmtGeometry& geometry, const VQmtShape& shape,
                                                  const VQmtXMatrix& pivot)
{
    std::vector<VQmtVector4> differences;
    const VQmtLayer* geometryLayer = geometry.GetLayer(0, VQmtLayerElement::eNormal);
    const VQmtLayer* shapeLayer = shape.GetLayer(0, VQmtLayerElement::eNormal);
    const VQmtLayerElementNormal* mine = geometryLayer != nullptr ? geometryLayer->GetNormals() : nullptr;
    const VQmtLayerElementNormal* theirs = shapeLayer != nullptr ? shapeLayer->GetNormals() : nullptr;
    // Items are paired by number below, which has a meaning only if both elements are laid out in
    // the same way.
    if (mine == nullptr || theirs == nullptr || mine->GetMappingMode() != theirs->GetMappingMode() ||
        mine->GetReferenceMode() != theirs->GetReferenceMode())
        return differences;
    if (mine->GetMappingMode() != GrE::eByVertice && mine->GetMappingMode() != GrE::eByPolygonVertex)
        return differences;
    const VQmtLayerElementArrayTemplate<VQmtVector4>& base = mine->GetDirectArray();
    const VQmtLayerElementArrayTemplate<VQmtVector4>& moved = theirs->GetDirectArray();
    // A shape with fewer normals than its geometry has no usable differences.
    if (moved.GetCount() < base.GetCount())
        return differences;
    // One difference per item of the geometry's direct array, not per control point; surplus
    // normals of the shape are ignored. NormalItemOfPoint makes the step from point to item.
    differences.resize(static_cast<size_t>(base.GetCount()));
    for (int e = 0; e < base.GetCount(); ++e) {
        const VQmtVector4 a = pivot.MultT(moved.GetAt(e));
        const VQmtVector4 b = pivot.MultT(base.GetAt(e));
        differences[static_cast<size_t>(e)] = VQmtVector4(a[0] - b[0], a[1] - b[1], a[2] - b[2], 0.0);
    }
    return differences;
}
} // namespace

// Also accepts a null shape: the result is then the single index 0 with zero differences, the same
// as for a shape that moves nothing.
ShapeDifferences ComputeShapeDifferences(VQmtGeometry& geometry, const VQmtShape* shape)
{
    ShapeDifferences result;
    VQmtXMatrix pivot;
    geometry.GetPivot(pivot);
    const int count = geometry.GetControlPointsCount();
    if (shape != nullptr && shape->GetControlPointsCount() == count)
        FindShapeValidIndices(geometry.GetControlPoints(), shape->GetControlPoints(), count, result.mIndexes);
    const bool withDifferences = !result.mIndexes.empty();
    // The placeholder keeps the lists from being empty. The flag above was taken before this line
    // because the list's size no longer tells whether a difference was found.
    if (!withDifferences)
        result.mIndexes.assign(1, 0);
    // Flat list with three numbers per listed index, addressed by the place k in the list and not
    // by the point number: for indexes {2, 5}, point 5 fills elements 3 to 5.
    result.mVertices.assign(result.mIndexes.size() * 3, 0.0);
    // This condition also guards the shape pointer, since indices can only have been found with a
    // shape present and equal point counts.
    if (withDifferences) {
        for (size_t k = 0; k < result.mIndexes.size(); ++k) {
            const int i = result.mIndexes[k];
            const VQmtVector4 a = pivot.MultT(shape->GetControlPoints()[i]);
            const VQmtVector4 b = pivot.MultT(geometry.GetControlPoints()[i]);
            for (int c = 0; c < 3; ++c)
                result.mVertices[3 * k + static_cast<size_t>(c)] = a[c] - b[c];
        }
    }
    if (geometry.GetAttributeType() != VQmtNodeAttribute::eMesh)
        return result;
    // Set for every mesh, even when no usable normal differences follow; the list then holds zeros
    // in full length.
    result.mWithNormals = true;
    result.mNormals.assign(result.mIndexes.size() * 3, 0.0);
    const std::vector<VQmtVector4> normals =
        shape != nullptr ? GrShapeNormalDifferences(geometry, *shape, pivot) : std::vector<VQmtVector4>();
    if (normals.empty())
        return result;
    // Neither pointer can be null here: a non-empty list is returned only after this same layer
    // and its normals were found.
    const VQmtLayerElementNormal& element = *geometry.GetLayer(0, VQmtLayerElement::eNormal)->GetNormals();
    const NormalItemOfPoint itemOf(geometry, element);
    for (size_t k = 0; k < result.mIndexes.size(); ++k) {
        // A point that no corner uses, or an item outside the normals, has
        // no normal to move.
        const int item = itemOf(result.mIndexes[k]);
        if (item < 0 || static_cast<size_t>(item) >= normals.size())
            continue;
        for (int c = 0; c < 3; ++c)
            result.mNormals[3 * k + static_cast<size_t>(c)] = normals[static_cast<size_t>(item)][c];
    }
    return result;
}

// ---- Clusters ----------------------------------------------------------------------------

VQmtXMatrix RelativeToLink(const VQmtXMatrix& matrix, const VQmtXMatrix& link)
{
    VQmtXMatrix result;
    // The link goes in before the matrix, the reverse of this function's own parameters, and the
    // two are not interchangeable. For pure translations, a matrix at x = 12 and a link at x = 10
    // give x = 2.
    VmAiA(static_cast<double*>(result), static_cast<const double*>(link), static_cast<const double*>(matrix));
    return result;
}
// Any other link mode leaves the "Mode" record out, while "UserData" is written in every case, as
// one record with the ID first and the data second.
void WriteClusterModeAndUserData(VQmt* file, const VQmtCluster& cluster)
{
    if (cluster.GetLinkMode() == VQmtCluster::eADDITIVE)
        file->FieldWriteC("Mode", "Additive");
    else if (cluster.GetLinkMode() == VQmtCluster::eTOTAL1)
        file->FieldWriteC("Mode", "Total1");
    file->FieldWriteBegin("UserData");
    file->FieldWriteC(cluster.GetUserDataID());
    file->FieldWriteC(cluster.GetUserData());
    file->FieldWriteEnd();
}

ClusterRecordMatrices GetClusterRecordMatrices(VQmtCluster& cluster)
{
    ClusterRecordMatrices result;
    const auto copy = [](double* target, const VQmtXMatrix& matrix) {
        std::memcpy(target, static_cast<const double*>(matrix), 16 * sizeof(double));
    };
    VQmtXMatrix link;
    VQmtXMatrix matrix;
    // The link has to be fetched first, because both relative matrices below are computed from it.
    // The local matrix is reused for each of the other getters, so every result is copied out
    // before the next call.
    cluster.GetTransformLinkMatrix(link);
    copy(result.mTransform, RelativeToLink(cluster.GetTransformMatrix(matrix), link));
    copy(result.mLink, link);
    const VQmtProperty model = cluster.FindProperty("SrcModelReference");
    // The associate model counts as present only if the property exists and a node is connected to
    // it; the validity test has to come first.
    result.mWithAssociate = model.IsValid() && model.GetSrcObject(VQmtNode::ClassId, 0) != nullptr;
    // Filled whether or not the flag above is set, as is the parent matrix below, so users must go
    // by the flags and not by the numbers.
    copy(result.mAssociate, RelativeToLink(cluster.GetTransformAssociateModelMatrix(matrix), link));
    result.mWithParent = cluster.IsTransformParentSet();
    // Unlike the transform and the associate matrix, the parent is stored as it is, not relative
    // to the link.
    copy(result.mParent, cluster.GetTransformParentMatrix(matrix));
    return result;
}

void BeginUserDataColumn(VQmt* file, const VQmtLayerElementUserData& element, int column)
{
    const VQmtDataType type = element.GetDataType(column);
    const char* typeName = type.GetName();
    const char* name = element.GetDataName(column);
    file->FieldWriteBegin("UserDataArray");
    file->FieldWriteBlockBegin();
    // A missing type or column name is written as an empty string, so both records are present for
    // every column.
    file->FieldWriteC("UserDataType", typeName != nullptr ? typeName : "");
    file->FieldWriteC("UserDataName", name != nullptr ? name : "");
}

void WriteWeightedMapRecords(VQmt* file, const VQmtGeometryWeightedMap& map)
{
    const VQmtWeightedMapping* mapping = map.GetValues();
    // Without a mapping both counts are 0 and the three header records are still written; the loop
    // then never runs, so the null pointer is not used.
    const int sources = mapping != nullptr ? mapping->GetElementCount(VQmtWeightedMapping::eSOURCE) : 0;
    const int destinations = mapping != nullptr ? mapping->GetElementCount(VQmtWeightedMapping::eDESTINATION) : 0;
    file->FieldWriteI("Version", 100);
    file->FieldWriteI("SourceCount", sources);
    file->FieldWriteI("DestinationCount", destinations);
    for (int i = 0; i < sources; ++i) {
        const int relations = mapping->GetRelationCount(VQmtWeightedMapping::eSOURCE, i);
        // Sources without relations get no record but are included in "SourceCount", so that count
        // can exceed the number of "IndexMapping" records. Each record therefore carries its own
        // source index.
        if (relations < 1)
            continue;
        file->FieldWriteBegin("IndexMapping");
        file->FieldWriteI(i);
        file->FieldWriteI(relations);
        // Index and weight alternate after the count. Source 2 with relations to 5 (weight 0.25)
        // and 7 (weight 0.75) gives 2, 2, 5, 0.25, 7, 0.75.
        for (int j = 0; j < relations; ++j) {
            const VQmtWeightedMapping::Relation& relation = mapping->GetRelation(VQmtWeightedMapping::eSOURCE, i, j);
            file->FieldWriteI(relation.mIndex);
            file->FieldWriteD(relation.mWeight);
        }
        file->FieldWriteEnd();
    }
}
} // namespace qmt6
