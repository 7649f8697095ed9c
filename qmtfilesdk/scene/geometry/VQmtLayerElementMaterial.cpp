/*
 * Builds material elements whose direct array is a proxy. Create sets the name and data type,
 * allocates the arrays and then binds the proxy to instance 0; SetOwner and SetInstance later hand
 * a container and an instance number down to the proxy's store. The binding works on the direct
 * array, so AllocateArrays has to run before the two-argument SetOwner.
 */
#include "scene/geometry/VQmtLayerElementMaterial.h"

#include "scene/geometry/LayerElementArrayProxyImp.h"

#include <memory>

VQmtLayerElementMaterial::LayerElementArrayProxy::LayerElementArrayProxy(EQmtType type)
    : VQmtLayerElementArrayTemplate<VQmtSurfaceMaterial*>(type)
{
    SetImplementation(new LayerElementArrayProxyImp());
}

VQmtLayerElementMaterial::LayerElementArrayProxy::~LayerElementArrayProxy() {}

void VQmtLayerElementMaterial::LayerElementArrayProxy::SetContainer(VQmtLayerContainer* container, int instance)
{
    // The cast gives null when the store is of another kind, and the call then does nothing.
    if (LayerElementArrayProxyImp* proxy = dynamic_cast<LayerElementArrayProxyImp*>(GetImplementation()))
        proxy->SetContainer(container, instance);
}

VQmtLayerElementMaterial* VQmtLayerElementMaterial::Create(VQmtLayerContainer* owner, const char* name)
{
    VQmtLayerElementMaterial* element = new VQmtLayerElementMaterial();
    // An element that memory runs out for is deleted before the failure
    // goes on.
    try {
        element->SetName(name);
        // AllocateArrays hands this data type's value type to the proxy, so it is set first.
        element->SetDataType(DTLayerElementMaterial);
        element->AllocateArrays();
        element->SetOwner(owner, 0);
    } catch (...) {
        element->Destroy();
        throw;
    }
    return element;
}

VQmtLayerElementMaterial::~VQmtLayerElementMaterial() {}

void VQmtLayerElementMaterial::AllocateArrays()
{
    // Each array is held until both are made.
    std::unique_ptr<LayerElementArrayProxy> direct(new LayerElementArrayProxy(GetDataType().GetType()));
    std::unique_ptr<VQmtLayerElementArrayTemplate<int>> index(new VQmtLayerElementArrayTemplate<int>(eQmtInteger));
    ReplaceArrays(direct.release(), index.release());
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
