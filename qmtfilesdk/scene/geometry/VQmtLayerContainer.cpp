/*
 * Keeps a geometry's layers and a separate list of layer elements, and answers lookups on both. A
 * layer index leads to a layer, the layer to the element of a type or texture channel, and the
 * element to its arrays; a missing step yields null, 0 or -1. Material calls bypass the layers and
 * go to a node. Elements enter and leave the list through their own SetOwner and Destroy, while
 * the destructor here deletes the ones still listed. Document changes and node connections are
 * also passed down to the texture and material elements.
 */
#include "scene/geometry/VQmtLayerContainer.h"

#include <cstring>
#include <new>
#include <set>

#include "object/VQmtConnectEvent.h"
#include "object/VQmtDocument.h"
#include "object/VQmtSdkManager.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtScene.h"
#include "scene/shading/VQmtSurfaceMaterial.h"
#include "scene/shading/VQmtTexture.h"

QMT_OBJECT_IMPLEMENT(VQmtLayerContainer)

typedef VQmtLayerElement E;

VQmtLayerContainer::VQmtLayerContainer(VQmtSdkManager& manager, const char* name) : VQmtNodeAttribute(manager, name) {}

// Deletes the layers before the elements, so a layer being cleared never has a slot pointing at an
// element this destructor has already deleted.
VQmtLayerContainer::~VQmtLayerContainer()
{
    ClearLayers();
    // The elements left are deleted directly, so the list stays as it is
    // during the walk.
    for (int i = 0; i < mLayerElements.GetCount(); ++i) {
        VQmtLayerElement* element = mLayerElements[i];
        // An element listed twice is deleted once.
        bool seen = false;
        for (int j = 0; j < i && !seen; ++j)
            seen = mLayerElements[j] == element;
        if (seen)
            continue;
        // Destroy would take the element off the list and disturb the walk, so the owner is
        // dropped by hand and the element deleted directly. This works because the container is a
        // friend of the element class, whose destructor is protected.
        element->mOwner = nullptr;
        delete element;
    }
    mLayerElements.Clear();
}

int VQmtLayerContainer::Compare(VQmtObject* other, eQmtCompare mode)
{
    VQmtObject::Compare(other, mode);
    return 0;
}

VQmtNodeAttribute::EAttributeType VQmtLayerContainer::GetAttributeType() const
{
    return eUnidentified;
}

// ---- Layers ----------------------------------------------------------------------

int VQmtLayerContainer::CreateLayer()
{
    VQmtLayer* layer = new VQmtLayer(*this);
    // Add reports failure with a negative index. The layer is then in no list that would delete it
    // later, so it is deleted here and the negative index goes to the caller.
    const int index = mLayers.Add(layer);
    if (index < 0)
        delete layer;
    return index;
}

int VQmtLayerContainer::GetLayerCount() const
{
    return mLayers.GetCount();
}

VQmtLayer* VQmtLayerContainer::GetLayer(int index)
{
    return index >= 0 && index < mLayers.GetCount() ? mLayers[index] : nullptr;
}

const VQmtLayer* VQmtLayerContainer::GetLayer(int index) const
{
    return index >= 0 && index < mLayers.GetCount() ? mLayers[index] : nullptr;
}

namespace {
bool Holds(const VQmtLayer& layer, VQmtLayerElement::ELayerElementType type, bool isUV)
{
    return layer.GetLayerElementOfType(type, isUV) != nullptr;
}
} // namespace

int VQmtLayerContainer::GetLayerCount(VQmtLayerElement::ELayerElementType type, bool isUV) const
{
    int count = 0;
    for (int i = 0; i < mLayers.GetCount(); ++i) {
        const VQmtLayer& layer = *mLayers[i];
        // A UV query asks the layer for its UV element of the given channel, and any other query
        // looks for an element of the type itself.
        if (isUV ? layer.GetUVs(type) != nullptr : Holds(layer, type, false))
            ++count;
    }
    return count;
}

// Counts the holding layers until the wanted one is reached. If layers 0 and 2 hold the type, n =
// 0 gives 0, n = 1 gives 2 and n = 2 gives -1.
int VQmtLayerContainer::GetLayerIndex(int n, VQmtLayerElement::ELayerElementType type, bool isUV) const
{
    if (n < 0)
        return -1;
    int count = 0;
    for (int i = 0; i < mLayers.GetCount(); ++i) {
        // The order of the two conditions matters: count grows only for a layer that holds the
        // type.
        if (Holds(*mLayers[i], type, isUV) && ++count == n + 1)
            return i;
    }
    return -1;
}

// When there is no such layer, the -1 from GetLayerIndex is outside the range GetLayer(int)
// accepts, so the result is null.
VQmtLayer* VQmtLayerContainer::GetLayer(int n, VQmtLayerElement::ELayerElementType type, bool isUV)
{
    return GetLayer(GetLayerIndex(n, type, isUV));
}

const VQmtLayer* VQmtLayerContainer::GetLayer(int n, VQmtLayerElement::ELayerElementType type, bool isUV) const
{
    return GetLayer(GetLayerIndex(n, type, isUV));
}

// Works the other way round from GetLayerIndex. With the type in layers 0 and 2, index 2 gives 1,
// and index 1 gives 0 because layer 0 is the last holder up to there. With no holder the count
// stays 0 and the result is -1.
int VQmtLayerContainer::GetLayerTypedIndex(int index, VQmtLayerElement::ELayerElementType type, bool isUV) const
{
    if (index < 0 || index >= mLayers.GetCount())
        return -1;
    int count = 0;
    for (int i = 0; i <= index; ++i)
        if (Holds(*mLayers[i], type, isUV))
            ++count;
    return count - 1;
}

void VQmtLayerContainer::ClearLayers()
{
    while (mLayers.GetCount() > 0) {
        VQmtLayer* layer = mLayers.GetLast();
        // The layer is emptied while it is still in the list, and deleted only once it has left
        // it, so the list never holds a deleted layer.
        layer->Clear();
        mLayers.RemoveLast();
        delete layer;
    }
}

// The old layers go first and the copies are then made one by one. If a copy fails, the exception
// leaves this container with the layers copied up to that point, not with its old ones.
void VQmtLayerContainer::CopyLayers(const VQmtLayerContainer& other)
{
    // Copying from itself would clear the very layers that are to be copied.
    if (&other == this)
        return;
    ClearLayers();
    for (int i = 0; i < other.mLayers.GetCount(); ++i) {
        // A layer that cannot be copied whole or kept is given back with
        // its elements, and the failure goes on.
        VQmtLayer* layer = new VQmtLayer(*this);
        try {
            // The copy is made with this container's SDK manager, not with that of the source.
            layer->Clone(*other.mLayers[i], GetQmtSdkManager());
        } catch (...) {
            delete layer;
            throw;
        }
        // A layer that could not be stored is reported as a failed allocation, so the caller sees
        // an exception in both failure cases.
        if (mLayers.Add(layer) < 0) {
            delete layer;
            throw std::bad_alloc();
        }
    }
}

// Assignment replaces the layers through CopyLayers and does not assign the base class or the
// element list itself.
VQmtLayerContainer& VQmtLayerContainer::operator=(const VQmtLayerContainer& other)
{
    CopyLayers(other);
    return *this;
}

// ---- Element list ------------------------------------------------------------------

int VQmtLayerContainer::AddToLayerElementsList(VQmtLayerElement* element)
{
    if (element == nullptr)
        return -1;
    // Duplicates are not looked for here, which is why the destructor checks for an element listed
    // twice.
    return mLayerElements.Add(element);
}

void VQmtLayerContainer::RemoveFromLayerElementsList(VQmtLayerElement* element)
{
    if (element == nullptr)
        return;
    for (int i = 0; i < mLayerElements.GetCount(); ++i) {
        // Stops at the first match, so an element listed twice keeps its other entry. An element
        // that is not listed is ignored.
        if (mLayerElements[i] == element) {
            mLayerElements.RemoveAt(i);
            return;
        }
    }
}

VQmtLayerElement* VQmtLayerContainer::GetLayerElement(int index) const
{
    return index >= 0 && index < mLayerElements.GetCount() ? mLayerElements[index] : nullptr;
}

// ---- Materials -------------------------------------------------------------------------

VQmtNode* VQmtLayerContainer::NodeOrOwn(VQmtNode* node) const
{
    return node != nullptr ? node : GetNode();
}

int VQmtLayerContainer::GMC(int, VQmtNode* node) const
{
    VQmtNode* target = NodeOrOwn(node);
    return target != nullptr ? target->GetMaterialCount() : 0;
}

// Adds the material to the node and falls back to a search when the node returns a negative index.
// The search compares pointers, so another material of the same name does not count as a match.
int VQmtLayerContainer::AM(VQmtSurfaceMaterial* material, int, VQmtNode* node) const
{
    VQmtNode* target = NodeOrOwn(node);
    if (target == nullptr || material == nullptr)
        return -1;
    // The node refuses a material it has already; its index is what counts.
    const int added = target->AddMaterial(material);
    if (added >= 0)
        return added;
    const int count = target->GetMaterialCount();
    for (int i = 0; i < count; ++i)
        if (target->GetMaterial(i) == material)
            return i;
    return -1;
}

int VQmtLayerContainer::GMI(const char* name, int, VQmtNode* node) const
{
    VQmtNode* target = NodeOrOwn(node);
    return target != nullptr && name != nullptr ? target->GetMaterialIndex(name) : -1;
}

VQmtSurfaceMaterial* VQmtLayerContainer::GM(int index, int, VQmtNode* node) const
{
    VQmtNode* target = NodeOrOwn(node);
    return target != nullptr ? target->GetMaterial(index) : nullptr;
}

// ---- Textures ------------------------------------------------------------------------------

const VQmtLayerElementTexture* VQmtLayerContainer::GetChannelTextures(int layer,
                                                                      VQmtLayerElement::ELayerElementType channel) const
{
    // GetLayer gives null for a layer index out of range, so the texture accessors need to check
    // only this one result.
    const VQmtLayer* found = GetLayer(layer);
    return found != nullptr ? found->GetTextures(channel) : nullptr;
}

// The reference mode decides what index counts. In index mode it is a position among the textures
// connected to the container's node; in the other modes it is a position in the element's direct
// array.
VQmtTexture* VQmtLayerContainer::GT(int index, int layer, VQmtLayerElement::ELayerElementType channel) const
{
    const VQmtLayerElementTexture* element = GetChannelTextures(layer, channel);
    if (element == nullptr || index < 0)
        return nullptr;
    if (element->GetReferenceMode() == E::eIndex) {
        VQmtNode* node = GetNode();
        if (node == nullptr)
            return nullptr;
        const VQmtProperty& root = node->GetRootProperty();
        // Checked before the fetch because index comes straight from the caller; negative values
        // were turned away above.
        if (index >= root.GetSrcObjectCount(VQmtTexture::ClassId))
            return nullptr;
        // An object that is not a texture becomes null through the cast.
        return dynamic_cast<VQmtTexture*>(root.GetSrcObject(VQmtTexture::ClassId, index));
    }
    VQmtTexture* texture = nullptr;
    if (!element->GetDirectArray().GetAt(index, &texture))
        return nullptr;
    return texture;
}

int VQmtLayerContainer::GTI(const char* name, int layer, VQmtLayerElement::ELayerElementType channel) const
{
    const VQmtLayerElementTexture* element = GetChannelTextures(layer, channel);
    if (element == nullptr || name == nullptr)
        return -1;
    const VQmtLayerElementArrayTemplate<VQmtTexture*>& textures = element->GetDirectArray();
    const int count = textures.GetCount();
    for (int i = 0; i < count; ++i) {
        const VQmtTexture* texture = textures.GetAt(i);
        // Empty entries are skipped before their name is read. The comparison is case-sensitive,
        // and the first match wins.
        if (texture != nullptr && strcmp(texture->GetName(), name) == 0)
            return i;
    }
    return -1;
}

int VQmtLayerContainer::GTC(int layer, VQmtLayerElement::ELayerElementType channel) const
{
    const VQmtLayerElementTexture* element = GetChannelTextures(layer, channel);
    if (element == nullptr)
        return 0;
    if (element->GetReferenceMode() != E::eIndex) {
        // GetCount gives -1 when read access is refused, for instance during a write lock. Callers
        // get 0 in that case.
        const int count = element->GetDirectArray().GetCount();
        return count > 0 ? count : 0;
    }
    // Several polygons may use the same texture, so repeated indices count once. The indices 0, 0,
    // 2, 5 give 3 distinct values; with 2 textures connected to the node the result is 2, and
    // without a node it is 0.
    std::set<int> distinct;
    const VQmtLayerElementArrayTemplate<int>& indices = element->GetIndexArray();
    const int count = indices.GetCount();
    for (int i = 0; i < count; ++i)
        distinct.insert(indices.GetAt(i));
    VQmtNode* node = GetNode();
    const int connected = node != nullptr ? node->GetRootProperty().GetSrcObjectCount(VQmtTexture::ClassId) : 0;
    const int used = static_cast<int>(distinct.size());
    return used < connected ? used : connected;
}

int VQmtLayerContainer::AT(VQmtTexture* texture, int layer, VQmtLayerElement::ELayerElementType channel)
{
    // A negative layer or a type that is not a texture channel is turned away before anything is
    // created, so such a call leaves no new layers behind.
    if (layer < 0 || VQmtLayer::GetChannelIndex(channel) < 0)
        return -1;
    // Fills the gap up to the wanted layer. With one layer present and layer = 2, layers 1 and 2
    // are created.
    while (layer >= GetLayerCount()) {
        if (CreateLayer() < 0)
            return -1;
    }
    VQmtLayer* target = GetLayer(layer);
    VQmtLayerElementTexture* element = target->GetTextures(channel);
    if (element == nullptr) {
        // The new element is made for this container and then put in the layer's channel slot,
        // where later calls find it.
        element = VQmtLayerElementTexture::Create(this, "");
        if (element == nullptr)
            return -1;
        target->SetTextures(channel, element);
    }
    VQmtLayerElementArrayTemplate<VQmtTexture*>& textures = element->GetDirectArray();
    // A texture already in the array keeps its index and is not added again.
    const int found = textures.Find(texture);
    if (found >= 0)
        return found;
    if (VQmtScene* scene = GetScene()) {
        // The connection test keeps the texture from being connected to the scene twice; a null
        // texture is not connected.
        if (texture != nullptr && !scene->GetRootProperty().IsConnectedSrcObject(texture))
            scene->GetRootProperty().ConnectSrcObject(texture);
    }
    return textures.Add(texture);
}

bool VQmtLayerContainer::ConvertDirectToIndexToDirect(int layer)
{
    // Needs a material element in direct mode. A missing layer, a missing element or another mode
    // gives false and changes nothing.
    VQmtLayer* target = GetLayer(layer);
    VQmtLayerElementMaterial* element = target != nullptr ? target->GetMaterials() : nullptr;
    if (element == nullptr || element->GetReferenceMode() != E::eDirect)
        return false;
    element->SetReferenceMode(E::eIndexToDirect);
    const int count = element->GetDirectArray().GetCount();
    VQmtLayerElementArrayTemplate<int>& indices = element->GetIndexArray();
    // The index array gets one entry per direct item, each pointing at its own position: three
    // materials give 0, 1, 2, so the items are addressed as before. A count of -1 from a refused
    // read is taken as 0.
    indices.Resize(count > 0 ? count : 0);
    for (int i = 0; i < count; ++i)
        indices.SetAt(i, i);
    return true;
}

// ---- Documents and connections ----------------------------------------------------------------

void VQmtLayerContainer::SetDocument(VQmtDocument* document)
{
    // Joins a document only from the state of having none. Passing null detaches the container and
    // leaves the textures alone; passing a second document while one is set does nothing, so a
    // caller must detach first.
    VQmtDocument* current = GetDocument();
    if (document == current)
        return;
    if (document == nullptr) {
        VQmtObject::SetDocument(nullptr);
        return;
    }
    if (current != nullptr)
        return;
    for (int i = 0; i < mLayers.GetCount(); ++i) {
        VQmtLayer& layer = *mLayers[i];
        for (int c = 0; c < VQmtLayer::kChannelCount; ++c) {
            VQmtLayerElementTexture* element = layer.GetTextures(VQmtLayer::sChannels[c]);
            if (element == nullptr)
                continue;
            const E::EReferenceMode mode = element->GetReferenceMode();
            // An index-only element is switched to index-to-direct while its direct array is
            // worked on. The saved mode is put back at the end of the pass, also when the lock was
            // refused.
            if (mode == E::eIndex)
                element->SetReferenceMode(E::eIndexToDirect);
            VQmtLayerElementArrayTemplate<VQmtTexture*>& textures = element->GetDirectArray();
            VQmtTexture** items = textures.GetLocked(VQmtLayerElementArray::eReadWriteLock);
            if (items != nullptr) {
                // The count is taken from the implementation because the write lock is held here,
                // and the array's ReadLock refuses a reader during that time.
                const int count = textures.GetImplementation()->GetCount();
                for (int t = 0; t < count; ++t)
                    if (items[t] != nullptr)
                        items[t]->VQmtObject::SetDocument(document);
                // Must match the successful GetLocked above; otherwise the array stays
                // write-locked and refuses later readers.
                textures.Release(&items);
            }
            element->SetReferenceMode(mode);
        }
    }
    VQmtObject::SetDocument(document);
}

bool VQmtLayerContainer::ConnecNotify(const VQmtConnectEvent& event)
{
    // The base class goes first, and its refusal ends the work. The rest concerns one case: this
    // container as the source of a finished connection whose destination is the root property of a
    // node.
    const bool result = VQmtNodeAttribute::ConnecNotify(event);
    if (!result || event.GetType() != VQmtConnectEvent::eConnected)
        return result;
    if (event.GetSrc() == nullptr || event.GetDst() == nullptr || *event.GetSrc() != GetRootProperty())
        return result;
    const VQmtProperty& other = *event.GetDst();
    if (!other.IsRoot())
        return result;
    VQmtNode* node = dynamic_cast<VQmtNode*>(other.GetQmtObject());
    if (node == nullptr)
        return result;
    for (int i = 0; i < mLayers.GetCount(); ++i) {
        VQmtLayerElementMaterial* element = mLayers[i]->GetMaterials();
        if (element == nullptr)
            continue;
        // The instance is the number of containers on the node less one: 2 when three are
        // connected. It applies while this element is handled and is set back to 0 below.
        element->SetInstance(node->GetRootProperty().GetSrcObjectCount(VQmtLayerContainer::ClassId) - 1);
        if (element->GetReferenceMode() != E::eIndex)
            element->GetDirectArray().GetCount();
        element->SetInstance(0);
    }
    return result;
}
