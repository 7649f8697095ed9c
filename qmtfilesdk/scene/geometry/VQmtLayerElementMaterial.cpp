#include "scene/geometry/VQmtLayerElementMaterial.h"

#include "scene/geometry/LayerElementArrayProxyImp.h"

VQmtLayerElementMaterial::LayerElementArrayProxy::LayerElementArrayProxy(EQmtType type)
    : VQmtLayerElementArrayTemplate<VQmtSurfaceMaterial*>(type)
{
    SetImplementation(new LayerElementArrayProxyImp());
}

VQmtLayerElementMaterial::LayerElementArrayProxy::~LayerElementArrayProxy() {}

void VQmtLayerElementMaterial::LayerElementArrayProxy::SetContainer(VQmtLayerContainer* container, int instance)
{
    if (LayerElementArrayProxyImp* proxy = dynamic_cast<LayerElementArrayProxyImp*>(GetImplementation()))
        proxy->SetContainer(container, instance);
}

VQmtLayerElementMaterial* VQmtLayerElementMaterial::Create(VQmtLayerContainer* owner, const char* name)
{
    VQmtLayerElementMaterial* element = new VQmtLayerElementMaterial();
    element->SetName(name);
    element->SetDataType(DTLayerElementMaterial);
    element->AllocateArrays();
    element->SetOwner(owner, 0);
    return element;
}

VQmtLayerElementMaterial::~VQmtLayerElementMaterial() {}

void VQmtLayerElementMaterial::AllocateArrays()
{
    ReplaceArrays(new LayerElementArrayProxy(GetDataType().GetType()),
                  new VQmtLayerElementArrayTemplate<int>(eQmtInteger));
}

void VQmtLayerElementMaterial::SetOwner(VQmtLayerContainer* owner, int instance)
{
    VQmtLayerElement::SetOwner(owner);
    if (LayerElementArrayProxy* proxy = dynamic_cast<LayerElementArrayProxy*>(&GetDirectArray()))
        proxy->SetContainer(owner, instance);
}

void VQmtLayerElementMaterial::SetInstance(int instance)
{
    SetOwner(GetOwner(), instance);
}
