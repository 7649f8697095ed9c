// The layer form to material form direction of the material converter.

#include "scene/shading/VQmtMaterialConverter.h"

#include "object/VQmtMadeObject.h"
#include "object/VQmtSdkManager.h"
#include "scene/geometry/VQmtGeometry.h"
#include "scene/geometry/VQmtLayer.h"
#include "scene/geometry/VQmtMesh.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtScene.h"
#include "scene/shading/MaterialConverterTables.h"
#include "scene/shading/VQmtSurfaceMaterial.h"
#include "scene/shading/VQmtSurfacePhong.h"
#include "scene/shading/VQmtTexture.h"

#include <algorithm>
#include <iterator>
#include <unordered_map>
#include <vector>

// Moves the textures that geometry layers give to polygons onto the materials of the nodes. For
// each polygon the node conversion builds a LayerConfig per layer, looks it up in a table local to
// that node and writes the slot number found there into the material index array. SetNodeMaterials
// then turns the slots into materials, cloning one where textures are shown, and the indices are
// rewritten to the node's new list. The tables behind mTables outlast a single node: equal configs
// share one copy, and a geometry shown by several nodes is converted once. Texture elements go
// after their textures hang on materials, and KeepOwnMaterials comes last because it clears the
// tables.
typedef VQmtLayerElement E;

namespace {

// Maps each distinct config of one node to its material slot. The type is private to this source,
// so ReplaceNodeMaterials takes the table as const void* and casts it back; both ends must agree
// on this typedef.
typedef QmtChainedTable<VQmtMaterialConverter::LayerConfig, int> LocalTable;

// Gives the tables LayerConfig's own equality as a plain function. Configs that compare equal here
// must also hash alike, or a lookup would miss an entry that exists.
bool SameConfig(const VQmtMaterialConverter::LayerConfig& a, const VQmtMaterialConverter::LayerConfig& b)
{
    return a == b;
}

// Decides in SetNodeMaterials whether a slot needs a textured clone or can go on using its
// material directly.
bool AnyTexture(const VQmtMaterialConverter::LayerConfig& config)
{
    return std::any_of(std::begin(config.mTextures), std::end(config.mTextures),
                       [](const VQmtTexture* texture) { return texture != nullptr; });
}

// Two distinct layered textures count as the same when their contents compare equal, which is what
// lets duplicates fold into the first one met. A null matches only another null.
bool SameLayered(VQmtLayeredTexture* const& a, VQmtLayeredTexture* const& b)
{
    return a == b || (a != nullptr && b != nullptr && *a == *b);
}

// Same content, name and modes; the arrays are compared under read locks,
// which are given back whatever the outcome. Two empty arrays are equal.
bool EqualUVSets(const VQmtLayerElementUV* a, const VQmtLayerElementUV* b)
{
    const VQmtLayerElementArray& directA = a->GetDirectArray();
    const VQmtLayerElementArray& directB = b->GetDirectArray();
    const VQmtLayerElementArray& indexA = a->GetIndexArray();
    const VQmtLayerElementArray& indexB = b->GetIndexArray();
    // Differing sizes settle the answer before any lock is taken, so this early return has nothing
    // to give back.
    if (directA.GetCount() != directB.GetCount() || indexA.GetCount() != indexB.GetCount()) {
        return false;
    }
    const VQmtLayerElementArray* arrays[4] = {&directA, &directB, &indexA, &indexB};
    bool locked[4] = {};
    bool readable = true;
    // All four locks are tried even after one fails; locked[] records which were obtained, since
    // only those may be released below.
    for (int i = 0; i < 4; ++i) {
        locked[i] = arrays[i]->ReadLock() > 0;
        readable = readable && locked[i];
    }
    // Empty arrays are recognised by their count and do not reach IsEqual. An array without an
    // implementation is not treated as empty here and goes to IsEqual.
    const auto same = [](const VQmtLayerElementArray& x, const VQmtLayerElementArray& y) {
        return (x.GetImplementation() != nullptr && x.GetImplementation()->GetCount() == 0 &&
                y.GetImplementation() != nullptr && y.GetImplementation()->GetCount() == 0) ||
               x.IsEqual(y);
    };
    const bool equal = readable && same(indexA, indexB) && same(directA, directB);
    for (int i = 0; i < 4; ++i) {
        if (locked[i]) {
            arrays[i]->ReadUnlock();
        }
    }
    // The name takes part because textures refer to their UV set by name: two sets with the same
    // coordinates but different names must both survive, or a texture would name a set that is
    // gone.
    return equal && std::string(a->GetName()) == b->GetName() && a->GetMappingMode() == b->GetMappingMode() &&
           a->GetReferenceMode() == b->GetReferenceMode();
}

// Empties a UV slot and destroys the element unless another slot of the
// geometry's first layers still holds it.
void DropUVSet(VQmtGeometry* geometry, VQmtLayer* layer, E::ELayerElementType type, int layerCount)
{
    VQmtLayerElementUV* uvs = layer->GetUVs(type);
    // The slot is emptied before the search below, which would otherwise find the element in this
    // very slot and keep it alive.
    layer->SetUVs(nullptr, type);
    if (uvs == nullptr) {
        return;
    }
    // One element may sit in several slots. If diffuse and another channel of a layer share it,
    // dropping the other channel finds it under diffuse and returns without destroying it.
    for (int li = 0; li < layerCount; ++li) {
        const VQmtLayer* other = geometry->GetLayer(li);
        if (other == nullptr) {
            continue;
        }
        for (E::ELayerElementType channel : VQmtMaterialConverter::sTextureTypes) {
            if (other->GetUVs(channel) == uvs) {
                return;
            }
        }
    }
    uvs->Destroy();
}

// Sets every index of an element to its first one, one per polygon.
void ExpandAllSame(VQmtLayerElement& element, VQmtLayerElementArrayTemplate<int>& indices, int polygonCount)
{
    // An element that is not all-same is left untouched, so running the expansion twice changes
    // nothing the second time.
    if (element.GetMappingMode() != E::eAllSame) {
        return;
    }
    element.SetMappingMode(E::eByPolygon);
    // The shared index is read before the array is resized. With three polygons, {2} becomes {2,
    // 2, 2}; an empty array becomes {-1, -1, -1}, meaning no item for any polygon.
    const int v = indices.GetCount() > 0 ? indices.GetAt(0) : -1;
    indices.SetCount(polygonCount);
    if (polygonCount <= 0) {
        return;
    }
    int* items = indices.GetLocked(VQmtLayerElementArray::eWriteLock);
    if (items == nullptr) {
        return;
    }
    for (int i = 0; i < polygonCount; ++i) {
        items[i] = v;
    }
    indices.Release(&items);
}

// A material element that one material index serves whole goes back to one
// index for all: what the file said of it before its polygons were read one
// by one.
void CollapseToAllSame(VQmtLayerElementMaterial& materials)
{
    VQmtLayerElementArrayTemplate<int>& indices = materials.GetIndexArray();
    const int count = indices.GetCount();
    // Without indices there is no common value to keep, so the mapping mode stays as it is.
    if (count <= 0) {
        return;
    }
    const int first = indices.GetAt(0);
    // One differing index is enough to leave the element by polygon: {3, 3, 1} is unchanged, while
    // {3, 3, 3} ends as all-same with the single index 3.
    for (int i = 1; i < count; ++i) {
        if (indices.GetAt(i) != first) {
            return;
        }
    }
    materials.SetMappingMode(E::eAllSame);
    indices.SetCount(1);
}

// The stand-in that a texture element names for its untextured polygons
// (the OBJ reader's "_empty_"): no file and no alpha. Such polygons show
// their material as it is.
bool ShowsNothing(const VQmtTexture* texture)
{
    if (texture == nullptr || dynamic_cast<const VQmtLayeredTexture*>(texture) != nullptr) {
        return false;
    }
    const char* file = texture->GetFileName();
    // Both conditions are needed: a texture without a file but with a default alpha other than
    // zero is kept as a real texture.
    return (file == nullptr || *file == '\0') && texture->GetDefaultAlpha() == 0.0;
}

} // namespace

// One by-polygon element, material or texture, on any layer is enough for true. The node
// conversion then expands all-same elements as well, so that one polygon number can index each of
// them.
bool VQmtMaterialConverter::HasPerFaceMaterialMapping(VQmtGeometry* geometry) const
{
    if (geometry == nullptr) {
        return false;
    }
    for (int li = 0; li < geometry->GetLayerCount(); ++li) {
        const VQmtLayer* layer = geometry->GetLayer(li);
        if (layer == nullptr) {
            continue;
        }
        if (layer->GetMaterials() != nullptr && layer->GetMaterials()->GetMappingMode() == E::eByPolygon) {
            return true;
        }
        for (E::ELayerElementType type : sTextureTypes) {
            const VQmtLayerElementTexture* textures = layer->GetTextures(type);
            if (textures != nullptr && textures->GetMappingMode() == E::eByPolygon) {
                return true;
            }
        }
    }
    return false;
}

// Works in two passes, because the second hands out names that the first may only just have given.
void VQmtMaterialConverter::SetTextureUVSets(VQmtGeometry* geometry) const
{
    if (geometry == nullptr) {
        return;
    }
    // The counter runs on across layers and advances only when a name is given. With a named and
    // an unnamed set on layer 0 and an unnamed one on layer 1, the unnamed ones become "UVSet0"
    // and "UVSet1".
    int counter = 0;
    for (int li = 0; li < geometry->GetLayerCount(); ++li) {
        VQmtLayer* layer = geometry->GetLayer(li);
        if (layer == nullptr) {
            continue;
        }
        const VArrayTemplate<E::ELayerElementType> channels = layer->GetUVSetChannels();
        for (int i = 0; i < channels.GetCount(); ++i) {
            VQmtLayerElementUV* uvs = layer->GetUVs(channels[i]);
            if (uvs != nullptr && uvs->GetName()[0] == '\0') {
                uvs->SetName((VString("UVSet") + counter).Buffer());
                ++counter;
            }
        }
    }
    for (int li = 0; li < geometry->GetLayerCount(); ++li) {
        VQmtLayer* layer = geometry->GetLayer(li);
        if (layer == nullptr) {
            continue;
        }
        for (E::ELayerElementType type : sTextureTypes) {
            VQmtLayerElementTexture* textures = layer->GetTextures(type);
            if (textures == nullptr) {
                continue;
            }
            // A channel without UVs of its own uses the diffuse UVs of the same layer. When the
            // layer has neither, its textures keep the UV set name they already had.
            const VQmtLayerElementUV* uvs = layer->GetUVs(type);
            if (uvs == nullptr) {
                uvs = layer->GetUVs(E::eDiffuseTextures);
            }
            if (uvs == nullptr) {
                continue;
            }
            VQmtLayerElementArrayTemplate<VQmtTexture*>& direct = textures->GetDirectArray();
            for (int i = 0; i < direct.GetCount(); ++i) {
                VQmtTexture* texture = direct.GetAt(i);
                if (texture != nullptr) {
                    // The name is stored on the texture itself, so a texture listed by several
                    // elements ends with the name from the element visited last.
                    texture->UVSet.Set(VString(uvs->GetName()));
                }
            }
        }
    }
}

// Afterwards polygon p can be looked up at position p in the material and texture indices alike,
// which the polygon loop of the node conversion relies on.
void VQmtMaterialConverter::ConvertToPerFaceMapping(VQmtMesh* mesh) const
{
    if (mesh == nullptr) {
        return;
    }
    const int polygonCount = mesh->GetPolygonCount();
    for (int li = 0; li < mesh->GetLayerCount(); ++li) {
        VQmtLayer* layer = mesh->GetLayer(li);
        if (layer == nullptr) {
            continue;
        }
        if (VQmtLayerElementMaterial* materials = layer->GetMaterials()) {
            ExpandAllSame(*materials, materials->GetIndexArray(), polygonCount);
        }
        for (E::ELayerElementType type : sTextureTypes) {
            if (VQmtLayerElementTexture* textures = layer->GetTextures(type)) {
                ExpandAllSame(*textures, textures->GetIndexArray(), polygonCount);
            }
        }
    }
}

// Looks the material up in the node's own list and not in the element's direct array; the element
// supplies just the index. Null means that the layer has no material element, that its reference
// mode is not handled, or that the node has no material to give.
VQmtSurfaceMaterial* VQmtMaterialConverter::GetMaterial(int polygon, VQmtLayer* layer, VQmtNode* node, bool)
{
    VQmtLayerElementMaterial* materials = layer != nullptr ? layer->GetMaterials() : nullptr;
    if (node == nullptr || materials == nullptr) {
        return nullptr;
    }
    switch (materials->GetReferenceMode()) {
    case E::eIndexToDirect:
    {
        const int v = QmtIndexAt(materials->GetIndexArray(), polygon);
        // A polygon without a material gets the default one, made on first need and kept in the
        // member so that later polygons and nodes share it. The polygon therefore still yields a
        // non-null material, although GetMaterialOrder reports -1 for it.
        if (v == -1) {
            if (mDefaultMaterial == nullptr) {
                mDefaultMaterial = VQmtSurfaceMaterial::Create(&mManager, "DefaultMaterial");
            }
            return mDefaultMaterial;
        }
        return node->GetMaterial(v);
    }
    // With direct reference there is no index array: polygon 5 uses the node's material 5.
    case E::eDirect:
        return node->GetMaterial(polygon);
    default:
        return nullptr;
    }
}

// Reports the index behind GetMaterial's answer and must follow the same cases. The value -1
// covers both a layer without material element and a polygon without material; the caller tells
// them apart by whether GetMaterial returned null.
int VQmtMaterialConverter::GetMaterialOrder(int polygon, VQmtLayer* layer, VQmtNode* node, bool) const
{
    VQmtLayerElementMaterial* materials = layer != nullptr ? layer->GetMaterials() : nullptr;
    if (node == nullptr || materials == nullptr) {
        return -1;
    }
    switch (materials->GetReferenceMode()) {
    case E::eIndexToDirect:
        return QmtIndexAt(materials->GetIndexArray(), polygon);
    case E::eDirect:
        return polygon;
    default:
        return -1;
    }
}

void VQmtMaterialConverter::GetTextures(int polygon, VQmtLayer* layer, LayerConfig& config) const
{
    if (layer == nullptr) {
        return;
    }
    for (int c = 0; c < kChannelCount; ++c) {
        VQmtLayerElementTexture* textures = layer->GetTextures(sTextureTypes[c]);
        // A channel without an element gets fixed values, so two polygons that show nothing there
        // do not differ by leftovers.
        if (textures == nullptr) {
            config.mTextures[c] = nullptr;
            config.mBlendModes[c] = VQmtLayerElementTexture::eTranslucent;
            continue;
        }
        switch (textures->GetReferenceMode()) {
        case E::eIndexToDirect:
        {
            const int v = QmtIndexAt(textures->GetIndexArray(), polygon);
            // A negative index means that the polygon has no texture in this channel, and the
            // direct array is not consulted.
            config.mTextures[c] = v < 0 ? nullptr : textures->GetDirectArray().GetAt(v);
            break;
        }
        case E::eDirect:
            config.mTextures[c] = textures->GetDirectArray().GetAt(polygon);
            break;
        // Other reference modes leave the texture as the caller passed it in; the node conversion
        // passes a fresh config, where it is null.
        default:
            break;
        }
        if (ShowsNothing(config.mTextures[c])) {
            config.mTextures[c] = nullptr;
        }
        // The element's blend mode counts only where a texture is shown. Otherwise untextured
        // polygons of elements with different modes would carry different values and could split
        // into separate slots for no visible reason.
        config.mBlendModes[c] =
            config.mTextures[c] != nullptr ? textures->GetBlendMode() : VQmtLayerElementTexture::eTranslucent;
    }
}

void VQmtMaterialConverter::ConnectTextures(VQmtSurfaceMaterial* material, VQmtObject* texture, int channel) const
{
    // A null object or a channel outside 0 to kChannelCount - 1 is ignored, so callers need not
    // check for these.
    if (material == nullptr || texture == nullptr || channel < 0 || channel >= kChannelCount) {
        return;
    }
    // A material of no known shading model may lack the channel's property
    // (a texture stood in its place where the scene came from): it gets one
    // as a Phong material defines it, with its default value, so the texture
    // stays on the material.
    const char* name = sChannelNames[channel];
    VQmtProperty property = material->FindProperty(name, true);
    if (!property.IsValid()) {
        // The Phong material serves only as a pattern for the property and is destroyed at once;
        // the new property belongs to the target material.
        if (VQmtSurfacePhong* model = VQmtSurfacePhong::Create(&mManager, "")) {
            VQmtProperty source = model->FindProperty(name, true);
            if (source.IsValid()) {
                property = VQmtProperty::Create(material, source);
            }
            model->Destroy();
        }
    }
    // If the Phong pattern lacks the property too, the texture is not connected to the material,
    // but it can still join the scene below.
    if (property.IsValid()) {
        property.ConnectSrcObject(texture, 0);
    }
    VQmtScene* scene = material->GetScene();
    // The same texture arrives here once per material and channel that uses it. The count keeps it
    // from being connected to the scene again when a scene already holds it.
    if (scene != nullptr && texture->GetRootProperty().GetDstObjectCount(VQmtScene::ClassId) == 0) {
        scene->GetRootProperty().ConnectSrcObject(texture, 0);
    }
}

bool VQmtMaterialConverter::HoldsTexture(VQmtGeometry* geometry)
{
    for (int li = 0; li < geometry->GetLayerCount(); ++li) {
        const VQmtLayer* layer = geometry->GetLayer(li);
        for (int c = 0; layer != nullptr && c < kChannelCount; ++c) {
            const VQmtLayerElementTexture* textures = layer->GetTextures(sTextureTypes[c]);
            const int count = textures != nullptr ? textures->GetDirectArray().GetCount() : 0;
            for (int i = 0; i < count; ++i) {
                if (textures->GetDirectArray().GetAt(i) != nullptr)
                    return true;
            }
        }
    }
    return false;
}

void VQmtMaterialConverter::MakeMaterialForTexturesOnly(VQmtNode* node, VQmtGeometry* geometry) const
{
    const int layerCount = geometry->GetLayerCount();
    for (int li = 0; li < layerCount; ++li) {
        const VQmtLayer* layer = geometry->GetLayer(li);
        // A single material listed on any layer ends the work. A material element whose direct
        // array is empty does not count and can be filled below.
        if (layer != nullptr && layer->GetMaterials() != nullptr &&
            layer->GetMaterials()->GetDirectArray().GetCount() > 0) {
            return;
        }
    }
    // The material is made to carry the textures: texture elements that
    // name no texture (an untextured mesh's, as some files give them) have
    // nothing for it to carry, and the node keeps having no material.
    if (!HoldsTexture(geometry)) {
        return;
    }
    // The name follows the node: textures on a node called "Cube" get a material called "CubeMat".
    VQmtSurfacePhong* phong = VQmtSurfacePhong::Create(&mManager, (VString(node->GetName()) + "Mat").Buffer());
    VQmtLayer* first = geometry->GetLayer(0);
    if (phong == nullptr || first == nullptr) {
        return;
    }
    // An empty material element already on layer 0 is reused; a new one is created only when the
    // slot is free.
    VQmtLayerElementMaterial* materials = first->GetMaterials();
    if (materials == nullptr) {
        materials = VQmtLayerElementMaterial::Create(geometry, "");
        if (materials == nullptr) {
            return;
        }
        first->SetMaterials(materials);
    }
    // One index serves the whole geometry. The modes are set on a reused element too, as it may
    // have held others.
    materials->SetMappingMode(E::eAllSame);
    materials->SetReferenceMode(E::eIndexToDirect);
    VQmtLayerElementArrayTemplate<VQmtSurfaceMaterial*>& direct = materials->GetDirectArray();
    direct.Clear();
    // The position returned by Add is what the index array must hold, so the material goes into
    // the direct array first.
    const int position = direct.Add(phong);
    VQmtLayerElementArrayTemplate<int>& indices = materials->GetIndexArray();
    indices.Clear();
    indices.Add(position);
}

void VQmtMaterialConverter::MergeIntoLast(LayerConfig& last, const LayerConfig& config, int& layeredCount) const
{
    for (int c = 0; c < kChannelCount; ++c) {
        VQmtTexture* texture = config.mTextures[c];
        if (texture == nullptr) {
            continue;
        }
        const VQmtLayerElementTexture::EBlendMode blend = config.mBlendModes[c];
        VQmtTexture* existing = last.mTextures[c];
        // A free channel simply takes the texture with its blend mode; layering starts only when a
        // second texture meets the first.
        if (existing == nullptr) {
            last.mTextures[c] = texture;
            last.mBlendModes[c] = blend;
        } else if (VQmtLayeredTexture* layered = dynamic_cast<VQmtLayeredTexture*>(existing)) {
            // The new input is appended, so its position is the input count minus one: with two
            // inputs before, the count becomes 3 and the mode is set at 2.
            layered->GetRootProperty().ConnectSrcObject(texture, 0);
            layered->SetTextureBlendMode(layered->GetInputCount() - 1, ConvertLETBlendMode(blend));
        } else {
            VQmtLayeredTexture* made =
                VQmtLayeredTexture::Create(&mManager, (VString("NewLayeredTexture") + layeredCount).Buffer());
            ++layeredCount;
            if (made == nullptr) {
                continue;
            }
            // The connection order fixes the input numbers used just below: the texture already on
            // the channel becomes input 0 with its earlier mode, the added one input 1.
            made->GetRootProperty().ConnectSrcObject(existing, 0);
            made->GetRootProperty().ConnectSrcObject(texture, 0);
            made->SetTextureBlendMode(0, ConvertLETBlendMode(last.mBlendModes[c]));
            made->SetTextureBlendMode(1, ConvertLETBlendMode(blend));
            // The inputs' modes now live inside the layered texture, so the channel itself falls
            // back to translucent and does not apply the old mode a second time.
            last.mTextures[c] = made;
            last.mBlendModes[c] = VQmtLayerElementTexture::eTranslucent;
        }
    }
}

void VQmtMaterialConverter::ReplaceNodeMaterials(VQmtNode* node, VQmtGeometry* geometry, const void* localTable)
{
    // Only layer 0 is looked at, because the mapping check made earlier admits a material element
    // on that layer alone.
    VQmtLayer* first = geometry->GetLayer(0);
    VQmtLayerElementMaterial* materials = first != nullptr ? first->GetMaterials() : nullptr;
    if (materials == nullptr) {
        return;
    }
    // One slot a material index the polygons now hold.
    int slotCount = materials->GetDirectArray().GetCount();
    const LocalTable& local = *static_cast<const LocalTable*>(localTable);
    // Slots added for further texture combinations lie beyond the direct array. With two listed
    // materials and a highest slot of 2, the count becomes 3.
    local.ForEach([&](const LocalTable::Entry& entry) { slotCount = std::max(slotCount, entry.mValue + 1); });
    std::vector<LayerConfig> slots(static_cast<size_t>(slotCount > 0 ? slotCount : 0));
    // A slot that no polygon uses keeps an empty config with a null material. Negative values,
    // from polygons without a material index, take no slot.
    local.ForEach([&](const LocalTable::Entry& entry) {
        if (entry.mValue >= 0 && entry.mValue < slotCount) {
            slots[static_cast<size_t>(entry.mValue)] = entry.mKey;
        }
    });
    const std::vector<int> remap = SetNodeMaterials(node, slots);
    // The slots are moved only after SetNodeMaterials has read them. ShowSharedGeometry later
    // builds the list of another node from them.
    mTables->mSlots[geometry] = std::move(slots);
    VQmtLayerElementArrayTemplate<int>& indices = materials->GetIndexArray();
    const int count = indices.GetCount();
    if (count <= 0) {
        return;
    }
    int* items = indices.GetLocked(VQmtLayerElementArray::eReadWriteLock);
    if (items == nullptr) {
        return;
    }
    // Indices still hold slot numbers here. With a remap of {0, 0, 1}, the indices {2, 1, -1}
    // become {1, 0, -1}; negative ones stay as they are.
    for (int i = 0; i < count; ++i) {
        if (items[i] >= 0 && items[i] < static_cast<int>(remap.size())) {
            items[i] = remap[static_cast<size_t>(items[i])];
        }
    }
    indices.Release(&items);
}

std::vector<int> VQmtMaterialConverter::SetNodeMaterials(VQmtNode* node, const std::vector<LayerConfig>& slots)
{
    // One entry per slot, null where the slot is unused or its clone failed. Choosing is finished
    // before the node's list is touched.
    std::vector<VQmtSurfaceMaterial*> chosen(slots.size(), nullptr);
    // The copies made for this node, held until the node holds them (a copy
    // found in the tables is held by the node it was made for).
    std::vector<VQmtMadeObject<VQmtSurfaceMaterial>> copies;
    for (size_t i = 0; i < slots.size(); ++i) {
        const LayerConfig& config = slots[i];
        if (config.mMaterial == nullptr) {
            continue;
        }
        const uint32_t hash = QmtOneAtATimeHash(QmtLayerConfigHashBytes(config));
        VQmtSurfaceMaterial* material = nullptr;
        // The table is shared by the nodes of a run, so a config met on an earlier node reuses
        // that node's material and no second clone is made.
        if (auto* found = mTables->mMaterials.Find(config, hash, SameConfig)) {
            material = found->mValue;
        } else if (!AnyTexture(config)) {
            // Polygons that show no texture keep the material itself: a copy
            // would only stand beside it, alike.
            material = config.mMaterial;
            mTables->mMaterials.Insert(config, hash, material);
        } else {
            VQmtMadeObject<VQmtSurfaceMaterial> copy(config.mMaterial->TypedClone(nullptr, VQmtObject::eFullClone));
            material = copy.Get();
            // A failed clone is not put into the tables; the slot stays null and a later request
            // with the same config tries again.
            if (material != nullptr) {
                copies.push_back(std::move(copy));
                for (int c = 0; c < kChannelCount; ++c) {
                    if (config.mTextures[c] != nullptr) {
                        ConnectTextures(material, config.mTextures[c], c);
                    }
                }
                // The key is the config with the original material, not the copy. The entry in
                // mCopies keeps the same pairing, from which KeepOwnMaterials finds its way back
                // to the original.
                mTables->mMaterials.Insert(config, hash, material);
                mTables->mCopies.push_back(Tables::Copy{material, config});
            }
        }
        chosen[i] = material;
    }

    // The list is emptied only now, after the clones were taken from the materials it held.
    node->RemoveAllMaterials();
    // Old index -> new index; a slot left empty (a failed clone) keeps its
    // polygons' former index, and a material the node already lists keeps
    // its place. A copy is handed on as the node first takes it.
    std::vector<int> remap(slots.size());
    // The place of each material the node lists now.
    std::unordered_map<const VQmtSurfaceMaterial*, int> placed;
    for (size_t i = 0; i < chosen.size(); ++i) {
        if (chosen[i] == nullptr) {
            remap[i] = static_cast<int>(i);
            continue;
        }
        // Several slots may have chosen the same material, which is listed once: for slots {A, A,
        // B} the node lists A, B and the remap is {0, 0, 1}.
        const auto listed = placed.find(chosen[i]);
        if (listed != placed.end()) {
            remap[i] = listed->second;
            continue;
        }
        const auto add = [&]() { remap[i] = node->AddMaterial(chosen[i]); };
        const auto copy =
            std::find_if(copies.begin(), copies.end(),
                         [&](const VQmtMadeObject<VQmtSurfaceMaterial>& held) { return held.Get() == chosen[i]; });
        if (copy != copies.end()) {
            copy->HandOnTo(*node, add);
        } else {
            add();
        }
        // A negative answer from AddMaterial is not remembered as a place, so a later slot with
        // the same material tries to add it again.
        if (remap[i] >= 0) {
            placed.emplace(chosen[i], remap[i]);
        }
    }
    // A copy that no slot names is not the node's.
    for (VQmtMadeObject<VQmtSurfaceMaterial>& copy : copies) {
        copy.HandOnTo(*node);
    }
    return remap;
}

bool VQmtMaterialConverter::ShowSharedGeometry(VQmtNode* node, VQmtGeometry* geometry)
{
    // An entry exists only for geometries whose slots were stored by ReplaceNodeMaterials. A
    // geometry without textures is not recorded and goes through the ordinary checks for each
    // node.
    const auto found = mTables->mSlots.find(geometry);
    if (found == mTables->mSlots.end()) {
        return false;
    }
    // The geometry's polygons already hold the indices of the first node's
    // list: this node's list is made alike from its own materials.
    std::vector<LayerConfig> slots = found->second;
    // The stored slots name the first node's materials. If that node listed {red, blue} and this
    // one lists {green, blue}, a slot with material index 0 and a wood texture now asks for green
    // with wood. This works on a copy, so the stored slots remain as they were for further nodes.
    for (LayerConfig& slot : slots) {
        if (slot.mMaterial != nullptr) {
            slot.mMaterial = slot.mMaterialIndex >= 0 ? node->GetMaterial(slot.mMaterialIndex) : nullptr;
        }
    }
    SetNodeMaterials(node, slots);
    // The ordinary path does this in RemoveTextureElements, which a shared geometry does not pass
    // through again.
    node->GetRootProperty().DisconnectAllSrcObject(VQmtTexture::ClassId);
    return true;
}

void VQmtMaterialConverter::RemoveTextureElements(VQmtNode* node, VQmtGeometry* geometry, int layerCount)
{
    for (int li = 0; li < layerCount; ++li) {
        VQmtLayer* layer = geometry->GetLayer(li);
        if (layer == nullptr) {
            continue;
        }
        for (E::ELayerElementType type : sTextureTypes) {
            // The pointer is taken before the slot is cleared, and the element is destroyed once
            // the layer no longer names it.
            VQmtLayerElementTexture* textures = layer->GetTextures(type);
            layer->SetTextures(type, nullptr);
            if (textures != nullptr) {
                textures->Destroy();
            }
        }
    }
    // Must happen before the duplicates are destroyed: that step counts the nodes still connected
    // to a layered texture, and this node would otherwise be among them.
    node->GetRootProperty().DisconnectAllSrcObject(VQmtTexture::ClassId);
}

void VQmtMaterialConverter::MergeUVSets(VQmtGeometry* geometry, int layerCount)
{
    // Equal UV sets of one channel on several layers stay on the first.
    for (E::ELayerElementType type : sTextureTypes) {
        // Layer i keeps its set and later layers give theirs up. If layers 0 and 2 hold equal sets
        // and layer 1 a different one, only layer 2's slot is emptied.
        for (int i = 0; i < layerCount; ++i) {
            VQmtLayer* layerA = geometry->GetLayer(i);
            const VQmtLayerElementUV* a = layerA != nullptr ? layerA->GetUVs(type) : nullptr;
            if (a == nullptr) {
                continue;
            }
            for (int j = layerCount - 1; j > i; --j) {
                VQmtLayer* layerB = geometry->GetLayer(j);
                const VQmtLayerElementUV* b = layerB != nullptr ? layerB->GetUVs(type) : nullptr;
                // The same element on both layers needs no content comparison; DropUVSet then
                // merely empties the slot, as the element is still found on layer i.
                if (b != nullptr && (b == a || EqualUVSets(a, b))) {
                    DropUVSet(geometry, layerB, type, layerCount);
                }
            }
        }
    }
    // Equal UV sets of several channels in one layer stay on the first.
    for (int li = 0; li < layerCount; ++li) {
        VQmtLayer* layer = geometry->GetLayer(li);
        if (layer == nullptr) {
            continue;
        }
        for (int ca = 0; ca < kChannelCount; ++ca) {
            for (int cb = ca + 1; cb < kChannelCount; ++cb) {
                // Both slots are read anew for each pair, because an earlier drop may have emptied
                // one of them.
                const VQmtLayerElementUV* a = layer->GetUVs(sTextureTypes[ca]);
                const VQmtLayerElementUV* b = layer->GetUVs(sTextureTypes[cb]);
                if (a != nullptr && b != nullptr && (a == b || EqualUVSets(a, b))) {
                    DropUVSet(geometry, layer, sTextureTypes[cb], layerCount);
                }
            }
        }
    }
    // The remaining UV sets move to diffuse slots, in new layers when needed.
    for (int li = 0; li < layerCount; ++li) {
        for (int c = 1; c < kChannelCount; ++c) {
            VQmtLayer* layer = geometry->GetLayer(li);
            VQmtLayerElementUV* uvs = layer != nullptr ? layer->GetUVs(sTextureTypes[c]) : nullptr;
            if (uvs == nullptr) {
                continue;
            }
            // The element is taken out of its old slot without being destroyed, as it goes on
            // living in a diffuse slot.
            layer->SetUVs(nullptr, sTextureTypes[c]);
            // With three different sets on a single layer, one of them diffuse, the diffuse one
            // stays and the others each get a new layer. Those layers lie beyond layerCount, so
            // this loop does not visit them.
            if (layer->GetUVs(E::eDiffuseTextures) == nullptr) {
                layer->SetUVs(uvs, E::eDiffuseTextures);
            } else if (VQmtLayer* added = geometry->GetLayer(geometry->CreateLayer())) {
                added->SetUVs(uvs, E::eDiffuseTextures);
            }
        }
    }
}

bool VQmtMaterialConverter::ConnectTexturesToMaterials(VQmtNode* node)
{
    VQmtGeometry* geometry = node != nullptr ? node->GetGeometry() : nullptr;
    if (geometry == nullptr) {
        return false;
    }
    // Must come first: after an earlier node converted this geometry, its texture elements are
    // gone and its indices already point into a rebuilt material list.
    if (ShowSharedGeometry(node, geometry)) {
        return true;
    }
    // Taken once and used to the end, so the layers that MergeUVSets may add, which hold nothing
    // but a UV set, stay out of the later loops.
    const int layerCount = geometry->GetLayerCount();
    // Runs ahead of the mapping check so that a material element made here is checked like any
    // other.
    MakeMaterialForTexturesOnly(node, geometry);
    if (!HasGoodMappingModes(node, geometry)) {
        return false;
    }
    // Nothing has to move, which counts as success; the node keeps its material list.
    if (!HasTextures(geometry)) {
        return true;
    }
    const bool perFace = HasPerFaceMaterialMapping(geometry);
    // Done while textures and UV sets still share a layer and channel. Later the texture elements
    // disappear and the UV sets move to diffuse slots, and the name is then what ties a texture to
    // its set.
    SetTextureUVSets(geometry);
    // Stays 1 when nothing is mapped by polygon: polygon 0 then stands for the whole geometry, and
    // the index arrays need just their one entry.
    int polygonCount = 1;
    // One material for the whole geometry stays so when every polygon ends
    // with the same material, whatever the textures' mapping was.
    VQmtLayer* first = geometry->GetLayer(0);
    VQmtLayerElementMaterial* materialElement = first != nullptr ? first->GetMaterials() : nullptr;
    // Has to be read before ConvertToPerFaceMapping, which turns the element to by polygon.
    const bool materialsAllSame = materialElement != nullptr && materialElement->GetMappingMode() == E::eAllSame;
    if (perFace) {
        VQmtMesh* mesh = dynamic_cast<VQmtMesh*>(geometry);
        if (mesh == nullptr) {
            return false;
        }
        polygonCount = mesh->GetPolygonCount();
        ConvertToPerFaceMapping(mesh);
    }

    // At least one, so that a mesh without polygons still gives the table a valid size.
    LocalTable local(std::max(polygonCount, 1));
    int layeredCount = 0;
    // Layered textures folded into an equal one; destroyed once this node no
    // longer refers to them.
    std::vector<VQmtLayeredTexture*> duplicates;
    struct Item
    {
        LayerConfig mConfig;
        int mLayer;
    };
    std::vector<Item> list;
    // The larger of both counts, so that slots handed out from nextSlot lie above the index range
    // of either list.
    const int materialSlots = std::max(node->GetMaterialCount(),
                                       materialElement != nullptr ? materialElement->GetDirectArray().GetCount() : 0);
    std::vector<bool> slotTaken(static_cast<size_t>(materialSlots), false);
    int nextSlot = materialSlots;
    for (int p = 0; p < polygonCount; ++p) {
        list.clear();
        for (int li = 0; li < layerCount; ++li) {
            VQmtLayer* layer = geometry->GetLayer(li);
            if (layer == nullptr) {
                continue;
            }
            LayerConfig config;
            // The indices are read and replaced in place. This holds because polygon p reads and
            // writes only its own entry, so later polygons still find their original index.
            config.mMaterial = GetMaterial(p, layer, node, li == 0);
            config.mMaterialIndex = GetMaterialOrder(p, layer, node, li == 0);
            GetTextures(p, layer, config);
            if (config.mMaterial != nullptr) {
                list.push_back(Item{config, li});
            } else if (!list.empty()) {
                // Reached by a layer without a material element. A layer that has one yields the
                // default material even for polygons without a material, and so gets an entry of
                // its own.
                MergeIntoLast(list.back().mConfig, config, layeredCount);
            }
        }
        // Follows the merging, since merging can still create layered textures or add inputs to
        // them, and the hash is taken from their content.
        for (Item& item : list) {
            for (int c = 0; c < kChannelCount; ++c) {
                VQmtLayeredTexture* layered = dynamic_cast<VQmtLayeredTexture*>(item.mConfig.mTextures[c]);
                if (layered == nullptr) {
                    continue;
                }
                const uint32_t hash = QmtOneAtATimeHash(QmtLayeredTextureHashBytes(*layered));
                auto* found = mTables->mLayeredTextures.Find(layered, hash, SameLayered);
                if (found == nullptr) {
                    mTables->mLayeredTextures.Insert(layered, hash, true);
                } else if (found->mKey != layered) {
                    // Pointing to the first equal texture makes configs match that differed only
                    // by the duplicate, so their polygons can share a slot.
                    item.mConfig.mTextures[c] = found->mKey;
                    item.mConfig.mBlendModes[c] = VQmtLayerElementTexture::eTranslucent;
                    // Several polygons can show the same duplicate; it is listed once so that it
                    // is destroyed once.
                    if (std::find(duplicates.begin(), duplicates.end(), layered) == duplicates.end()) {
                        duplicates.push_back(layered);
                    }
                }
            }
        }
        for (const Item& item : list) {
            const uint32_t hash = QmtOneAtATimeHash(QmtLayerConfigHashBytes(item.mConfig));
            auto* entry = local.Find(item.mConfig, hash, SameConfig);
            if (entry == nullptr) {
                // The first textures met with a material keep its index;
                // other textures with it take a slot of their own.
                int slot = item.mConfig.mMaterialIndex;
                // With two materials, the first texture met with material 0 keeps slot 0, and a
                // second texture with material 0 takes slot 2, the next one 3. An index of -1
                // passes through unchanged, so such polygons stay at -1.
                if (slot >= 0 && static_cast<size_t>(slot) < slotTaken.size()) {
                    if (slotTaken[static_cast<size_t>(slot)]) {
                        slot = nextSlot++;
                    } else {
                        slotTaken[static_cast<size_t>(slot)] = true;
                    }
                }
                entry = local.Insert(item.mConfig, hash, slot);
            }
            VQmtLayer* layer = geometry->GetLayer(item.mLayer);
            if (layer != nullptr && layer->GetMaterials() != nullptr) {
                layer->GetMaterials()->GetIndexArray().SetAt(p, entry->mValue);
            }
        }
    }

    // Needs the direct array, which is cleared further down, for its slot count, and turns the
    // slot numbers written above into places in the node's new list.
    ReplaceNodeMaterials(node, geometry, &local);
    // Judged after the remap, because different slots may have ended on one material. It applies
    // only to an element that was all-same at the start; one that came by polygon stays so even if
    // its indices agree.
    if (perFace && materialsAllSame && first->GetMaterials() == materialElement) {
        CollapseToAllSame(*materialElement);
    }
    // Safe for the textures only in this order: ConnectTextures has by now attached those shown to
    // materials, and the elements that listed them can go.
    RemoveTextureElements(node, geometry, layerCount);
    for (VQmtLayeredTexture* duplicate : duplicates) {
        // Another node may still show it through its own texture elements.
        if (duplicate->GetRootProperty().GetDstObjectCount(VQmtNode::ClassId) == 0) {
            duplicate->Destroy(false, false);
        }
    }
    MergeUVSets(geometry, layerCount);
    // The index arrays now refer to the node's own list, while the direct arrays still name the
    // materials from before the conversion, so these are emptied.
    for (int li = 0; li < layerCount; ++li) {
        VQmtLayer* layer = geometry->GetLayer(li);
        if (layer != nullptr && layer->GetMaterials() != nullptr) {
            layer->GetMaterials()->GetDirectArray().Clear();
        }
    }
    return true;
}

void VQmtMaterialConverter::KeepOwnMaterials()
{
    // Copies are visited in the order they were made, which is why the first textured copy of a
    // material that a node still shows is the one replaced.
    for (const Tables::Copy& made : mTables->mCopies) {
        VQmtSurfaceMaterial* own = made.mConfig.mMaterial;
        VQmtSurfaceMaterial* copy = made.mCopy;
        // A material still shown by some node stays as it is; the copy then
        // differs from it by its textures. A later copy of a material that
        // took back its first copy's place finds it shown again.
        if (own == nullptr || own == mDefaultMaterial ||
            own->GetRootProperty().GetDstObjectCount(VQmtNode::ClassId) > 0) {
            continue;
        }
        // The nodes are gathered first, because rebuilding their lists below changes the very
        // connections being counted here.
        std::vector<VQmtNode*> nodes;
        const VQmtProperty& shownBy = copy->GetRootProperty();
        for (int i = 0; i < shownBy.GetDstObjectCount(VQmtNode::ClassId); ++i) {
            nodes.push_back(static_cast<VQmtNode*>(shownBy.GetDstObject(VQmtNode::ClassId, i)));
        }
        // A copy that no node shows has no place to give back, so the original is left without its
        // textures and a later copy may still serve.
        if (nodes.empty()) {
            continue;
        }
        // The textures come from the recorded config, which still holds the channel of each; the
        // original now shows what the copy showed.
        for (int c = 0; c < kChannelCount; ++c) {
            if (made.mConfig.mTextures[c] != nullptr) {
                ConnectTextures(own, made.mConfig.mTextures[c], c);
            }
        }
        // Each node lists its materials again with its own in the copy's
        // place, so every polygon's material index still holds.
        for (VQmtNode* node : nodes) {
            // The list is rebuilt in full to keep the order: {copy of A, B} becomes {A, B}, and
            // index 1 still means B.
            std::vector<VQmtSurfaceMaterial*> materials;
            for (int i = 0; i < node->GetMaterialCount(); ++i) {
                VQmtSurfaceMaterial* material = node->GetMaterial(i);
                materials.push_back(material == copy ? own : material);
            }
            node->RemoveAllMaterials();
            for (VQmtSurfaceMaterial* material : materials) {
                node->AddMaterial(material);
            }
        }
        // Only after the last node has let go of the copy, so that no material list names a
        // destroyed object.
        copy->Destroy(false, false);
    }
    // The tables may name the copies just destroyed.
    mTables->Clear();
}

bool VQmtMaterialConverter::ConnectTexturesToMaterials(VQmtScene& scene)
{
    // Entries from an earlier run may name geometries or materials of another state of the scene,
    // and a stale geometry entry would make ShowSharedGeometry skip the conversion.
    mTables->Clear();
    scene.ConnectMaterials();
    bool result = true;
    VQmtProperty& root = scene.GetRootProperty();
    const int nodeCount = root.GetSrcObjectCount(VQmtNode::ClassId);
    for (int i = 0; i < nodeCount; ++i) {
        VQmtNode* node = dynamic_cast<VQmtNode*>(root.GetSrcObject(VQmtNode::ClassId, i));
        if (node != nullptr && node->GetGeometry() != nullptr) {
            // The conversion stands on the left of && so that it runs for each node even after one
            // has failed; the other way round, the first failure would stop the rest.
            result = ConnectTexturesToMaterials(node) && result;
        }
    }
    // Waits for the last node, because whether a material is still shown can be told only when all
    // of them have their new lists.
    KeepOwnMaterials();
    return result;
}
