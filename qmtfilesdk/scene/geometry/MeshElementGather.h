#pragma once

#include <vector>

#include "scene/geometry/VQmtLayerElement.h"

class VQmtLayerContainer;
class VQmtLayerElementArray;

// Rebuilding the per-item data of layer elements after the items they
// follow (control points, polygons, polygon vertices, edges) were removed,
// duplicated or reordered. A gather makes item k of the new array a copy of
// item sources[k] of the old one; a source outside the old array (-1 among
// them) gives a zero item. The array gathered is the one the element's
// reference mode addresses: the index array for index references, else the
// items themselves (user data: every bool, int, float or double column).
// A material element's items belong to its node and are never gathered.
namespace MeshElementGather {
// Gathers one array; false when it could not be locked or sized.
bool GatherArray(VQmtLayerElementArray& array, const std::vector<int>& sources);

// Gathers one element; false for an element whose data could not be
// gathered (nothing changed then).
bool GatherElement(VQmtLayerElement& element, const std::vector<int>& sources);

// Every distinct element in the slots of every layer of the container.
std::vector<VQmtLayerElement*> ListElements(VQmtLayerContainer& container);

// Gathers every element of every layer that is mapped by the mode, except
// those listed in skip, and gives them the new mapping.
void GatherMapped(VQmtLayerContainer& container, VQmtLayerElement::EMappingMode mapping,
                  const std::vector<int>& sources, VQmtLayerElement::EMappingMode newMapping,
                  const std::vector<const VQmtLayerElement*>& skip = std::vector<const VQmtLayerElement*>());
} // namespace MeshElementGather
