/*
 * Moves textures from the channels of a node's materials into texture elements on the layers of
 * its geometry, indexed by polygon. The scene overload runs the node overload on its nodes, then
 * disconnects textures from materials that no unconverted node uses. For one node,
 * HasGoodMappingModes checks the geometry, the diffuse UV sets are detached, and each polygon's
 * textures go to layers picked by FindLayerForTexture, which take UV sets along as needed. The
 * channel tables tie materials and layers together by index.
 */
#include "scene/shading/VQmtMaterialConverter.h"

#include "object/VQmtSdkManager.h"
#include "scene/geometry/VQmtGeometry.h"
#include "scene/geometry/VQmtLayer.h"
#include "scene/geometry/VQmtMesh.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtScene.h"
#include "scene/shading/MaterialConverterTables.h"
#include "scene/shading/VQmtSurfaceMaterial.h"
#include "scene/shading/VQmtTexture.h"

#include <algorithm>
#include <set>
#include <vector>

typedef VQmtLayerElement E;

// Entry c is the element type for the channel named by sChannelNames[c]. The node conversion reads
// a channel by name and files its textures under the type at the same index, so reordering one
// table alone would mix up channels.
const VQmtLayerElement::ELayerElementType VQmtMaterialConverter::sTextureTypes[kChannelCount] = {
    E::eDiffuseTextures,    E::eEmissiveTextures,         E::eEmissiveFactorTextures,
    E::eAmbientTextures,    E::eAmbientFactorTextures,    E::eDiffuseFactorTextures,
    E::eSpecularTextures,   E::eSpecularFactorTextures,   E::eShininessTextures,
    E::eBumpTextures,       E::eTransparentTextures,      E::eTransparencyFactorTextures,
    E::eReflectionTextures, E::eReflectionFactorTextures, E::eNormalMapTextures,
};

// Checks the counts only; the order of the two tables has to be kept in step by hand.
static_assert(VQmtMaterialConverter::kChannelCount == VQmtSurfaceMaterial::sChannelCount,
              "the converter visits the material's channels");
const char* const* const VQmtMaterialConverter::sChannelNames = VQmtSurfaceMaterial::sChannelNames;

namespace {

void AppendName(std::string& bytes, const VQmtObject* object)
{
    if (object != nullptr) {
        bytes += object->GetName();
    }
    // Written for a null object too, so each name ends its own field. Without it the names "ab",
    // "c" and "a", "bc" would give the same bytes.
    bytes += '\0';
}

void AppendInt(std::string& bytes, int value)
{
    // Unsigned, so that shifting a negative value is well defined. The low byte comes first on any
    // machine: 258 gives 2, 1, 0, 0 and -1 gives four bytes of 255.
    const uint32_t v = static_cast<uint32_t>(value);
    for (int shift = 0; shift < 32; shift += 8) {
        bytes += static_cast<char>((v >> shift) & 0xff);
    }
}

// Any texture element of a channel on some layer.
bool AnyTextureElement(VQmtGeometry* geometry)
{
    for (int i = 0; i < geometry->GetLayerCount(); ++i) {
        VQmtLayer* layer = geometry->GetLayer(i);
        if (layer == nullptr) {
            continue;
        }
        for (VQmtLayerElement::ELayerElementType type : VQmtMaterialConverter::sTextureTypes) {
            if (layer->GetTextures(type) != nullptr) {
                return true;
            }
        }
    }
    return false;
}

// Whether every one of the first count indices passes the check, read a
// piece at a time; an item the piece could not take is read by itself.
template <class Check>
bool EveryIndex(const VQmtLayerElementArrayTemplate<int>& indices, int count, Check check)
{
    const int kPiece = 1024;
    int piece[kPiece];
    for (int i = 0; i < count;) {
        // Reads at most what is left: 2500 indices come as up to 1024, 1024 and 452.
        int read = indices.GetRange(i, count - i < kPiece ? count - i : kPiece, piece);
        // A read that yields nothing would leave i where it is and the loop would not end;
        // fetching one item moves it on.
        if (read <= 0) {
            piece[0] = indices.GetAt(i);
            read = 1;
        }
        for (int k = 0; k < read; ++k, ++i) {
            if (!check(piece[k])) {
                return false;
            }
        }
    }
    return true;
}

// Whether an element maps by polygon over at least the mesh's polygons, or
// all same (with at least minAllSame indices).
bool GoodShape(const VQmtLayerElement& element, int indexCount, const VQmtMesh* mesh, int minAllSame)
{
    if (element.GetReferenceMode() != E::eIndexToDirect) {
        return false;
    }
    // The index array may be longer than the polygon count but not shorter: with 6 polygons, 8
    // indices pass and 5 fail. Geometry that is not a mesh comes with a null mesh and can pass
    // only as all same.
    if (element.GetMappingMode() == E::eByPolygon) {
        return mesh != nullptr && mesh->GetPolygonCount() <= indexCount;
    }
    return element.GetMappingMode() == E::eAllSame && indexCount >= minAllSame;
}

} // namespace

// Built from names, so configurations with different objects of the same names give the same
// bytes. LayerConfig::operator== compares the pointers and tells them apart.
std::string QmtLayerConfigHashBytes(const VQmtMaterialConverter::LayerConfig& config)
{
    std::string bytes;
    AppendName(bytes, config.mMaterial);
    AppendInt(bytes, config.mMaterialIndex);
    for (int c = 0; c < VQmtMaterialConverter::kChannelCount; ++c) {
        AppendName(bytes, config.mTextures[c]);
        AppendInt(bytes, config.mBlendModes[c]);
    }
    return bytes;
}

// Takes the input names in connection order. Blend modes are left out, so textures that differ
// only in modes give the same bytes.
std::string QmtLayeredTextureHashBytes(const VQmtLayeredTexture& texture)
{
    std::string bytes;
    const VQmtProperty& root = texture.GetRootProperty();
    const int count = root.GetSrcObjectCount(VQmtTexture::ClassId);
    for (int i = 0; i < count; ++i) {
        AppendName(bytes, root.GetSrcObject(VQmtTexture::ClassId, i));
    }
    return bytes;
}

bool VQmtMaterialConverter::LayerConfig::operator==(const LayerConfig& other) const
{
    if (mMaterial != other.mMaterial || mMaterialIndex != other.mMaterialIndex) {
        return false;
    }
    for (int c = 0; c < kChannelCount; ++c) {
        if (mTextures[c] != other.mTextures[c] || mBlendModes[c] != other.mBlendModes[c]) {
            return false;
        }
    }
    return true;
}

// Add, modulate and modulate 2 share their numbers in both enumerations.
template <class To, class From>
To ConvertBlendMode(From mode)
{
    // Numbers 1 to 3 pass through and anything else becomes 0, so 2 stays 2 while 4 or -1 gives 0.
    const int value = static_cast<int>(mode);
    return static_cast<To>(value >= 1 && value <= 3 ? value : 0);
}

VQmtLayeredTexture::EBlendMode ConvertLETBlendMode(VQmtLayerElementTexture::EBlendMode mode)
{
    return ConvertBlendMode<VQmtLayeredTexture::EBlendMode>(mode);
}

VQmtLayerElementTexture::EBlendMode ConvertLTBlendMode(VQmtLayeredTexture::EBlendMode mode)
{
    return ConvertBlendMode<VQmtLayerElementTexture::EBlendMode>(mode);
}

// Returns the position of the first entry whose UV set has the name the texture asks for, or -1
// for a null texture or an unknown name. Entries without a UV set are passed over.
int GetUVSetForTexture(VArrayTemplate<VQmtMaterialConverter::UVSetEntry>& list, VQmtTexture* texture)
{
    if (texture == nullptr) {
        return -1;
    }
    const VString uvSet = texture->UVSet.Get();
    for (int i = 0; i < list.GetCount(); ++i) {
        if (list[i].mUVs != nullptr && uvSet == list[i].mUVs->GetName()) {
            return i;
        }
    }
    return -1;
}

VQmtMaterialConverter::VQmtMaterialConverter(VQmtSdkManager& manager, VQmtSurfaceMaterial* defaultMaterial)
    : mManager(manager), mDefaultMaterial(defaultMaterial), mTables(new Tables)
{
}

VQmtMaterialConverter::~VQmtMaterialConverter() {}

// Checks that the layers can be read by polygon without running past an array. Materials have to
// sit on layer 0 and nowhere else, and every material or texture index has to be -1, for none, or
// point at an existing item. Geometry with no layers at all passes.
bool VQmtMaterialConverter::HasGoodMappingModes(VQmtNode* node, VQmtGeometry* geometry) const
{
    if (node == nullptr || geometry == nullptr) {
        return false;
    }
    const VQmtMesh* mesh = dynamic_cast<const VQmtMesh*>(geometry);
    for (int li = 0; li < geometry->GetLayerCount(); ++li) {
        VQmtLayer* layer = geometry->GetLayer(li);
        if (layer == nullptr) {
            continue;
        }
        VQmtLayerElementMaterial* materials = layer->GetMaterials();
        if (materials != nullptr) {
            VQmtLayerElementArrayTemplate<int>& indices = materials->GetIndexArray();
            const int count = indices.GetCount();
            // Materials need at least one index when mapped all same, whereas a texture element
            // may have none.
            if (li != 0 || !GoodShape(*materials, count, mesh, 1)) {
                return false;
            }
            // Each material slot is looked up once, however many polygons use it.
            const int materialCount = node->GetMaterialCount();
            // One entry per slot: -1 not looked up yet, 0 no material there, 1 material present.
            std::vector<signed char> present(static_cast<size_t>(materialCount > 0 ? materialCount : 0), -1);
            const bool good = EveryIndex(indices, count, [&](int v) {
                // The upper bound is tested before v is used as a position in present; the -1 test
                // below lets polygons without a material pass.
                if (v >= materialCount) {
                    return false;
                }
                if (v == -1) {
                    return true;
                }
                if (v < 0) {
                    return false;
                }
                signed char& known = present[static_cast<size_t>(v)];
                if (known < 0) {
                    known = node->GetMaterial(v) != nullptr ? 1 : 0;
                }
                return known != 0;
            });
            if (!good) {
                return false;
            }
        } else if (li == 0) {
            return false;
        }
        for (VQmtLayerElement::ELayerElementType type : sTextureTypes) {
            VQmtLayerElementTexture* textures = layer->GetTextures(type);
            if (textures == nullptr) {
                continue;
            }
            VQmtLayerElementArrayTemplate<int>& indices = textures->GetIndexArray();
            const int count = indices.GetCount();
            if (!GoodShape(*textures, count, mesh, 0)) {
                return false;
            }
            VQmtLayerElementArrayTemplate<VQmtTexture*>& direct = textures->GetDirectArray();
            const int directCount = direct.GetCount();
            // Items are read as textures, layered ones included.
            const bool good = EveryIndex(indices, count, [&](int v) {
                return v < directCount && (v == -1 || (v >= 0 && direct.GetAt(v) != nullptr));
            });
            if (!good) {
                return false;
            }
        }
    }
    return true;
}

bool VQmtMaterialConverter::HasTextures(VQmtGeometry* geometry) const
{
    return geometry != nullptr && AnyTextureElement(geometry);
}

void VQmtMaterialConverter::GetTextureList(VArrayTemplate<TextureBlend>& list, VQmtLayeredTexture* texture) const
{
    // Nested layered textures are followed depth first; a texture met again
    // on the way down (a connection cycle) is not entered a second time.
    std::vector<VQmtLayeredTexture*> path;
    // Adds the plain textures below a layered one to the list, in input order. The path holds only
    // the layered textures being walked at the moment, so one that is reached through two separate
    // inputs is listed twice, while one that contains itself is cut off.
    struct Walk
    {
        static void Run(VArrayTemplate<TextureBlend>& out, VQmtLayeredTexture* layered,
                        std::vector<VQmtLayeredTexture*>& path)
        {
            for (VQmtLayeredTexture* seen : path) {
                if (seen == layered) {
                    return;
                }
            }
            path.push_back(layered);
            const VQmtProperty& root = layered->GetRootProperty();
            const int count = root.GetSrcObjectCount(VQmtTexture::ClassId);
            for (int i = 0; i < count; ++i) {
                VQmtTexture* input = dynamic_cast<VQmtTexture*>(root.GetSrcObject(VQmtTexture::ClassId, i));
                if (input == nullptr) {
                    continue;
                }
                if (VQmtLayeredTexture* nested = dynamic_cast<VQmtLayeredTexture*>(input)) {
                    // A nested layered texture adds its own inputs with their own modes; the mode
                    // that the outer texture keeps for it is not read.
                    Run(out, nested, path);
                    continue;
                }
                VQmtLayeredTexture::EBlendMode mode = VQmtLayeredTexture::eTranslucent;
                // Index i counts skipped and nested inputs too, which keeps it in line with the
                // blend-mode list. An input with no stored mode is taken as translucent.
                if (!layered->GetTextureBlendMode(i, mode)) {
                    mode = VQmtLayeredTexture::eTranslucent;
                }
                out.Add(TextureBlend{input, ConvertLTBlendMode(mode)});
            }
            path.pop_back();
        }
    };
    if (texture != nullptr) {
        Walk::Run(list, texture, path);
    }
}

// Finds the first layer, from first on, where the polygon can take this texture, and creates a
// layer if there is none. If a polygon has two diffuse textures, the first fills its slot in one
// layer and the second is sent on to a later one.
VQmtLayer* VQmtMaterialConverter::FindLayerForTexture(VQmtTexture* texture, VQmtLayerElement::ELayerElementType type,
                                                      VQmtLayerElementTexture::EBlendMode blend, VQmtGeometry* geometry,
                                                      int polygon, int first) const
{
    if (geometry == nullptr) {
        return nullptr;
    }
    const VString uvSet = texture != nullptr ? texture->UVSet.Get() : VString("");
    for (int li = first < 0 ? 0 : first; li < geometry->GetLayerCount(); ++li) {
        VQmtLayer* layer = geometry->GetLayer(li);
        if (layer == nullptr) {
            continue;
        }
        const VQmtLayerElementUV* uvs = layer->GetUVs(type);
        // One UV set serves the whole channel on a layer. Once a layer holds "map1", a texture
        // that names "map2" has to go elsewhere, even if the polygon's slot is free. A layer
        // without UVs for the channel is open to any texture.
        if (uvs != nullptr && !(uvSet == uvs->GetName())) {
            continue;
        }
        VQmtLayerElementTexture* textures = layer->GetTextures(type);
        // No element for this channel yet, so no blend mode or slot can clash; the caller creates
        // the element.
        if (textures == nullptr) {
            return layer;
        }
        VQmtLayerElementArrayTemplate<int>& indices = textures->GetIndexArray();
        // The slot has to exist and still hold the -1 written by InitTextureElement. The blend
        // mode belongs to the whole element, so textures with different modes cannot share one.
        if (polygon >= 0 && polygon < indices.GetCount() && indices.GetAt(polygon) == -1 &&
            textures->GetBlendMode() == blend) {
            return layer;
        }
    }
    return geometry->GetLayer(geometry->CreateLayer());
}

void VQmtMaterialConverter::InitTextureElement(VQmtLayerElementTexture* element, int count,
                                               VQmtLayerElementTexture::EBlendMode blend) const
{
    if (element == nullptr) {
        return;
    }
    element->SetReferenceMode(E::eIndexToDirect);
    // A single index stands for the whole geometry, so counts 0 and 1 map all same and from 2 on
    // there is one index per polygon.
    element->SetMappingMode(count < 2 ? E::eAllSame : E::eByPolygon);
    VQmtLayerElementArrayTemplate<int>& indices = element->GetIndexArray();
    indices.Resize(count);
    if (count > 0) {
        int* items = indices.GetLocked(VQmtLayerElementArray::eWriteLock);
        if (items != nullptr) {
            for (int i = 0; i < count; ++i) {
                // Marks each slot as free. FindLayerForTexture looks for this value, and a polygon
                // that gets no texture keeps it.
                items[i] = -1;
            }
            indices.Release(&items);
        }
    }
    element->SetBlendMode(blend);
}

// Converts one node. True also covers geometry that needs no work, either because no layer has
// materials or because texture elements are already there; false means the node or its layers do
// not have the form the conversion needs, or that a step failed.
bool VQmtMaterialConverter::AssignTexturesToLayerElements(VQmtNode* node)
{
    VQmtGeometry* geometry = node != nullptr ? node->GetGeometry() : nullptr;
    if (geometry == nullptr || !HasGoodMappingModes(node, geometry)) {
        return false;
    }
    VQmtLayer* materialLayer = geometry->GetLayer(0, E::eMaterial, false);
    if (materialLayer == nullptr) {
        return true;
    }
    // The polygons are driven by one material element, so a second layer with materials is
    // refused.
    if (geometry->GetLayerCount(E::eMaterial, false) > 1) {
        return false;
    }
    VQmtLayerElementMaterial* materials = materialLayer->GetMaterials();
    if (materials == nullptr) {
        return false;
    }
    // Existing texture elements are left as they are. This also makes a second call on a converted
    // node harmless, since nothing is added twice.
    if (AnyTextureElement(geometry)) {
        return true;
    }

    // Detach the diffuse UV sets; each goes back to the first texture that
    // names it, or, unused, to a layer of its own at the end.
    const int uvLayerCount = geometry->GetLayerCount(E::eUV, false);
    VArrayTemplate<UVSetEntry> uvSets;
    for (int i = 0; i < uvLayerCount; ++i) {
        // Short of memory (counted as failed) the geometry stays as it is.
        if (uvSets.Add(UVSetEntry{nullptr, false}) < 0) {
            return false;
        }
    }
    // Goes from the last to the first because i counts layers that have UVs. Clearing a layer can
    // take it out of that count, and going upwards would then skip the one after it.
    for (int i = uvLayerCount - 1; i >= 0; --i) {
        VQmtLayer* layer = geometry->GetLayer(i, E::eUV, false);
        if (layer == nullptr) {
            continue;
        }
        // Null when the layer has no diffuse UV set; the steps below pass over such entries. With
        // the sets detached, a layer no longer turns textures away by the name of its old diffuse
        // set.
        uvSets[i].mUVs = layer->GetUVs(E::eDiffuseTextures);
        layer->SetUVs(nullptr, E::eDiffuseTextures);
    }

    VQmtMesh* mesh = dynamic_cast<VQmtMesh*>(geometry);
    // Stays 1 when the material is mapped all same: the loop below then runs once and the new
    // elements get a single index.
    int polygonCount = 1;
    if (mesh != nullptr && materials->GetMappingMode() == E::eByPolygon) {
        polygonCount = mesh->GetPolygonCount();
    }
    // What a material's channels hold (each texture with its channel, blend
    // mode and UV set), looked up once per material rather than per face.
    struct ChannelTexture
    {
        VQmtLayerElement::ELayerElementType mType;
        VQmtTexture* mTexture;
        VQmtLayerElementTexture::EBlendMode mMode;
        int mUVSet;
    };
    const int materialCount = node->GetMaterialCount();
    std::vector<std::vector<ChannelTexture>> texturesOf(static_cast<size_t>(std::max(materialCount, 0)));
    std::vector<bool> looked(texturesOf.size(), false);
    // Gathers the textures of one material, channel by channel, in the order in which they are to
    // be stacked. The UV set is stored as a position in uvSets, so that list must not change its
    // order afterwards.
    auto lookUp = [&](VQmtSurfaceMaterial* material, std::vector<ChannelTexture>& out) {
        VQmtPropertyHandle& batch = material->GetRootProperty().GetPropertyHandle();
        batch.BeginCreateOrFindProperty();
        for (int c = 0; c < kChannelCount; ++c) {
            VQmtProperty channel = material->FindProperty(sChannelNames[c], true);
            if (!channel.IsValid()) {
                // Skips only this channel; leaving the function here would miss the
                // EndCreateOrFindProperty that closes the batch.
                continue;
            }
            VArrayTemplate<TextureBlend> list;
            // Layered is tried first because a layered texture is a texture too; the plain test
            // would take it as one texture and its inputs would not be spread over layers.
            if (VQmtLayeredTexture* layered =
                    dynamic_cast<VQmtLayeredTexture*>(channel.GetSrcObject(VQmtLayeredTexture::ClassId, 0))) {
                GetTextureList(list, layered);
            } else if (VQmtTexture* texture =
                           dynamic_cast<VQmtTexture*>(channel.GetSrcObject(VQmtTexture::ClassId, 0))) {
                // A plain texture has no mode of its own here and enters as translucent. Only the
                // first one connected to the channel is taken.
                list.Add(TextureBlend{texture, VQmtLayerElementTexture::eTranslucent});
            }
            for (int t = 0; t < list.GetCount(); ++t) {
                out.push_back(ChannelTexture{sTextureTypes[c], list[t].mTexture, list[t].mBlendMode,
                                             GetUVSetForTexture(uvSets, list[t].mTexture)});
            }
        }
        batch.EndCreateOrFindProperty();
    };
    VQmtLayerElementArrayTemplate<int>& materialIndices = materials->GetIndexArray();
    for (int j = 0; j < polygonCount; ++j) {
        const int v = QmtIndexAt(materialIndices, j);
        // An index of -1 or one past the materials leaves the polygon without textures, and its
        // slots in the new elements keep their -1.
        VQmtSurfaceMaterial* material = v >= 0 && v < materialCount ? node->GetMaterial(v) : nullptr;
        if (material == nullptr) {
            continue;
        }
        if (!looked[static_cast<size_t>(v)]) {
            lookUp(material, texturesOf[static_cast<size_t>(v)]);
            looked[static_cast<size_t>(v)] = true;
        }
        for (const ChannelTexture& entry : texturesOf[static_cast<size_t>(v)]) {
            const VQmtLayerElement::ELayerElementType type = entry.mType;
            VQmtTexture* texture = entry.mTexture;
            const VQmtLayerElementTexture::EBlendMode mode = entry.mMode;
            const int m = entry.mUVSet;
            VQmtLayerElementUV* uvSet = m != -1 ? uvSets[m].mUVs : nullptr;
            // The search starts at layer 0 for each texture, so free slots in earlier layers are
            // filled before a new layer is made.
            VQmtLayer* layer = FindLayerForTexture(texture, type, mode, geometry, j, 0);
            if (layer == nullptr) {
                continue;
            }
            if (uvSet != nullptr && layer->GetUVs(type) == nullptr) {
                // The detached UV set itself can be placed once; further places get a copy with
                // the same name and content. If a diffuse and a bump texture of one material name
                // the same set, the diffuse channel, which comes first, takes the original and the
                // bump channel a copy.
                if (!uvSets[m].mUsed) {
                    uvSets[m].mUsed = true;
                    layer->SetUVs(uvSet, type);
                } else {
                    VQmtLayerElementUV* copy = VQmtLayerElementUV::Create(geometry, uvSet->GetName());
                    if (copy != nullptr) {
                        copy->CopyContentFrom(*uvSet);
                        layer->SetUVs(copy, type);
                    }
                }
            }
            VQmtLayerElementTexture* element = layer->GetTextures(type);
            if (element == nullptr) {
                element = VQmtLayerElementTexture::Create(geometry, "");
                if (element == nullptr) {
                    continue;
                }
                // Sized for all polygons at once, so that SetAt below finds a slot for any j. The
                // mode becomes that of the whole element.
                InitTextureElement(element, polygonCount, mode);
                layer->SetTextures(type, element);
            }
            VQmtLayerElementArrayTemplate<VQmtTexture*>& direct = element->GetDirectArray();
            // Each texture is stored once per element. If polygons 0 and 3 use the same texture
            // and it was added at position 0, both their indices become 0.
            int position = direct.Find(texture);
            if (position < 0) {
                position = direct.Add(texture);
            }
            element->GetIndexArray().SetAt(j, position);
        }
    }

    // Unused UV sets go back to the first layer without a diffuse UV set.
    for (int i = 0; i < uvSets.GetCount(); ++i) {
        if (uvSets[i].mUsed || uvSets[i].mUVs == nullptr) {
            continue;
        }
        VQmtLayer* target = nullptr;
        for (int li = 0; li < geometry->GetLayerCount() && target == nullptr; ++li) {
            VQmtLayer* layer = geometry->GetLayer(li);
            if (layer != nullptr && layer->GetUVs(E::eDiffuseTextures) == nullptr) {
                target = layer;
            }
        }
        if (target == nullptr) {
            target = geometry->GetLayer(geometry->CreateLayer());
        }
        if (target != nullptr) {
            target->SetUVs(uvSets[i].mUVs, E::eDiffuseTextures);
        }
    }

    // Refresh the material proxy from the node's materials.
    std::vector<VQmtSurfaceMaterial*> nodeMaterials;
    // Read into a list first, so that GetMaterial is not called while the material array is
    // cleared or locked.
    for (int i = 0; i < materialCount; ++i) {
        nodeMaterials.push_back(node->GetMaterial(i));
    }
    VQmtLayerElementArrayTemplate<VQmtSurfaceMaterial*>& direct = materials->GetDirectArray();
    direct.Clear();
    direct.Resize(materialCount);
    // With no materials there is nothing to write, and the cleared array is the finished result.
    if (materialCount == 0) {
        return true;
    }
    VQmtSurfaceMaterial** items = direct.GetLocked(VQmtLayerElementArray::eWriteLock);
    if (items == nullptr) {
        return false;
    }
    for (int i = 0; i < materialCount; ++i) {
        items[i] = nodeMaterials[static_cast<size_t>(i)];
    }
    direct.Release(&items);
    return true;
}

// Runs in two passes, since a material can be shared: its textures may be disconnected only after
// all nodes have been tried. A node that fails makes the result false but does not stop the
// others.
bool VQmtMaterialConverter::AssignTexturesToLayerElements(VQmtScene& scene)
{
    bool result = true;
    // Materials whose textures now live in layer elements, and those still
    // used by a node whose textures did not move.
    std::set<VQmtSurfaceMaterial*> moved;
    std::set<VQmtSurfaceMaterial*> kept;
    VQmtProperty& root = scene.GetRootProperty();
    const int nodeCount = root.GetSrcObjectCount(VQmtNode::ClassId);
    for (int i = 0; i < nodeCount; ++i) {
        VQmtNode* node = dynamic_cast<VQmtNode*>(root.GetSrcObject(VQmtNode::ClassId, i));
        if (node == nullptr) {
            continue;
        }
        VQmtGeometry* geometry = node->GetGeometry();
        bool converted = false;
        if (geometry != nullptr) {
            // Only a node that takes textures into its layers counts as
            // converted; a node left as it was keeps its materials' textures.
            const bool applies = HasGoodMappingModes(node, geometry) &&
                                 geometry->GetLayerCount(E::eMaterial, false) == 1 && !AnyTextureElement(geometry);
            const bool done = AssignTexturesToLayerElements(node);
            result = result && done;
            converted = applies && done;
        }
        // A node without geometry counts as not converted, so its materials end up in kept.
        for (int m = 0; m < node->GetMaterialCount(); ++m) {
            (converted ? moved : kept).insert(node->GetMaterial(m));
        }
    }

    const int materialCount = root.GetSrcObjectCount(VQmtSurfaceMaterial::ClassId);
    for (int i = 0; i < materialCount; ++i) {
        VQmtSurfaceMaterial* material =
            dynamic_cast<VQmtSurfaceMaterial*>(root.GetSrcObject(VQmtSurfaceMaterial::ClassId, i));
        // Being kept outweighs being moved: a material on one converted node and one unconverted
        // node keeps its textures, because the second node still reads them from there.
        if (material == nullptr || moved.count(material) == 0 || kept.count(material) != 0) {
            continue;
        }
        for (int c = 0; c < kChannelCount; ++c) {
            VQmtProperty channel = material->FindProperty(sChannelNames[c], true);
            if (channel.IsValid()) {
                channel.DisconnectAllSrcObject(VQmtTexture::ClassId);
                channel.DisconnectAllSrcObject(VQmtLayeredTexture::ClassId);
            }
        }
    }
    // Done last, when the layers of all nodes have their final form, and also when some node
    // failed.
    scene.BuildMaterialLayersDirectArray();
    return result;
}
