// The mesh records, the layer element records of every geometry block and
// the "Layer" records that place the elements in layers, as versions 6 and
// 7 of the scene file hold them. Every count, index array and mapping mode
// read is checked against the geometry before an element is made: an
// element that does not fit is not made and the layer records pass over it.
#include "vqmtio/qmt6/GeometryRecordReader.h"

#include "object/VQmtSdkManager.h"
#include "scene/geometry/VQmtLayer.h"
#include "scene/geometry/VQmtLayerElementMaterial.h"
#include "scene/geometry/VQmtLayerElementNormal.h"
#include "scene/geometry/VQmtLayerElementPolygonGroup.h"
#include "scene/geometry/VQmtLayerElementSmoothing.h"
#include "scene/geometry/VQmtLayerElementTexture.h"
#include "scene/geometry/VQmtLayerElementUV.h"
#include "scene/geometry/VQmtLayerElementUserData.h"
#include "scene/geometry/VQmtLayerElementVertexColor.h"
#include "scene/geometry/VQmtLayerElementVisibility.h"
#include "scene/geometry/VQmtMesh.h"
#include "vqmtio/fieldstream/VQmt.h"
#include "vqmtio/qmt6/Qmt6GeometryRecords.h"
#include "vqmtio/qmt6/Qmt6RecordValues.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <map>
#include <string>

namespace {
typedef VQmtLayerElement E;

// Entry c of this table ties one channel to its texture record name (mTexture), its UV record name
// (mUV) and its mChannel value. The same c indexes mTextures and mUVs in GrrElementLists, so
// reading and placing have to walk the table alike.
const qmt6::ChannelRecords* const GrrkChannels = qmt6::kChannelRecords;
// It sizes member arrays in GrrElementLists, so it has to remain a compile-time constant.
const int GrrkChannelCount = qmt6::kChannelRecordCount;

// The four common records of an element block.
struct GrrElementHeader
{
    // Stays 0 when the block has no "Version" field, which counts as an old record wherever a
    // version is compared.
    int mVersion = 0;
    VString mName;
    // With no mapping, GrrExpectedItems answers -1, so the number of items is not checked.
    E::EMappingMode mMapping = E::eNoMappingInformation;
    E::EReferenceMode mReference = E::eDirect;
};

// Reads the fields by name from the element block that is currently open, so the caller must have
// entered the block and must not have left it yet.
GrrElementHeader GrrReadElementHeader(VQmt* stream)
{
    GrrElementHeader header;
    header.mVersion = stream->FieldReadI("Version", 0);
    // Up to version 100 the name stays empty and a "Name" field in the block is not looked at.
    if (header.mVersion > 100)
        header.mName = VQmtObject::StripPrefix(stream->FieldReadC("Name", ""));
    header.mMapping = GeometryRecordReader::ConvertMappingModeToken(stream->FieldReadC("MappingInformationType", ""));
    header.mReference = GeometryRecordReader::ConvertReferenceModeToken(stream->FieldReadC("ReferenceInformationType", ""));
    return header;
}

// The item count that a mapping asks of the geometry; -1 when the geometry
// gives no count to check against.
int GrrExpectedItems(const VQmtGeometry& geometry, E::EMappingMode mapping)
{
    // The cast is made only after the attribute type says mesh. For other geometry the pointer is
    // null, and the polygon, corner and edge mappings answer -1 instead of a count.
    const VQmtMesh* mesh =
        geometry.GetAttributeType() == VQmtNodeAttribute::eMesh ? static_cast<const VQmtMesh*>(&geometry) : nullptr;
    switch (mapping) {
    case E::eByVertice:
        return geometry.GetControlPointsCount();
    case E::eByPolygonVertex:
        return mesh != nullptr ? mesh->GetPolygonVertexCount() : -1;
    case E::eByPolygon:
        return mesh != nullptr ? mesh->GetPolygonCount() : -1;
    case E::eByEdge:
        return mesh != nullptr ? mesh->GetMeshEdgeCount() : -1;
    // Reached for elements without mapping information. "All same" would land here too, but
    // GrrFitsMapping settles it before asking.
    default:
        return -1;
    }
}

// Whether count items fit the mapping: the geometry's count, at least one
// item for "all same".
bool GrrFitsMapping(const VQmtGeometry& geometry, E::EMappingMode mapping, size_t count)
{
    if (mapping == E::eAllSame)
        return count >= 1;
    const int expected = GrrExpectedItems(geometry, mapping);
    // The sign is tested before the cast, since -1 as a size_t would be a huge count that nothing
    // matches. A negative expectation accepts any count, zero included.
    return expected < 0 || count == static_cast<size_t>(expected);
}

// Whether the items of an element fit: the direct items themselves, or the
// index array, each of whose entries must name a direct item (or be -1,
// "no item", where the element allows it).
bool GrrFitsElement(const VQmtGeometry& geometry, const GrrElementHeader& header, size_t directCount,
                 const std::vector<int>& indices, int lowest = 0)
{
    // In direct mode the items themselves are spread over the geometry, so their count has to
    // match the mapping; the index array is not looked at.
    if (header.mReference == E::eDirect)
        return GrrFitsMapping(geometry, header.mMapping, directCount);
    // In the indexed modes the mapping governs the index array, not the items. A cube with 24
    // polygon corners may hold 6 normals with 24 indices: 24 is compared with the corner count,
    // and 6 only bounds the index values.
    if (!GrrFitsMapping(geometry, header.mMapping, indices.size()))
        return false;
    for (int index : indices) {
        // With 6 direct items, 5 passes and 6 fails; -1 passes only when lowest is -1. The index
        // >= 0 test keeps an allowed -1 from turning into a huge size_t and failing the upper
        // bound.
        if (index < lowest || (index >= 0 && static_cast<size_t>(index) >= directCount))
            return false;
    }
    return true;
}

// An index array of references outside the element (materials, textures,
// groups): the count must fit the mapping and no entry be below -1.
bool GrrFitsIndexOnly(const VQmtGeometry& geometry, const GrrElementHeader& header, const std::vector<int>& indices)
{
    // The reference mode is not consulted here: the index list has to match the mapping whatever
    // word the record carries.
    if (!GrrFitsMapping(geometry, header.mMapping, indices.size()))
        return false;
    // There is no upper bound, because what the entries refer to lies outside the element and its
    // size is not known here.
    return std::all_of(indices.begin(), indices.end(), [](int index) { return index >= -1; });
}

// Replaces the whole content of the array, converting each item to the array's type. An empty list
// leaves the array cleared. The size is set before the lock is taken, as the loop writes straight
// through the locked pointer and has no bounds check of its own.
template <class T, class U>
void GrrFillArray(VQmtLayerElementArrayTemplate<T>& array, const std::vector<U>& items)
{
    array.Clear();
    if (items.empty())
        return;
    array.Resize(static_cast<int>(items.size()));
    if (T* target = array.GetLocked(VQmtLayerElementArray::eReadWriteLock)) {
        for (size_t i = 0; i < items.size(); ++i)
            target[i] = static_cast<T>(items[i]);
        // Pairs with the GetLocked above, which asked for read and write access; it is reached
        // only when a pointer was given.
        array.Release(&target);
    }
}

// A new element of the kind on the geometry, with the header's name and
// modes.
template <class Element>
Element* GrrMakeElement(VQmtGeometry& geometry, const GrrElementHeader& header)
{
    // The element is created on the geometry at once, so the builders call this after their fit
    // checks have passed; a refused record then leaves nothing behind on the geometry.
    Element* element = Element::Create(&geometry, "");
    element->SetName(header.mName.Buffer());
    element->SetMappingMode(header.mMapping);
    element->SetReferenceMode(header.mReference);
    return element;
}

// Reads every record of the name in the current block, one list entry
// each: its number is passed over; a record with a block gives what build
// makes of it (null for an element that does not fit), one without a block
// an empty element.
template <class Element, class Build>
void GrrReadElementRecords(const GeometryRecordReader& reader, VQmtGeometry& geometry, const char* name,
                        std::vector<Element*>& list, Build build)
{
    // The position in the list is what a layer's "TypedIndex" later refers to. That is why a
    // refused record still adds a null: with records A, B, C and B refused, the list is A, null,
    // C, and index 2 still finds C.
    VQmt* stream = reader.Stream();
    while (stream->FieldReadBegin(name)) {
        // The value is dropped on purpose, but the read has to stay so that the stream moves on to
        // the block that follows the number.
        stream->FieldReadI();
        Element* element = nullptr;
        if (stream->FieldReadBlockBegin()) {
            // build runs while the block is still open, so it can read its own arrays from it by
            // name. The header has been read by then and is handed over.
            element = build(GrrReadElementHeader(stream));
            if (element == nullptr)
                reader.Report((std::string("A \"") + name +
                               "\" record whose items do not fit the geometry was passed over.")
                                  .c_str());
            // Runs for refused elements too, since each block begun must be ended before the
            // record itself is ended.
            stream->FieldReadBlockEnd();
        } else {
            // No header and no items exist here, so nothing is checked; the element keeps the
            // modes that Create gives it.
            element = Element::Create(&geometry, "");
        }
        stream->FieldReadEnd();
        list.push_back(element);
    }
}

// Fills a direct array with the items made of each run of width values
// of a flat list, straight into the array's storage: large elements are
// not built in a list of their own first.
template <class T, class Make>
void GrrFillTuples(VQmtLayerElementArrayTemplate<T>& array, const std::vector<double>& values, size_t width, Make make)
{
    array.Clear();
    // Whole runs only: 10 values with width 3 make 3 items and the tenth value is ignored. The
    // callers divide by the same width in their fit check, so the count checked there is the count
    // filled here.
    const size_t count = values.size() / width;
    if (count == 0)
        return;
    array.Resize(static_cast<int>(count));
    if (T* target = array.GetLocked(VQmtLayerElementArray::eReadWriteLock)) {
        // The pointer moves on by width for each item, so make sees its own run at v[0] to v[width
        // - 1] and must not read past that.
        const double* value = values.data();
        for (size_t i = 0; i < count; ++i, value += width)
            target[i] = make(value);
        array.Release(&target);
    }
}
} // namespace

// ---- Mesh ------------------------------------------------------------------------------

bool GeometryRecordReader::ReadMeshVertices(VQmtMesh& mesh)
{
    std::vector<double> values;
    // A mesh without the record keeps the control points it has, and that counts as success.
    if (!qmt6::ReadNamedDoubles(mStream, "Vertices", values))
        return true;
    const int count = static_cast<int>(values.size() / 3);
    // The points kept keep their w; the points added get w = 0.
    std::vector<double> weights;
    // The old weights are copied out before InitControlPoints sets the new count, and the old
    // pointer is not used after that call. Going from 4 points to 6, points 0 to 3 keep their w
    // and points 4 and 5 get 0; going from 6 to 4, only the first four weights are copied.
    const VQmtVector4* old = mesh.GetControlPoints();
    for (int i = 0; old != nullptr && i < std::min(count, mesh.GetControlPointsCount()); ++i)
        weights.push_back(old[i][3]);
    mesh.InitControlPoints(count);
    // The pointer is fetched again after the count has changed, and a null one skips the fill.
    VQmtVector4* points = mesh.GetControlPoints();
    for (int i = 0; points != nullptr && i < count; ++i) {
        const size_t at = static_cast<size_t>(i) * 3;
        const double w = static_cast<size_t>(i) < weights.size() ? weights[static_cast<size_t>(i)] : 0.0;
        points[i] = VQmtVector4(values[at], values[at + 1], values[at + 2], w);
    }
    return true;
}

// The control points must be in the mesh already, because the corners are checked against their
// count. A missing or empty record is a success that adds no polygons; false comes only from a
// corner out of range.
bool GeometryRecordReader::ReadMeshPolygonIndex(VQmtMesh& mesh)
{
    std::vector<int> values;
    if (!qmt6::ReadNamedInts(mStream, "PolygonVertexIndex", values) || values.empty())
        return true;
    std::vector<int> sizes;
    if (!SplitPolygons(values, mesh.GetControlPointsCount(), sizes)) {
        Report("A \"PolygonVertexIndex\" record naming a control point the mesh does not have was passed over.");
        return false;
    }
    // sizes holds the corner count of each polygon and values, by now decoded, holds the corners
    // of all polygons one after another, so the sizes add up to the length of values.
    mesh.AddPolygons(sizes.data(), static_cast<int>(sizes.size()), values.data());
    return true;
}

// Decodes values in place and gathers the polygon sizes. With at least 7 points, 0, 1, 2, -4, 4,
// 5, -7 becomes 0, 1, 2, 3, 4, 5, 6 with sizes 4 and 3. On false, values is only partly decoded
// and sizes is incomplete, so the caller must drop both.
bool GeometryRecordReader::SplitPolygons(std::vector<int>& values, int points, std::vector<int>& sizes)
{
    // A corner outside the control points makes the whole record unusable.
    // A negative value ends its polygon (and stands for -(value + 1)); the
    // corners after the last one still make a polygon.
    sizes.clear();
    int size = 0;
    for (int& value : values) {
        ++size;
        if (value < 0) {
            // Adding 1 before negating keeps the lowest int in range: it becomes the highest int,
            // which the check below then refuses.
            value = -(value + 1);
            sizes.push_back(size);
            size = 0;
        }
        // Tested after decoding, so closing corners are checked like the others. No value is
        // negative at this point, so the upper bound is enough.
        if (value >= points)
            return false;
    }
    // For 0, 1, 2 without a negative end, size is still 3 here and gives one polygon of three
    // corners.
    if (size > 0)
        sizes.push_back(size);
    return true;
}

// The polygons have to be in the mesh first, since the entries are checked against its polygon
// vertex count. Edges stored here also keep ReadSmoothing from building its own, as that happens
// only while the mesh has none.
bool GeometryRecordReader::ReadMeshEdges(VQmtMesh& mesh)
{
    std::vector<int> values;
    if (!qmt6::ReadNamedInts(mStream, "Edges", values) || values.empty())
        return true;
    // Each edge names a polygon vertex.
    const int corners = mesh.GetPolygonVertexCount();
    // All values are checked before the edge count is touched, so a refused record leaves the
    // edges of the mesh as they were.
    for (int value : values) {
        if (value < 0 || value >= corners) {
            Report("An \"Edges\" record naming a polygon vertex the mesh does not have was passed over.");
            return false;
        }
    }
    mesh.SetMeshEdgeCount(static_cast<int>(values.size()));
    if (int* edges = mesh.GetMeshEdges())
        std::copy(values.begin(), values.end(), edges);
    return true;
}

// ---- Layer element records ---------------------------------------------------------------

VQmtLayerElement::EMappingMode GeometryRecordReader::ConvertMappingModeToken(const char* word)
{
    // The word must not be null, which is why the header reader passes "" as the default. The
    // comparison is exact, and a missing or unknown word gives no mapping information, for which
    // no item count is demanded.
    if (std::strcmp(word, "ByVertice") == 0)
        return E::eByVertice;
    if (std::strcmp(word, "ByPolygonVertex") == 0)
        return E::eByPolygonVertex;
    if (std::strcmp(word, "ByPolygon") == 0)
        return E::eByPolygon;
    if (std::strcmp(word, "AllSame") == 0)
        return E::eAllSame;
    if (std::strcmp(word, "ByEdge") == 0)
        return E::eByEdge;
    return E::eNoMappingInformation;
}

VQmtLayerElement::EReferenceMode GeometryRecordReader::ConvertReferenceModeToken(const char* word)
{
    // Anything but these two words, a missing field included, is taken as direct, so the items
    // themselves are then counted against the mapping.
    if (std::strcmp(word, "Index") == 0)
        return E::eIndex;
    if (std::strcmp(word, "IndexToDirect") == 0)
        return E::eIndexToDirect;
    return E::eDirect;
}

// Returns the mode as an int, which ReadTextures casts back to EBlendMode. A missing or unknown
// word ends up as translucent.
int GeometryRecordReader::ConvertBlendModeToken(const char* word)
{
    if (std::strcmp(word, "Add") == 0)
        return VQmtLayerElementTexture::eAdd;
    if (std::strcmp(word, "Modulate") == 0)
        return VQmtLayerElementTexture::eModulate;
    if (std::strcmp(word, "Modulate2") == 0)
        return VQmtLayerElementTexture::eModulate2;
    if (std::strcmp(word, "MaxBlend") == 0)
        return VQmtLayerElementTexture::eMaxBlend;
    return VQmtLayerElementTexture::eTranslucent;
}

void GeometryRecordReader::ReadNormals(VQmtGeometry& geometry, std::vector<VQmtLayerElementNormal*>& list)
{
    VQmt* stream = mStream;
    // Each normal takes three values, and the fourth component is set to 0. For a direct element
    // mapped by control point on a mesh of 8 points, 24 values make 8 normals and fit; 21 make 7
    // and the record is refused.
    GrrReadElementRecords(*this, geometry, "LayerElementNormal", list, [&](const GrrElementHeader& header) {
        std::vector<double> values;
        std::vector<int> indices;
        qmt6::ReadNamedDoubles(stream, "Normals", values);
        // Both indexed modes read the index list; in direct mode it stays empty and the index
        // array is left cleared.
        if (header.mReference != E::eDirect)
            qmt6::ReadNamedInts(stream, "NormalsIndex", indices);
        // The null is cast so that both returns of the lambda have the same type, which return
        // type deduction requires. The other builders do the same.
        if (!GrrFitsElement(geometry, header, values.size() / 3, indices))
            return static_cast<VQmtLayerElementNormal*>(nullptr);
        VQmtLayerElementNormal* element = GrrMakeElement<VQmtLayerElementNormal>(geometry, header);
        GrrFillTuples(element->GetDirectArray(), values, 3,
                      [](const double* v) { return VQmtVector4(v[0], v[1], v[2], 0.0); });
        GrrFillArray(element->GetIndexArray(), indices);
        return element;
    });
}

void GeometryRecordReader::ReadMaterials(VQmtGeometry& geometry, std::vector<VQmtLayerElementMaterial*>& list)
{
    VQmt* stream = mStream;
    // The element gets an index array only, so just the number of entries and the lower limit of
    // -1 are checked. An "AllSame" record needs at least one entry.
    GrrReadElementRecords(*this, geometry, "LayerElementMaterial", list, [&](const GrrElementHeader& header) {
        std::vector<int> indices;
        qmt6::ReadNamedInts(stream, "Materials", indices);
        if (!GrrFitsIndexOnly(geometry, header, indices))
            return static_cast<VQmtLayerElementMaterial*>(nullptr);
        VQmtLayerElementMaterial* element = GrrMakeElement<VQmtLayerElementMaterial>(geometry, header);
        GrrFillArray(element->GetIndexArray(), indices);
        return element;
    });
}

// With listOnlyWithIds set, an element without texture ids is still made on the geometry but takes
// no position. For records A, B, C where B has no ids, the list becomes A, C, and "TypedIndex" 1
// means C.
void GeometryRecordReader::ReadTextures(VQmtGeometry& geometry, const char* recordName,
                                        std::vector<VQmtLayerElementTexture*>& list, bool listOnlyWithIds)
{
    VQmt* stream = mStream;
    // The elements made without ids, when those take no place in the list.
    std::vector<VQmtLayerElementTexture*> unlisted;
    GrrReadElementRecords(*this, geometry, recordName, list, [&](const GrrElementHeader& header) {
        const auto blend = static_cast<VQmtLayerElementTexture::EBlendMode>(
            ConvertBlendModeToken(stream->FieldReadC("BlendMode", "")));
        const double alpha = stream->FieldReadD("TextureAlpha", 0.0);
        std::vector<int> indices;
        if (header.mReference != E::eDirect)
            qmt6::ReadNamedInts(stream, "TextureId", indices);
        // Such an element skips the fit check below, which an empty id list would fail for
        // "AllSame" and for any mapping that expects a count above zero.
        const bool withoutIds = listOnlyWithIds && indices.empty();
        if (!withoutIds && !GrrFitsIndexOnly(geometry, header, indices))
            return static_cast<VQmtLayerElementTexture*>(nullptr);
        VQmtLayerElementTexture* element = GrrMakeElement<VQmtLayerElementTexture>(geometry, header);
        element->SetBlendMode(blend);
        // alpha == alpha is false only for a NaN, which becomes 0. Other values are clamped to 0
        // to 1, so 1.7 gives 1 and -0.2 gives 0.
        element->SetAlpha(alpha == alpha ? std::min(1.0, std::max(0.0, alpha)) : 0.0);
        GrrFillArray(element->GetIndexArray(), indices);
        // Only noted here, because GrrReadElementRecords appends the element to the list after
        // this lambda has returned.
        if (withoutIds)
            unlisted.push_back(element);
        return element;
    });
    // Each noted element was appended during the read above, so the search finds it. The nulls of
    // refused records and the empty elements of records without a block keep their places.
    for (VQmtLayerElementTexture* element : unlisted)
        list.erase(std::find(list.begin(), list.end(), element));
}

void GeometryRecordReader::ReadPolygonGroups(VQmtGeometry& geometry, std::vector<VQmtLayerElementPolygonGroup*>& list)
{
    VQmt* stream = mStream;
    // Built like the material element: the group numbers go into the index array, must match the
    // mapping in count, and may be -1 but not lower.
    GrrReadElementRecords(*this, geometry, "LayerElementPolygonGroup", list, [&](const GrrElementHeader& header) {
        std::vector<int> indices;
        qmt6::ReadNamedInts(stream, "PolygonGroup", indices);
        if (!GrrFitsIndexOnly(geometry, header, indices))
            return static_cast<VQmtLayerElementPolygonGroup*>(nullptr);
        VQmtLayerElementPolygonGroup* element = GrrMakeElement<VQmtLayerElementPolygonGroup>(geometry, header);
        GrrFillArray(element->GetIndexArray(), indices);
        return element;
    });
}

void GeometryRecordReader::ReadVertexColors(VQmtGeometry& geometry, std::vector<VQmtLayerElementVertexColor*>& list)
{
    VQmt* stream = mStream;
    // Four values make one colour, and the 4 in the fit check must stay equal to the width given
    // to GrrFillTuples. The index list is read for "IndexToDirect" only.
    GrrReadElementRecords(*this, geometry, "LayerElementColor", list, [&](const GrrElementHeader& header) {
        std::vector<double> values;
        std::vector<int> indices;
        qmt6::ReadNamedDoubles(stream, "Colors", values);
        if (header.mReference == E::eIndexToDirect)
            qmt6::ReadNamedInts(stream, "ColorIndex", indices);
        if (!GrrFitsElement(geometry, header, values.size() / 4, indices))
            return static_cast<VQmtLayerElementVertexColor*>(nullptr);
        VQmtLayerElementVertexColor* element = GrrMakeElement<VQmtLayerElementVertexColor>(geometry, header);
        GrrFillTuples(element->GetDirectArray(), values, 4,
                      [](const double* v) { return VQmtColor(v[0], v[1], v[2], v[3]); });
        GrrFillArray(element->GetIndexArray(), indices);
        return element;
    });
}

// Called once per channel with that channel's record name, so each list counts its positions from
// 0 on its own.
void GeometryRecordReader::ReadUVs(VQmtGeometry& geometry, const char* recordName,
                                   std::vector<VQmtLayerElementUV*>& list)
{
    VQmt* stream = mStream;
    GrrReadElementRecords(*this, geometry, recordName, list, [&](const GrrElementHeader& header) {
        std::vector<double> values;
        std::vector<int> indices;
        qmt6::ReadNamedDoubles(stream, "UV", values);
        if (header.mReference == E::eIndexToDirect)
            qmt6::ReadNamedInts(stream, "UVIndex", indices);
        // Two values make one coordinate pair: 8 values with the indices 0, 1, 2, 3 fit a single
        // quad mapped by polygon vertex, while an index of 4 would refuse the record.
        if (!GrrFitsElement(geometry, header, values.size() / 2, indices))
            return static_cast<VQmtLayerElementUV*>(nullptr);
        VQmtLayerElementUV* element = GrrMakeElement<VQmtLayerElementUV>(geometry, header);
        GrrFillTuples(element->GetDirectArray(), values, 2, [](const double* v) { return VQmtVector2(v[0], v[1]); });
        GrrFillArray(element->GetIndexArray(), indices);
        return element;
    });
}

void GeometryRecordReader::ReadSmoothing(VQmtGeometry& geometry, std::vector<VQmtLayerElementSmoothing*>& list)
{
    VQmt* stream = mStream;
    // The header is taken by value because its reference mode is overwritten before the element is
    // made from it.
    GrrReadElementRecords(*this, geometry, "LayerElementSmoothing", list, [&](GrrElementHeader header) {
        // The reference word is not used: smoothing is always direct.
        header.mReference = E::eDirect;
        std::vector<int> values;
        qmt6::ReadNamedInts(stream, "Smoothing", values);
        // Up to version 101 a value counts only as on or off, so 0 and 4 become 0 and 1. Later
        // versions keep their values unchanged.
        if (header.mVersion <= 101) {
            for (int& value : values)
                value = value != 0 ? 1 : 0;
        }
        // Older files carry edge smoothing of a mesh whose edges were built
        // for that record only: build them the same way.
        if (header.mMapping == E::eByEdge && geometry.GetAttributeType() == VQmtNodeAttribute::eMesh) {
            VQmtMesh& mesh = static_cast<VQmtMesh&>(geometry);
            // This has to come before the fit check, which compares the number of values with the
            // mesh's edge count; with no edges yet, any values at all would be refused. It needs
            // the polygons in place and leaves the built edges in the mesh even if the record is
            // then refused.
            if (mesh.GetMeshEdgeCount() == 0 && mesh.GetPolygonCount() > 0)
                mesh.BuildMeshEdgeArray();
        }
        if (!GrrFitsMapping(geometry, header.mMapping, values.size()))
            return static_cast<VQmtLayerElementSmoothing*>(nullptr);
        VQmtLayerElementSmoothing* element = GrrMakeElement<VQmtLayerElementSmoothing>(geometry, header);
        GrrFillArray(element->GetDirectArray(), values);
        return element;
    });
}

void GeometryRecordReader::ReadVisibility(VQmtGeometry& geometry, std::vector<VQmtLayerElementVisibility*>& list)
{
    VQmt* stream = mStream;
    // Any value other than 0 means visible. Being direct, the flags themselves are counted against
    // the mapping.
    GrrReadElementRecords(*this, geometry, "LayerElementVisibility", list, [&](GrrElementHeader header) {
        // Visibility has no index record: its items are direct.
        header.mReference = E::eDirect;
        std::vector<int> values;
        qmt6::ReadNamedInts(stream, "Visibility", values);
        std::vector<bool> flags;
        for (int value : values)
            flags.push_back(value != 0);
        if (!GrrFitsMapping(geometry, header.mMapping, flags.size()))
            return static_cast<VQmtLayerElementVisibility*>(nullptr);
        VQmtLayerElementVisibility* element = GrrMakeElement<VQmtLayerElementVisibility>(geometry, header);
        GrrFillArray(element->GetDirectArray(), flags);
        return element;
    });
}

namespace {
// One column as read, held as doubles until the element exists and the column's type decides how
// the values are converted.
struct GrrUserDataColumn
{
    VQmtDataType mType;
    std::string mName;
    std::vector<double> mValues;
};

// A number of the file as a column item; numbers past the item's range
// are clamped and a NaN counts as 0.
template <class T>
T GrrToItem(double value)
{
    // Tested first because the clamp below would turn a NaN into the lowest value of the type, and
    // the bool test would make it true.
    if (!(value == value))
        return T();
    // A bool must not go through the clamp: -3 would be raised to 0 and come out false, though it
    // is not zero.
    if (std::is_same<T, bool>::value)
        return static_cast<T>(value != 0.0);
    const double low = static_cast<double>(std::numeric_limits<T>::lowest());
    const double high = static_cast<double>(std::numeric_limits<T>::max());
    // Converting a double outside the target's range is undefined in C++, so the clamp comes
    // before the cast: 3e9 as an int gives 2147483647. Fractions are cut off, so 2.9 gives 2.
    return static_cast<T>(std::min(high, std::max(low, value)));
}

// T has to be the item type of the column's declared data type, which the switch in ReadUserData
// sees to. When GetColumn gives no array the column is left alone.
template <class T>
void GrrFillColumn(VQmtLayerElementUserData& element, int column, const std::vector<double>& values)
{
    if (VQmtLayerElementArrayTemplate<T>* array = element.GetColumn<T>(column)) {
        std::vector<T> items;
        items.reserve(values.size());
        for (double value : values)
            items.push_back(GrrToItem<T>(value));
        GrrFillArray(*array, items);
    }
}
} // namespace

// Has its own loop because Create needs the id, the column types and the names up front, and
// because a record can end in more ways. Without a block, or with items that do not fit, it adds a
// null and keeps its position; with an unsupported column type it adds nothing, so the records
// after it move up by one.
void GeometryRecordReader::ReadUserData(VQmtGeometry& geometry, std::vector<VQmtLayerElementUserData*>& list)
{
    VQmt* stream = mStream;
    while (stream->FieldReadBegin("LayerElementUserData")) {
        stream->FieldReadI();
        if (!stream->FieldReadBlockBegin()) {
            stream->FieldReadEnd();
            list.push_back(nullptr);
            continue;
        }
        const int id = stream->FieldReadI("UserDataId", 0);
        std::vector<GrrUserDataColumn> columns;
        bool supported = true;
        while (stream->FieldReadBegin("UserDataArray")) {
            if (stream->FieldReadBlockBegin()) {
                GrrUserDataColumn column;
                column.mType = mManager.GetQmtDataTypeFromName(stream->FieldReadC("UserDataType", ""));
                column.mName = stream->FieldReadC("UserDataName", "");
                qmt6::ReadNamedDoubles(stream, "UserData", column.mValues);
                const EQmtType type = column.mType.GetType();
                // The flag stays false once one column fails, but the loop goes on so that the
                // remaining arrays are still read and their blocks ended.
                supported =
                    supported && (type == eQmtBool || type == eQmtInteger || type == eQmtFloat || type == eQmtDouble);
                columns.push_back(std::move(column));
                stream->FieldReadBlockEnd();
            }
            stream->FieldReadEnd();
        }
        // A column of a type the element cannot hold drops the element: it
        // takes no place in the list.
        VQmtLayerElementUserData* element = nullptr;
        // The common fields are looked up in the same block after the column arrays have been
        // passed.
        const GrrElementHeader header = GrrReadElementHeader(stream);
        std::vector<int> indices;
        if (header.mReference == E::eIndexToDirect)
            qmt6::ReadNamedInts(stream, "UserDataIndex", indices);
        // An index of -1 marks a component without data.
        bool fits = supported;
        // Each column is checked on its own against the same indices, so the shortest one sets the
        // limit: with columns of 4 and 3 values, index 3 fits the first but refuses the record. In
        // direct mode each column must have the count that the mapping asks for. A record without
        // columns passes.
        for (const GrrUserDataColumn& column : columns)
            fits = fits && GrrFitsElement(geometry, header, column.mValues.size(), indices, -1);
        if (fits) {
            VArrayTemplate<VQmtDataType> types;
            VArrayTemplate<const char*> names;
            for (const GrrUserDataColumn& column : columns) {
                types.Add(column.mType);
                // These pointers go into the strings held by columns, which therefore must not be
                // changed or destroyed before Create has been called.
                names.Add(column.mName.c_str());
            }
            element = VQmtLayerElementUserData::Create(&geometry, "", id, types, names);
            element->SetName(header.mName.Buffer());
            element->SetMappingMode(header.mMapping);
            element->SetReferenceMode(header.mReference);
            for (size_t j = 0; j < columns.size(); ++j) {
                const int column = static_cast<int>(j);
                switch (columns[j].mType.GetType()) {
                case eQmtBool:
                    GrrFillColumn<bool>(*element, column, columns[j].mValues);
                    break;
                case eQmtInteger:
                    GrrFillColumn<int>(*element, column, columns[j].mValues);
                    break;
                case eQmtFloat:
                    GrrFillColumn<float>(*element, column, columns[j].mValues);
                    break;
                // Only double is left here, since an element is made only when each column has one
                // of the four supported types.
                default:
                    GrrFillColumn<double>(*element, column, columns[j].mValues);
                    break;
                }
            }
            GrrFillArray(element->GetIndexArray(), indices);
        }
        // The block and the record are ended before the reports and the list entry, so each
        // outcome leaves the stream at the same place.
        stream->FieldReadBlockEnd();
        stream->FieldReadEnd();
        if (!supported)
            Report("A \"LayerElementUserData\" record with a column of a type that user data cannot hold was "
                   "passed over.");
        else if (!fits)
            Report("A \"LayerElementUserData\" record whose items do not fit the geometry was passed over.");
        // element is null here when the items did not fit, and that null holds the record's
        // position.
        if (supported)
            list.push_back(element);
    }
}

// ---- Layer records -----------------------------------------------------------------------

namespace {
// The elements read, one list per record name, in file order.
struct GrrElementLists
{
    std::vector<VQmtLayerElementMaterial*> mMaterials;
    std::vector<VQmtLayerElementNormal*> mNormals;
    std::vector<VQmtLayerElementVertexColor*> mColors;
    std::vector<VQmtLayerElementPolygonGroup*> mGroups;
    std::vector<VQmtLayerElementTexture*> mTextures[GrrkChannelCount];
    std::vector<VQmtLayerElementUV*> mUVs[GrrkChannelCount];
    std::vector<VQmtLayerElementSmoothing*> mSmoothing;
    std::vector<VQmtLayerElementUserData*> mUserData;
    std::vector<VQmtLayerElementVisibility*> mVisibility;
    // The layer each element was put in. A layer owns its elements, so an
    // element goes into one layer only; a file that names it for another
    // one is not followed there.
    std::map<const VQmtLayerElement*, const VQmtLayer*> mPlaced;

    // Gives the element to the first layer that asks. emplace leaves an existing entry alone, so
    // the comparison shows who holds it: after layer 0 has claimed an element, layer 1 gets false
    // and layer 0 asking again gets true. A null is not recorded and may be claimed by any layer.
    bool Claim(const VQmtLayerElement* element, const VQmtLayer& layer)
    {
        if (element == nullptr)
            return true;
        const auto found = mPlaced.emplace(element, &layer);
        return found.first->second == &layer;
    }
};

template <class T>
bool GrrInList(const std::vector<T*>& list, int n)
{
    // The sign is tested first, as a negative n would otherwise be cast to a huge size_t.
    return n >= 0 && static_cast<size_t>(n) < list.size();
}

// An "all same", direct element for a layer that lists element 0 of a kind
// that has no record.
template <class Element>
Element* GrrDefaultElement(VQmtGeometry& geometry)
{
    // Not entered in mPlaced, as it belongs to no list: each layer that needs a default gets a new
    // one.
    Element* element = Element::Create(&geometry, "");
    element->SetMappingMode(E::eAllSame);
    element->SetReferenceMode(E::eDirect);
    return element;
}

// Entry n of the list, when there is one, given to set, when the record
// name is the list's; false for another record name.
template <class Element, class Set>
bool GrrPlace(const std::string& type, const char* name, const std::vector<Element*>& list, int n, GrrElementLists& lists,
           const VQmtLayer& layer, Set set)
{
    // The result says whether the record name was recognised, not whether something was placed. An
    // index outside the list or an element held by another layer still gives true, so the caller
    // stops looking. A null entry reaches set as a null pointer.
    if (type != name)
        return false;
    if (GrrInList(list, n) && lists.Claim(list[static_cast<size_t>(n)], layer))
        set(list[static_cast<size_t>(n)]);
    return true;
}

// Puts entry n of the list that the record name designates in its slot.
void GrrPlaceLayerElement(VQmtGeometry& geometry, VQmtLayer& layer, const std::string& type, int n, GrrElementLists& lists)
{
    // Handled apart from the kinds below because a material has a default. Index 0 lies outside
    // the list only when the list is empty, so the default never stands in for a refused record,
    // which has a null entry.
    if (type == "LayerElementMaterial") {
        if (GrrInList(lists.mMaterials, n)) {
            if (lists.Claim(lists.mMaterials[static_cast<size_t>(n)], layer))
                layer.SetMaterials(lists.mMaterials[static_cast<size_t>(n)]);
        } else if (n == 0)
            layer.SetMaterials(GrrDefaultElement<VQmtLayerElementMaterial>(geometry));
        return;
    }
    const auto place = [&](const char* name, const auto& list, auto set) {
        return GrrPlace(type, name, list, n, lists, layer, set);
    };
    // The chain stops at the first name that matches. These kinds have no default: an index
    // outside the list leaves the slot as it is.
    if (place("LayerElementNormal", lists.mNormals, [&](auto* e) { layer.SetNormals(e); }) ||
        place("LayerElementColor", lists.mColors, [&](auto* e) { layer.SetVertexColors(e); }) ||
        place("LayerElementPolygonGroup", lists.mGroups, [&](auto* e) { layer.SetPolygonGroups(e); }) ||
        place("LayerElementSmoothing", lists.mSmoothing, [&](auto* e) { layer.SetSmoothing(e); }) ||
        place("LayerElementUserData", lists.mUserData, [&](auto* e) { layer.SetUserData(e); }) ||
        place("LayerElementVisibility", lists.mVisibility, [&](auto* e) { layer.SetVisibility(e); }))
        return;
    // Textures follow the material rule with its default, while UVs are placed only from their
    // list. A type name that matches no channel either falls out of the loop and nothing is
    // placed.
    for (int c = 0; c < GrrkChannelCount; ++c) {
        if (type == GrrkChannels[c].mTexture) {
            if (GrrInList(lists.mTextures[c], n)) {
                if (lists.Claim(lists.mTextures[c][static_cast<size_t>(n)], layer))
                    layer.SetTextures(GrrkChannels[c].mChannel, lists.mTextures[c][static_cast<size_t>(n)]);
            } else if (n == 0)
                layer.SetTextures(GrrkChannels[c].mChannel, GrrDefaultElement<VQmtLayerElementTexture>(geometry));
            return;
        }
        if (type == GrrkChannels[c].mUV) {
            if (GrrInList(lists.mUVs[c], n) && lists.Claim(lists.mUVs[c][static_cast<size_t>(n)], layer))
                layer.SetUVs(lists.mUVs[c][static_cast<size_t>(n)], GrrkChannels[c].mChannel);
            return;
        }
    }
}
} // namespace

// All element records are read before the first "Layer" record, because layers refer to elements
// by their position in the finished lists. The mesh's points, polygons and edges must be in place
// by then, as every fit check counts them. Bad element or layer records do not change the result,
// which is true.
bool GeometryRecordReader::ReadLayerElements(VQmtGeometry& geometry, bool legacyTextureList)
{
    VQmt* stream = mStream;
    GrrElementLists lists;
    ReadMaterials(geometry, lists.mMaterials);
    ReadNormals(geometry, lists.mNormals);
    ReadVertexColors(geometry, lists.mColors);
    ReadPolygonGroups(geometry, lists.mGroups);
    for (int c = 0; c < GrrkChannelCount; ++c)
        ReadTextures(geometry, GrrkChannels[c].mTexture, lists.mTextures[c], legacyTextureList);
    for (int c = 0; c < GrrkChannelCount; ++c)
        ReadUVs(geometry, GrrkChannels[c].mUV, lists.mUVs[c]);
    // This read can add edges to the mesh, so the order matters: user data and visibility mapped
    // by edge are checked against the edge count it leaves.
    ReadSmoothing(geometry, lists.mSmoothing);
    ReadUserData(geometry, lists.mUserData);
    ReadVisibility(geometry, lists.mVisibility);

    while (stream->FieldReadBegin("Layer")) {
        const int number = stream->FieldReadI();
        if (stream->FieldReadBlockBegin()) {
            // Read without using the value; no version of a layer record is treated differently
            // here.
            stream->FieldReadI("Version", 0);
            while (stream->FieldReadBegin("LayerElement")) {
                if (stream->FieldReadBlockBegin()) {
                    const std::string type = stream->FieldReadC("Type", "");
                    // A missing index means the first element of the type.
                    const int n = stream->FieldReadI("TypedIndex", 0);
                    // A layer number may name an existing layer or the next
                    // new one; a number further on is refused.
                    VQmtLayer* layer = nullptr;
                    // Looked up per element, so a "Layer" record without element blocks creates no
                    // layer. With no layers yet, number 0 creates one at the first element and
                    // finds it again at the second; number 2 with one layer present matches
                    // neither case, and its elements are read but not placed.
                    if (number >= 0 && number < geometry.GetLayerCount())
                        layer = geometry.GetLayer(number);
                    else if (number >= 0 && number == geometry.GetLayerCount() && geometry.CreateLayer() >= 0)
                        layer = geometry.GetLayer(number);
                    if (layer != nullptr)
                        GrrPlaceLayerElement(geometry, *layer, type, n, lists);
                    stream->FieldReadBlockEnd();
                }
                stream->FieldReadEnd();
            }
            stream->FieldReadBlockEnd();
        }
        stream->FieldReadEnd();
    }
    return true;
}
