#pragma once

#include "base/containers/VArrayTemplate.h"
#include "scene/geometry/VQmtLayer.h"
#include "scene/geometry/VQmtLayerElement.h"
#include "scene/graph/VQmtNodeAttribute.h"

class VQmtConnectEvent;
class VQmtDocument;
class VQmtNode;
class VQmtSurfaceMaterial;
class VQmtTexture;

// The node attribute that owns the layers of a geometry, and every layer
// element made for it: elements that sit in no layer slot still die with
// the container. It answers which layers hold which element types and,
// through short accessors, which materials and textures a layer uses.
class VQmtLayerContainer : public VQmtNodeAttribute
{
    QMT_OBJECT_DECLARE(VQmtLayerContainer, VQmtNodeAttribute)

public:
    int Compare(VQmtObject* other, eQmtCompare mode) override;
    EAttributeType GetAttributeType() const override;

    // ---- Layers ----------------------------------------------------------------
    // Appends a new empty layer; its index.
    int CreateLayer();
    int GetLayerCount() const;
    // Null for an index outside the layers.
    VQmtLayer* GetLayer(int index);
    const VQmtLayer* GetLayer(int index) const;
    // How many layers hold an element of the type (with isUV: how many
    // layers have a UV element for the channel).
    int GetLayerCount(VQmtLayerElement::ELayerElementType type, bool isUV = false) const;
    // Index of the n-th layer (from 0) holding the type, or -1.
    int GetLayerIndex(int n, VQmtLayerElement::ELayerElementType type, bool isUV = false) const;
    VQmtLayer* GetLayer(int n, VQmtLayerElement::ELayerElementType type, bool isUV = false);
    const VQmtLayer* GetLayer(int n, VQmtLayerElement::ELayerElementType type, bool isUV = false) const;
    // Among the layers up to index that hold the type, the position of the
    // last one; -1 when none or the index is outside.
    int GetLayerTypedIndex(int index, VQmtLayerElement::ELayerElementType type, bool isUV = false) const;
    // Destroys every layer, last first.
    void ClearLayers();
    // Replaces the layers by copies of the other container's layers.
    void CopyLayers(const VQmtLayerContainer& other);
    VQmtLayerContainer& operator=(const VQmtLayerContainer& other);

    // ---- Element list (kept by the elements) ---------------------------------------
    // The element's position, or -1 for null.
    int AddToLayerElementsList(VQmtLayerElement* element);
    void RemoveFromLayerElementsList(VQmtLayerElement* element);
    int GetLayerElementsCount() const { return mLayerElements.GetCount(); }
    VQmtLayerElement* GetLayerElement(int index) const;

    // ---- Materials (of the node; the layer index is not used) -----------------------
    // Without a node given, the container's node; without any node the
    // results are 0, -1, -1 and null.
    int GMC(int layer, VQmtNode* node = nullptr) const;
    // The material's index on the node, connecting it when it is not yet.
    int AM(VQmtSurfaceMaterial* material, int layer, VQmtNode* node = nullptr) const;
    int GMI(const char* name, int layer, VQmtNode* node = nullptr) const;
    VQmtSurfaceMaterial* GM(int index, int layer, VQmtNode* node = nullptr) const;

    // ---- Textures of a layer's channel ---------------------------------------------
    VQmtTexture* GT(int index, int layer, VQmtLayerElement::ELayerElementType channel) const;
    int GTI(const char* name, int layer, VQmtLayerElement::ELayerElementType channel) const;
    int GTC(int layer, VQmtLayerElement::ELayerElementType channel) const;
    // Adds the texture to the channel's direct array (making layers up to
    // the index and the element as needed); its index there, or -1.
    int AT(VQmtTexture* texture, int layer, VQmtLayerElement::ELayerElementType channel);

    // Turns a layer's direct material element into index-to-direct with
    // the identity index array; false when it did nothing.
    bool ConvertDirectToIndexToDirect(int layer);

    void SetDocument(VQmtDocument* document) override;
    bool ConnecNotify(const VQmtConnectEvent& event) override;

protected:
    VQmtLayerContainer(VQmtSdkManager& manager, const char* name);
    ~VQmtLayerContainer() override;

private:
    VQmtNode* NodeOrOwn(VQmtNode* node) const;
    const VQmtLayerElementTexture* GetChannelTextures(int layer, VQmtLayerElement::ELayerElementType channel) const;

    VArrayTemplate<VQmtLayer*> mLayers;
    VArrayTemplate<VQmtLayerElement*> mLayerElements;
};
