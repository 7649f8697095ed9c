/*
 * Creates vertex-colour elements; each new one goes through Initialise with its owner, name and
 * type before being returned.
 */
#include "scene/geometry/VQmtLayerElementVertexColor.h"

VQmtLayerElementVertexColor* VQmtLayerElementVertexColor::Create(VQmtLayerContainer* owner, const char* name)
{
    VQmtLayerElementVertexColor* element = new VQmtLayerElementVertexColor();
    Initialise(element, owner, name, DTLayerElementVertexColor);
    return element;
}

VQmtLayerElementVertexColor::~VQmtLayerElementVertexColor() {}
