// The "Geometry" and "GeometryWeightedMap" objects on reading: one object
// per record, of the kind its sub-type names, filled by the geometry record
// reader shared with version 6 (GeometryRecordReader). Every count, index
// and length of the file is checked against what is really there: records
// that do not fit their object are passed over and named in a warning.
#include "vqmtio/qmt7/VQmtReaderQmt7Impl.h"

#include "object/VQmtDocument.h"
#include "object/VQmtSdkManager.h"
#include "scene/geometry/VQmtBoundary.h"
#include "scene/geometry/VQmtCache.h"
#include "scene/geometry/VQmtCluster.h"
#include "scene/geometry/VQmtGeometryWeightedMap.h"
#include "scene/geometry/VQmtMesh.h"
#include "scene/geometry/VQmtNurb.h"
#include "scene/geometry/VQmtNurbsCurve.h"
#include "scene/geometry/VQmtNurbsSurface.h"
#include "scene/geometry/VQmtPatch.h"
#include "scene/geometry/VQmtSkin.h"
#include "scene/geometry/VQmtTrimNurbsSurface.h"
#include "scene/geometry/VQmtVertexCacheDeformer.h"
#include "scene/graph/VQmtScene.h"
#include "scene/graph/VQmtTakeNodeContainer.h"
#include "vqmtio/fieldstream/VQmt.h"
#include "vqmtio/qmt6/CreateOrCloneReference.h"
#include "vqmtio/qmt6/GeometryRecordReader.h"
#include "vqmtio/qmt6/ObjectRecordFrame.h"

// Turns one open geometry, weighted map, deformer or cache record into a connected object.
// ReadGeometryRecord picks the class from the record name and sub-type, makes or clones the
// object, registers it under its id and hands it to the reading method of its kind. Those shown
// here mostly read the properties first and then take a record reader from GeometryReader, which
// binds it to the current stream and the import options. The steps share that stream, so they must
// run while the object's own record is open. Data problems come back as warnings through the
// callback set here, not only as return values.
GeometryRecordReader VQmtReaderQmt7Impl::GeometryReader(const VQmtObject& object)
{
    GeometryRecordReader reader(mManager, Stream());
    reader.SetReadShapes(GetOptionBool("SHAPE", true));
    reader.SetReadLinks(GetOptionBool("LINK", true));
    const VString name = object.GetNameWithNameSpacePrefix();
    // The callback holds its own copy of the name but only a pointer to this reader, so a record
    // reader must not be used after this object is gone. The methods below keep theirs local.
    reader.SetProblemReport([this, name](const char* text) {
        Warn(eGeometryDataEntry, "Geometry data that does not fit",
             "Records whose data do not fit their object were passed over.", name + ": " + text);
    });
    return reader;
}

// The result tells whether the record name is handled here, not whether an object was made. A
// "Geometry" record whose object could not be created gives true with object left null, so a
// caller has to look at both.
bool VQmtReaderQmt7Impl::ReadGeometryRecord(VQmtDocument* document, const VString& recordName,
                                            const VString& subType, const VString& name, long long id,
                                            VQmtObject* referenced, VQmtObject*& object)
{
    object = nullptr;
    // A null document also counts as no scene, because the cast then gives null.
    const bool scene = dynamic_cast<VQmtScene*>(document) != nullptr;
    // The object is recorded and made a member of the document before its
    // records are read, so that what it makes while reading (its shapes)
    // joins the document with it.
    const auto read = [&](auto made, bool (VQmtReaderQmt7Impl::*reader)(decltype(*made)&)) {
        if (!made)
            return;
        // The typed pointer is taken before the move, since made has handed its object over
        // afterwards.
        auto* typed = made.Get();
        AddObjectIdAndConnect(id, std::move(made), document);
        (this->*reader)(*typed);
        // The reader's own result is dropped: a Nurb whose records fail to read is still given to
        // the caller, already connected to the document.
        object = typed;
    };
    // A kind without records of its own: its properties and flags.
    const auto readGeneric = [&](const kQmtClassId& classId) {
        VQmtMadeObject<VQmtObject> made = CreateOrCloneReference(mManager, name, referenced, classId, mTemplates);
        if (!made)
            return;
        // Connected before its properties are read, in the same order as the typed kinds above.
        object = AddObjectIdAndConnect(id, std::move(made), document);
        ReadPropertiesAndFlags(object);
    };
    if (recordName == "Geometry") {
        if (subType == "Mesh")
            read(CreateOrCloneReference<VQmtMesh>(mManager, name, referenced, mTemplates), &VQmtReaderQmt7Impl::ReadVQmtMesh);
        else if (subType == "Nurb")
            read(CreateOrCloneReference<VQmtNurb>(mManager, name, referenced, mTemplates), &VQmtReaderQmt7Impl::ReadVQmtNurb);
        else if (subType == "NurbsSurface")
            read(CreateOrCloneReference<VQmtNurbsSurface>(mManager, name, referenced, mTemplates),
                 &VQmtReaderQmt7Impl::ReadVQmtNurbsSurface);
        else if (subType == "Patch")
            read(CreateOrCloneReference<VQmtPatch>(mManager, name, referenced, mTemplates), &VQmtReaderQmt7Impl::ReadVQmtPatch);
        else if (subType == "NurbsCurve")
            read(CreateOrCloneReference<VQmtNurbsCurve>(mManager, name, referenced, mTemplates),
                 &VQmtReaderQmt7Impl::ReadVQmtNurbsCurve);
        else if (subType == "TrimNurbsSurface")
            read(CreateOrCloneReference<VQmtTrimNurbsSurface>(mManager, name, referenced, mTemplates),
                 &VQmtReaderQmt7Impl::ReadVQmtTrimNurbsSurface);
        else if (subType == "Boundary")
            read(CreateOrCloneReference<VQmtBoundary>(mManager, name, referenced, mTemplates),
                 &VQmtReaderQmt7Impl::ReadVQmtBoundary);
        else {
            // A sub-type outside the chain still gives an object, but only its properties and
            // flags are read, not vertices, layers or shapes.
            readGeneric(ObjectRecordFrame::CheckRuntimeClass(recordName, subType, mManager, VQmtGeometry::ClassId,
                                                             VQmtGeometry::SdkManagerCreate));
        }
        return true;
    }
    if (recordName == "GeometryWeightedMap") {
        // The sub-type plays no part for weighted maps.
        read(CreateOrCloneReference<VQmtGeometryWeightedMap>(mManager, name, referenced, mTemplates),
             &VQmtReaderQmt7Impl::ReadVQmtGeometryWeightedMap);
        return true;
    }
    if (recordName == "Deformer") {
        if (subType == "Skin")
            read(CreateOrCloneReference<VQmtSkin>(mManager, name, referenced, mTemplates), &VQmtReaderQmt7Impl::ReadVQmtSkin);
        else if (subType == "Cluster")
            read(CreateOrCloneReference<VQmtCluster>(mManager, name, referenced, mTemplates),
                 &VQmtReaderQmt7Impl::ReadVQmtCluster);
        else if (subType == "VertexCacheDeformer")
            read(CreateOrCloneReference<VQmtVertexCacheDeformer>(mManager, name, referenced, mTemplates),
                 &VQmtReaderQmt7Impl::ReadVQmtVertexCacheDeformer);
        else {
            // The base class asked for here is the general take node container, so code using the
            // result must not assume a deformer.
            readGeneric(ObjectRecordFrame::CheckRuntimeClass(recordName, subType, mManager,
                                                             VQmtTakeNodeContainer::ClassId,
                                                             VQmtTakeNodeContainer::SdkManagerCreate));
        }
        return true;
    }
    // Caches belong to scenes; in another document the record is a
    // generic object.
    if (recordName == "Cache" && scene) {
        read(CreateOrCloneReference<VQmtCache>(mManager, name, referenced, mTemplates), &VQmtReaderQmt7Impl::ReadVQmtCache);
        return true;
    }
    // Reached by record names not tested above and by "Cache" outside a scene; object is still
    // null, and the caller has to deal with the record.
    return false;
}

// ---- Geometry kinds ------------------------------------------------------------------------

bool VQmtReaderQmt7Impl::ReadVQmtMesh(VQmtMesh& mesh)
{
    // The version is read and dropped; no step below depends on it.
    Stream()->FieldReadI("GeometryVersion", 0);
    ReadPropertiesAndFlags(&mesh);
    GeometryRecordReader reader = GeometryReader(mesh);
    // Vertices come before what refers to them: an index can only be checked against points
    // already in the mesh. With 8 points, 7 is the highest index that fits.
    reader.ReadMeshVertices(mesh);
    reader.ReadMeshPolygonIndex(mesh);
    reader.ReadMeshEdges(mesh);
    reader.ReadLayerElements(mesh);
    reader.ReadGeometryLinks(mesh);
    reader.ReadGeometryShapes(mesh);
    // True even when a step above passed records over; such problems show only as warnings.
    return true;
}

bool VQmtReaderQmt7Impl::ReadVQmtNurb(VQmtNurb& nurb)
{
    ReadPropertiesAndFlags(&nurb);
    GeometryRecordReader reader = GeometryReader(nurb);
    // A failure here does not stop the layers, links and shapes from being read; it is only kept
    // for the return value.
    const bool ok = reader.ReadNurbRecords(nurb);
    reader.ReadLayerElements(nurb);
    reader.ReadGeometryLinks(nurb);
    reader.ReadGeometryShapes(nurb);
    return ok;
}

bool VQmtReaderQmt7Impl::ReadVQmtNurbsSurface(VQmtNurbsSurface& surface)
{
    ReadPropertiesAndFlags(&surface);
    GeometryRecordReader reader = GeometryReader(surface);
    // As for the Nurb, the surface result is returned after the remaining records have been read.
    const bool ok = reader.ReadNurbsSurfaceRecords(surface);
    reader.ReadLayerElements(surface);
    reader.ReadGeometryLinks(surface);
    reader.ReadGeometryShapes(surface);
    return ok;
}

bool VQmtReaderQmt7Impl::ReadVQmtPatch(VQmtPatch& patch)
{
    ReadPropertiesAndFlags(&patch);
    GeometryRecordReader reader = GeometryReader(patch);
    // Unlike the two surface kinds above, the result of the patch records is not looked at, and
    // the method gives true.
    reader.ReadPatchRecords(patch);
    reader.ReadLayerElements(patch);
    reader.ReadGeometryLinks(patch);
    reader.ReadGeometryShapes(patch);
    return true;
}

bool VQmtReaderQmt7Impl::ReadVQmtNurbsCurve(VQmtNurbsCurve& curve)
{
    ReadPropertiesAndFlags(&curve);
    // The layers and shapes written for a curve are not read.
    return GeometryReader(curve).ReadNurbsCurveRecords(curve);
}

bool VQmtReaderQmt7Impl::ReadVQmtTrimNurbsSurface(VQmtTrimNurbsSurface& surface)
{
    ReadPropertiesAndFlags(&surface);
    GeometryRecordReader reader = GeometryReader(surface);
    // Only layers follow: links and shapes are not read for a trimmed surface.
    const bool found = reader.ReadTrimNurbsSurfaceRecords(surface);
    reader.ReadLayerElements(surface);
    return found;
}

bool VQmtReaderQmt7Impl::ReadVQmtBoundary(VQmtBoundary& boundary)
{
    Stream()->FieldReadI("BoundaryVersion", 0);
    // The first of the two property blocks of a boundary; its geometry
    // records are not read.
    ReadPropertiesAndFlags(&boundary);
    return true;
}

bool VQmtReaderQmt7Impl::ReadLayerElements(VQmtGeometry& geometry)
{
    // Makes a fresh record reader for the call, so it can be used apart from the per-kind methods;
    // properties are left untouched.
    return GeometryReader(geometry).ReadLayerElements(geometry);
}

bool VQmtReaderQmt7Impl::ReadVQmtGeometryShapes(VQmtGeometry& geometry)
{
    // The "SHAPE" option applies here too, because GeometryReader sets it on each reader it makes.
    return GeometryReader(geometry).ReadGeometryShapes(geometry);
}

bool VQmtReaderQmt7Impl::ReadVQmtGeometryWeightedMap(VQmtGeometryWeightedMap& map)
{
    // Properties and flags are not read at this level, unlike in the geometry kinds.
    return GeometryReader(map).ReadWeightedMap(map);
}

void VQmtReaderQmt7Impl::RebuildTrimRegions(VQmtScene& scene)
{
    // Works on the whole scene and takes neither the stream nor the options of this reader, so no
    // record has to be open.
    GeometryRecordReader::RebuildTrimRegions(scene);
}
