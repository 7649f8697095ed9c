/*
 * Creates polygon group elements; Initialise does the shared setup and deletes the element if a
 * step throws.
 */
#include "scene/geometry/VQmtLayerElementPolygonGroup.h"

VQmtLayerElementPolygonGroup* VQmtLayerElementPolygonGroup::Create(VQmtLayerContainer* owner, const char* name)
{
    VQmtLayerElementPolygonGroup* element = new VQmtLayerElementPolygonGroup();
    Initialise(element, owner, name, DTLayerElementPolygonGroup);
    return element;
}

VQmtLayerElementPolygonGroup::~VQmtLayerElementPolygonGroup() {}
