#include "scene/geometry/LayerElementArrayProxyImp.h"

#include <cstring>

#include "scene/geometry/VQmtLayerContainer.h"
#include "scene/graph/VQmtNode.h"
#include "scene/shading/VQmtSurfaceMaterial.h"

LayerElementArrayProxyImp::LayerElementArrayProxyImp()
    : LayerElementArrayImp(sizeof(VQmtSurfaceMaterial*)), mContainer(nullptr), mInstance(0)
{
}

LayerElementArrayProxyImp::~LayerElementArrayProxyImp()
{
    mContainer = nullptr;
    mInstance = -1;
}

void LayerElementArrayProxyImp::SetContainer(VQmtLayerContainer* container, int instance)
{
    mContainer = container;
    mInstance = instance;
}

VQmtNode* LayerElementArrayProxyImp::GetBoundNode() const
{
    if (mContainer == nullptr || mInstance < 0)
        return nullptr;
    return dynamic_cast<VQmtNode*>(mContainer->GetRootProperty().GetDstObject(VQmtNode::ClassId, mInstance));
}

void LayerElementArrayProxyImp::LockPostProcess()
{
    if (HasBuffer() && GetCount() > 0)
        return;
    VQmtNode* node = GetBoundNode();
    if (node == nullptr)
        return;
    const VQmtProperty& root = node->GetRootProperty();
    const int count = root.GetSrcObjectCount(VQmtSurfaceMaterial::ClassId);
    if (!SetItemCount(count))
        return;
    for (int i = 0; i < count; ++i) {
        VQmtSurfaceMaterial* material =
            dynamic_cast<VQmtSurfaceMaterial*>(root.GetSrcObject(VQmtSurfaceMaterial::ClassId, i));
        memcpy(GetItem(i), &material, sizeof(material));
    }
}

void LayerElementArrayProxyImp::UnlockPostProcess()
{
    // An empty array names no material: the node keeps the ones it has, as
    // disconnecting and connecting them again would leave them. A cleared
    // array (a mesh being destroyed clears its layers) thus changes no
    // connection and takes no memory.
    if (GetCount() == 0)
        return;
    VQmtNode* node = GetBoundNode();
    if (node == nullptr)
        return;
    VQmtProperty& root = node->GetRootProperty();
    VArrayTemplate<VQmtObject*> former;
    const int formerCount = root.GetSrcObjectCount(VQmtSurfaceMaterial::ClassId);
    for (int i = 0; i < formerCount; ++i)
        former.Add(root.GetSrcObject(VQmtSurfaceMaterial::ClassId, i));

    root.DisconnectAllSrcObject(VQmtSurfaceMaterial::ClassId);
    const int count = GetCount();
    for (int i = 0; i < count; ++i) {
        VQmtSurfaceMaterial* material = nullptr;
        memcpy(&material, GetItem(i), sizeof(material));
        if (material != nullptr && !root.IsConnectedSrcObject(material))
            root.ConnectSrcObject(material, 0);
    }
    for (int i = 0; i < former.GetCount(); ++i) {
        if (former[i] != nullptr && !root.IsConnectedSrcObject(former[i]))
            root.ConnectSrcObject(former[i], 0);
    }
}
