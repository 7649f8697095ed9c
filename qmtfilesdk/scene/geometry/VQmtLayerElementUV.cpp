/*
 * Creates texture coordinate elements; Initialise does the shared setup and deletes the element if
 * a step throws.
 */
#include "scene/geometry/VQmtLayerElementUV.h"

VQmtLayerElementUV* VQmtLayerElementUV::Create(VQmtLayerContainer* owner, const char* name)
{
    VQmtLayerElementUV* element = new VQmtLayerElementUV();
    Initialise(element, owner, name, DTLayerElementUV);
    return element;
}

VQmtLayerElementUV::~VQmtLayerElementUV() {}
