#pragma once

#include "scene/geometry/VQmtLayerElement.h"
#include "scene/geometry/VQmtMesh.h"

#include <functional>
#include <vector>

class VQmt;
class VQmtCluster;
class VQmtGeometry;
class VQmtGeometryWeightedMap;
class VQmtLayer;
class VQmtLayerElementNormal;
class VQmtLayerElementTexture;
class VQmtLayerElementUserData;
class VQmtNode;
class VQmtShape;
class VQmtVector4;
class VQmtXMatrix;

// What the geometry records of scene files of versions 6 and 7 share
// between writing and reading.
namespace qmt6 {
// One texture channel with the names of its texture and UV element records.
struct ChannelRecords
{
    VQmtLayerElement::ELayerElementType mChannel;
    const char* mTexture;
    const char* mUV;
};

// The texture channels in the order the element records are written and read.
extern const ChannelRecords kChannelRecords[15];
const int kChannelRecordCount = 15;
// The UV channels in the order a "Layer" record lists them.
extern const VQmtLayerElement::ELayerElementType kLayerUVOrder[15];
// The records of a channel (those of the first channel for a type that is
// no channel).
const ChannelRecords& ChannelRecordsOf(VQmtLayerElement::ELayerElementType channel);

// The words of the token tables; a value outside a table gives the word of
// its default row.
const char* MappingToken(VQmtLayerElement::EMappingMode mode);
const char* ReferenceToken(VQmtLayerElement::EReferenceMode mode);
const char* BlendToken(int blendMode);
// Surface forms of NURBS: 0 periodic, 1 closed, anything else open.
const char* SurfaceFormToken(int form);
// Forms of NURBS curves (VQmtNurbsCurve::EType).
const char* CurveFormToken(int form);
// Patch types 0 to 4; null for any other value.
const char* PatchTypeToken(int type);

// Every element the layer holds with the name of its record, in the order
// of the entries of a "Layer" record.
void ForEachLayerEntry(const VQmtLayer& layer,
                       const std::function<void(const char* record, const VQmtLayerElement& element)>& visit);
bool HoldsAnyElement(const VQmtLayer& layer);

// The position, among the textures connected to the node, of the texture
// that entry i of the element's index array designates; -1 when there is
// none.
int TextureConnectionIndex(VQmtNode* node, VQmtLayerElementTexture* element, int i);

// The polygon-vertex array of the mesh as its record holds it: the last
// corner of every polygon as -(corner + 1). Hands every value to visit, in
// order.
template <class Visit>
void VisitPolygonVertexValues(const VQmtMesh& mesh, Visit visit)
{
    const int polygons = mesh.GetPolygonCount();
    const int* vertices = mesh.GetPolygonVertices();
    const int count = mesh.GetPolygonVertexCount();
    if (polygons == 0 || vertices == nullptr)
        return;
    // The first corner of the next polygon tells where a polygon ends; it
    // is looked up once per polygon.
    int next = 1;
    int nextStart = next < polygons ? mesh.GetPolygonVertexIndex(next) : 0;
    for (int j = 0; j < count; ++j) {
        const int point = vertices[j];
        bool last = false;
        if (next < polygons) {
            if (nextStart == j + 1) {
                last = true;
                ++next;
                if (next < polygons)
                    nextStart = mesh.GetPolygonVertexIndex(next);
            }
        } else {
            last = j == count - 1;
        }
        visit(last ? -point - 1 : point);
    }
}

// x, y and z of a control point moved by the geometry's pivot, the weight
// 0. A coefficient of 0 adds nothing, so that an infinite coordinate stays
// infinite under the identity instead of turning into "not a number".
VQmtVector4 PivotPoint(const VQmtXMatrix& pivot, const VQmtVector4& point);

// The indices (ascending) at which x, y or z of the two point lists differ
// (a NaN counts as a difference).
void FindShapeValidIndices(const VQmtVector4* geometryPoints, const VQmtVector4* shapePoints, int count,
                           std::vector<int>& indexes);

// What a "Shape" record holds for a shape of a geometry: the indices of
// the control points that differ (the single index 0 when none does or
// the counts differ) and, three values per index, the differences of the
// points and, for a mesh, of the normals, the pivot applied to both sides
// (zeros where there is no difference to give).
struct ShapeDifferences
{
    std::vector<int> mIndexes;
    std::vector<double> mVertices;
    bool mWithNormals = false;
    std::vector<double> mNormals;
};
ShapeDifferences ComputeShapeDifferences(VQmtGeometry& geometry, const VQmtShape* shape);

// The normal item that a shape's difference for control point i belongs
// to: i itself for a direct element, else the index array's entry i (by
// control point) or its entry at the first corner on i (by polygon
// vertex). -1 when there is none.
class NormalItemOfPoint
{
public:
    NormalItemOfPoint(const VQmtGeometry& geometry, const VQmtLayerElementNormal& element);
    int operator()(int i) const;

private:
    const VQmtLayerElementNormal& mElement;
    bool mIndexed;
    bool mByCorner;
    std::vector<int> mFirstCorner;
};

// Writes the surface's records with records, from a flipped copy (made by
// flip, destroyed after) when the surface asks for its UVs or links to be
// flipped; nothing without control points.
template <class Surface, class Flip, class Records>
void WriteFlippedIfAsked(Surface* surface, Flip flip, Records records)
{
    Surface* flipped = surface->GetApplyFlipUV() || surface->GetApplyFlipLinks() ? flip(surface) : nullptr;
    Surface* written = flipped != nullptr ? flipped : surface;
    if (written->GetControlPointsCount() > 0)
        records(written);
    if (flipped != nullptr)
        flipped->Destroy();
}

// The matrix followed by the inverse of link: a cluster's matrix in the
// space of its link.
VQmtXMatrix RelativeToLink(const VQmtXMatrix& matrix, const VQmtXMatrix& link);

// The "Mode" record (modes additive and total one only) and the
// "UserData" record of a cluster.
void WriteClusterModeAndUserData(VQmt* file, const VQmtCluster& cluster);
// The 16 numbers of each matrix record of a cluster: its transform and
// associate-model transform in the space of its link, its link, and its
// parent; a matrix that the cluster does not carry is null.
struct ClusterRecordMatrices
{
    double mTransform[16];
    double mLink[16];
    double mAssociate[16];
    double mParent[16];
    bool mWithAssociate = false;
    bool mWithParent = false;
};
ClusterRecordMatrices GetClusterRecordMatrices(VQmtCluster& cluster);

// Opens the "UserDataArray" record of a column of a user-data element and
// writes its type and name; the caller writes the values and closes the
// block and the record.
void BeginUserDataColumn(VQmt* file, const VQmtLayerElementUserData& element, int column);

// The records of a weighted map: version, counts and one "IndexMapping"
// per source element with relations.
void WriteWeightedMapRecords(VQmt* file, const VQmtGeometryWeightedMap& map);
} // namespace qmt6
