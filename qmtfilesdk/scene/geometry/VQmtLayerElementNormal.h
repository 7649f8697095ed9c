#pragma once

#include "scene/geometry/VQmtLayerElementTemplate.h"

// Normals: one four-double vector per mapped item.
class VQmtLayerElementNormal : public VQmtLayerElementTemplate<VQmtVector4>
{
public:
    // A new element with empty arrays, registered with the owner (none
    // when the owner is null).
    static VQmtLayerElementNormal* Create(VQmtLayerContainer* owner, const char* name);

protected:
    VQmtLayerElementNormal() {}
    ~VQmtLayerElementNormal() override;
};
