// The scene passes that readers and writers run around a transfer.
#include "scene/graph/VQmtScene.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "base/math/VPLTransform.h"
#include "object/VQmtSdkManager.h"
#include "scene/geometry/VQmtGeometry.h"
#include "scene/geometry/VQmtLayer.h"
#include "scene/geometry/VQmtLayerContainer.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtNodeAttribute.h"
#include "scene/shading/VQmtSurfaceMaterial.h"
#include "scene/shading/VQmtTexture.h"

namespace {

typedef VQmtLayerElement ScenePassesE;

// The texture channels in the order the writers and readers visit them.
const ScenePassesE::ELayerElementType kTextureChannelPassOrder[] = {
    ScenePassesE::eEmissiveTextures,
    ScenePassesE::eEmissiveFactorTextures,
    ScenePassesE::eAmbientTextures,
    ScenePassesE::eAmbientFactorTextures,
    ScenePassesE::eDiffuseTextures,
    ScenePassesE::eDiffuseFactorTextures,
    ScenePassesE::eSpecularTextures,
    ScenePassesE::eSpecularFactorTextures,
    ScenePassesE::eShininessTextures,
    ScenePassesE::eBumpTextures,
    ScenePassesE::eNormalMapTextures,
    ScenePassesE::eTransparentTextures,
    ScenePassesE::eTransparencyFactorTextures,
    ScenePassesE::eReflectionTextures,
    ScenePassesE::eReflectionFactorTextures,
};

// The texture channels in element-type order: diffuse, then 10 to 23.
const ScenePassesE::ELayerElementType kTextureChannelTypeOrder[] = {
    ScenePassesE::eDiffuseTextures,
    ScenePassesE::eEmissiveTextures,
    ScenePassesE::eEmissiveFactorTextures,
    ScenePassesE::eAmbientTextures,
    ScenePassesE::eAmbientFactorTextures,
    ScenePassesE::eDiffuseFactorTextures,
    ScenePassesE::eSpecularTextures,
    ScenePassesE::eNormalMapTextures,
    ScenePassesE::eSpecularFactorTextures,
    ScenePassesE::eShininessTextures,
    ScenePassesE::eBumpTextures,
    ScenePassesE::eTransparentTextures,
    ScenePassesE::eTransparencyFactorTextures,
    ScenePassesE::eReflectionTextures,
    ScenePassesE::eReflectionFactorTextures,
};

// The nodes that show a geometry, in destination order.
VArrayTemplate<VQmtNode*> NodesUsing(const VQmtLayerContainer& container)
{
    VArrayTemplate<VQmtNode*> nodes;
    const VQmtProperty& root = container.GetRootProperty();
    const int count = root.GetDstObjectCount(VQmtNode::ClassId);
    for (int i = 0; i < count; ++i) {
        if (VQmtNode* node = dynamic_cast<VQmtNode*>(root.GetDstObject(VQmtNode::ClassId, i)))
            nodes.Add(node);
    }
    return nodes;
}

// A node's sources of one class, in connection order.
template <class T>
std::vector<T*> SourcesOf(const VQmtNode& node)
{
    std::vector<T*> sources;
    const VQmtProperty& root = node.GetRootProperty();
    const int count = root.GetSrcObjectCount(T::ClassId);
    for (int i = 0; i < count; ++i)
        sources.push_back(dynamic_cast<T*>(root.GetSrcObject(T::ClassId, i)));
    return sources;
}

// The position of an object among a node's sources of its class, or -1.
template <class T>
int SourcePosition(const VQmtNode& node, const T* object)
{
    const VQmtProperty& root = node.GetRootProperty();
    const int count = root.GetSrcObjectCount(T::ClassId);
    for (int i = 0; i < count; ++i) {
        if (root.GetSrcObject(T::ClassId, i) == object)
            return i;
    }
    return -1;
}

// Connects an object to a node as a source unless it is already.
void ConnectToNode(VQmtNode& node, VQmtObject* object)
{
    if (object != nullptr && !node.GetRootProperty().IsConnectedSrcObject(object))
        node.GetRootProperty().ConnectSrcObject(object);
}

// A direct element becomes index-to-direct with one index per direct item,
// in front of any index values it had.
template <class T>
void MakeIndexToDirect(VQmtLayerElementTemplate<T>& element)
{
    element.SetReferenceMode(ScenePassesE::eIndexToDirect);
    const int count = element.GetDirectArray().GetCount();
    VQmtLayerElementArrayTemplate<int>& indices = element.GetIndexArray();
    for (int p = 0; p < count; ++p)
        indices.InsertAt(p, p);
}

// Replaces every index value v by convert(v).
template <class Convert>
void RewriteIndices(VQmtLayerElementArrayTemplate<int>& indices, Convert convert)
{
    const int count = indices.GetCount();
    if (count <= 0)
        return;
    int* values = indices.GetLocked(VQmtLayerElementArray::eReadWriteLock);
    if (values == nullptr)
        return;
    for (int i = 0; i < count; ++i)
        values[i] = convert(values[i]);
    indices.Release(&values);
}

// Every index value outside the direct array becomes -1.
void ClampIndices(VQmtLayerElementArrayTemplate<int>& indices, int directCount)
{
    RewriteIndices(indices, [directCount](int v) { return v >= 0 && v < directCount ? v : -1; });
}

// The position of an item in a direct array, appending it when missing;
// -1 when it cannot be added.
template <class T>
int DirectPosition(VQmtLayerElementArrayTemplate<T*>& direct, T* item)
{
    const int found = direct.Find(item);
    return found >= 0 ? found : direct.Add(item);
}

// An index element whose values are positions among a node's sources (in
// the order of the given snapshot) becomes index-to-direct: each value
// becomes the source's position in the direct array, where the source is
// appended when missing; a value that names no source becomes -1.
template <class T>
void ReindexThroughSources(VQmtLayerElementTemplate<T*>& element, const std::vector<T*>& sources)
{
    VQmtLayerElementArrayTemplate<T*>& direct = element.GetDirectArray();
    const int count = static_cast<int>(sources.size());
    const int kUnknown = -2;
    std::vector<int> table(sources.size(), kUnknown);
    RewriteIndices(element.GetIndexArray(), [&](int v) {
        if (v < 0 || v >= count)
            return -1;
        int& entry = table[static_cast<size_t>(v)];
        if (entry == kUnknown) {
            T* source = sources[static_cast<size_t>(v)];
            entry = source != nullptr ? DirectPosition(direct, source) : -1;
        }
        return entry;
    });
    element.SetReferenceMode(ScenePassesE::eIndexToDirect);
}

// A direct array receives the sources from its own count on, until it holds
// as many items as there are sources.
template <class T>
void AppendMissingSources(VQmtLayerElementArrayTemplate<T*>& direct, const VQmtNode& node)
{
    for (;;) {
        const std::vector<T*> sources = SourcesOf<T>(node);
        const int count = direct.GetCount();
        if (count < 0 || count >= static_cast<int>(sources.size()))
            return;
        if (direct.Add(sources[static_cast<size_t>(count)]) < 0)
            return;
    }
}

// Destroys an element after emptying every slot of the container's layers
// that holds it, so that no layer keeps a pointer to it.
void DestroyInLayers(VQmtLayerContainer& container, VQmtLayerElement* element)
{
    if (element == nullptr)
        return;
    for (int i = 0; i < container.GetLayerCount(); ++i) {
        if (VQmtLayer* layer = container.GetLayer(i))
            layer->ForgetElement(element);
    }
    element->Destroy();
}

// The material element of one node's use of a geometry: direct items are
// connected to the node; with rewrite, index values become positions among
// the node's materials.
void ConnectMaterialElement(VQmtLayerElementMaterial& element, VQmtNode& node, bool rewrite)
{
    if (element.GetReferenceMode() == ScenePassesE::eDirect)
        MakeIndexToDirect(element);
    if (element.GetReferenceMode() != ScenePassesE::eIndexToDirect)
        return;
    VQmtLayerElementArrayTemplate<VQmtSurfaceMaterial*>& direct = element.GetDirectArray();
    std::vector<int> table;
    VQmtSurfaceMaterial** materials = direct.GetLocked(VQmtLayerElementArray::eReadLock);
    if (materials != nullptr) {
        const int count = direct.GetCount();
        for (int m = 0; m < count; ++m) {
            ConnectToNode(node, materials[m]);
            table.push_back(materials[m] != nullptr ? SourcePosition(node, materials[m]) : -1);
        }
        direct.Release(&materials);
    }
    if (!rewrite)
        return;
    const int count = static_cast<int>(table.size());
    RewriteIndices(element.GetIndexArray(),
                   [&](int v) { return v >= 0 && v < count ? table[static_cast<size_t>(v)] : -1; });
}

// Calls visit on the material element of each of the geometry's material
// layers, in layer order.
template <class Visit>
void ForEachMaterialLayerElement(VQmtGeometry& geometry, Visit visit)
{
    const int layerCount = geometry.GetLayerCount(ScenePassesE::eMaterial, false);
    for (int i = 0; i < layerCount; ++i) {
        VQmtLayer* layer = geometry.GetLayer(i, ScenePassesE::eMaterial, false);
        if (VQmtLayerElementMaterial* element = layer != nullptr ? layer->GetMaterials() : nullptr)
            visit(*element);
    }
}

} // namespace

void VQmtScene::FixInheritType(VQmtNode* node)
{
    if (node == nullptr)
        return;
    // Depth first, children in order, without recursion, so that a deep
    // hierarchy cannot exhaust the stack; the visits are bounded by the
    // number of nodes, so that a hierarchy damaged elsewhere cannot loop.
    const VQmtSdkManager* manager = GetQmtSdkManager();
    int visits = manager != nullptr ? manager->GetNodeCount() + 1 : 1 << 20;
    std::vector<VQmtNode*> pending{node};
    while (!pending.empty() && visits-- > 0) {
        VQmtNode* parent = pending.back();
        pending.pop_back();
        const size_t siblingsEnd = pending.size();
        const int count = parent->GetChildCount();
        for (int i = 0; i < count; ++i) {
            VQmtNode* child = parent->GetChild(i);
            if (child == nullptr)
                continue;
            // Only a node whose inherit type came from an old file is looked
            // at further.
            if (child->mInheritTypeFromOldFile) {
                ETransformInheritType type = eINHERIT_RrSs;
                child->GetTransformationInheritType(type);
                VQmtNode* above = type == eINHERIT_Rrs ? child->GetParent() : nullptr;
                if (above != nullptr && child->GetSkeleton() != nullptr && above->GetSkeleton() == nullptr)
                    child->SetTransformationInheritType(eINHERIT_RSrs);
            }
            pending.push_back(child);
        }
        // The first child is visited next.
        std::reverse(pending.begin() + static_cast<std::ptrdiff_t>(siblingsEnd), pending.end());
    }
}

void VQmtScene::ConvertNurbCurvesToNulls()
{
    VArrayTemplate<VQmtNode*> nodes;
    FillNodeArray(nodes, VQmtNodeAttribute::eNurbsCurve, false);
    for (int i = 0; i < nodes.GetCount(); ++i)
        nodes[i]->SetNodeAttribute(nullptr);
}

void VQmtScene::ConnectMaterials()
{
    for (int g = 0; g < GetGeometryCount(); ++g) {
        VQmtGeometry* geometry = GetGeometry(g);
        if (geometry == nullptr)
            continue;
        const VArrayTemplate<VQmtNode*> nodes = NodesUsing(*geometry);
        // Judged from the connections, not from the list, which a failed
        // allocation leaves short.
        if (geometry->GetRootProperty().GetDstObjectCount(VQmtNode::ClassId) == 0) {
            for (int i = 0; i < geometry->GetLayerCount(); ++i) {
                VQmtLayer* layer = geometry->GetLayer(i);
                if (layer != nullptr && layer->GetMaterials() != nullptr)
                    DestroyInLayers(*geometry, layer->GetMaterials());
            }
            continue;
        }
        // Every node gets the materials; the index values can name positions
        // of one node only, and they follow the first node's, so that a
        // geometry shown by several nodes is not remapped once per node.
        for (int n = 0; n < nodes.GetCount(); ++n) {
            ForEachMaterialLayerElement(*geometry, [&](VQmtLayerElementMaterial& element) {
                ConnectMaterialElement(element, *nodes[n], n == 0);
            });
        }
    }
}

void VQmtScene::ConnectTextures()
{
    for (int g = 0; g < GetGeometryCount(); ++g) {
        VQmtGeometry* geometry = GetGeometry(g);
        if (geometry == nullptr)
            continue;
        const VArrayTemplate<VQmtNode*> nodes = NodesUsing(*geometry);
        // Judged from the connections, not from the list, which a failed
        // allocation leaves short.
        if (geometry->GetRootProperty().GetDstObjectCount(VQmtNode::ClassId) == 0) {
            for (int i = 0; i < geometry->GetLayerCount(); ++i) {
                VQmtLayer* layer = geometry->GetLayer(i);
                if (layer == nullptr)
                    continue;
                for (ScenePassesE::ELayerElementType channel : kTextureChannelTypeOrder)
                    DestroyInLayers(*geometry, layer->GetTextures(channel));
            }
            continue;
        }
        for (int n = 0; n < nodes.GetCount(); ++n) {
            for (ScenePassesE::ELayerElementType channel : kTextureChannelPassOrder)
                ConnectTextureLayerElement(geometry, channel, nodes[n]);
        }
    }
}

void VQmtScene::ConnectTextureLayerElement(VQmtLayerContainer* container, VQmtLayerElement::ELayerElementType channel,
                                           VQmtNode* node)
{
    if (container == nullptr || !ScenePassesE::IsTextureChannel(channel))
        return;
    const int layerCount = container->GetLayerCount(channel, false);
    for (int i = 0; i < layerCount; ++i) {
        VQmtLayer* layer = container->GetLayer(i, channel, false);
        VQmtLayerElementTexture* element = layer != nullptr ? layer->GetTextures(channel) : nullptr;
        if (element == nullptr)
            continue;
        if (element->GetReferenceMode() == ScenePassesE::eDirect)
            MakeIndexToDirect(*element);
        if (element->GetReferenceMode() != ScenePassesE::eIndexToDirect)
            continue;
        VQmtLayerElementArrayTemplate<VQmtTexture*>& direct = element->GetDirectArray();
        int count = 0;
        VQmtTexture** textures = direct.GetLocked(VQmtLayerElementArray::eReadLock);
        if (textures != nullptr) {
            count = direct.GetCount();
            for (int t = 0; node != nullptr && t < count; ++t)
                ConnectToNode(*node, textures[t]);
            direct.Release(&textures);
        }
        ClampIndices(element->GetIndexArray(), count);
    }
}

void VQmtScene::ReindexMaterialConnections()
{
    for (int g = 0; g < GetGeometryCount(); ++g) {
        VQmtGeometry* geometry = GetGeometry(g);
        VQmtNode* node = geometry != nullptr ? geometry->GetNode() : nullptr;
        if (node == nullptr)
            continue;
        ForEachMaterialLayerElement(*geometry, [&](VQmtLayerElementMaterial& element) {
            if (element.GetReferenceMode() == ScenePassesE::eIndex)
                ReindexThroughSources(element, SourcesOf<VQmtSurfaceMaterial>(*node));
        });
    }
}

void VQmtScene::BuildMaterialLayersDirectArray()
{
    for (int g = 0; g < GetGeometryCount(); ++g) {
        VQmtGeometry* geometry = GetGeometry(g);
        VQmtNode* node = geometry != nullptr ? geometry->GetNode() : nullptr;
        if (node == nullptr)
            continue;
        ForEachMaterialLayerElement(*geometry, [&](VQmtLayerElementMaterial& element) {
            if (element.GetReferenceMode() == ScenePassesE::eDirect)
                AppendMissingSources(element.GetDirectArray(), *node);
            else
                ReindexThroughSources(element, SourcesOf<VQmtSurfaceMaterial>(*node));
        });
    }
}

void VQmtScene::BuildTextureLayersDirectArray()
{
    for (int g = 0; g < GetGeometryCount(); ++g) {
        VQmtGeometry* geometry = GetGeometry(g);
        if (geometry == nullptr || geometry->GetNode() == nullptr)
            continue;
        for (ScenePassesE::ELayerElementType channel : kTextureChannelPassOrder)
            BuildTextureLayersDirectArrayForLayerType(geometry, channel);
    }
}

void VQmtScene::BuildTextureLayersDirectArrayForLayerType(VQmtLayerContainer* container,
                                                          VQmtLayerElement::ELayerElementType channel)
{
    if (container == nullptr || !ScenePassesE::IsTextureChannel(channel))
        return;
    VQmtNode* node = container->GetNode();
    const int layerCount = container->GetLayerCount(channel, false);
    for (int i = 0; i < layerCount; ++i) {
        VQmtLayer* layer = container->GetLayer(i, channel, false);
        VQmtLayerElementTexture* element = layer != nullptr ? layer->GetTextures(channel) : nullptr;
        if (element == nullptr)
            continue;
        if (element->GetReferenceMode() == ScenePassesE::eDirect) {
            if (channel == ScenePassesE::eDiffuseTextures && node != nullptr)
                AppendMissingSources(element->GetDirectArray(), *node);
            continue;
        }
        ReindexThroughSources(*element, node != nullptr ? SourcesOf<VQmtTexture>(*node) : std::vector<VQmtTexture*>());
    }
}
