/*
 * Creates smoothing elements; Initialise does the shared setup and deletes the element if a step
 * throws.
 */
#include "scene/geometry/VQmtLayerElementSmoothing.h"

VQmtLayerElementSmoothing* VQmtLayerElementSmoothing::Create(VQmtLayerContainer* owner, const char* name)
{
    VQmtLayerElementSmoothing* element = new VQmtLayerElementSmoothing();
    Initialise(element, owner, name, DTLayerElementSmoothing);
    return element;
}

VQmtLayerElementSmoothing::~VQmtLayerElementSmoothing() {}
