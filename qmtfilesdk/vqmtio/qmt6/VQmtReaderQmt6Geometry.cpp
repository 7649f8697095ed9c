// Reading of mesh records, of the geometry block's layer element records
// and of the "Layer" records that place the elements in layers: the shared
// geometry record reader does the work (GeometryRecordReader).
#include "vqmtio/qmt6/VQmtReaderQmt6.h"

#include "object/VQmtSdkManager.h"
#include "scene/geometry/VQmtMesh.h"
#include "scene/geometry/VQmtShape.h"
#include "vqmtio/fieldstream/VQmt.h"
#include "vqmtio/qmt6/GeometryRecordReader.h"

#include <string>

// Turns the reader's calls for mesh and layer element records into calls on a
// GeometryRecordReader. GeometryReader() builds one from the manager, the current stream and the
// "SHAPE" and "LINK" options and returns it by value, so the single-record members work on a fresh
// one while ReadVQmtMesh keeps one for the whole block. Named shapes met on the way land in
// mObjectMap, which outlives these short-lived readers. The callback holds this, so a returned
// reader must not outlive the VQmtReaderQmt6 it came from.
GeometryRecordReader VQmtReaderQmt6::GeometryReader()
{
    GeometryRecordReader reader(mManager, Stream());
    // Both options default to true, so shapes and links are read unless a caller turned them off.
    reader.SetReadShapes(GetOptionBool("SHAPE", true));
    reader.SetReadLinks(GetOptionBool("LINK", true));
    // A shape takes the name of its record; a "Geometry" object of that
    // name later gives it its properties.
    reader.SetShapeAdded([this](VQmtShape& shape, const VString& name) {
        // A nameless shape stays out of the map, since its key would be the bare prefix for all
        // such shapes. A shape named "Smile" goes in as "Geometry::Smile", the full name under
        // which ReadObject looks it up.
        if (!name.IsEmpty())
            mObjectMap.Insert(("Geometry::" + std::string(name.Buffer())).c_str(), &shape);
    });
    return reader;
}

// ---- Mesh ------------------------------------------------------------------------------

bool VQmtReaderQmt6::ReadVQmtMesh(VQmtMesh& mesh)
{
    // The version is read and dropped; none of the steps below depends on it.
    Stream()->FieldReadI("GeometryVersion", 0);
    GeometryRecordReader reader = GeometryReader();
    reader.ReadMeshVertices(mesh);
    reader.ReadMeshPolygonIndex(mesh);
    reader.ReadMeshEdges(mesh);
    reader.ReadLayerElements(mesh);
    reader.ReadGeometryShapes(mesh);
    reader.ReadGeometryLinks(mesh);
    // The results of the single reads are not looked at, so a mesh that lacks a record still gets
    // the others and counts as read.
    return true;
}

bool VQmtReaderQmt6::ReadVQmtMeshVertices(VQmtMesh& mesh)
{
    return GeometryReader().ReadMeshVertices(mesh);
}

bool VQmtReaderQmt6::ReadVQmtMeshPolygonIndex(VQmtMesh& mesh)
{
    return GeometryReader().ReadMeshPolygonIndex(mesh);
}

bool VQmtReaderQmt6::SplitPolygons(std::vector<int>& values, int points, std::vector<int>& sizes)
{
    return GeometryRecordReader::SplitPolygons(values, points, sizes);
}

bool VQmtReaderQmt6::ReadVQmtMeshEdges(VQmtMesh& mesh)
{
    return GeometryReader().ReadMeshEdges(mesh);
}

// ---- Layer element records ---------------------------------------------------------------

VQmtLayerElement::EMappingMode VQmtReaderQmt6::ConvertMappingModeToken(const char* word)
{
    return GeometryRecordReader::ConvertMappingModeToken(word);
}

bool VQmtReaderQmt6::ReadLayerElementsNormal(VQmtGeometry& geometry, std::vector<VQmtLayerElementNormal*>& list)
{
    // The outcome shows only in the list; the return value is true whatever was found. The other
    // list members below work the same way.
    GeometryReader().ReadNormals(geometry, list);
    return true;
}

bool VQmtReaderQmt6::ReadLayerElementsMaterial(VQmtGeometry& geometry, std::vector<VQmtLayerElementMaterial*>& list)
{
    GeometryReader().ReadMaterials(geometry, list);
    return true;
}

bool VQmtReaderQmt6::ReadLayerElementsTexture(VQmtGeometry& geometry, const char* recordName,
                                              std::vector<VQmtLayerElementTexture*>& list, bool listOnlyWithIds)
{
    GeometryReader().ReadTextures(geometry, recordName, list, listOnlyWithIds);
    return true;
}

bool VQmtReaderQmt6::ReadLayerElementsPolygonGroup(VQmtGeometry& geometry,
                                                   std::vector<VQmtLayerElementPolygonGroup*>& list)
{
    GeometryReader().ReadPolygonGroups(geometry, list);
    return true;
}

bool VQmtReaderQmt6::ReadLayerElementsVertexColor(VQmtGeometry& geometry,
                                                  std::vector<VQmtLayerElementVertexColor*>& list)
{
    GeometryReader().ReadVertexColors(geometry, list);
    return true;
}

// The unnamed int parameter has no effect; recordName alone selects the records.
bool VQmtReaderQmt6::ReadLayerElementsChannelUV(VQmtGeometry& geometry, std::vector<VQmtLayerElementUV*>& list, int,
                                                const char* recordName)
{
    GeometryReader().ReadUVs(geometry, recordName, list);
    return true;
}

bool VQmtReaderQmt6::ReadLayerElementsSmoothing(VQmtGeometry& geometry, std::vector<VQmtLayerElementSmoothing*>& list)
{
    GeometryReader().ReadSmoothing(geometry, list);
    return true;
}

bool VQmtReaderQmt6::ReadLayerElementsVisibility(VQmtGeometry& geometry, std::vector<VQmtLayerElementVisibility*>& list)
{
    GeometryReader().ReadVisibility(geometry, list);
    return true;
}

bool VQmtReaderQmt6::ReadLayerElementsUserData(VQmtGeometry& geometry, std::vector<VQmtLayerElementUserData*>& list)
{
    GeometryReader().ReadUserData(geometry, list);
    return true;
}

bool VQmtReaderQmt6::ReadLayerElements(VQmtGeometry& geometry, bool legacyTextureList)
{
    // Here the caller chooses the texture list form, while ReadVQmtMesh leaves that argument at
    // its default.
    return GeometryReader().ReadLayerElements(geometry, legacyTextureList);
}
