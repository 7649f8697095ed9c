/*
 * Creates normal elements; Initialise does the shared setup and deletes the element if a step
 * throws.
 */
#include "scene/geometry/VQmtLayerElementNormal.h"

VQmtLayerElementNormal* VQmtLayerElementNormal::Create(VQmtLayerContainer* owner, const char* name)
{
    VQmtLayerElementNormal* element = new VQmtLayerElementNormal();
    Initialise(element, owner, name, DTLayerElementNormal);
    return element;
}

VQmtLayerElementNormal::~VQmtLayerElementNormal() {}
