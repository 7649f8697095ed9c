#pragma once

#include "scene/geometry/VQmtLayerElementTemplate.h"

// Visibility flags: one flag per mapped item.
class VQmtLayerElementVisibility : public VQmtLayerElementTemplate<bool>
{
public:
    // A new element with empty arrays, registered with the owner (none
    // when the owner is null).
    static VQmtLayerElementVisibility* Create(VQmtLayerContainer* owner, const char* name);

protected:
    VQmtLayerElementVisibility() {}
    ~VQmtLayerElementVisibility() override;
};
