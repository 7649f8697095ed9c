/*
 * Builds and reads a polygon mesh kept as {start, size, group} records over one flat array of
 * control-point indices. A polygon is appended empty at the current end of the corner array, and
 * each added corner lengthens the last record, so the records tile the array without gaps.
 * Material, texture and UV indices live in elements of layer 0 and are stored during building only
 * when the element already has a fitting mapping. The Init methods therefore have to run before
 * the polygons are added if values are to be recorded along the way.
 */
#include "scene/geometry/VQmtMesh.h"

#include <algorithm>
#include <climits>

#include "object/VQmtSdkManager.h"
#include "scene/geometry/CloneGeometry.h"
#include "scene/geometry/VQmtLayer.h"
#include "scene/geometry/VQmtLayerElementArrayTemplate.h"

QMT_OBJECT_IMPLEMENT(VQmtMesh)

namespace {

typedef VQmtLayerElement E;

// BeginPolygonExt's visiting order of the texture channels.
const E::ELayerElementType kExtChannels[] = {
    E::eEmissiveTextures,
    E::eEmissiveFactorTextures,
    E::eAmbientTextures,
    E::eAmbientFactorTextures,
    E::eDiffuseTextures,
    E::eDiffuseFactorTextures,
    E::eSpecularTextures,
    E::eSpecularFactorTextures,
    E::eShininessTextures,
    E::eBumpTextures,
    E::eNormalMapTextures,
    E::eTransparentTextures,
    E::eTransparencyFactorTextures,
    E::eReflectionTextures,
    E::eReflectionFactorTextures,
};

// In both of these modes the index array is the one that carries the per-item values, so callers
// treat them alike.
bool IsIndexReference(const VQmtLayerElement& element)
{
    return element.GetReferenceMode() == E::eIndex || element.GetReferenceMode() == E::eIndexToDirect;
}

// Makes the index array count entries long (new entries 0) and stores the
// value in its last entry.
void StoreLast(VQmtLayerElementArrayTemplate<int>& indices, int count, int value)
{
    // Sizing grows the array exactly; one item more is an append, which
    // grows it geometrically.
    if (indices.GetCount() == count - 1) {
        indices.Add(value);
        return;
    }
    // Reached when earlier items stored nothing: with 3 entries and a count of 6, positions 3 and
    // 4 become 0 and position 5 takes the value.
    indices.SetCount(count);
    // If the array did not reach the wanted length, position count - 1 may not exist, so nothing
    // is written.
    if (indices.GetCount() == count) {
        indices.SetAt(count - 1, value);
    }
}

} // namespace

VQmtMesh::VQmtMesh(VQmtSdkManager& manager, const char* name)
    : VQmtGeometry(manager, name), mUCount(0), mVCount(0), mUExtendedCount(0), mVExtendedCount(0), mUStep(0), mVStep(0),
      mUClosed(false), mVClosed(false), mUTopCap(false), mVTopCap(false), mEdgeVertexTableInUse(false),
      mCornerTableInUse(false)
{
    Reset();
}

VQmtMesh::~VQmtMesh()
{
    FreeEdgeLookups();
}

void VQmtMesh::Destruct(bool recursive, bool dependents)
{
    // The content goes first, while the geometry part is still there: Reset calls into it for
    // control points and layers.
    Reset();
    VQmtGeometry::Destruct(recursive, dependents);
}

VQmtNodeAttribute::EAttributeType VQmtMesh::GetAttributeType() const
{
    return eMesh;
}

VString VQmtMesh::GetTypeName() const
{
    return VString("Mesh");
}

VStringList VQmtMesh::GetTypeFlags() const
{
    return VStringList();
}

// ---- Building ----------------------------------------------------------------------

VQmtLayer* VQmtMesh::TakeLayer0()
{
    if (GetLayerCount() == 0) {
        CreateLayer();
    }
    return GetLayer(0);
}

// Runs after the polygon record was added, so count - 1 is the new polygon. After
// InitMaterialIndices(eByPolygon) on an empty mesh, BeginPolygon(2) finds a count of 1 and an
// empty index array, and 2 becomes entry 0.
void VQmtMesh::PolySetMaterial(VQmtLayer* layer, int material)
{
    const int count = mPolygons.GetCount();
    VQmtLayerElementMaterial* element = layer->GetMaterials();
    if (element == nullptr && count == 1 && material != -1) {
        element = static_cast<VQmtLayerElementMaterial*>(layer->CreateLayerElementOfType(E::eMaterial));
    }
    // Once the element is mapped by polygon, a material of -1 is stored too, which keeps one entry
    // per polygon.
    if (element != nullptr && element->GetMappingMode() == E::eByPolygon && IsIndexReference(*element)) {
        StoreLast(element->GetIndexArray(), count, material);
    }
}

// Takes the same steps as PolySetMaterial for one channel. The element is made only while the mesh
// has a single polygon, so a first polygon with texture -1 leaves later ones without an element
// unless InitTextureIndices or another caller makes it.
void VQmtMesh::PolySetTexture(VQmtLayer* layer, int texture, E::ELayerElementType channel)
{
    const int count = mPolygons.GetCount();
    VQmtLayerElementTexture* element = layer->GetTextures(channel);
    if (element == nullptr && count == 1 && texture != -1) {
        element = static_cast<VQmtLayerElementTexture*>(layer->CreateLayerElementOfType(channel));
    }
    if (element != nullptr && element->GetMappingMode() == E::eByPolygon && IsIndexReference(*element)) {
        StoreLast(element->GetIndexArray(), count, texture);
    }
}

VQmtLayer* VQmtMesh::AppendPolygon(int group, int material)
{
    // The start is the current corner count and the size begins at 0. Corners go to the last
    // record only, so a polygon must have all its corners before the next one is begun.
    const PolygonDef polygon = {mPolygonVertices.GetCount(), 0, group};
    if (mPolygons.Add(polygon) < 0) {
        return nullptr;
    }
    VQmtLayer* layer = TakeLayer0();
    if (layer != nullptr) {
        PolySetMaterial(layer, material);
    }
    return layer;
}

void VQmtMesh::BeginPolygon(int material, int texture, int group, bool legacy)
{
    VQmtLayer* layer = AppendPolygon(group, material);
    if (layer != nullptr && legacy) {
        PolySetTexture(layer, texture, E::eDiffuseTextures);
    }
}

void VQmtMesh::BeginPolygonExt(int material, int* textures)
{
    VQmtLayer* layer = AppendPolygon(-1, material);
    // With a null texture list the polygon and its material have still been added.
    if (layer == nullptr || textures == nullptr) {
        return;
    }
    for (E::ELayerElementType channel : kExtChannels) {
        PolySetTexture(layer, textures[channel], channel);
    }
}

// The corner entry is added first and the polygon's size raised last, so a failed append leaves
// size and entries in agreement.
void VQmtMesh::AddPolygon(int controlPoint, int uvIndex)
{
    // A corner needs a polygon to belong to.
    if (mPolygons.GetCount() == 0 || mPolygonVertices.Add(controlPoint) < 0) {
        return;
    }
    const int count = mPolygonVertices.GetCount();
    if (uvIndex != -1) {
        if (VQmtLayer* layer = GetLayer(0)) {
            VQmtLayerElementUV* uvs = layer->GetUVs(E::eDiffuseTextures);
            if (uvs == nullptr) {
                uvs = static_cast<VQmtLayerElementUV*>(layer->CreateLayerElementOfType(E::eUV));
            }
            // Under another mapping the element has no entry per corner; the UV index is then
            // dropped, but the corner still counts.
            if (uvs != nullptr && uvs->GetMappingMode() == E::eByPolygonVertex &&
                uvs->GetReferenceMode() == E::eIndexToDirect) {
                // A corner given without a UV index adds no entry here; it gets 0 when a later
                // corner brings one and the array is filled up to it.
                StoreLast(uvs->GetIndexArray(), count, uvIndex);
            }
        }
    }
    ++mPolygons[mPolygons.GetCount() - 1].mSize;
}

// There is nothing to finish, because the record is already complete after each AddPolygon.
void VQmtMesh::EndPolygon() {}

// Sizes and totals are checked before the mesh is touched. The polygons are then added either one
// by one or as a block, and both ways give the same records.
bool VQmtMesh::AddPolygons(const int* sizes, int polygonCount, const int* controlPoints)
{
    // A count of zero or less succeeds before the pointers are looked at, so they may be null
    // then.
    if (polygonCount <= 0) {
        return true;
    }
    if (sizes == nullptr || (controlPoints == nullptr && polygonCount > 0)) {
        return false;
    }
    // Summed in a wider type, since sizes that each fit an int can together exceed INT_MAX.
    long long corners = 0;
    for (int i = 0; i < polygonCount; ++i) {
        if (sizes[i] < 0) {
            return false;
        }
        corners += sizes[i];
    }
    const int firstCorner = mPolygonVertices.GetCount();
    const int firstPolygon = mPolygons.GetCount();
    // Subtracting from INT_MAX keeps the test itself from overflowing, which adding the counts as
    // ints could do.
    if (corners > INT_MAX - firstCorner || polygonCount > INT_MAX - firstPolygon) {
        return false;
    }
    // Comes after the checks, so rejected input does not create a layer.
    VQmtLayer* layer = TakeLayer0();
    // Per-polygon materials or textures take a value for each polygon: the
    // one-by-one path stores them.
    if (layer == nullptr || layer->GetMaterials() != nullptr || layer->GetTextures(E::eDiffuseTextures) != nullptr) {
        int corner = 0;
        for (int i = 0; i < polygonCount; ++i) {
            BeginPolygon();
            for (int k = 0; k < sizes[i]; ++k) {
                AddPolygon(controlPoints[corner++]);
            }
            EndPolygon();
        }
        return true;
    }
    // Both arrays are written whole below.
    if (!mPolygons.AddMultipleForFill(static_cast<unsigned int>(polygonCount))) {
        return false;
    }
    if (!mPolygonVertices.AddMultipleForFill(static_cast<unsigned int>(corners))) {
        // Takes the new records back, since their corners could not be added.
        mPolygons.SetCount(firstPolygon);
        return false;
    }
    // The array pointers are fetched only after both arrays have grown, as growing can move their
    // storage.
    std::copy(controlPoints, controlPoints + corners, mPolygonVertices.GetArray() + firstCorner);
    PolygonDef* polygons = mPolygons.GetArray() + firstPolygon;
    int corner = firstCorner;
    for (int i = 0; i < polygonCount; ++i) {
        // With 10 corners already present, sizes 3 and 4 give the records {10, 3, -1} and {13, 4,
        // -1}.
        polygons[i] = PolygonDef{corner, sizes[i], -1};
        corner += sizes[i];
    }
    return true;
}

// ---- Polygons ----------------------------------------------------------------------

int VQmtMesh::GetPolygonVertex(int polygon, int corner) const
{
    if (polygon < 0 || polygon >= mPolygons.GetCount()) {
        return -1;
    }
    const PolygonDef& def = mPolygons[polygon];
    if (corner < 0 || corner >= def.mSize) {
        return -1;
    }
    // The stored value is passed on unchecked against the control points, so a caller must test it
    // before using it as a point index.
    return PointOfVertex(def.mIndex + corner);
}

int* VQmtMesh::GetPolygonVertices() const
{
    return mPolygonVertices.GetCount() > 0 ? mPolygonVertices.GetArray() : nullptr;
}

int VQmtMesh::GetPolygonVertexCount() const
{
    // Every corner of every polygon has its entry, so the entries count them.
    return mPolygonVertices.GetCount();
}

int VQmtMesh::GetPolygonGroup(int polygon) const
{
    return polygon >= 0 && polygon < mPolygons.GetCount() ? mPolygons.GetAt(polygon).mGroup : -1;
}

bool VQmtMesh::IsTriangleMesh() const
{
    for (int p = 0; p < mPolygons.GetCount(); ++p) {
        if (mPolygons[p].mSize != 3) {
            return false;
        }
    }
    return true;
}

// With sizes 3, 0 and 4 the starts are 0, 3 and 3. For vertex 4 the search ends with low at 3, so
// polygon 2 is tried first, and 4 < 3 + 4 confirms it.
int VQmtMesh::PolygonOfVertex(int vertex) const
{
    const int count = mPolygons.GetCount();
    if (vertex < 0 || vertex >= mPolygonVertices.GetCount() || count == 0) {
        return -1;
    }
    // The polygons tile the polygon vertices in order: the last polygon
    // starting at or before the vertex holds it, unless it is empty.
    int low = 0;
    int high = count;
    while (low < high) {
        const int middle = low + (high - low) / 2;
        if (mPolygons[middle].mIndex <= vertex) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    // low now counts the polygons starting at or before the vertex, so low - 1 is the last of
    // them.
    for (int p = low - 1; p >= 0; --p) {
        const PolygonDef& def = mPolygons[p];
        if (def.mSize > 0) {
            return vertex < def.mIndex + def.mSize ? p : -1;
        }
    }
    return -1;
}

// Wraps within the polygon: in a quad starting at 3, the vertex after 5 is 6 and the one after 6
// is 3.
int VQmtMesh::NextVertex(int vertex) const
{
    const int polygon = PolygonOfVertex(vertex);
    if (polygon < 0) {
        return -1;
    }
    const PolygonDef& def = mPolygons[polygon];
    return vertex + 1 < def.mIndex + def.mSize ? vertex + 1 : def.mIndex;
}

int VQmtMesh::PointOfVertex(int vertex) const
{
    return vertex >= 0 && vertex < mPolygonVertices.GetCount() ? mPolygonVertices.GetAt(vertex) : -1;
}

// ---- Layer-0 materials, textures and UVs -------------------------------------------------

void VQmtMesh::InitMaterialIndices(E::EMappingMode mode)
{
    VQmtLayer* layer = TakeLayer0();
    if (layer == nullptr) {
        return;
    }
    VQmtLayerElementMaterial* element = layer->GetMaterials();
    if (element == nullptr) {
        element = static_cast<VQmtLayerElementMaterial*>(layer->CreateLayerElementOfType(E::eMaterial));
    }
    if (element == nullptr) {
        return;
    }
    // Only the reference mode, the mapping and the indices are set up again; the direct array is
    // left alone.
    element->SetReferenceMode(E::eIndexToDirect);
    VQmtLayerElementArrayTemplate<int>& indices = element->GetIndexArray();
    indices.Clear();
    int count = 1;
    if (mode == E::eByVertice) {
        // Without control points the mapping mode stays as it was, while the index array is
        // already empty.
        if (GetControlPointsCount() == 0) {
            return;
        }
        count = GetControlPointsCount();
    } else if (mode == E::eByPolygon) {
        // This is 0 before any polygon exists; PolySetMaterial then adds an entry with each new
        // polygon.
        count = mPolygons.GetCount();
    } else {
        // Mappings other than by control point or by polygon fall back to a single index for the
        // whole mesh.
        mode = E::eAllSame;
    }
    element->SetMappingMode(mode);
    indices.SetCount(count);
}

void VQmtMesh::InitTextureIndices(E::EMappingMode mode, E::ELayerElementType channel)
{
    // The channel is tested first so that a wrong one does not create layer 0.
    VQmtLayer* layer = E::IsTextureChannel(channel) ? TakeLayer0() : nullptr;
    if (layer == nullptr) {
        return;
    }
    VQmtLayerElementTexture* element = layer->GetTextures(channel);
    if (element == nullptr) {
        element = static_cast<VQmtLayerElementTexture*>(layer->CreateLayerElementOfType(channel));
    }
    InitTextureIndices(element, mode);
}

void VQmtMesh::InitTextureIndices(VQmtLayerElementTexture* element, E::EMappingMode mode)
{
    if (element == nullptr) {
        return;
    }
    element->SetReferenceMode(E::eIndexToDirect);
    VQmtLayerElementArrayTemplate<int>& indices = element->GetIndexArray();
    indices.Clear();
    if (mode == E::eByPolygon) {
        element->SetMappingMode(E::eByPolygon);
        indices.SetCount(mPolygons.GetCount());
    } else {
        // Unlike for materials, mapping by control point is not offered here: it also becomes one
        // shared index.
        element->SetMappingMode(E::eAllSame);
        indices.SetCount(1);
    }
}

namespace {

// The channel's UV element of the layer, made when missing.
VQmtLayerElementUV* TakeUVs(VQmtLayer* layer, E::ELayerElementType channel)
{
    if (layer == nullptr || !E::IsTextureChannel(channel)) {
        return nullptr;
    }
    VQmtLayerElementUV* uvs = layer->GetUVs(channel);
    if (uvs == nullptr) {
        // The element is created for the layer's owner and then placed in the channel's slot,
        // where GetUVs finds it next time.
        uvs = VQmtLayerElementUV::Create(&layer->GetOwner(), "");
        layer->SetUVs(uvs, channel);
    }
    return uvs;
}

} // namespace

// Sizes the UV values only; mapping and indices stay. Call it after InitTextureUVIndices, which
// empties the values again.
void VQmtMesh::InitTextureUV(int count, E::ELayerElementType channel)
{
    VQmtLayerElementUV* uvs = TakeUVs(E::IsTextureChannel(channel) ? TakeLayer0() : nullptr, channel);
    if (uvs == nullptr) {
        return;
    }
    uvs->GetDirectArray().Clear();
    // A negative count is taken as 0. Clearing beforehand means that no old UV survives the
    // resize.
    uvs->GetDirectArray().SetCount(count > 0 ? count : 0);
}

void VQmtMesh::InitTextureUVIndices(E::EMappingMode mode, E::ELayerElementType channel)
{
    VQmtLayerElementUV* uvs = TakeUVs(E::IsTextureChannel(channel) ? TakeLayer0() : nullptr, channel);
    if (uvs == nullptr) {
        return;
    }
    uvs->GetDirectArray().Clear();
    uvs->GetIndexArray().Clear();
    switch (mode) {
    case E::eByPolygonVertex:
        // The index array is left empty here; AddPolygon and SetTextureUVIndex lengthen it as
        // corners receive their indices.
        uvs->SetMappingMode(E::eByPolygonVertex);
        uvs->SetReferenceMode(E::eIndexToDirect);
        break;
    case E::eByVertice:
    case E::eAllSame:
        uvs->SetMappingMode(mode);
        uvs->SetReferenceMode(E::eDirect);
        break;
    // By polygon and the remaining mappings are not supported for UVs, so the element ends up
    // unmapped.
    default:
        uvs->SetMappingMode(E::eNoMappingInformation);
        uvs->SetReferenceMode(E::eDirect);
        break;
    }
}

// Appends behind the existing values: after InitTextureUV(4) the first added UV has index 4. It
// makes no element, so an Init call for the channel has to come first.
void VQmtMesh::AddTextureUV(VQmtVector2 uv, E::ELayerElementType channel)
{
    VQmtLayer* layer = GetLayer(0);
    VQmtLayerElementUV* uvs = layer != nullptr ? layer->GetUVs(channel) : nullptr;
    if (uvs != nullptr && E::IsTextureChannel(channel)) {
        uvs->GetDirectArray().Add(uv);
    }
}

VQmtLayerElementUV* VQmtMesh::IndexedUVCorner(int polygon, int corner, E::ELayerElementType channel,
                                              int& position) const
{
    const VQmtLayer* layer = GetLayer(0);
    const VQmtLayerElementUV* uvs = layer != nullptr && E::IsTextureChannel(channel) ? layer->GetUVs(channel) : nullptr;
    if (uvs == nullptr || uvs->GetMappingMode() != E::eByPolygonVertex ||
        uvs->GetReferenceMode() != E::eIndexToDirect) {
        return nullptr;
    }
    if (polygon < 0 || polygon >= mPolygons.GetCount() || corner < 0 || corner >= mPolygons[polygon].mSize) {
        return nullptr;
    }
    // The index array runs parallel to the polygon vertices: corner 2 of a polygon starting at 4
    // has its UV index at position 6.
    position = mPolygons[polygon].mIndex + corner;
    // Lets the const lookup serve the setter as well, which writes through the result.
    return const_cast<VQmtLayerElementUV*>(uvs);
}

void VQmtMesh::SetTextureUVIndex(int polygon, int corner, int uvIndex, E::ELayerElementType channel)
{
    int position = 0;
    VQmtLayerElementUV* uvs = IndexedUVCorner(polygon, corner, channel, position);
    if (uvs == nullptr) {
        return;
    }
    VQmtLayerElementArrayTemplate<int>& indices = uvs->GetIndexArray();
    const int vertices = GetPolygonVertexCount();
    // A short array is brought to one entry per corner of the whole mesh, not just up to this
    // corner, so later calls find their place.
    if (indices.GetCount() < vertices) {
        indices.SetCount(vertices);
    }
    // Guards against the array not having grown as asked.
    if (position < indices.GetCount()) {
        indices.SetAt(position, uvIndex);
    }
}

int VQmtMesh::GetTextureUVIndex(int polygon, int corner, E::ELayerElementType channel)
{
    int position = 0;
    VQmtLayerElementUV* uvs = IndexedUVCorner(polygon, corner, channel, position);
    // An index array that ends before this corner reads as -1, the same as a missing corner or an
    // element with another mapping.
    if (uvs == nullptr || position >= uvs->GetIndexArray().GetCount()) {
        return -1;
    }
    return uvs->GetIndexArray().GetAt(position);
}

bool VQmtMesh::GetTextureUV(VQmtLayerElementArrayTemplate<VQmtVector2>** out, E::ELayerElementType channel) const
{
    // Beyond this test *out is always written, and it is null whenever the result is false. On
    // success it points at the element's own array, so changes made through it change the mesh.
    if (out == nullptr) {
        return false;
    }
    *out = nullptr;
    const VQmtLayer* layer = GetLayer(0);
    const VQmtLayerElementUV* uvs = layer != nullptr && E::IsTextureChannel(channel) ? layer->GetUVs(channel) : nullptr;
    if (uvs == nullptr) {
        return false;
    }
    *out = &uvs->GetDirectArray();
    return true;
}

int VQmtMesh::GetTextureUVCount(E::ELayerElementType channel)
{
    VQmtLayerElementArrayTemplate<VQmtVector2>* uvs = nullptr;
    return GetTextureUV(&uvs, channel) ? uvs->GetCount() : 0;
}

namespace {

// Sets *out to the element's index array when its reference uses one.
template <class T>
bool IndexArrayOf(const VQmtLayerElementTemplate<T>* element, VQmtLayerElementArrayTemplate<int>** out)
{
    if (out == nullptr) {
        return false;
    }
    *out = nullptr;
    // A direct element has no indices to hand out and counts as a failure, just like a missing
    // element.
    if (element == nullptr || !IsIndexReference(*element)) {
        return false;
    }
    *out = &element->GetIndexArray();
    return true;
}

} // namespace

bool VQmtMesh::GetMaterialIndices(VQmtLayerElementArrayTemplate<int>** out) const
{
    const VQmtLayer* layer = GetLayer(0);
    return IndexArrayOf(layer != nullptr ? layer->GetMaterials() : nullptr, out);
}

bool VQmtMesh::GetTextureIndices(VQmtLayerElementArrayTemplate<int>** out, E::ELayerElementType channel) const
{
    const VQmtLayer* layer = GetLayer(0);
    // Textures are looked up only for a texture channel; otherwise null goes in, which clears *out
    // and gives false.
    return IndexArrayOf(layer != nullptr && E::IsTextureChannel(channel) ? layer->GetTextures(channel) : nullptr, out);
}

VArrayTemplate<E::ELayerElementType> VQmtMesh::GetAllChannelUV(int layer)
{
    const VQmtLayer* found = GetLayer(layer);
    return found != nullptr ? found->GetUVSetChannels() : VArrayTemplate<E::ELayerElementType>();
}

// Takes the largest count of any one channel, not the sum: two UV sets for diffuse and one for
// bump give 2.
int VQmtMesh::GetUVLayerCount() const
{
    int most = 0;
    for (E::ELayerElementType channel : VQmtLayer::sChannels) {
        const int count = GetLayerCount(channel, true);
        most = count > most ? count : most;
    }
    return most;
}

// ---- Object -----------------------------------------------------------------------

void VQmtMesh::Reset()
{
    mPolygons.Clear();
    mPolygonVertices.Clear();
    // Edge entries are positions in the polygon-vertex array, so they mean nothing once it is
    // empty.
    mEdgeArray.Clear();
    InitControlPoints(0);
    // The elements' per-polygon and per-corner indices refer to the items just removed, so the
    // layers go as well.
    ClearLayers();
    mUCount = mVCount = mUExtendedCount = mVExtendedCount = mUStep = mVStep = 0;
    mUClosed = mVClosed = mUTopCap = mVTopCap = false;
    // The lookup tables describe the old polygons and must not outlive them.
    FreeEdgeLookups();
}

VQmtMesh& VQmtMesh::operator=(const VQmtMesh& source)
{
    // Assigning a mesh to itself ends here, before any array is copied onto itself.
    if (&source == this) {
        return *this;
    }
    VQmtGeometry::operator=(source);
    mPolygons = source.mPolygons;
    mPolygonVertices = source.mPolygonVertices;
    // Edge entries stay valid without renumbering because the polygon vertices they name were
    // copied in the same order.
    mEdgeArray = source.mEdgeArray;
    return *this;
}

VQmtObject* VQmtMesh::Clone(VQmtObject* container, ECloneType type) const
{
    return CloneGeometry(*this, container, type);
}

int VQmtMesh::Compare(VQmtObject* other, eQmtCompare mode)
{
    VQmtObject::Compare(other, mode);
    return 0;
}
