#pragma once

#include "scene/geometry/VQmtLayer.h"
#include "scene/geometry/VQmtLayerElement.h"

#include <vector>

class VQmtLayerContainer;
class VQmtLayerElementMaterial;
class VQmtLayerElementTexture;
class VQmtSurfaceMaterial;
class VQmtTexture;

// A geometry's layers as they are now: the element in every slot of every
// layer, the elements the geometry owns, and the content (reference mode,
// direct and index items) of its material and texture elements. A writer
// that reshapes the layers for the file it writes (textures moved into
// layer elements, or materials and textures moved out into connections)
// takes one before and restores it after, so the caller's geometry is left
// as it was.
class GeometryLayerSnapshot
{
public:
    explicit GeometryLayerSnapshot(VQmtLayerContainer& geometry);

    VQmtLayerContainer& GetGeometry() const { return *mGeometry; }
    // Empties the material and texture slots of every layer, so that a pass
    // that destroys such elements finds none; the elements stay alive and
    // come back with Restore.
    void DetachMaterialsAndTextures();
    // Puts the layers, their slots and the kept content back; destroys the
    // elements made since the snapshot.
    void Restore() const;

private:
    struct Slots
    {
        VQmtLayerElementNormal* mNormals;
        VQmtLayerElementMaterial* mMaterials;
        VQmtLayerElementPolygonGroup* mPolygonGroups;
        VQmtLayerElementVertexColor* mVertexColors;
        VQmtLayerElementSmoothing* mSmoothing;
        VQmtLayerElementUserData* mUserData;
        VQmtLayerElementVisibility* mVisibility;
        VQmtLayerElementUV* mUVs[VQmtLayer::kChannelCount];
        VQmtLayerElementTexture* mTextures[VQmtLayer::kChannelCount];
    };
    template <class Element, class Item>
    struct Content
    {
        Element* mElement;
        VQmtLayerElement::EReferenceMode mReference;
        std::vector<Item> mDirect;
        std::vector<int> mIndex;
    };

    static Slots SlotsOf(VQmtLayer& layer);
    static bool SameSlots(const Slots& a, const Slots& b);
    static void PutSlots(VQmtLayer& layer, const Slots& slots);
    template <class Element, class Item>
    static Content<Element, Item> Keep(Element& element);
    template <class Element, class Item>
    static void Put(const Content<Element, Item>& content);

    VQmtLayerContainer* mGeometry;
    std::vector<Slots> mLayers;
    std::vector<VQmtLayerElement*> mElements;
    std::vector<Content<VQmtLayerElementMaterial, VQmtSurfaceMaterial*>> mMaterials;
    std::vector<Content<VQmtLayerElementTexture, VQmtTexture*>> mTextures;
};
