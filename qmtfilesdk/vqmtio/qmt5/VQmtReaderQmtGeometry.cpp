// Geometry of files before version 6: meshes
// in both forms, the records every geometry of the model form shares
// (materials, textures, links, shapes, texture layers), patches and legacy
// NURBS. The object form's layer elements, the shapes, the links and the
// surface records of patches and NURBS have the layout of version-6 files and
// are read by the version-6 reader's record readers.
//
// Every count and index read is checked against the geometry: a record that
// names points, corners, polygons, UVs, materials or textures the geometry
// does not hold is passed over (an error for that geometry, told to the user
// once per kind), never followed out of bounds.
#include "vqmtio/qmt5/VQmtReaderQmt.h"

#include "object/VQmtSdkManager.h"
#include "scene/geometry/VQmtCluster.h"
#include "scene/geometry/VQmtGeometry.h"
#include "scene/geometry/VQmtLayer.h"
#include "scene/geometry/VQmtLayerElementMaterial.h"
#include "scene/geometry/VQmtLayerElementNormal.h"
#include "scene/geometry/VQmtLayerElementPolygonGroup.h"
#include "scene/geometry/VQmtLayerElementTexture.h"
#include "scene/geometry/VQmtLayerElementUV.h"
#include "scene/geometry/VQmtLayerElementVertexColor.h"
#include "scene/geometry/VQmtMesh.h"
#include "scene/geometry/VQmtNurb.h"
#include "scene/geometry/VQmtPatch.h"
#include "scene/geometry/VQmtSkin.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtScene.h"
#include "scene/shading/VQmtSurfacePhong.h"
#include "scene/shading/VQmtTexture.h"
#include "vqmtio/fieldstream/VQmt.h"
#include "vqmtio/qmt6/Qmt6RecordValues.h"
#include "vqmtio/qmt6/VQmtReaderQmt6.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace qmt5 {
namespace {

// Reads and places a new object that nothing holds yet: one whose reading
// fails, or throws (out of memory), is destroyed instead of staying behind
// with the manager.
template <class Object, class ReadAndPlace>
void ReadNew(Object* object, ReadAndPlace readAndPlace)
{
    // The callback returns true once the object has been handed to an owner, and false when it
    // should go. It must not fail after placing the object, since the object would then be
    // destroyed while its owner still points to it.
    if (object == nullptr)
        return;
    try {
        if (!readAndPlace())
            object->Destroy();
    } catch (...) {
        // The exception goes on to the caller after the clean-up, so a failed allocation is not
        // mistaken for a record that was merely passed over.
        object->Destroy();
        throw;
    }
}

} // namespace
} // namespace qmt5

namespace qmt5geo {
namespace {
typedef VQmtLayerElement E;

// The one texture channel that the texture and UV records in this file are stored under; writing
// and looking up must use the same one.
const E::ELayerElementType kDiffuse = E::eDiffuseTextures;

template <class T, class U>
void Fill(VQmtLayerElementArrayTemplate<T>& array, const std::vector<U>& items)
{
    // The old content goes even when there are no new items, so an empty vector empties the array.
    // Each item is cast to the array's type.
    array.Clear();
    if (items.empty())
        return;
    array.Resize(static_cast<int>(items.size()));
    for (size_t i = 0; i < items.size(); ++i)
        array.SetAt(static_cast<int>(i), static_cast<T>(items[i]));
}

// The value at i, or 0 past the values the record holds.
template <class T>
T At(const std::vector<T>& values, size_t i)
{
    return i < values.size() ? values[i] : T();
}

bool AllIn(const std::vector<int>& values, int low, int end)
{
    // The range includes low and excludes end, so callers pass a count as end and -1 as low where
    // "none" is allowed. With low -1 and end 2, {-1, 0, 1} passes and {0, 2} fails. An empty
    // vector passes, so callers check the size separately.
    return std::all_of(values.begin(), values.end(), [&](int v) { return v >= low && v < end; });
}

// Enters the named record's block when there is one: the caller leaves it
// with Leave when Enter returned true.
bool Enter(VQmt* stream, const char* name)
{
    if (!stream->FieldReadBegin(name))
        return false;
    if (stream->FieldReadBlockBegin())
        return true;
    // A record without a block is closed here, so after false the stream stands where it was and
    // Leave must not be called.
    stream->FieldReadEnd();
    return false;
}

void Leave(VQmt* stream)
{
    // The block is closed before the record that contains it, the reverse of the order in Enter.
    stream->FieldReadBlockEnd();
    stream->FieldReadEnd();
}

VQmtLayer* Layer0(VQmtGeometry& geometry)
{
    // The layer is created on first need, so several record readers can share layer 0 whichever of
    // them comes first. The callers still check the result for null.
    if (geometry.GetLayerCount() == 0)
        geometry.CreateLayer();
    return geometry.GetLayer(0);
}

// The items the mapping asks of the mesh; -1 when the mapping gives none.
int MappedCount(const VQmtMesh& mesh, E::EMappingMode mapping)
{
    // For two triangles that share an edge, with four control points, this gives 4 by vertex, 6 by
    // polygon corner, 2 by polygon and 1 for all the same.
    switch (mapping) {
    case E::eByVertice:
        return mesh.GetControlPointsCount();
    case E::eByPolygonVertex:
        return mesh.GetPolygonVertexCount();
    case E::eByPolygon:
        return mesh.GetPolygonCount();
    case E::eAllSame:
        return 1;
    default:
        // The callers take a negative result as "no count to check", not as a mismatch.
        return -1;
    }
}
} // namespace
} // namespace qmt5geo


void VQmtReaderQmt::WarnBadGeometry(const char* what)
{
    Warn(6305, "Geometry records out of range",
         "Geometry records whose counts or indices do not fit their geometry were passed over.", VString(what));
}

// ---- Meshes -----------------------------------------------------------------------------------

bool VQmtReaderQmt::ReadVQmtMesh(VQmtMesh& mesh)
{
    // The order of the calls below matters. Points come before polygons, whose corners are checked
    // against them; polygons come before normals, colours and ids, whose counts are checked
    // against points, corners or polygons; and ReadVQmtGeometry loads the materials and textures
    // that the assignment, id and UV records depend on.
    const int version = mStream->FieldReadI("GeometryVersion", 0);
    // These members carry the groups from the polygon reading to ReadVQmtMeshPolyGroupIndex. They
    // are reset for each mesh so that one without polygons does not take over the groups of the
    // mesh before it.
    mPolygonGroups.clear();
    mPolygonGroupsFit = false;
    ReadVQmtMeshVertices(mesh);
    ReadVQmtMeshPolygonIndex(mesh);
    if (!IsModelForm()) {
        ReadLayerElements(mesh);
        ReadVQmtGeometryLinks(mesh);
        ReadVQmtGeometryShapes(mesh);
        return true;
    }
    ReadVQmtMeshNormals(mesh);
    ReadVQmtMeshPolyGroupIndex(mesh);
    ReadVQmtMeshVertexColors(mesh);
    ReadVQmtGeometry(mesh);
    // This sets the mapping of the material and texture elements, which the two id readers after
    // it use to decide how many ids they expect.
    ReadVQmtMeshAssignation(mesh);
    ReadVQmtMeshMaterialsID(mesh);
    ReadVQmtMeshTexturesID(mesh);
    ReadVQmtMeshParameters(mesh);
    ReadVQmtMeshTextureUV(mesh);
    // A file without GeometryVersion counts as version 0 and is corrected too. This comes last
    // because it needs the texture ids of all layers.
    if (version <= 123)
        CorrectTextureLayers(mesh);
    return true;
}

bool VQmtReaderQmt::ReadVQmtMeshVertices(VQmtMesh& mesh)
{
    return mRecords->ReadVQmtMeshVertices(mesh);
}

bool VQmtReaderQmt::ReadVQmtMeshPolygonIndex(VQmtMesh& mesh)
{
    std::vector<int> values;
    if (!qmt6::ReadNamedInts(mStream, "PolygonVertexIndex", values) || values.empty())
        return true;
    // One corner outside the control points makes the whole record
    // unusable.
    std::vector<int> sizes;
    // On success sizes holds the number of corners of each polygon, and the loop below takes the
    // corners from values.
    if (!VQmtReaderQmt6::SplitPolygons(values, mesh.GetControlPointsCount(), sizes)) {
        WarnBadGeometry("PolygonVertexIndex");
        // The mesh keeps its points and simply has no polygons; a bad record does not make the
        // reading of the mesh fail.
        return true;
    }
    // The model form gives each polygon its group here: the record has one
    // value per polygon, or every polygon is in group 0.
    // (A record is read once: the group element is made from the same
    // values afterwards.)
    std::vector<int>& groups = mPolygonGroups;
    groups.clear();
    if (IsModelForm()) {
        qmt6::ReadNamedInts(mStream, "PolygonGroup", groups);
        // With two polygons and three group values the record does not fit: both polygons go into
        // group 0, and the flag stays false so that ReadVQmtMeshPolyGroupIndex makes no element
        // from the substitutes.
        mPolygonGroupsFit = groups.size() == sizes.size();
        if (!mPolygonGroupsFit)
            groups.assign(sizes.size(), 0);
    }
    // corner runs on across polygons: sizes {3, 4} take values 0 to 2 for the first polygon and 3
    // to 6 for the second. In the object form groups is empty and each polygon gets -1 as its
    // group.
    size_t corner = 0;
    for (size_t p = 0; p < sizes.size(); ++p) {
        mesh.BeginPolygon(-1, -1, groups.empty() ? -1 : groups[p], true);
        for (int c = 0; c < sizes[p]; ++c)
            mesh.AddPolygon(values[corner++]);
        mesh.EndPolygon();
    }
    return true;
}

bool VQmtReaderQmt::ReadVQmtMeshNormals(VQmtMesh& mesh)
{
    std::vector<double> values;
    if (!qmt6::ReadNamedDoubles(mStream, "Normals", values))
        return true;
    // Three values make a normal, and a remainder is dropped. A mesh with 8 points and 24 corners
    // accepts 8 or 24 normals, that is 24 or 72 values; an empty record passes as well.
    const int count = static_cast<int>(values.size() / 3);
    if (count != 0 && count != mesh.GetControlPointsCount() && count != mesh.GetPolygonVertexCount()) {
        WarnBadGeometry("Normals");
        return true;
    }
    mesh.InitNormals(count);
    VQmtLayerElementArrayTemplate<VQmtVector4>* normals = nullptr;
    if (!mesh.GetNormals(&normals) || normals == nullptr)
        return true;
    // The loop is bounded by the array as well as by the count, so it holds whatever size
    // InitNormals gave the array.
    for (int i = 0; i < count && i < normals->GetCount(); ++i)
        normals->SetAt(i, VQmtVector4(values[3 * i], values[3 * i + 1], values[3 * i + 2], 0.0));
    return true;
}

bool VQmtReaderQmt::ReadVQmtMeshPolyGroupIndex(VQmtMesh& mesh)
{
    // The polygons got their groups with the polygons themselves, from the
    // record read with them.
    const std::vector<int>& groups = mPolygonGroups;
    // The size is compared with the mesh itself, not only with the flag, because the element needs
    // exactly one value per polygon.
    if (!mPolygonGroupsFit || groups.size() != static_cast<size_t>(mesh.GetPolygonCount()) || groups.empty())
        return true;
    VQmtLayer* layer = qmt5geo::Layer0(mesh);
    if (layer == nullptr)
        return true;
    VQmtLayerElementPolygonGroup* element = layer->GetPolygonGroups();
    if (element == nullptr) {
        element = VQmtLayerElementPolygonGroup::Create(&mesh, "");
        layer->SetPolygonGroups(element);
    }
    element->SetMappingMode(VQmtLayerElement::eByPolygon);
    // With this reference mode the index array holds the group numbers themselves, so there is no
    // direct array to fill.
    element->SetReferenceMode(VQmtLayerElement::eIndex);
    qmt5geo::Fill(element->GetIndexArray(), groups);
    return true;
}

bool VQmtReaderQmt::ReadVQmtMeshVertexColors(VQmtMesh& mesh)
{
    if (!qmt5geo::Enter(mStream, "VertexColorInfo"))
        return true;
    VQmtLayer* layer = qmt5geo::Layer0(mesh);
    VQmtLayerElementVertexColor* element = layer != nullptr ? layer->GetVertexColors() : nullptr;
    if (layer != nullptr && element == nullptr) {
        element = VQmtLayerElementVertexColor::Create(&mesh, "");
        layer->SetVertexColors(element);
    }
    mStream->FieldReadI("Version", 0);
    const std::string mapping(mStream->FieldReadC("MappingInformationType", ""));
    std::vector<double> values;
    std::vector<int> indices;
    qmt6::ReadNamedDoubles(mStream, "Colors", values);
    const bool indexed = qmt6::ReadNamedInts(mStream, "ColorIndex", indices);
    // Everything needed from the block has been read by now, so the returns below cannot leave the
    // stream inside it.
    qmt5geo::Leave(mStream);
    if (element == nullptr)
        return true;

    // Four values make a colour and a remainder is dropped: ten values give two colours.
    std::vector<VQmtColor> colors(values.size() / 4);
    for (size_t i = 0; i < colors.size(); ++i)
        colors[i] = VQmtColor(values[4 * i], values[4 * i + 1], values[4 * i + 2], values[4 * i + 3]);
    element->SetReferenceMode(indexed ? VQmtLayerElement::eIndexToDirect : VQmtLayerElement::eDirect);
    // The mapping counts the indices when there are any, otherwise the colours. Two colours with
    // six indices therefore fit a mesh of six corners mapped by polygon vertex, while two colours
    // without indices do not.
    const size_t count = indexed ? indices.size() : colors.size();
    bool fits = !colors.empty();
    if (mapping == "ByVertice") {
        element->SetMappingMode(VQmtLayerElement::eByVertice);
        fits = fits && count == static_cast<size_t>(mesh.GetControlPointsCount());
    } else if (mapping == "ByPolygonVertex") {
        element->SetMappingMode(VQmtLayerElement::eByPolygonVertex);
        fits = fits && count == static_cast<size_t>(mesh.GetPolygonVertexCount());
    } else {
        fits = false;
    }
    // Every index must name a colour.
    if (fits && indexed && !qmt5geo::AllIn(indices, 0, static_cast<int>(colors.size()))) {
        WarnBadGeometry("VertexColorInfo");
        fits = false;
    }
    if (!fits) {
        // The element stays on its layer but with both arrays empty, so no index is left without
        // its colour.
        element->GetDirectArray().Clear();
        element->GetIndexArray().Clear();
        return true;
    }
    qmt5geo::Fill(element->GetDirectArray(), colors);
    qmt5geo::Fill(element->GetIndexArray(), indices);
    return true;
}

bool VQmtReaderQmt::ReadVQmtMeshAssignation(VQmtMesh& mesh)
{
    // A text other than these three leaves the material element as it is.
    if (mStream->FieldReadBegin("MaterialAssignation")) {
        const std::string text(mStream->FieldReadC());
        mStream->FieldReadEnd();
        if (text == "ByVertice")
            mesh.InitMaterialIndices(VQmtLayerElement::eByVertice);
        else if (text == "ByPolygon")
            mesh.InitMaterialIndices(VQmtLayerElement::eByPolygon);
        else if (text == "AllSame")
            mesh.InitMaterialIndices(VQmtLayerElement::eAllSame);
    }
    // The texture mode matters only when textures were read, since there would be nothing for the
    // indices to name. "ByModel" means one texture for the whole mesh and becomes eAllSame.
    if (!mTextureList.empty() && mStream->FieldReadBegin("TextureMode")) {
        const std::string text(mStream->FieldReadC());
        mStream->FieldReadEnd();
        if (text == "ByPolygon")
            mesh.InitTextureIndices(VQmtLayerElement::eByPolygon, qmt5geo::kDiffuse);
        else if (text == "ByModel")
            mesh.InitTextureIndices(VQmtLayerElement::eAllSame, qmt5geo::kDiffuse);
    }
    return true;
}

bool VQmtReaderQmt::ReadVQmtMeshMaterialsID(VQmtMesh& mesh)
{
    std::vector<int> values;
    const bool present = qmt6::ReadNamedInts(mStream, "Materials", values);
    if (!present)
        return true;
    VQmtLayer* layer = qmt5geo::Layer0(mesh);
    if (layer == nullptr)
        return true;
    VQmtLayerElementMaterial* element = layer->GetMaterials();
    if (element == nullptr) {
        element = VQmtLayerElementMaterial::Create(&mesh, "");
        // An element made here has direct references, so the ids are not stored in it; they are
        // stored only where the layer already had an element with an index mode.
        element->SetMappingMode(VQmtLayerElement::eNoMappingInformation);
        element->SetReferenceMode(VQmtLayerElement::eDirect);
        layer->SetMaterials(element);
    }
    // The materials belong to the node that carries the mesh, not to the mesh. Without a node the
    // count is 0.
    const int materials = mAttributeNode != nullptr ? mAttributeNode->GetMaterialCount() : 0;
    const VQmtLayerElement::EReferenceMode reference = element->GetReferenceMode();
    if (reference == VQmtLayerElement::eIndex || reference == VQmtLayerElement::eIndexToDirect) {
        // The count must fit the mapping and every index name a material of
        // the node (-1: none).
        const int expected = qmt5geo::MappedCount(mesh, element->GetMappingMode());
        // With four polygons mapped by polygon and two materials, {0, 1, 1, -1} fits, while {0, 1,
        // 2, 0} names a third material and {0, 1} is too short. In plain index mode only the count
        // is checked.
        const bool fits = (expected < 0 || values.size() == static_cast<size_t>(expected)) &&
                          (reference == VQmtLayerElement::eIndex || qmt5geo::AllIn(values, -1, std::max(materials, 0)));
        if (fits)
            qmt5geo::Fill(element->GetIndexArray(), values);
        else if (materials > 0)
            WarnBadGeometry("Materials");
    }
    // Indices into materials mean nothing when the node has none. The element is taken off the
    // layer before it is destroyed, so the layer does not keep a pointer to it.
    if (element->GetReferenceMode() == VQmtLayerElement::eIndexToDirect && materials == 0) {
        layer->SetMaterials(nullptr);
        element->Destroy();
    }
    return true;
}

bool VQmtReaderQmt::ReadVQmtMeshTexturesID(VQmtMesh& mesh)
{
    VQmtLayer* layer = qmt5geo::Layer0(mesh);
    if (layer == nullptr)
        return true;
    std::vector<int> values;
    if (!qmt6::ReadNamedInts(mStream, "TextureId", values)) {
        VQmtLayerElementTexture* element = layer->GetTextures(qmt5geo::kDiffuse);
        // Without a TextureId record a single index is added, for the last of the counted
        // textures: a count of 3 adds index 2.
        const int count = mesh.GTC(0, qmt5geo::kDiffuse);
        if (element != nullptr && count >= 1)
            element->GetIndexArray().Add(count - 1);
        return true;
    }
    VQmtLayerElementTexture* element = layer->GetTextures(qmt5geo::kDiffuse);
    if (element == nullptr) {
        element = VQmtLayerElementTexture::Create(&mesh, "");
        layer->SetTextures(qmt5geo::kDiffuse, element);
    }
    // The count must fit the mapping and every index name a texture of the
    // element (-1: none).
    const int expected = qmt5geo::MappedCount(mesh, element->GetMappingMode());
    // The ids are measured against the textures already in the element, so these must be in place
    // before this is called. With two textures, {1, -1} passes the range check and {2, 0} does
    // not.
    const int textures = element->GetDirectArray().GetCount();
    if ((expected >= 0 && values.size() != static_cast<size_t>(expected)) ||
        (element->GetReferenceMode() != VQmtLayerElement::eIndex && !qmt5geo::AllIn(values, -1, textures))) {
        WarnBadGeometry("TextureId");
        return true;
    }
    qmt5geo::Fill(element->GetIndexArray(), values);
    return true;
}

bool VQmtReaderQmt::ReadVQmtMeshParameters(VQmtMesh& mesh)
{
    // Each default is the mesh's own value, so a missing record changes nothing. The flags are
    // true only for exactly 1; any other number reads as false.
    mesh.mUExtendedCount = mStream->FieldReadI("UExtendedCount", mesh.mUExtendedCount);
    mesh.mUClosed = mStream->FieldReadI("UClosed", mesh.mUClosed ? 1 : 0) == 1;
    mesh.mUTopCap = mStream->FieldReadI("UTopCap", mesh.mUTopCap ? 1 : 0) == 1;
    mesh.mUStep = mStream->FieldReadI("UStep", mesh.mUStep);
    mesh.mUCount = mStream->FieldReadI("UCount", mesh.mUCount);
    mesh.mVExtendedCount = mStream->FieldReadI("VExtendedCount", mesh.mVExtendedCount);
    mesh.mVClosed = mStream->FieldReadI("VClosed", mesh.mVClosed ? 1 : 0) == 1;
    mesh.mVTopCap = mStream->FieldReadI("VTopCap", mesh.mVTopCap ? 1 : 0) == 1;
    mesh.mVStep = mStream->FieldReadI("VStep", mesh.mVStep);
    mesh.mVCount = mStream->FieldReadI("VCount", mesh.mVCount);
    return true;
}

bool VQmtReaderQmt::ReadVQmtMeshTextureType(VQmtMesh& mesh)
{
    // The mapping of the UVs: the newer text, else the older number, else
    // the oldest text.
    VQmtLayerElement::EMappingMode mapping = VQmtLayerElement::eByPolygonVertex;
    if (mStream->FieldReadBegin("MappingInformationType")) {
        const std::string text(mStream->FieldReadC());
        mStream->FieldReadEnd();
        // The text "ByPolygon" stands for one UV per polygon corner here, not one per polygon. Any
        // text other than the two named, an empty one included, becomes eAllSame.
        mapping = text == "ByVertice" ? VQmtLayerElement::eByVertice : text == "ByPolygon" ? VQmtLayerElement::eByPolygonVertex : VQmtLayerElement::eAllSame;
    } else {
        // TextureType is looked at only when UVType is neither 1 nor 2. No UVType with "ByFace"
        // gives eByPolygon, and with neither record the mapping stays by polygon corner.
        const int type = mStream->FieldReadI("UVType", 0);
        if (type == 1)
            mapping = VQmtLayerElement::eByPolygonVertex;
        else if (type == 2)
            mapping = VQmtLayerElement::eByPolygon;
        else if (std::strcmp(mStream->FieldReadC("TextureType", ""), "ByFace") == 0)
            mapping = VQmtLayerElement::eByPolygon;
    }
    mesh.InitTextureUVIndices(mapping, qmt5geo::kDiffuse);
    return true;
}

bool VQmtReaderQmt::ReadVQmtMeshTextureUV(VQmtMesh& mesh)
{
    // The block is optional: without it the same records are looked for directly in the mesh's own
    // block. The flag makes sure that only a block that was entered is left.
    const bool entered = qmt5geo::Enter(mStream, "GeometryUVInfo");
    if (!mTextureList.empty()) {
        // This comes before the values because it sets the mapping, which decides below how many
        // UVs there are and whether indices are read.
        ReadVQmtMeshTextureType(mesh);
        std::vector<double> values;
        if (!qmt6::ReadNamedDoubles(mStream, "TextureUV", values))
            qmt6::ReadNamedDoubles(mStream, "TexturePUV", values);
        VQmtLayer* layer = mesh.GetLayer(0);
        VQmtLayerElementUV* uvs = layer != nullptr ? layer->GetUVs(qmt5geo::kDiffuse) : nullptr;
        if (uvs != nullptr) {
            const bool byCorner = uvs->GetMappingMode() == VQmtLayerElement::eByPolygonVertex;
            // By corner, the record itself gives the number of UVs: ten values make five. In any
            // other mapping there is one per control point, and UVs the record lacks become (0,
            // 0): with eight points, ten values fill the first five and leave the last three at
            // zero.
            const int count = byCorner ? static_cast<int>(values.size() / 2) : mesh.GetControlPointsCount();
            mesh.InitTextureUV(count, qmt5geo::kDiffuse);
            VQmtLayerElementArrayTemplate<VQmtVector2>& direct = uvs->GetDirectArray();
            for (int i = 0; i < count && i < direct.GetCount(); ++i)
                direct.SetAt(i, VQmtVector2(qmt5geo::At(values, 2 * static_cast<size_t>(i)),
                                            qmt5geo::At(values, 2 * static_cast<size_t>(i) + 1)));
            if (byCorner)
                ReadVQmtMeshTextureIndex(mesh);
        }
    }
    if (entered)
        qmt5geo::Leave(mStream);
    return true;
}

bool VQmtReaderQmt::ReadVQmtMeshTextureIndex(VQmtMesh& mesh)
{
    VQmtLayer* layer = mesh.GetLayer(0);
    VQmtLayerElementUV* uvs = layer != nullptr ? layer->GetUVs(qmt5geo::kDiffuse) : nullptr;
    if (uvs == nullptr)
        return true;
    const int count = uvs->GetDirectArray().GetCount();
    std::vector<int> indices;
    if (!qmt6::ReadNamedInts(mStream, "TextureVertexIndex", indices))
        qmt6::ReadNamedInts(mStream, "TextureUVVerticeIndex", indices);
    // Without indices the UVs are taken to be in corner order, 0, 1, 2 and so on. The check below
    // still applies: six UVs suit a mesh of six corners, while five are reported and leave the
    // index array unfilled.
    if (indices.empty()) {
        for (int i = 0; i < count; ++i)
            indices.push_back(i);
    }
    // One index per corner, each naming a UV.
    if (!indices.empty() && (indices.size() != static_cast<size_t>(mesh.GetPolygonVertexCount()) ||
                             !qmt5geo::AllIn(indices, 0, count))) {
        WarnBadGeometry("TextureVertexIndex");
        return true;
    }
    qmt5geo::Fill(uvs->GetIndexArray(), indices);
    return true;
}

bool VQmtReaderQmt::CorrectTextureLayers(VQmtMesh& mesh)
{
    if (mTextureList.empty())
        return true;
    std::vector<VQmtLayerElementTexture*> elements;
    for (int i = 0; i < mesh.GetLayerCount(); ++i) {
        VQmtLayer* layer = mesh.GetLayer(i);
        if (VQmtLayerElementTexture* element = layer != nullptr ? layer->GetTextures(qmt5geo::kDiffuse) : nullptr)
            elements.push_back(element);
    }
    // With a single texture element there are no layers to reconcile, so its indices stay as read.
    if (elements.size() < 2)
        return true;
    const int listed = static_cast<int>(mTextureList.size());
    for (VQmtLayerElementTexture* element : elements) {
        // Only in this mode do the indices point into the element's own texture array, which is
        // what gets extended below.
        if (element->GetReferenceMode() != VQmtLayerElement::eIndexToDirect)
            continue;
        VQmtLayerElementArrayTemplate<VQmtTexture*>& textures = element->GetDirectArray();
        VQmtLayerElementArrayTemplate<int>& indices = element->GetIndexArray();
        for (int i = 0; i < indices.GetCount(); ++i) {
            const int index = indices.GetAt(i);
            // Only the textures of the list can be named: an index past them
            // is an error and names the first texture.
            if (index >= std::max(listed, textures.GetCount())) {
                WarnBadGeometry("TextureId");
                // Index 0 must name something, so an empty array first gets the first listed
                // texture; the list is known not to be empty from the check at the top.
                if (textures.GetCount() == 0)
                    textures.Add(mTextureList[0]);
                indices.SetAt(i, 0);
                continue;
            }
            // The array grows from the list until the index is covered: with three listed textures
            // and one in the element, index 2 adds the second and the third. A negative index
            // meets neither test and stays as it is.
            while (index >= textures.GetCount()) {
                const int at = textures.GetCount();
                textures.Add(at < listed ? mTextureList[static_cast<size_t>(at)] : mTextureList[0]);
            }
        }
    }
    return true;
}

// ---- Records every geometry of the model form shares ----------------------------------------

bool VQmtReaderQmt::ReadVQmtGeometry(VQmtGeometry& geometry)
{
    // The layers come last of these because they name textures by their position in the list that
    // ReadVQmtGeometryTexture fills.
    ReadVQmtGeometryMaterial(geometry);
    ReadVQmtGeometryTexture(geometry);
    ReadVQmtGeometryLinks(geometry);
    ReadVQmtGeometryShapes(geometry);
    ReadVQmtGeometryLayer(geometry);
    return true;
}

bool VQmtReaderQmt::ReadVQmtGeometryMaterial(VQmtGeometry&)
{
    if (!GetBoolOption("MATERIAL", true))
        return true;
    for (int count = mStream->FieldGetInstanceCount("Material"), i = 0; i < count; ++i) {
        if (!mStream->FieldReadBegin("Material", i))
            break;
        VQmtSurfacePhong* material = VQmtSurfacePhong::Create(&mManager, "");
        qmt5::ReadNew(material, [&]() {
            // Without a node there is no one to give the material to, so it counts as failed and
            // ReadNew destroys it.
            if (!ReadVQmtSurfaceMaterial(*material) || mAttributeNode == nullptr)
                return false;
            mAttributeNode->AddMaterial(material);
            if (mScene != nullptr)
                mScene->AddMaterial(material);
            return true;
        });
        mStream->FieldReadEnd();
    }
    return true;
}

bool VQmtReaderQmt::ReadVQmtGeometryTexture(VQmtGeometry&)
{
    // With the option off nothing is added to the texture list, and the readers that test the list
    // for entries then skip their texture modes and UVs.
    if (!GetBoolOption("TEXTURE", true))
        return true;
    for (int count = mStream->FieldGetInstanceCount("Texture"), i = 0; i < count; ++i) {
        if (!mStream->FieldReadBegin("Texture", i))
            break;
        VQmtTexture* texture = VQmtTexture::Create(&mManager, "");
        qmt5::ReadNew(texture, [&]() {
            if (!ReadVQmtTexture(*texture))
                return false;
            // The list takes it last: a texture destroyed by a throw is in
            // no list.
            if (mScene != nullptr)
                mScene->AddTexture(texture);
            // The position in this list is the id that layer records use, so textures must be
            // added in file order.
            mTextureList.push_back(texture);
            return true;
        });
        mStream->FieldReadEnd();
    }
    return true;
}

bool VQmtReaderQmt::ReadVQmtGeometryLinks(VQmtGeometry& geometry)
{
    return mRecords->ReadVQmtGeometryLinks(geometry);
}

bool VQmtReaderQmt::ReadVQmtGeometryShapes(VQmtGeometry& geometry)
{
    // The geometry may hold shapes already, so only the increase is compared with the number of
    // records: three records that add two shapes give a warning. With the option off the number
    // expected is 0 and there is no warning.
    const int before = geometry.GetShapeCount();
    const int records = GetBoolOption("SHAPE", true) ? mStream->FieldGetInstanceCount("Shape") : 0;
    mRecords->ReadVQmtGeometryShapes(geometry);
    if (geometry.GetShapeCount() - before < records)
        WarnBadGeometry("Shape");
    return true;
}

bool VQmtReaderQmt::ReadLayerElements(VQmtGeometry& geometry)
{
    return mRecords->ReadLayerElements(geometry, true);
}

bool VQmtReaderQmt::ReadVQmtGeometryLayer(VQmtGeometry& geometry)
{
    const bool mesh = geometry.GetAttributeType() == VQmtNodeAttribute::eMesh;
    const int count = mStream->FieldGetInstanceCount("GeometryLayer");
    // Without layer records no layer is created here. A mesh has the listed textures applied in
    // list order, and other geometry is left unchanged.
    if (count == 0) {
        if (mesh) {
            for (VQmtTexture* texture : mTextureList)
                geometry.AT(texture, 0, qmt5geo::kDiffuse);
        }
        return true;
    }
    bool result = true;
    for (int i = 0; i < count; ++i) {
        if (!mStream->FieldReadBegin("GeometryLayer", i))
            break;
        if (mStream->FieldReadBlockBegin()) {
            if (qmt5geo::Enter(mStream, "LayerTextureInfo")) {
                // The layer is created only after the texture block is found, so a GeometryLayer
                // record without one adds no empty layer.
                const int index = geometry.CreateLayer();
                VQmtLayer* layer = index >= 0 ? geometry.GetLayer(index) : nullptr;
                // The call stands before the && so that each layer is read even after an earlier
                // one failed; the other way round, the first failure would skip the rest.
                if (layer != nullptr)
                    result = ReadTextureLayer(geometry, *layer) && result;
                qmt5geo::Leave(mStream);
            }
            mStream->FieldReadBlockEnd();
        }
        mStream->FieldReadEnd();
    }
    return result;
}

bool VQmtReaderQmt::ReadTextureLayer(VQmtGeometry& geometry, VQmtLayer& layer)
{
    const bool isMesh = geometry.GetAttributeType() == VQmtNodeAttribute::eMesh;
    const VQmtMesh* mesh = isMesh ? static_cast<const VQmtMesh*>(&geometry) : nullptr;
    // An error only clears this flag and the reading goes on, so the usable parts of the layer are
    // kept and one warning at the end covers them all.
    bool ok = true;
    VQmtLayerElementTexture* textures = layer.GetTextures(qmt5geo::kDiffuse);
    if (textures == nullptr) {
        textures = VQmtLayerElementTexture::Create(&geometry, "");
        layer.SetTextures(qmt5geo::kDiffuse, textures);
    }
    textures->SetMappingMode(VQmtLayerElement::eNoMappingInformation);
    textures->SetReferenceMode(VQmtLayerElement::eIndexToDirect);
    // Mode 2 is one texture for everything and mode 6 one per polygon, which only a mesh can have:
    // on a patch mode 6 is an error. Mode 0 leaves the element without mapping and is no error.
    const int mode = mStream->FieldReadI("TextureMode", 0);
    if (mode == 2)
        textures->SetMappingMode(VQmtLayerElement::eAllSame);
    else if (mode == 6 && isMesh)
        textures->SetMappingMode(VQmtLayerElement::eByPolygon);
    else if (mode != 0)
        ok = false;
    const int blend = mStream->FieldReadI("TextureBlendMode", 2);
    // The number is checked before the cast, so the element never gets a blend mode outside this
    // range; otherwise it keeps the one it has.
    if (blend >= VQmtLayerElementTexture::eTranslucent && blend <= VQmtLayerElementTexture::eMaxBlend)
        textures->SetBlendMode(static_cast<VQmtLayerElementTexture::EBlendMode>(blend));
    else
        ok = false;

    const int listed = static_cast<int>(mTextureList.size());
    VQmtLayerElementArrayTemplate<VQmtTexture*>& direct = textures->GetDirectArray();
    VQmtLayerElementArrayTemplate<int>& indices = textures->GetIndexArray();
    if (textures->GetMappingMode() == VQmtLayerElement::eByPolygon && mesh != nullptr && mesh->GetPolygonCount() > 0) {
        // The count in the file is read but not used: the loop below makes one entry per polygon
        // of the mesh.
        mStream->FieldReadI("TextureIdCount", 0);
        std::vector<int> ids;
        qmt6::ReadNamedInts(mStream, "TextureId", ids);
        // One texture-list entry per polygon; the first use of an entry
        // gives the element that texture. An id naming no entry is an error
        // and leaves its polygon without texture.
        std::vector<int> position(static_cast<size_t>(listed), -1);
        for (int p = 0; p < mesh->GetPolygonCount(); ++p) {
            // A polygon past the end of the record gets id 0 and so the first listed texture.
            const int id = qmt5geo::At(ids, static_cast<size_t>(p));
            if (id < 0 || id >= listed) {
                ok = false;
                indices.Add(-1);
                continue;
            }
            if (position[static_cast<size_t>(id)] < 0)
                position[static_cast<size_t>(id)] = direct.Add(mTextureList[static_cast<size_t>(id)]);
            indices.Add(position[static_cast<size_t>(id)]);
        }
    } else {
        const int id = mStream->FieldReadI("TextureId", 0);
        // The single id defaults to the first listed texture. One outside the list adds neither
        // texture nor index.
        if (id >= 0 && id < listed) {
            indices.Add(direct.Add(mTextureList[static_cast<size_t>(id)]));
        }
    }

    const int uvMode = mStream->FieldReadI("UVMode", 0);
    if (uvMode != 0) {
        VQmtLayerElementUV* uvs = VQmtLayerElementUV::Create(&geometry, "");
        layer.SetUVs(uvs, qmt5geo::kDiffuse);
        uvs->SetMappingMode(VQmtLayerElement::eNoMappingInformation);
        uvs->SetReferenceMode(VQmtLayerElement::eDirect);
        // Modes 3 and 4 map by control point, 7 and 8 by polygon corner, the latter only for a
        // mesh. The lower number of each pair stores the UVs directly, the higher one through
        // indices.
        if (uvMode == 3 || uvMode == 4) {
            uvs->SetMappingMode(VQmtLayerElement::eByVertice);
            uvs->SetReferenceMode(uvMode == 3 ? VQmtLayerElement::eDirect : VQmtLayerElement::eIndexToDirect);
        } else if ((uvMode == 7 || uvMode == 8) && isMesh) {
            uvs->SetMappingMode(VQmtLayerElement::eByPolygonVertex);
            uvs->SetReferenceMode(uvMode == 7 ? VQmtLayerElement::eDirect : VQmtLayerElement::eIndexToDirect);
        } else {
            // The element stays on the layer without mapping, and its UV records are not read.
            ok = false;
        }
        if (uvs->GetMappingMode() != VQmtLayerElement::eNoMappingInformation) {
            // The UVs the file gives: "UVCount" of them, as far as "UV"
            // holds them.
            const int uvCount = mStream->FieldReadI("UVCount", 0);
            std::vector<double> values;
            if (uvCount != 0 && qmt6::ReadNamedDoubles(mStream, "UV", values)) {
                const size_t held = values.size() / 2;
                // The sign is tested first, because a negative count cast to size_t would become a
                // huge number. With eight values, four UVs are held: a count of 3 takes the first
                // three, while a count of 6 takes all four and is an error.
                if (uvCount < 0 || static_cast<size_t>(uvCount) > held)
                    ok = false;
                const size_t n = uvCount < 0 ? 0 : std::min(static_cast<size_t>(uvCount), held);
                for (size_t i = 0; i < n; ++i)
                    uvs->GetDirectArray().Add(VQmtVector2(values[2 * i], values[2 * i + 1]));
            }
        }
        if (uvs->GetReferenceMode() == VQmtLayerElement::eIndexToDirect) {
            // An indexed element needs one index for each point or each corner, so the number
            // comes from the geometry and not from the file's own UVIdCount.
            const int expected = uvs->GetMappingMode() == VQmtLayerElement::eByVertice
                                     ? geometry.GetControlPointsCount()
                                     : (mesh != nullptr ? mesh->GetPolygonVertexCount() : 0);
            if (expected != 0) {
                mStream->FieldReadI("UVIdCount", 0);
                std::vector<int> ids;
                qmt6::ReadNamedInts(mStream, "UVId", ids);
                const int held = uvs->GetDirectArray().GetCount();
                for (int i = 0; i < expected; ++i) {
                    // A missing id becomes 0 without being an error by itself. An id that names no
                    // UV is replaced by 0 and reported, so the array still has one entry per point
                    // or corner.
                    int id = qmt5geo::At(ids, static_cast<size_t>(i));
                    if (id < 0 || id >= held) {
                        id = 0;
                        ok = false;
                    }
                    uvs->GetIndexArray().Add(id);
                }
            }
        }
    }
    if (!ok)
        WarnBadGeometry("LayerTextureInfo");
    return ok;
}

// ---- Patches and legacy NURBS ----------------------------------------------------------------

bool VQmtReaderQmt::ReadVQmtPatch(VQmtPatch& patch)
{
    // The patch's own records come first because the shared ones depend on its control points, as
    // when a layer maps its UVs by control point.
    mRecords->ReadVQmtPatchRecords(patch);
    ReadSharedGeometryRecords(patch);
    return true;
}

bool VQmtReaderQmt::ReadVQmtNurb(VQmtNurb& nurb)
{
    // The shared records are read even when the surface records fail, and the result still reports
    // that failure.
    const bool ok = mRecords->ReadVQmtNurbRecords(nurb);
    ReadSharedGeometryRecords(nurb);
    return ok;
}

void VQmtReaderQmt::ReadSharedGeometryRecords(VQmtGeometry& geometry)
{
    // The model form keeps materials, textures and layers inside the geometry, so it takes the
    // full set of shared records; the object form has layer elements instead.
    if (IsModelForm()) {
        ReadVQmtGeometry(geometry);
        return;
    }
    ReadLayerElements(geometry);
    ReadVQmtGeometryLinks(geometry);
    ReadVQmtGeometryShapes(geometry);
}

// ---- Clusters against their geometry ----------------------------------------------------------

void VQmtReaderQmt::CheckClusterIndices(VQmtScene& scene)
{
    for (int g = 0; g < scene.GetGeometryCount(); ++g) {
        VQmtGeometry* geometry = scene.GetGeometry(g);
        if (geometry == nullptr)
            continue;
        // Run this only after the geometry has all its control points, since every index is
        // measured against this count.
        const int points = geometry->GetControlPointsCount();
        for (int d = 0; d < geometry->GetDeformerCount(VQmtDeformer::eSKIN); ++d) {
            VQmtSkin* skin = dynamic_cast<VQmtSkin*>(geometry->GetDeformer(d, VQmtDeformer::eSKIN));
            // The clusters are walked from last to first because removing one moves those after
            // it; a forward walk would skip the next. Without a skin the walk starts at -1 and
            // ends at once.
            for (int c = skin != nullptr ? skin->GetClusterCount() - 1 : -1; c >= 0; --c) {
                VQmtCluster* cluster = skin->GetCluster(c);
                const int* indices = cluster != nullptr ? cluster->GetControlPointIndices() : nullptr;
                const int count = cluster != nullptr ? cluster->GetControlPointIndicesCount() : 0;
                // A null cluster or one without indices has nothing out of range and is kept. The
                // loop stops at the first bad index: for eight points, 7 fits and 8 does not.
                bool fits = true;
                for (int i = 0; indices != nullptr && i < count && fits; ++i)
                    fits = indices[i] >= 0 && indices[i] < points;
                if (fits)
                    continue;
                // A cluster that names points the geometry lacks would
                // deform outside it: it goes.
                WarnBadGeometry("Link");
                // The cluster leaves the skin and the object map before it is destroyed, so
                // neither is left with a pointer to it.
                skin->RemoveCluster(cluster);
                // The whole map is searched by value, since a cluster could stand under more than
                // one key. erase returns the next entry, which keeps the iterator valid while
                // entries are removed.
                for (auto it = mObjectMap.begin(); it != mObjectMap.end();)
                    it = it->second == cluster ? mObjectMap.erase(it) : std::next(it);
                cluster->Destroy();
            }
        }
    }
}
