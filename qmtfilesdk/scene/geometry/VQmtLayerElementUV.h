#pragma once

#include "scene/geometry/VQmtLayerElementTemplate.h"

// Texture coordinates: one two-double vector per mapped item.
class VQmtLayerElementUV : public VQmtLayerElementTemplate<VQmtVector2>
{
public:
    // A new element with empty arrays, registered with the owner (none
    // when the owner is null).
    static VQmtLayerElementUV* Create(VQmtLayerContainer* owner, const char* name);

protected:
    VQmtLayerElementUV() {}
    ~VQmtLayerElementUV() override;
};
