#pragma once

#include "scene/geometry/VQmtLayerElementTemplate.h"

// Polygon groups: one group number per mapped item.
class VQmtLayerElementPolygonGroup : public VQmtLayerElementTemplate<int>
{
public:
    // A new element with empty arrays, registered with the owner (none
    // when the owner is null).
    static VQmtLayerElementPolygonGroup* Create(VQmtLayerContainer* owner, const char* name);

protected:
    VQmtLayerElementPolygonGroup() {}
    ~VQmtLayerElementPolygonGroup() override;
};
