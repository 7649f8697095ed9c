#pragma once

#include "scene/geometry/VQmtLayerElementTemplate.h"

// Smoothing values: one integer per mapped item.
class VQmtLayerElementSmoothing : public VQmtLayerElementTemplate<int>
{
public:
    // A new element with empty arrays, registered with the owner (none
    // when the owner is null).
    static VQmtLayerElementSmoothing* Create(VQmtLayerContainer* owner, const char* name);

protected:
    VQmtLayerElementSmoothing() {}
    ~VQmtLayerElementSmoothing() override;
};
