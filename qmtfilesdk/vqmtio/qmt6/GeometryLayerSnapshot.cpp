/*
 * Records a geometry's layer slots, its element list and the items of its material and texture
 * elements, and later writes them back. The constructor gathers them through SlotsOf and Keep;
 * Restore compares the slots first, rebuilds the layers only when they differ, and finishes with
 * Put for the items. Elements are held by pointer and not copied, so the geometry must still exist
 * when Restore or DetachMaterialsAndTextures runs.
 */
#include "vqmtio/qmt6/GeometryLayerSnapshot.h"

#include "scene/geometry/VQmtLayerContainer.h"
#include "scene/geometry/VQmtLayerElementMaterial.h"
#include "scene/geometry/VQmtLayerElementTexture.h"

#include <algorithm>
#include <set>

GeometryLayerSnapshot::GeometryLayerSnapshot(VQmtLayerContainer& geometry) : mGeometry(&geometry)
{
    // The same texture element can sit in several layers or channels; the set makes sure its
    // content is kept once, at its first appearance.
    std::set<VQmtLayerElementTexture*> textures;
    for (int i = 0; i < geometry.GetLayerCount(); ++i) {
        VQmtLayer* layer = geometry.GetLayer(i);
        if (layer == nullptr)
            continue;
        const Slots slots = SlotsOf(*layer);
        mLayers.push_back(slots);
        if (slots.mMaterials != nullptr)
            mMaterials.push_back(Keep<VQmtLayerElementMaterial, VQmtSurfaceMaterial*>(*slots.mMaterials));
        for (VQmtLayerElementTexture* texture : slots.mTextures) {
            if (texture != nullptr && textures.insert(texture).second)
                mTextures.push_back(Keep<VQmtLayerElementTexture, VQmtTexture*>(*texture));
        }
    }
    // Restore uses this list to tell elements made later from those that were here before.
    for (int i = 0; i < geometry.GetLayerElementsCount(); ++i)
        mElements.push_back(geometry.GetLayerElement(i));
}

GeometryLayerSnapshot::Slots GeometryLayerSnapshot::SlotsOf(VQmtLayer& layer)
{
    // The initialisers follow the field order of Slots, so a field added or moved there has to be
    // matched here. The two empty braces null the channel arrays until the loop fills them.
    Slots slots{layer.GetNormals(),   layer.GetMaterials(), layer.GetPolygonGroups(), layer.GetVertexColors(),
                layer.GetSmoothing(), layer.GetUserData(),  layer.GetVisibility(),    {},
                {}};
    for (int c = 0; c < VQmtLayer::kChannelCount; ++c) {
        slots.mUVs[c] = layer.GetUVs(VQmtLayer::sChannels[c]);
        slots.mTextures[c] = layer.GetTextures(VQmtLayer::sChannels[c]);
    }
    return slots;
}

bool GeometryLayerSnapshot::SameSlots(const Slots& a, const Slots& b)
{
    // Only pointers are compared: an element edited in place still counts as the same slot, and
    // changed material or texture items are left to Put.
    if (a.mNormals != b.mNormals || a.mMaterials != b.mMaterials || a.mPolygonGroups != b.mPolygonGroups ||
        a.mVertexColors != b.mVertexColors || a.mSmoothing != b.mSmoothing || a.mUserData != b.mUserData ||
        a.mVisibility != b.mVisibility)
        return false;
    for (int c = 0; c < VQmtLayer::kChannelCount; ++c) {
        if (a.mUVs[c] != b.mUVs[c] || a.mTextures[c] != b.mTextures[c])
            return false;
    }
    return true;
}

void GeometryLayerSnapshot::PutSlots(VQmtLayer& layer, const Slots& slots)
{
    // Null entries are written as well, which is how Restore empties a layer with a
    // value-initialised Slots.
    layer.SetNormals(slots.mNormals);
    layer.SetMaterials(slots.mMaterials);
    layer.SetPolygonGroups(slots.mPolygonGroups);
    layer.SetVertexColors(slots.mVertexColors);
    layer.SetSmoothing(slots.mSmoothing);
    layer.SetUserData(slots.mUserData);
    layer.SetVisibility(slots.mVisibility);
    for (int c = 0; c < VQmtLayer::kChannelCount; ++c) {
        layer.SetUVs(slots.mUVs[c], VQmtLayer::sChannels[c]);
        layer.SetTextures(VQmtLayer::sChannels[c], slots.mTextures[c]);
    }
}

template <class Element, class Item>
GeometryLayerSnapshot::Content<Element, Item> GeometryLayerSnapshot::Keep(Element& element)
{
    // Items are copied by value; for the direct array that means the pointers to materials or
    // textures, not the objects behind them.
    Content<Element, Item> content{&element, element.GetReferenceMode(), {}, {}};
    for (int k = 0; k < element.GetDirectArray().GetCount(); ++k)
        content.mDirect.push_back(element.GetDirectArray().GetAt(k));
    for (int k = 0; k < element.GetIndexArray().GetCount(); ++k)
        content.mIndex.push_back(element.GetIndexArray().GetAt(k));
    return content;
}

template <class Element, class Item>
void GeometryLayerSnapshot::Put(const Content<Element, Item>& content)
{
    content.mElement->SetReferenceMode(content.mReference);
    // A material element's direct array mirrors its node's materials: an
    // emptied one refills itself from the node when it is next locked, so
    // adding the kept items one by one would put them after a copy of the
    // node's. It is left alone when it holds the kept items already, and
    // otherwise rewritten whole under one lock.
    auto& direct = content.mElement->GetDirectArray();
    // The count is compared first, so the loop never indexes past the kept items. With 3 items
    // kept and 2 present, same is false at once and the array is rewritten.
    bool same = direct.GetCount() == static_cast<int>(content.mDirect.size());
    for (int k = 0; same && k < direct.GetCount(); ++k)
        same = direct.GetAt(k) == content.mDirect[static_cast<size_t>(k)];
    if (!same) {
        direct.Clear();
        if (!content.mDirect.empty()) {
            direct.Resize(static_cast<int>(content.mDirect.size()));
            if (Item* items = direct.GetLocked(VQmtLayerElementArray::eReadWriteLock)) {
                for (size_t k = 0; k < content.mDirect.size(); ++k)
                    items[k] = content.mDirect[k];
                direct.Release(&items);
            }
        }
    }
    auto& index = content.mElement->GetIndexArray();
    // Unlike the direct array, this one is emptied and refilled without a comparison, so indices
    // added since the snapshot do not survive.
    index.Clear();
    for (int item : content.mIndex)
        index.Add(item);
}

void GeometryLayerSnapshot::DetachMaterialsAndTextures()
{
    // This walks the layers the geometry has now, not the recorded ones, so layers added since the
    // snapshot are emptied too.
    for (int i = 0; i < mGeometry->GetLayerCount(); ++i) {
        VQmtLayer* layer = mGeometry->GetLayer(i);
        if (layer == nullptr)
            continue;
        layer->SetMaterials(nullptr);
        for (int c = 0; c < VQmtLayer::kChannelCount; ++c)
            layer->SetTextures(VQmtLayer::sChannels[c], nullptr);
    }
}

void GeometryLayerSnapshot::Restore() const
{
    VQmtLayerContainer& geometry = *mGeometry;
    // Equal counts are needed before the loop may index mLayers with the geometry's layer numbers.
    bool same = geometry.GetLayerCount() == static_cast<int>(mLayers.size());
    for (int i = 0; same && i < geometry.GetLayerCount(); ++i)
        same = geometry.GetLayer(i) != nullptr && SameSlots(SlotsOf(*geometry.GetLayer(i)), mLayers[i]);
    if (!same) {
        // The layers go without their elements, then come back as they were.
        const Slots empty{};
        for (int i = 0; i < geometry.GetLayerCount(); ++i) {
            if (VQmtLayer* layer = geometry.GetLayer(i))
                PutSlots(*layer, empty);
        }
        // Every slot is null by now, so the layers being removed no longer refer to elements that
        // have to come back.
        geometry.ClearLayers();
        for (const Slots& slots : mLayers) {
            VQmtLayer* layer = geometry.GetLayer(geometry.CreateLayer());
            if (layer != nullptr)
                PutSlots(*layer, slots);
        }
    }
    // Elements made for the write go.
    for (int i = geometry.GetLayerElementsCount() - 1; i >= 0; --i) {
        // Going from the last index down keeps the indices still to be visited valid when Destroy
        // takes an element out of the list. The slots were put back before this, so the layers
        // have let go of the elements made since.
        VQmtLayerElement* element = geometry.GetLayerElement(i);
        if (element != nullptr && std::find(mElements.begin(), mElements.end(), element) == mElements.end())
            element->Destroy();
    }
    // An element the geometry owned and no longer owns was destroyed
    // meanwhile: nothing of it is put back.
    const auto alive = [&](const VQmtLayerElement* element) {
        if (std::find(mElements.begin(), mElements.end(), element) == mElements.end())
            return true;
        // Only addresses are compared; the element itself is not touched, because it may no longer
        // exist.
        for (int i = 0; i < geometry.GetLayerElementsCount(); ++i) {
            if (geometry.GetLayerElement(i) == element)
                return true;
        }
        return false;
    };
    for (const auto& content : mMaterials) {
        if (alive(content.mElement))
            Put(content);
    }
    for (const auto& content : mTextures) {
        if (alive(content.mElement))
            Put(content);
    }
}
