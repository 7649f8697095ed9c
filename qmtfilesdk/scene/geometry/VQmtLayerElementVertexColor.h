#pragma once

#include "scene/geometry/VQmtLayerElementTemplate.h"

// Vertex colours: one colour per mapped item.
class VQmtLayerElementVertexColor : public VQmtLayerElementTemplate<VQmtColor>
{
public:
    // A new element with empty arrays, registered with the owner (none
    // when the owner is null).
    static VQmtLayerElementVertexColor* Create(VQmtLayerContainer* owner, const char* name);

protected:
    VQmtLayerElementVertexColor() {}
    ~VQmtLayerElementVertexColor() override;
};
