// Reading of the parametric geometry kinds (legacy NURBS and NURBS
// surfaces, patches, NURBS curves, trimmed surfaces, boundaries), of shapes
// and of weighted maps: the shared geometry record reader does the work
// (GeometryRecordReader).
#include "vqmtio/qmt6/VQmtReaderQmt6.h"

#include "scene/geometry/VQmtBoundary.h"
#include "scene/geometry/VQmtNurb.h"
#include "scene/geometry/VQmtNurbsCurve.h"
#include "scene/geometry/VQmtNurbsSurface.h"
#include "scene/geometry/VQmtPatch.h"
#include "scene/geometry/VQmtTrimNurbsSurface.h"
#include "vqmtio/fieldstream/VQmt.h"
#include "vqmtio/qmt6/GeometryRecordReader.h"

// ---- NURBS surfaces ---------------------------------------------------------------------

bool VQmtReaderQmt6::ReadVQmtNurbRecords(VQmtNurb& nurb)
{
    // Reads the NURBS records alone, without the layer elements, shapes and links that
    // ReadVQmtNurb adds.
    return GeometryReader().ReadNurbRecords(nurb);
}

bool VQmtReaderQmt6::ReadVQmtPatchRecords(VQmtPatch& patch)
{
    return GeometryReader().ReadPatchRecords(patch);
}

bool VQmtReaderQmt6::ReadVQmtNurb(VQmtNurb& nurb)
{
    GeometryRecordReader reader = GeometryReader();
    // The result speaks for the NURBS records only. Layer elements, shapes and links are still
    // read when it is false, and their own results are dropped.
    const bool ok = reader.ReadNurbRecords(nurb);
    reader.ReadLayerElements(nurb);
    reader.ReadGeometryShapes(nurb);
    reader.ReadGeometryLinks(nurb);
    return ok;
}

bool VQmtReaderQmt6::ReadVQmtNurbsSurface(VQmtNurbsSurface& surface)
{
    GeometryRecordReader reader = GeometryReader();
    const bool ok = reader.ReadNurbsSurfaceRecords(surface);
    reader.ReadLayerElements(surface);
    reader.ReadGeometryShapes(surface);
    reader.ReadGeometryLinks(surface);
    // ReadObject registers a geometry right after this member returns and reads no properties for
    // it, so they have to be read here.
    ReadPropertiesAndFlags(&surface, Stream(), true);
    return ok;
}

// ---- Patch ------------------------------------------------------------------------------

int VQmtReaderQmt6::ReadVQmtPatchType()
{
    return GeometryReader().ReadPatchType();
}

bool VQmtReaderQmt6::ReadVQmtPatch(VQmtPatch& patch)
{
    GeometryRecordReader reader = GeometryReader();
    // The record result is dropped: a patch counts as read even if its records were incomplete.
    // Callers that need the result use ReadVQmtPatchRecords.
    reader.ReadPatchRecords(patch);
    reader.ReadLayerElements(patch);
    reader.ReadGeometryShapes(patch);
    reader.ReadGeometryLinks(patch);
    return true;
}

// ---- Curves, trimmed surfaces, boundaries -----------------------------------------------

bool VQmtReaderQmt6::ReadVQmtNurbsCurve(VQmtNurbsCurve& curve)
{
    // The temporary record reader is gone after this line; the properties come from the same
    // stream and are read even when ok is false.
    const bool ok = GeometryReader().ReadNurbsCurveRecords(curve);
    ReadPropertiesAndFlags(&curve, Stream(), true);
    return ok;
}

bool VQmtReaderQmt6::ReadVQmtTrimNurbsSurface(VQmtTrimNurbsSurface& surface)
{
    GeometryRecordReader reader = GeometryReader();
    // Unlike the other surfaces, a trimmed surface gets no shapes or links here, and the result
    // tells only whether its own records were found.
    const bool found = reader.ReadTrimNurbsSurfaceRecords(surface);
    reader.ReadLayerElements(surface);
    return found;
}

bool VQmtReaderQmt6::ReadVQmtBoundary(VQmtBoundary& boundary)
{
    VQmt* stream = Stream();
    // The version value is dropped; a boundary's content comes from its properties. ReadObject
    // repeats these two steps itself for "Boundary" records.
    stream->FieldReadI("BoundaryVersion", 0);
    ReadPropertiesAndFlags(&boundary, stream, true);
    return true;
}

void VQmtReaderQmt6::RebuildTrimRegions(const std::vector<VQmtObject*>& objects)
{
    // Works on objects that are already read, so it needs neither a stream nor a configured record
    // reader and calls the static member.
    GeometryRecordReader::RebuildTrimRegions(objects);
}

// ---- Shapes -----------------------------------------------------------------------------

bool VQmtReaderQmt6::ReadVQmtGeometryShapes(VQmtGeometry& geometry)
{
    return GeometryReader().ReadGeometryShapes(geometry);
}

bool VQmtReaderQmt6::ReadVQmtShape(VQmtShape& shape, VQmtGeometry& geometry)
{
    return GeometryReader().ReadShape(shape, geometry);
}

// ---- Weighted maps ----------------------------------------------------------------------

bool VQmtReaderQmt6::ReadVQmtGeometryWeightedMap(VQmtGeometryWeightedMap& map)
{
    // The map is filled in place; making and registering it is up to ReadObject.
    return GeometryReader().ReadWeightedMap(map);
}
