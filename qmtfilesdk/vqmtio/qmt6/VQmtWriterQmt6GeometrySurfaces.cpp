// Records of the parametric geometry kinds (NURBS surfaces, patches, NURBS
// curves, trimmed surfaces, boundaries), of shapes and of weighted maps.
#include "vqmtio/qmt6/VQmtWriterQmt6.h"

#include "base/math/VQmtXMatrix.h"
#include "scene/geometry/VQmtBoundary.h"
#include "scene/geometry/VQmtGeometryConverter.h"
#include "scene/geometry/VQmtGeometryWeightedMap.h"
#include "scene/geometry/VQmtLayer.h"
#include "scene/geometry/VQmtLayerElementNormal.h"
#include "scene/geometry/VQmtMesh.h"
#include "scene/geometry/VQmtNurb.h"
#include "scene/geometry/VQmtNurbsCurve.h"
#include "scene/geometry/VQmtNurbsSurface.h"
#include "scene/geometry/VQmtPatch.h"
#include "scene/geometry/VQmtShape.h"
#include "scene/geometry/VQmtTrimNurbsSurface.h"
#include "base/surface/VQmtWeightedMapping.h"
#include "scene/graph/VQmtScene.h"
#include "vqmtio/fieldstream/VQmt.h"
#include "vqmtio/qmt6/Qmt6GeometryRecords.h"
#include "vqmtio/qmt6/Qmt6WriterObjects.h"

#include <algorithm>

namespace {
const char* SurfaceFormWord(int type)
{
    switch (type) {
    case 0:
        return "Periodic";
    case 1:
        return "Closed";
    default:
        return "Open";
    }
}

const char* CurveFormWord(VQmtNurbsCurve::EType type)
{
    switch (type) {
    case VQmtNurbsCurve::ePERIODIC:
        return "Periodic";
    case VQmtNurbsCurve::eCLOSED:
        return "Closed";
    default:
        return "Open";
    }
}

void WriteIntPair(VQmt* file, const char* name, int first, int second)
{
    file->FieldWriteBegin(name);
    file->FieldWriteI(first);
    file->FieldWriteI(second);
    file->FieldWriteEnd();
}

void WriteDoubles(VQmt* file, const char* name, const double* values, int count)
{
    file->FieldWriteBegin(name);
    for (int i = 0; values != nullptr && i < count; ++i)
        file->FieldWriteD(values[i]);
    file->FieldWriteEnd();
}

void WriteInts(VQmt* file, const char* name, const int* values, int count)
{
    file->FieldWriteBegin(name);
    for (int i = 0; values != nullptr && i < count; ++i)
        file->FieldWriteI(values[i]);
    file->FieldWriteEnd();
}

// x, y and z after the pivot, then the weight as it is.
void WritePoints(VQmt* file, const VQmtGeometryBase& geometry, const VQmtXMatrix& pivot, bool withWeights)
{
    const VQmtVector4* points = geometry.GetControlPoints();
    const int count = geometry.GetControlPointsCount();
    file->FieldWriteBegin("Points");
    for (int i = 0; i < count; ++i) {
        const VQmtVector4 point = qmt6::PivotPoint(pivot, points[i]);
        file->FieldWriteD(point[0]);
        file->FieldWriteD(point[1]);
        file->FieldWriteD(point[2]);
        if (withWeights)
            file->FieldWriteD(points[i][3]);
    }
    file->FieldWriteEnd();
}

// The records the two NURBS surface kinds share, from "SurfaceDisplay" to
// "Points".
template <class Surface>
void WriteSurfaceHeader(VQmt* file, const Surface& surface, const char* orderRecord, int uType, int vType)
{
    file->FieldWriteBegin("SurfaceDisplay");
    file->FieldWriteI(static_cast<int>(surface.GetSurfaceMode()));
    file->FieldWriteI(surface.GetUStep());
    file->FieldWriteI(surface.GetVStep());
    file->FieldWriteEnd();
    WriteIntPair(file, orderRecord, static_cast<int>(surface.GetUOrder()), static_cast<int>(surface.GetVOrder()));
    WriteIntPair(file, "Dimensions", surface.GetUCount(), surface.GetVCount());
    WriteIntPair(file, "Step", surface.GetUStep(), surface.GetVStep());
    file->FieldWriteBegin("Form");
    file->FieldWriteC(SurfaceFormWord(uType));
    file->FieldWriteC(SurfaceFormWord(vType));
    file->FieldWriteEnd();
}
// Writes the surface's records, from a flipped copy when the surface asks
// for flipping (the surface itself stays as it is); nothing without control
// points.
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
} // namespace

// ---- NURBS surfaces ---------------------------------------------------------------------

int VQmtWriterQmt6::WriteVQmtNurb(VQmtNurb* nurb)
{
    VQmtGeometryConverter converter(&GetManager());
    WriteFlippedIfAsked(
        nurb,
        [&](VQmtNurb* from) { return converter.FlipNurb(from, from->GetApplyFlipUV(), from->GetApplyFlipLinks()); },
        [&](VQmtNurb* written) {
            VQmt* file = File();
            VQmtXMatrix pivot;
            written->GetPivot(pivot);
            file->FieldWriteI("NurbVersion", 200);
            WriteSurfaceHeader(file, *written, "NurbOrder", written->GetUType(), written->GetVType());
            // The weights travel as they are: writing 1.0 for every weight
            // would lose a rational surface's shape.
            WritePoints(file, *written, pivot, true);
            WriteInts(file, "MultiplicityU", written->GetUMultiplicityVector(), written->GetUCount());
            WriteInts(file, "MultiplicityV", written->GetVMultiplicityVector(), written->GetVCount());
            WriteDoubles(file, "KnotVectorU", written->GetUKnotVector(), written->GetUKnotCount());
            WriteDoubles(file, "KnotVectorV", written->GetVKnotVector(), written->GetVKnotCount());
            WriteVQmtGeometry(written);
        });
    return 1;
}

int VQmtWriterQmt6::WriteVQmtNurbsSurface(VQmtNurbsSurface* surface)
{
    VQmtGeometryConverter converter(&GetManager());
    WriteFlippedIfAsked(
        surface,
        [&](VQmtNurbsSurface* from) {
            return converter.FlipNurbsSurface(from, from->GetApplyFlipUV(), from->GetApplyFlipLinks());
        },
        [&](VQmtNurbsSurface* written) {
            VQmt* file = File();
            VQmtXMatrix pivot;
            written->GetPivot(pivot);
            file->FieldWriteC("Type", "NurbsSurface");
            file->FieldWriteI("NurbsSurfaceVersion", 100);
            WriteSurfaceHeader(file, *written, "NurbsSurfaceOrder", written->GetNurbUType(), written->GetNurbVType());
            WritePoints(file, *written, pivot, true);
            WriteDoubles(file, "KnotVectorU", written->GetUKnotVector(), written->GetUKnotCount());
            WriteDoubles(file, "KnotVectorV", written->GetVKnotVector(), written->GetVKnotCount());
            WriteVQmtGeometry(written);
            file->FieldWriteI("FlipNormals", written->GetFlipNormals() ? 1 : 0);
        });
    return 1;
}

// ---- Patch ------------------------------------------------------------------------------

int VQmtWriterQmt6::WriteVQmtPatchType(VQmtPatch*, int type)
{
    static const char* const kWords[] = {"Bezier", "BezierQuadric", "Cardinal", "BSpline", "Linear"};
    if (type >= 0 && type < 5)
        File()->FieldWriteC(kWords[type]);
    return 1;
}

int VQmtWriterQmt6::WriteVQmtPatch(VQmtPatch* patch)
{
    if (patch->GetControlPointsCount() == 0)
        return 1;
    VQmt* file = File();
    VQmtXMatrix pivot;
    patch->GetPivot(pivot);
    file->FieldWriteI("PatchVersion", 100);
    file->FieldWriteBegin("SurfaceDisplay");
    file->FieldWriteI(static_cast<int>(patch->GetSurfaceMode()));
    file->FieldWriteI(patch->GetUStep());
    file->FieldWriteI(patch->GetVStep());
    file->FieldWriteEnd();
    file->FieldWriteBegin("PatchType");
    WriteVQmtPatchType(patch, patch->GetUType());
    WriteVQmtPatchType(patch, patch->GetVType());
    file->FieldWriteEnd();
    WriteIntPair(file, "Dimensions", patch->GetUCount(), patch->GetVCount());
    WriteIntPair(file, "Step", patch->GetUStep(), patch->GetVStep());
    WriteIntPair(file, "Closed", patch->GetUClosed() ? 1 : 0, patch->GetVClosed() ? 1 : 0);
    WriteIntPair(file, "UCapped", patch->GetUCappedBottom() ? 1 : 0, patch->GetUCappedTop() ? 1 : 0);
    WriteIntPair(file, "VCapped", patch->GetVCappedBottom() ? 1 : 0, patch->GetVCappedTop() ? 1 : 0);
    WritePoints(file, *patch, pivot, false);
    WriteVQmtGeometry(patch);
    return 1;
}

// ---- Curves, trimmed surfaces, boundaries -----------------------------------------------

int VQmtWriterQmt6::WriteVQmtNurbsCurve(VQmtNurbsCurve* curve)
{
    if (curve->GetControlPointsCount() == 0)
        return 1;
    VQmt* file = File();
    VQmtXMatrix pivot;
    curve->GetPivot(pivot);
    WriteVQmtGeometry(curve);
    file->FieldWriteC("Type", "NurbsCurve");
    file->FieldWriteI("NurbsCurveVersion", 100);
    file->FieldWriteI("Order", curve->GetOrder());
    file->FieldWriteI("Dimension", static_cast<int>(curve->GetDimension()));
    file->FieldWriteC("Form", CurveFormWord(curve->GetType()));
    file->FieldWriteI("Rational", curve->IsRational() ? 1 : 0);
    WritePoints(file, *curve, pivot, true);
    WriteDoubles(file, "KnotVector", curve->GetKnotVector(), curve->GetKnotCount());
    return 1;
}

int VQmtWriterQmt6::WriteVQmtTrimNurbsSurface(VQmtTrimNurbsSurface* surface)
{
    if (surface->GetNurbsSurface() == nullptr || surface->GetBoundaryCount(0) < 1)
        return 0;
    const VQmtBoundary* first = surface->GetBoundary(0, 0);
    if (first == nullptr || first->GetCurveCount() < 1)
        return 0;
    VQmt* file = File();
    file->FieldWriteI("TrimmedNurbVersion", 100);
    file->FieldWriteC("Type", "TrimNurbsSurface");
    file->FieldWriteI("FlipNormals", surface->GetFlipNormals() ? 1 : 0);
    WriteVQmtGeometry(surface);
    return 1;
}

int VQmtWriterQmt6::WriteVQmtBoundary(VQmtBoundary* boundary)
{
    if (boundary->GetCurveCount() < 1)
        return 0;
    VQmt* file = File();
    WriteVQmtGeometry(boundary);
    file->FieldWriteC("Type", "Boundary");
    file->FieldWriteI("BoundaryVersion", 100);
    WriteVQmtObjectPropertiesAndFlags(boundary);
    return 1;
}

// ---- Shapes -----------------------------------------------------------------------------

void VQmtWriterQmt6::FindShapeValidIndices(const VQmtVector4* geometryPoints, const VQmtVector4* shapePoints, int count,
                                           std::vector<int>& indexes)
{
    for (int i = 0; i < count; ++i) {
        // Written as "not equal" so that a NaN counts as a difference.
        for (int c = 0; c < 3; ++c) {
            if (!(geometryPoints[i][c] == shapePoints[i][c])) {
                indexes.push_back(i);
                break;
            }
        }
    }
}

namespace {
// The normal differences of a mesh's shape by the item of the mesh's normal
// element, or an empty list when the two elements do not match. Computed
// aside: the shape's own normals stay as they are.
std::vector<VQmtVector4> NormalDifferences(const VQmtGeometry& geometry, const VQmtShape& shape,
                                           const VQmtXMatrix& pivot)
{
    std::vector<VQmtVector4> differences;
    const VQmtLayer* geometryLayer = geometry.GetLayer(0, VQmtLayerElement::eNormal);
    const VQmtLayer* shapeLayer = shape.GetLayer(0, VQmtLayerElement::eNormal);
    const VQmtLayerElementNormal* mine = geometryLayer != nullptr ? geometryLayer->GetNormals() : nullptr;
    const VQmtLayerElementNormal* theirs = shapeLayer != nullptr ? shapeLayer->GetNormals() : nullptr;
    if (mine == nullptr || theirs == nullptr || mine->GetMappingMode() != theirs->GetMappingMode() ||
        mine->GetReferenceMode() != theirs->GetReferenceMode())
        return differences;
    if (mine->GetMappingMode() != VQmtLayerElement::eByVertice &&
        mine->GetMappingMode() != VQmtLayerElement::eByPolygonVertex)
        return differences;
    const VQmtLayerElementArrayTemplate<VQmtVector4>& base = mine->GetDirectArray();
    const VQmtLayerElementArrayTemplate<VQmtVector4>& moved = theirs->GetDirectArray();
    // A shape with fewer normals than its geometry has no usable differences.
    if (moved.GetCount() < base.GetCount())
        return differences;
    differences.resize(static_cast<size_t>(base.GetCount()));
    for (int e = 0; e < base.GetCount(); ++e) {
        const VQmtVector4 a = pivot.MultT(moved.GetAt(e));
        const VQmtVector4 b = pivot.MultT(base.GetAt(e));
        differences[static_cast<size_t>(e)] = VQmtVector4(a[0] - b[0], a[1] - b[1], a[2] - b[2], 0.0);
    }
    return differences;
}

// The normal item of control point i: i itself, or through the index
// array, by control point its entry i, by polygon vertex its entry at the
// first corner on i. -1 when there is none.
class NormalItemOfPoint
{
public:
    NormalItemOfPoint(const VQmtMesh& mesh, const VQmtLayerElementNormal& element)
        : mElement(element), mIndexed(element.GetReferenceMode() != VQmtLayerElement::eDirect),
          mByCorner(element.GetMappingMode() == VQmtLayerElement::eByPolygonVertex)
    {
        if (mIndexed && mByCorner) {
            mFirstCorner.assign(static_cast<size_t>(mesh.GetControlPointsCount()), -1);
            const int* corners = mesh.GetPolygonVertices();
            for (int v = mesh.GetPolygonVertexCount() - 1; v >= 0; --v) {
                const int point = corners[v];
                if (point >= 0 && point < mesh.GetControlPointsCount())
                    mFirstCorner[static_cast<size_t>(point)] = v;
            }
        }
    }

    int operator()(int i) const
    {
        if (!mIndexed)
            return i;
        const VQmtLayerElementArrayTemplate<int>& indices = mElement.GetIndexArray();
        int position = i;
        if (mByCorner)
            position =
                i >= 0 && static_cast<size_t>(i) < mFirstCorner.size() ? mFirstCorner[static_cast<size_t>(i)] : -1;
        return position >= 0 && position < indices.GetCount() ? indices.GetAt(position) : -1;
    }

private:
    const VQmtLayerElementNormal& mElement;
    bool mIndexed;
    bool mByCorner;
    std::vector<int> mFirstCorner;
};
} // namespace

int VQmtWriterQmt6::WriteVQmtShape(VQmtShape* shape, const char* name, VQmtGeometry* geometry)
{
    VQmt* file = File();
    VQmtXMatrix pivot;
    geometry->GetPivot(pivot);
    std::vector<int> indexes;
    const int count = geometry->GetControlPointsCount();
    if (shape != nullptr && shape->GetControlPointsCount() == count)
        FindShapeValidIndices(geometry->GetControlPoints(), shape->GetControlPoints(), count, indexes);
    const bool withDifferences = !indexes.empty();
    if (!withDifferences)
        indexes.assign(1, 0);

    file->FieldWriteBegin("Shape");
    file->FieldWriteC(name != nullptr ? name : "");
    file->FieldWriteBlockBegin();
    file->FieldWriteBegin("Indexes");
    for (int i : indexes)
        file->FieldWriteI(i);
    file->FieldWriteEnd();

    file->FieldWriteBegin("Vertices");
    for (int i : indexes) {
        VQmtVector4 difference;
        if (withDifferences) {
            const VQmtVector4 a = pivot.MultT(shape->GetControlPoints()[i]);
            const VQmtVector4 b = pivot.MultT(geometry->GetControlPoints()[i]);
            difference = VQmtVector4(a[0] - b[0], a[1] - b[1], a[2] - b[2], 0.0);
        }
        file->FieldWriteD(difference[0]);
        file->FieldWriteD(difference[1]);
        file->FieldWriteD(difference[2]);
    }
    file->FieldWriteEnd();

    if (geometry->GetAttributeType() == VQmtNodeAttribute::eMesh) {
        const std::vector<VQmtVector4> normals =
            shape != nullptr ? NormalDifferences(*geometry, *shape, pivot) : std::vector<VQmtVector4>();
        file->FieldWriteBegin("Normals");
        if (!normals.empty()) {
            const VQmtLayerElementNormal& element = *geometry->GetLayer(0, VQmtLayerElement::eNormal)->GetNormals();
            const NormalItemOfPoint itemOf(*static_cast<VQmtMesh*>(geometry), element);
            for (int i : indexes) {
                // A point that no corner uses, or an item outside the
                // normals, has no normal to move.
                const int item = itemOf(i);
                VQmtVector4 difference;
                if (item >= 0 && static_cast<size_t>(item) < normals.size())
                    difference = normals[static_cast<size_t>(item)];
                file->FieldWriteD(difference[0]);
                file->FieldWriteD(difference[1]);
                file->FieldWriteD(difference[2]);
            }
        } else {
            for (size_t i = 0; i < indexes.size(); ++i) {
                file->FieldWriteD(0.0);
                file->FieldWriteD(0.0);
                file->FieldWriteD(0.0);
            }
        }
        file->FieldWriteEnd();
    }
    file->FieldWriteBlockEnd();
    file->FieldWriteEnd();
    return 1;
}

// ---- Weighted maps ----------------------------------------------------------------------

int VQmtWriterQmt6::WriteVQmtGeometryWeightedMap(VQmtGeometryWeightedMap* map)
{
    VQmt* file = File();
    const VQmtWeightedMapping* mapping = map->GetValues();
    const int sources = mapping != nullptr ? mapping->GetElementCount(VQmtWeightedMapping::eSOURCE) : 0;
    const int destinations = mapping != nullptr ? mapping->GetElementCount(VQmtWeightedMapping::eDESTINATION) : 0;
    file->FieldWriteI("Version", 100);
    file->FieldWriteI("SourceCount", sources);
    file->FieldWriteI("DestinationCount", destinations);
    for (int i = 0; i < sources; ++i) {
        const int relations = mapping->GetRelationCount(VQmtWeightedMapping::eSOURCE, i);
        if (relations < 1)
            continue;
        file->FieldWriteBegin("IndexMapping");
        file->FieldWriteI(i);
        file->FieldWriteI(relations);
        for (int j = 0; j < relations; ++j) {
            const VQmtWeightedMapping::Relation& relation = mapping->GetRelation(VQmtWeightedMapping::eSOURCE, i, j);
            file->FieldWriteI(relation.mIndex);
            file->FieldWriteD(relation.mWeight);
        }
        file->FieldWriteEnd();
    }
    return sources;
}

bool VQmtWriterQmt6::WriteAllGeometryWeightedMaps(VQmtScene& scene)
{
    for (VQmtGeometryWeightedMap* map : qmt6::SourceObjectsOf<VQmtGeometryWeightedMap>(scene)) {
        if (map != nullptr) {
            WriteVQmtObjectHeaderAndReferenceIfAny(map, "GeometryWeightedMap");
            File()->FieldWriteBlockBegin();
            WriteVQmtGeometryWeightedMap(map);
            File()->FieldWriteBlockEnd();
            File()->FieldWriteEnd();
        }
        AdvanceProgress();
    }
    return true;
}
