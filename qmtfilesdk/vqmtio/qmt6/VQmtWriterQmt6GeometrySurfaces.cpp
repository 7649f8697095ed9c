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
// A record with more than one value has to be opened by name, filled and closed, whereas the named
// forms of FieldWriteI and FieldWriteC write a single value in one call. The values keep the order
// given, so callers pass U before V, and bottom before top for the caps.
void WriteIntPair(VQmt* file, const char* name, int first, int second)
{
    file->FieldWriteBegin(name);
    file->FieldWriteI(first);
    file->FieldWriteI(second);
    file->FieldWriteEnd();
}

// A null array still gives a record, opened and closed with no values in it, so the name reaches
// the file either way. Null wins over the count: a null array with a count of 8 writes no numbers
// instead of reading through the pointer.
void WriteDoubles(VQmt* file, const char* name, const double* values, int count)
{
    file->FieldWriteBegin(name);
    for (int i = 0; values != nullptr && i < count; ++i)
        file->FieldWriteD(values[i]);
    file->FieldWriteEnd();
}

// Integer twin of WriteDoubles, with the same treatment of a null array.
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
        // The pivot goes into a local point, so the file gets the moved position while the
        // geometry keeps its own control points unchanged.
        const VQmtVector4 point = qmt6::PivotPoint(pivot, points[i]);
        file->FieldWriteD(point[0]);
        file->FieldWriteD(point[1]);
        file->FieldWriteD(point[2]);
        // The weight is read from points[i], not from the pivoted point, so the pivot cannot alter
        // it. Sixteen control points give 64 numbers with weights and 48 without, and nothing in
        // the record tells which stride was used.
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
    // The template relies on getters that both surface classes have under the same names. The form
    // getters differ (GetUType against GetNurbUType), and so does the name of the order record, so
    // the callers pass those in.
    file->FieldWriteBegin("SurfaceDisplay");
    file->FieldWriteI(static_cast<int>(surface.GetSurfaceMode()));
    file->FieldWriteI(surface.GetUStep());
    file->FieldWriteI(surface.GetVStep());
    file->FieldWriteEnd();
    WriteIntPair(file, orderRecord, static_cast<int>(surface.GetUOrder()), static_cast<int>(surface.GetVOrder()));
    WriteIntPair(file, "Dimensions", surface.GetUCount(), surface.GetVCount());
    // The steps go out a second time here, after following the surface mode in "SurfaceDisplay".
    // Both records read the same getters, so a change to one has to be made to the other.
    WriteIntPair(file, "Step", surface.GetUStep(), surface.GetVStep());
    file->FieldWriteBegin("Form");
    file->FieldWriteC(qmt6::SurfaceFormToken(uType));
    file->FieldWriteC(qmt6::SurfaceFormToken(vType));
    file->FieldWriteEnd();
}
} // namespace

// ---- NURBS surfaces ---------------------------------------------------------------------

int VQmtWriterQmt6::WriteVQmtNurb(VQmtNurb* nurb)
{
    VQmtGeometryConverter converter(&GetManager());
    // The first lambda makes the flipped surface from the object's own two flip settings; the
    // second writes whichever surface it is handed. Inside it, read from "written" and not from
    // "nurb": after a flip the two may differ, and mixing them could pair the counts of one with
    // the knots of the other.
    qmt6::WriteFlippedIfAsked(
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
            // The length of each multiplicity array is taken from the control point count in its
            // direction, while the knot vectors have counts of their own. WriteInts checks only
            // for null, so the arrays must be at least that long.
            WriteInts(file, "MultiplicityU", written->GetUMultiplicityVector(), written->GetUCount());
            WriteInts(file, "MultiplicityV", written->GetVMultiplicityVector(), written->GetVCount());
            WriteDoubles(file, "KnotVectorU", written->GetUKnotVector(), written->GetUKnotCount());
            WriteDoubles(file, "KnotVectorV", written->GetVKnotVector(), written->GetVKnotCount());
            WriteVQmtGeometry(written);
        });
    return 1;
}

// Follows the same flip-then-write path as WriteVQmtNurb, but adds a "Type" record, writes no
// multiplicities, and puts "FlipNormals" after the common geometry records.
int VQmtWriterQmt6::WriteVQmtNurbsSurface(VQmtNurbsSurface* surface)
{
    VQmtGeometryConverter converter(&GetManager());
    qmt6::WriteFlippedIfAsked(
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
    // Adds one value to a record that the caller has already opened; WriteVQmtPatch calls it once
    // for U and once for V inside "PatchType". A type without a token adds no value.
    if (const char* word = qmt6::PatchTypeToken(type))
        File()->FieldWriteC(word);
    return 1;
}

int VQmtWriterQmt6::WriteVQmtPatch(VQmtPatch* patch)
{
    // A patch without control points writes nothing at all, yet reports 1 like a written one.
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
    // Patch points go out as x, y and z only, three numbers each, unlike those of the NURBS kinds.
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
    // The common geometry records come before the curve's own here, whereas both NURBS surfaces
    // and patches write them after the points.
    WriteVQmtGeometry(curve);
    file->FieldWriteC("Type", "NurbsCurve");
    file->FieldWriteI("NurbsCurveVersion", 100);
    file->FieldWriteI("Order", curve->GetOrder());
    file->FieldWriteI("Dimension", static_cast<int>(curve->GetDimension()));
    file->FieldWriteC("Form", qmt6::CurveFormToken(curve->GetType()));
    // "Rational" does not change the layout of "Points": the weight is written for each point even
    // when this is 0, so the stride stays at four numbers.
    file->FieldWriteI("Rational", curve->IsRational() ? 1 : 0);
    WritePoints(file, *curve, pivot, true);
    WriteDoubles(file, "KnotVector", curve->GetKnotVector(), curve->GetKnotCount());
    return 1;
}

int VQmtWriterQmt6::WriteVQmtTrimNurbsSurface(VQmtTrimNurbsSurface* surface)
{
    // All the checks come before the first record, so a refusal leaves the file untouched. The
    // boundary is fetched only once the count is known to be at least 1, and it must hold a curve.
    // A refusal returns 0, unlike an empty patch or curve, which returns 1.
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
    // A boundary with no curves is refused with 0 before anything is written.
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
    // The qualification matters: an unqualified call would find this member itself and recurse
    // without end.
    qmt6::FindShapeValidIndices(geometryPoints, shapePoints, count, indexes);
}

int VQmtWriterQmt6::WriteVQmtShape(VQmtShape* shape, const char* name, VQmtGeometry* geometry)
{
    VQmt* file = File();
    // The shape is stored as its differences from the geometry, not as a full set of points, so
    // "geometry" must not be null and must be the one the shape belongs to.
    const qmt6::ShapeDifferences differences = qmt6::ComputeShapeDifferences(*geometry, shape);
    file->FieldWriteBegin("Shape");
    file->FieldWriteC(name != nullptr ? name : "");
    file->FieldWriteBlockBegin();
    file->FieldWriteBegin("Indexes");
    for (int i : differences.mIndexes)
        file->FieldWriteI(i);
    file->FieldWriteEnd();
    file->FieldWriteBegin("Vertices");
    for (double value : differences.mVertices)
        file->FieldWriteD(value);
    file->FieldWriteEnd();
    // The "Normals" record is left out altogether, not written empty, when the differences carry
    // none. "Indexes" and "Vertices" are written even if they have no values.
    if (differences.mWithNormals) {
        file->FieldWriteBegin("Normals");
        for (double value : differences.mNormals)
            file->FieldWriteD(value);
        file->FieldWriteEnd();
    }
    // The block was opened inside the "Shape" record, after the name, so it has to be closed
    // before the record is.
    file->FieldWriteBlockEnd();
    file->FieldWriteEnd();
    return 1;
}

// ---- Weighted maps ----------------------------------------------------------------------

int VQmtWriterQmt6::WriteVQmtGeometryWeightedMap(VQmtGeometryWeightedMap* map)
{
    qmt6::WriteWeightedMapRecords(File(), *map);
    const VQmtWeightedMapping* mapping = map->GetValues();
    // The result is the number of source elements in the mapping, not a success flag: 0 means an
    // empty or absent mapping, and the records have been written by then in either case.
    return mapping != nullptr ? mapping->GetElementCount(VQmtWeightedMapping::eSOURCE) : 0;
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
        // Progress advances for null entries too, so the steps taken match the length of the list
        // and not the number of maps written.
        AdvanceProgress();
    }
    return true;
}
