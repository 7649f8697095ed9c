/*
 * Expands an index array from one value per polygon to one value per polygon corner and updates
 * the element's mapping mode to match. The result is 1 when the call is done or has nothing to do,
 * 0 when an input is missing or unfit, and -1 for a reference mode or mapping it does not convert.
 */
#include <vector>

#include "scene/geometry/VQmtLayerContainer.h"
#include "scene/geometry/VQmtLayerElement.h"
#include "scene/geometry/VQmtLayerElementArrayTemplate.h"
#include "scene/geometry/VQmtMesh.h"

int RemapIndexArrayTo(VQmtLayerElement* element, VQmtLayerElement::EMappingMode mapping,
                      VQmtLayerElementArrayTemplate<int>* indices)
{
    typedef VQmtLayerElement E;
    if (element == nullptr)
        return 0;
    if (element->GetReferenceMode() == E::eDirect)
        return -1;
    if (element->GetMappingMode() == mapping)
        return 1;
    // Tested after the mapping comparison, so a null array still gives 1 when the mapping already
    // matches.
    if (indices == nullptr)
        return 0;
    if (element->GetMappingMode() > E::eAllSame)
        return 1;
    if (element->GetMappingMode() != E::eByPolygon)
        return -1;
    VQmtLayerContainer* owner = element->GetOwner();
    if (owner == nullptr || !owner->Is(VQmtMesh::ClassId))
        return 0;
    const VQmtMesh* mesh = dynamic_cast<const VQmtMesh*>(owner);
    if (mesh == nullptr)
        return 0;
    if (mapping > E::eAllSame)
        return 1;
    if (mapping != E::eByPolygonVertex)
        return -1;

    const int count = indices->GetCount();
    if (count < 0)
        return 0;
    // The values are copied aside because the same array is cleared and refilled below.
    std::vector<int> values(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        values[static_cast<size_t>(i)] = indices->GetAt(i);
    indices->Clear();
    const int polygons = mesh->GetPolygonCount();
    // With polygons of 3 and 4 corners, the values 5, 2 become 5, 5, 5, 2, 2, 2, 2. Values beyond
    // the last polygon are dropped, and polygons beyond the last value add nothing.
    for (int p = 0; p < count && p < polygons; ++p) {
        const int corners = mesh->GetPolygonSize(p);
        for (int c = 0; c < corners; ++c)
            indices->Add(values[static_cast<size_t>(p)]);
    }
    element->SetMappingMode(E::eByPolygonVertex);
    return 1;
}
