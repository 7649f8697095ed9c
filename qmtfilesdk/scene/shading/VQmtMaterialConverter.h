#pragma once

#include "base/containers/VArrayTemplate.h"
#include "scene/geometry/VQmtLayerElement.h"
#include "scene/geometry/VQmtLayerElementTexture.h"
#include "scene/shading/VQmtLayeredTexture.h"

#include <memory>
#include <vector>

class VQmtGeometry;
class VQmtLayer;
class VQmtLayerElementUV;
class VQmtMesh;
class VQmtNode;
class VQmtObject;
class VQmtScene;
class VQmtSdkManager;
class VQmtSurfaceMaterial;
class VQmtTexture;

// Carries textures between the two forms a scene can attach them in:
//  - material form: a texture (or layered texture) is a source of one channel
//    property of a surface material of the node ("DiffuseColor", ...);
//  - layer form: each geometry layer has, per channel, a texture element whose
//    index array picks one texture per polygon (or one for all), with the
//    channel's UV element beside it.
// AssignTexturesToLayerElements goes from material form to layer form (the
// writers and the host importer run it); ConnectTexturesToMaterials goes back
// (readers run it after reading). A caller makes one converter per scene
// operation and destroys it afterwards; the converter destroys no scene
// object of its own accord, except duplicate layered textures it folded into
// one.
class VQmtMaterialConverter
{
public:
    // The channels in visiting order with their layer element types and
    // material property names; the normal map comes last.
    static const int kChannelCount = 15;
    static const VQmtLayerElement::ELayerElementType sTextureTypes[kChannelCount];
    static const char* const* const sChannelNames;

    // What one layer gives one polygon: its material and the texture and
    // blend mode of every channel.
    struct LayerConfig
    {
        VQmtSurfaceMaterial* mMaterial = nullptr;
        int mMaterialIndex = -1;
        VQmtTexture* mTextures[kChannelCount] = {};
        VQmtLayerElementTexture::EBlendMode mBlendModes[kChannelCount] = {};

        bool operator==(const LayerConfig& other) const;
        bool operator!=(const LayerConfig& other) const { return !(*this == other); }
    };

    struct TextureBlend
    {
        VQmtTexture* mTexture;
        VQmtLayerElementTexture::EBlendMode mBlendMode;
    };
    struct UVSetEntry
    {
        VQmtLayerElementUV* mUVs;
        bool mUsed;
    };

    // defaultMaterial serves polygons without a material when textures are
    // read back; when null, one named "DefaultMaterial" is made on first need.
    VQmtMaterialConverter(VQmtSdkManager& manager, VQmtSurfaceMaterial* defaultMaterial = nullptr);
    ~VQmtMaterialConverter();

    VQmtMaterialConverter(const VQmtMaterialConverter&) = delete;
    VQmtMaterialConverter& operator=(const VQmtMaterialConverter&) = delete;

    // ---- Material form to layer form ------------------------------------------
    // Every node with a geometry, then the texture connections of the
    // materials whose nodes were all converted. True when every node was.
    bool AssignTexturesToLayerElements(VQmtScene& scene);
    // True on success or when there is nothing to do; false (nothing changed)
    // for no node or geometry, unsuitable mappings or several material layers.
    bool AssignTexturesToLayerElements(VQmtNode* node);

    // ---- Layer form to material form ------------------------------------------
    // The scene operation ends with KeepOwnMaterials.
    bool ConnectTexturesToMaterials(VQmtScene& scene);
    bool ConnectTexturesToMaterials(VQmtNode* node);
    // After the nodes of a scene were converted one by one: a material that
    // no node shows any more takes back the place of its first textured copy
    // (the copy's textures on its channels, the copy destroyed), so a scene
    // whose textures travelled in its layers keeps its own materials, once
    // each. A material that some node still shows stays beside its copies.
    void KeepOwnMaterials();

    // ---- Checks and helpers shared by both directions -------------------------
    // The material element sits on layer 0 only, index-to-direct, by polygon
    // or all same; the texture elements index-to-direct, by polygon or all
    // same; every index names an existing item of the right class (or -1).
    bool HasGoodMappingModes(VQmtNode* node, VQmtGeometry* geometry) const;
    // Some layer holds a texture element of a channel.
    bool HasTextures(VQmtGeometry* geometry) const;
    // Appends the inputs of a layered texture, nested ones flattened in place.
    void GetTextureList(VArrayTemplate<TextureBlend>& list, VQmtLayeredTexture* texture) const;
    // The layer (from first on, a new one when none fits) in which a texture
    // of a channel goes for a polygon.
    VQmtLayer* FindLayerForTexture(VQmtTexture* texture, VQmtLayerElement::ELayerElementType type,
                                   VQmtLayerElementTexture::EBlendMode blend, VQmtGeometry* geometry, int polygon,
                                   int first) const;
    // Index-to-direct, all same below 2 items else by polygon, count indices
    // of -1, the blend mode.
    void InitTextureElement(VQmtLayerElementTexture* element, int count,
                            VQmtLayerElementTexture::EBlendMode blend) const;

    bool HasPerFaceMaterialMapping(VQmtGeometry* geometry) const;
    // Names unnamed UV sets "UVSet<n>" and gives every texture of a channel
    // the name of the UV set it uses.
    void SetTextureUVSets(VQmtGeometry* geometry) const;
    // All-same material and texture elements become one index per polygon.
    void ConvertToPerFaceMapping(VQmtMesh* mesh) const;
    VQmtSurfaceMaterial* GetMaterial(int polygon, VQmtLayer* layer, VQmtNode* node, bool firstLayer);
    int GetMaterialOrder(int polygon, VQmtLayer* layer, VQmtNode* node, bool firstLayer) const;
    void GetTextures(int polygon, VQmtLayer* layer, LayerConfig& config) const;
    void ConnectTextures(VQmtSurfaceMaterial* material, VQmtObject* texture, int channel) const;

    VQmtSurfaceMaterial* GetDefaultMaterial() const { return mDefaultMaterial; }

private:
    class Tables;

    // Steps of ConnectTexturesToMaterials(node).
    // Some texture element of a layer holds a texture.
    static bool HoldsTexture(VQmtGeometry* geometry);
    void MakeMaterialForTexturesOnly(VQmtNode* node, VQmtGeometry* geometry) const;
    // Textures of a layer without a material stack onto the last material's.
    void MergeIntoLast(LayerConfig& last, const LayerConfig& config, int& layeredCount) const;
    void ReplaceNodeMaterials(VQmtNode* node, VQmtGeometry* geometry, const void* localTable);
    // Gives the node the material of each slot (its own where no texture
    // is shown, else the textured copy, made once a config); answers each
    // slot's index in the node's new list.
    std::vector<int> SetNodeMaterials(VQmtNode* node, const std::vector<LayerConfig>& slots);
    // A geometry that an earlier node of the run showed was converted then:
    // the node gets its materials by the slots of that conversion. False
    // when the geometry was not converted yet.
    bool ShowSharedGeometry(VQmtNode* node, VQmtGeometry* geometry);
    static void RemoveTextureElements(VQmtNode* node, VQmtGeometry* geometry, int layerCount);
    static void MergeUVSets(VQmtGeometry* geometry, int layerCount);

    VQmtSdkManager& mManager;
    VQmtSurfaceMaterial* mDefaultMaterial;
    std::unique_ptr<Tables> mTables;
};

// Blend modes between texture elements and layered textures: add, modulate
// and modulate 2 keep their number, anything else is translucent.
VQmtLayeredTexture::EBlendMode ConvertLETBlendMode(VQmtLayerElementTexture::EBlendMode mode);
VQmtLayerElementTexture::EBlendMode ConvertLTBlendMode(VQmtLayeredTexture::EBlendMode mode);

// Position of the first entry whose UV element is named after the texture's
// "UVSet", or -1.
int GetUVSetForTexture(VArrayTemplate<VQmtMaterialConverter::UVSetEntry>& list, VQmtTexture* texture);
