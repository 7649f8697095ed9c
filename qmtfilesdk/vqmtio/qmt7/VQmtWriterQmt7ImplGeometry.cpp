// The "Geometry" object records of the geometry kinds, the mesh records,
// the records every geometry shares (version, layer elements, layers,
// shapes) and the "GeometryWeightedMap" objects. Number lists go into the
// file as single array values, taken straight from the geometry's storage
// when no pivot moves the points.
#include "vqmtio/qmt7/VQmtWriterQmt7Impl.h"

#include "base/math/VQmtXMatrix.h"
#include "object/VQmtDocument.h"
#include "scene/geometry/VQmtBoundary.h"
#include "scene/geometry/VQmtGeometryWeightedMap.h"
#include "scene/geometry/VQmtMesh.h"
#include "scene/geometry/VQmtNurb.h"
#include "scene/geometry/VQmtNurbsCurve.h"
#include "scene/geometry/VQmtNurbsSurface.h"
#include "scene/geometry/VQmtPatch.h"
#include "scene/geometry/VQmtShape.h"
#include "scene/geometry/VQmtTrimNurbsSurface.h"
#include "vqmtio/qmt6/Qmt6GeometryRecords.h"
#include "vqmtio/qmt7/Qmt7ArrayRecords.h"

#include <vector>

// Writes geometry nodes, their meshes, shapes and weighted maps as object records.
// WriteGeometryObject checks the kind, loads the content if needed and calls the writer for that
// kind inside the record. A mesh writes its points, polygon indices and edges and then goes on to
// WriteVQmtGeometry for the layers and shapes. WriteControlPoints reads the points as one run of
// doubles when there is no pivot to apply, which holds only while a control point is four doubles
// without padding; this line stops the build if that changes.
static_assert(sizeof(VQmtVector4) == 4 * sizeof(double), "control points are four packed doubles");

namespace {
// The "GeometryVersion" of every geometry written.
const int kQmt7GeometryVersion = 124;
} // namespace

// ---- Geometry objects ----------------------------------------------------------------------

bool VQmtWriterQmt7Impl::WriteGeometryObject(VQmtLayerContainer& container)
{
    // A container that is no geometry gives false with nothing written.
    VQmtGeometry* geometry = dynamic_cast<VQmtGeometry*>(&container);
    if (geometry == nullptr)
        return false;
    // The kind is checked before the content is loaded and the record begun, so an unsupported
    // kind leaves no trace in the file. A new kind has to be added both here and to the switch
    // inside the record, where the default case would otherwise cast it to a NURBS surface.
    switch (geometry->GetAttributeType()) {
    case VQmtNodeAttribute::eMesh:
    case VQmtNodeAttribute::eNurb:
    case VQmtNodeAttribute::ePatch:
    case VQmtNodeAttribute::eNurbsCurve:
    case VQmtNodeAttribute::eTrimNurbsSurface:
    case VQmtNodeAttribute::eBoundary:
    case VQmtNodeAttribute::eNurbsSurface:
        break;
    default:
        return false;
    }
    // A geometry whose content is kept elsewhere is loaded for the write
    // and released after.
    const bool loaded = !geometry->ContentIsLoaded() && geometry->ContentLoad() != 0;
    const bool written = WriteObjectRecord(geometry, "Geometry", nullptr, [&]() {
        WriteVQmtObjectPropertiesAndFlags(geometry);
        switch (geometry->GetAttributeType()) {
        case VQmtNodeAttribute::eMesh:
            WriteVQmtMesh(*static_cast<VQmtMesh*>(geometry));
            break;
        case VQmtNodeAttribute::eNurb:
            WriteVQmtNurb(*static_cast<VQmtNurb*>(geometry));
            break;
        case VQmtNodeAttribute::ePatch:
            WriteVQmtPatch(*static_cast<VQmtPatch*>(geometry));
            break;
        case VQmtNodeAttribute::eNurbsCurve:
            WriteVQmtNurbsCurve(*static_cast<VQmtNurbsCurve*>(geometry));
            break;
        case VQmtNodeAttribute::eTrimNurbsSurface:
            WriteVQmtTrimNurbsSurface(*static_cast<VQmtTrimNurbsSurface*>(geometry));
            break;
        case VQmtNodeAttribute::eBoundary:
            WriteVQmtBoundary(*static_cast<VQmtBoundary*>(geometry));
            break;
        // Only eNurbsSurface can arrive here, because the first switch has turned away the kinds
        // not listed.
        default:
            WriteVQmtNurbsSurface(*static_cast<VQmtNurbsSurface*>(geometry));
            break;
        }
    });
    // Comes after the record, whose callable reads the content. Content that was loaded before the
    // call is left as it was.
    if (loaded)
        geometry->ContentUnload();
    return written;
}

// ---- Mesh ----------------------------------------------------------------------------------

bool VQmtWriterQmt7Impl::WriteVQmtMesh(VQmtMesh& mesh)
{
    // A mesh without points has no records but its header, properties and
    // flags.
    if (mesh.GetControlPointsCount() <= 0)
        return true;
    WriteVQmtMeshVertices(mesh);
    WriteVQmtMeshPolyVertexIndex(mesh);
    WriteVQmtMeshEdges(mesh);
    WriteVQmtGeometry(mesh);
    return true;
}

bool VQmtWriterQmt7Impl::WriteVQmtMeshVertices(VQmtMesh& mesh)
{
    VQmtXMatrix pivot;
    mesh.GetPivot(pivot);
    // The last argument leaves the weight out, so a mesh point is written as three numbers.
    return WriteControlPoints("Vertices", mesh.GetControlPointsCount(), mesh.GetControlPoints(), pivot, false);
}

bool VQmtWriterQmt7Impl::WriteVQmtMeshPolyVertexIndex(VQmtMesh& mesh)
{
    // Without polygons there is no "PolygonVertexIndex" record at all, not even an empty one.
    if (mesh.GetPolygonCount() == 0 || mesh.GetPolygonVertexCount() <= 0)
        return true;
    std::vector<int> values;
    values.reserve(static_cast<size_t>(mesh.GetPolygonVertexCount()));
    // The values come one by one from the visitor, so they are gathered first: the array record
    // needs their number and one block of memory.
    qmt6::VisitPolygonVertexValues(mesh, [&values](int value) { values.push_back(value); });
    qmt7::WriteIntArrayRecord(File(), "PolygonVertexIndex", static_cast<int>(values.size()), values.data());
    return true;
}

bool VQmtWriterQmt7Impl::WriteVQmtMeshEdges(VQmtMesh& mesh)
{
    qmt7::WriteIntArrayRecord(File(), "Edges", mesh.GetMeshEdgeCount(), mesh.GetMeshEdges());
    return true;
}

// Writes three numbers for a point, or four with the weight. Having no points is no failure and
// leaves the record out.
bool VQmtWriterQmt7Impl::WriteControlPoints(const char* recordName, int count, const VQmtVector4* points,
                                            const VQmtXMatrix& pivot, bool withWeight)
{
    if (count <= 0 || points == nullptr)
        return true;
    const int size = withWeight ? 4 : 3;
    const VQmtXMatrix identity;
    // A newly made matrix is the identity, so this asks whether the pivot changes nothing. If so,
    // the points need no copy.
    if (!(pivot != identity)) {
        // Straight from the points: x, y, z (and w) of each, 32 bytes apart.
        qmt7::WriteDoubleArrayRecord(File(), recordName, count, static_cast<const double*>(points[0]), size,
                                     static_cast<int>(sizeof(VQmtVector4)));
        return true;
    }
    std::vector<double> moved;
    // The factors are widened before they are multiplied, so the product is not formed in int. For
    // 100 points without weights, room is made for 300 doubles.
    moved.reserve(static_cast<size_t>(count) * static_cast<size_t>(size));
    for (int i = 0; i < count; ++i) {
        const VQmtVector4 point = qmt6::PivotPoint(pivot, points[i]);
        moved.push_back(point[0]);
        moved.push_back(point[1]);
        moved.push_back(point[2]);
        // The weight is never moved.
        if (withWeight)
            moved.push_back(points[i][3]);
    }
    // The moved values are packed without gaps, so no stride is passed, unlike in the direct case
    // above.
    qmt7::WriteDoubleArrayRecord(File(), recordName, count, moved.data(), size);
    return true;
}

// ---- Records every geometry shares -----------------------------------------------------------

bool VQmtWriterQmt7Impl::WriteVQmtGeometry(VQmtGeometry& geometry)
{
    File()->FieldWriteI("GeometryVersion", kQmt7GeometryVersion);
    WriteLayerElementsAndLayers(geometry);
    // A trimmed NURBS surface gets its version and layers here but no shape records.
    if (geometry.GetAttributeType() != VQmtNodeAttribute::eTrimNurbsSurface) {
        for (int i = 0; i < geometry.GetShapeCount(); ++i)
            WriteVQmtShape(geometry.GetShape(i), geometry.GetShapeName(i), geometry);
    }
    return true;
}

// A shape is stored as its differences from the geometry, not as a full set of points. The three
// arrays go by the same count: 5 changed points give 5 indexes and 15 vertex numbers, and 15
// normal numbers when there are normals.
bool VQmtWriterQmt7Impl::WriteVQmtShape(VQmtShape* shape, const char* name, VQmtGeometry& geometry)
{
    VQmt* file = File();
    const qmt6::ShapeDifferences differences = qmt6::ComputeShapeDifferences(geometry, shape);
    const int count = static_cast<int>(differences.mIndexes.size());
    file->FieldWriteBegin("Shape");
    file->FieldWriteC(name != nullptr ? name : "");
    file->FieldWriteBlockBegin();
    qmt7::WriteIntArrayRecord(file, "Indexes", count, differences.mIndexes.data());
    qmt7::WriteDoubleArrayRecord(file, "Vertices", count, differences.mVertices.data(), 3);
    if (differences.mWithNormals)
        qmt7::WriteDoubleArrayRecord(file, "Normals", count, differences.mNormals.data(), 3);
    file->FieldWriteBlockEnd();
    file->FieldWriteEnd();
    return true;
}

// ---- Weighted maps -------------------------------------------------------------------------

bool VQmtWriterQmt7Impl::WriteAllGeometryWeightedMaps(VQmtDocument* document)
{
    if (document == nullptr)
        return false;
    for (VQmtObject* object : CollectObjectsByDepth(document, VQmtGeometryWeightedMap::ClassId)) {
        if (object->GetObjectFlags(VQmtObject::eHidden))
            continue;
        VQmtGeometryWeightedMap* map = static_cast<VQmtGeometryWeightedMap*>(object);
        // Held in a local variable so that the buffer passed to WriteObjectRecord stays valid
        // until the record is written.
        const VString type = map->GetTypeName();
        // The map carries no properties and flags: its block holds its
        // counts and relations alone.
        WriteObjectRecord(map, "GeometryWeightedMap", type.Buffer(), [&]() { WriteVQmtGeometryWeightedMap(*map); });
    }
    return true;
}

// Hands the map to the qmt6 record writer, so a change to those records also changes what is
// written here.
bool VQmtWriterQmt7Impl::WriteVQmtGeometryWeightedMap(VQmtGeometryWeightedMap& map)
{
    qmt6::WriteWeightedMapRecords(File(), map);
    return true;
}
