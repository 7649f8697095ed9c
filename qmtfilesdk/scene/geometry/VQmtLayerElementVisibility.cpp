/*
 * Creates visibility elements; each new one goes through Initialise with its owner, name and type
 * before being returned.
 */
#include "scene/geometry/VQmtLayerElementVisibility.h"

VQmtLayerElementVisibility* VQmtLayerElementVisibility::Create(VQmtLayerContainer* owner, const char* name)
{
    VQmtLayerElementVisibility* element = new VQmtLayerElementVisibility();
    Initialise(element, owner, name, DTLayerElementVisibility);
    return element;
}

VQmtLayerElementVisibility::~VQmtLayerElementVisibility() {}
