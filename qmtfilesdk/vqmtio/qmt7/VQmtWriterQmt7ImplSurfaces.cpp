// The records of the parametric geometry kinds: legacy NURBS, NURBS
// surfaces, patches, NURBS curves, trimmed surfaces and boundaries. Points,
// knots and multiplicities go into the file as single array values.
#include "vqmtio/qmt7/VQmtWriterQmt7Impl.h"

#include "base/math/VQmtXMatrix.h"
#include "scene/geometry/VQmtBoundary.h"
#include "scene/geometry/VQmtGeometryConverter.h"
#include "scene/geometry/VQmtNurb.h"
#include "scene/geometry/VQmtNurbsCurve.h"
#include "scene/geometry/VQmtNurbsSurface.h"
#include "scene/geometry/VQmtPatch.h"
#include "scene/geometry/VQmtTrimNurbsSurface.h"
#include "vqmtio/qmt6/Qmt6GeometryRecords.h"
#include "vqmtio/qmt7/Qmt7ArrayRecords.h"

namespace {
// Puts both numbers into one record as two values, the first for U and the second for V where a
// surface direction is meant. Orders of 4 and 3 give one record holding 4, 3.
void Qmt7WriteIntPair(VQmt* file, const char* name, int first, int second)
{
    file->FieldWriteBegin(name);
    file->FieldWriteI(first);
    file->FieldWriteI(second);
    file->FieldWriteEnd();
}

// The values are positional: mode first, then the U and the V step.
void Qmt7WriteSurfaceDisplay(VQmt* file, int mode, int uStep, int vStep)
{
    file->FieldWriteBegin("SurfaceDisplay");
    file->FieldWriteI(mode);
    file->FieldWriteI(uStep);
    file->FieldWriteI(vStep);
    file->FieldWriteEnd();
}

// The records the two NURBS surface kinds share, from "SurfaceDisplay" to
// "Points".
template <class Surface>
void Qmt7WriteSurfaceRecords(VQmtWriterQmt7Impl& writer, const Surface& surface, const char* orderRecord, int uForm,
                             int vForm)
{
    // The order of these records is the layout of the file for both kinds, so a change here
    // changes both. What differs between them, the name of the order record and the source of the
    // two forms, comes in as parameters.
    VQmt* file = writer.File();
    Qmt7WriteSurfaceDisplay(file, static_cast<int>(surface.GetSurfaceMode()), surface.GetUStep(), surface.GetVStep());
    Qmt7WriteIntPair(file, orderRecord, static_cast<int>(surface.GetUOrder()), static_cast<int>(surface.GetVOrder()));
    Qmt7WriteIntPair(file, "Dimensions", surface.GetUCount(), surface.GetVCount());
    // The steps are in "SurfaceDisplay" already and are repeated here as a record of their own.
    Qmt7WriteIntPair(file, "Step", surface.GetUStep(), surface.GetVStep());
    file->FieldWriteBegin("Form");
    file->FieldWriteC(qmt6::SurfaceFormToken(uForm));
    file->FieldWriteC(qmt6::SurfaceFormToken(vForm));
    file->FieldWriteEnd();
    VQmtXMatrix pivot;
    surface.GetPivot(pivot);
    // The weights travel as they are.
    writer.WriteControlPoints("Points", surface.GetControlPointsCount(), surface.GetControlPoints(), pivot, true);
}
} // namespace

// ---- NURBS surfaces ------------------------------------------------------------------------

bool VQmtWriterQmt7Impl::WriteVQmtNurb(VQmtNurb& nurb)
{
    // The converter is captured by reference in the first callback, so it has to exist until
    // WriteFlippedIfAsked returns.
    VQmtGeometryConverter converter(&GetManager());
    qmt6::WriteFlippedIfAsked(
        &nurb,
        [&](VQmtNurb* from) { return converter.FlipNurb(from, from->GetApplyFlipUV(), from->GetApplyFlipLinks()); },
        [&](VQmtNurb* written) {
            VQmt* file = File();
            file->FieldWriteI("NurbVersion", 200);
            Qmt7WriteSurfaceRecords(*this, *written, "NurbOrder", written->GetUType(), written->GetVType());
            // There is one multiplicity per control point in each direction, hence the U and V
            // counts; the knot vectors below have counts of their own.
            qmt7::WriteIntArrayRecord(file, "MultiplicityU", written->GetUCount(), written->GetUMultiplicityVector());
            qmt7::WriteIntArrayRecord(file, "MultiplicityV", written->GetVCount(), written->GetVMultiplicityVector());
            qmt7::WriteDoubleArrayRecord(file, "KnotVectorU", written->GetUKnotCount(), written->GetUKnotVector());
            qmt7::WriteDoubleArrayRecord(file, "KnotVectorV", written->GetVKnotCount(), written->GetVKnotVector());
            WriteVQmtGeometry(*written);
        });
    return true;
}

// Follows the same flip scheme as WriteVQmtNurb. The record differs in that it starts with a
// "Type", has no multiplicity arrays, and ends with the normals flag after the geometry.
bool VQmtWriterQmt7Impl::WriteVQmtNurbsSurface(VQmtNurbsSurface& surface)
{
    VQmtGeometryConverter converter(&GetManager());
    qmt6::WriteFlippedIfAsked(
        &surface,
        [&](VQmtNurbsSurface* from) {
            return converter.FlipNurbsSurface(from, from->GetApplyFlipUV(), from->GetApplyFlipLinks());
        },
        [&](VQmtNurbsSurface* written) {
            VQmt* file = File();
            file->FieldWriteC("Type", "NurbsSurface");
            file->FieldWriteI("NurbsSurfaceVersion", 100);
            // The forms come from the NURBS type getters of this class, while the legacy kind
            // passes its plain U and V types.
            Qmt7WriteSurfaceRecords(*this, *written, "NurbsSurfaceOrder", written->GetNurbUType(),
                                    written->GetNurbVType());
            qmt7::WriteDoubleArrayRecord(file, "KnotVectorU", written->GetUKnotCount(), written->GetUKnotVector());
            qmt7::WriteDoubleArrayRecord(file, "KnotVectorV", written->GetVKnotCount(), written->GetVKnotVector());
            WriteVQmtGeometry(*written);
            file->FieldWriteI("FlipNormals", written->GetFlipNormals() ? 1 : 0);
        });
    return true;
}

// ---- Patch ---------------------------------------------------------------------------------

bool VQmtWriterQmt7Impl::WriteVQmtPatchType(VQmtPatch&, int type)
{
    if (const char* word = qmt6::PatchTypeToken(type))
        File()->FieldWriteC(word);
    return true;
}

bool VQmtWriterQmt7Impl::WriteVQmtPatch(VQmtPatch& patch)
{
    // A patch without control points writes nothing and still succeeds.
    if (patch.GetControlPointsCount() <= 0)
        return true;
    VQmt* file = File();
    file->FieldWriteI("PatchVersion", 100);
    Qmt7WriteSurfaceDisplay(file, static_cast<int>(patch.GetSurfaceMode()), patch.GetUStep(), patch.GetVStep());
    file->FieldWriteBegin("PatchType");
    // U goes before V: the two words have no names of their own in the record, so their position
    // alone tells the directions apart.
    WriteVQmtPatchType(patch, patch.GetUType());
    WriteVQmtPatchType(patch, patch.GetVType());
    file->FieldWriteEnd();
    Qmt7WriteIntPair(file, "Dimensions", patch.GetUCount(), patch.GetVCount());
    Qmt7WriteIntPair(file, "Step", patch.GetUStep(), patch.GetVStep());
    Qmt7WriteIntPair(file, "Closed", patch.GetUClosed() ? 1 : 0, patch.GetVClosed() ? 1 : 0);
    // In both cap records the first number is the bottom and the second the top: a patch closed
    // off in U at the bottom alone gives "UCapped" 1, 0.
    Qmt7WriteIntPair(file, "UCapped", patch.GetUCappedBottom() ? 1 : 0, patch.GetUCappedTop() ? 1 : 0);
    Qmt7WriteIntPair(file, "VCapped", patch.GetVCappedBottom() ? 1 : 0, patch.GetVCappedTop() ? 1 : 0);
    VQmtXMatrix pivot;
    patch.GetPivot(pivot);
    // The last argument is false here, where the NURBS kinds pass true.
    WriteControlPoints("Points", patch.GetControlPointsCount(), patch.GetControlPoints(), pivot, false);
    WriteVQmtGeometry(patch);
    return true;
}

// ---- Curves, trimmed surfaces, boundaries --------------------------------------------------

bool VQmtWriterQmt7Impl::WriteVQmtNurbsCurve(VQmtNurbsCurve& curve)
{
    if (curve.GetControlPointsCount() <= 0)
        return true;
    VQmt* file = File();
    WriteVQmtGeometry(curve);
    file->FieldWriteC("Type", "NurbsCurve");
    file->FieldWriteI("NurbsCurveVersion", 100);
    file->FieldWriteI("Order", curve.GetOrder());
    file->FieldWriteI("Dimension", static_cast<int>(curve.GetDimension()));
    file->FieldWriteC("Form", qmt6::CurveFormToken(curve.GetType()));
    file->FieldWriteI("Rational", curve.IsRational() ? 1 : 0);
    VQmtXMatrix pivot;
    curve.GetPivot(pivot);
    // The points go through the same writer as those of the surfaces, together with the curve's
    // pivot.
    WriteControlPoints("Points", curve.GetControlPointsCount(), curve.GetControlPoints(), pivot, true);
    qmt7::WriteDoubleArrayRecord(file, "KnotVector", curve.GetKnotCount(), curve.GetKnotVector());
    return true;
}

// Writes the version, the type, the normals flag and the shared geometry; the points of the
// surface and its boundaries are not part of this record. False means that the surface is
// incomplete and that nothing was written.
bool VQmtWriterQmt7Impl::WriteVQmtTrimNurbsSurface(VQmtTrimNurbsSurface& surface)
{
    // The surface pointer is tested first, then the boundaries of region 0: at least one is
    // required.
    if (surface.GetNurbsSurface() == nullptr || surface.GetBoundaryCount(0) < 1)
        return false;
    const VQmtBoundary* first = surface.GetBoundary(0, 0);
    // Only the first boundary is tested for curves; the others are not looked at here.
    if (first == nullptr || first->GetCurveCount() < 1)
        return false;
    VQmt* file = File();
    file->FieldWriteI("TrimmedNurbVersion", 100);
    file->FieldWriteC("Type", "TrimNurbsSurface");
    file->FieldWriteI("FlipNormals", surface.GetFlipNormals() ? 1 : 0);
    WriteVQmtGeometry(surface);
    return true;
}

// A boundary without curves is refused with false, unlike an empty curve or patch, which succeeds.
// The check comes before the first field, so a refusal leaves nothing of it in the stream.
bool VQmtWriterQmt7Impl::WriteVQmtBoundary(VQmtBoundary& boundary)
{
    if (boundary.GetCurveCount() < 1)
        return false;
    VQmt* file = File();
    WriteVQmtGeometry(boundary);
    file->FieldWriteC("Type", "Boundary");
    file->FieldWriteI("BoundaryVersion", 100);
    // The boundary writes its properties and flags itself, as the last part of its data; the other
    // writers in this group leave them out.
    WriteVQmtObjectPropertiesAndFlags(&boundary);
    return true;
}
