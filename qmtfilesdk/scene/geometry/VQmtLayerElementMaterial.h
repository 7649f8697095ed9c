#pragma once

#include "scene/geometry/VQmtLayerElementTemplate.h"
#include "scene/shading/VQmtSurfaceMaterial.h"

// Material assignments. The materials belong to the node that shows the
// geometry; the direct array is a proxy that mirrors that node's materials
// (see LayerElementArrayProxyImp), and index values are positions among
// them.
class VQmtLayerElementMaterial : public VQmtLayerElementTemplate<VQmtSurfaceMaterial*>
{
public:
    // The direct array: a material-reference array over a proxy store.
    class LayerElementArrayProxy : public VQmtLayerElementArrayTemplate<VQmtSurfaceMaterial*>
    {
    public:
        explicit LayerElementArrayProxy(EQmtType type);
        ~LayerElementArrayProxy() override;

        void SetContainer(VQmtLayerContainer* container, int instance);
    };

    // A new element bound to instance 0 of the owner.
    static VQmtLayerElementMaterial* Create(VQmtLayerContainer* owner, const char* name);

    // The proxy direct array and an integer index array.
    void AllocateArrays() override;

    using VQmtLayerElement::SetOwner;
    // As SetOwner, then binds the proxy to the owner's instance-th node.
    virtual void SetOwner(VQmtLayerContainer* owner, int instance);
    // Binds the proxy to another node of the same owner.
    virtual void SetInstance(int instance);

protected:
    VQmtLayerElementMaterial() {}
    ~VQmtLayerElementMaterial() override;
};
