#pragma once

#include "scene/geometry/LayerElementArrayImp.h"

class VQmtLayerContainer;
class VQmtNode;

// The item store of a material element's direct array. It mirrors the
// materials of the node that shows the geometry: locking an empty array
// fills it with the node's materials, and the end of write access connects
// the array's materials to the node in array order, the node's other
// materials after them.
class LayerElementArrayProxyImp : public LayerElementArrayImp
{
public:
    LayerElementArrayProxyImp();
    ~LayerElementArrayProxyImp() override;

    void UnlockPostProcess() override;
    void LockPostProcess() override;

    // The geometry and which of the nodes showing it (in connection order)
    // the array stands for.
    void SetContainer(VQmtLayerContainer* container, int instance);
    VQmtLayerContainer* GetContainer() const { return mContainer; }
    int GetInstance() const { return mInstance; }

private:
    VQmtNode* GetBoundNode() const;

    VQmtLayerContainer* mContainer;
    int mInstance;
};
