#pragma once

#include <algorithm>
#include <vector>

#include "scene/geometry/VQmtLayer.h"
#include "scene/geometry/VQmtLayerElementArrayTemplate.h"
#include "scene/geometry/VQmtMesh.h"

// Layer helpers that the scene builder's geometry and material steps share:
// the mesh's layer of a number, and a layer element array set from values.
namespace VColladaMeshLayers {

// The mesh's layer of the index, with the layers below it made when missing;
// null when one cannot be made (out of memory).
inline VQmtLayer* Layer(VQmtMesh& mesh, int index)
{
    while (mesh.GetLayerCount() <= index) {
        if (mesh.CreateLayer() < 0)
            return nullptr;
    }
    return mesh.GetLayer(index);
}

// Replaces the array's items by the values.
template <class T>
void Fill(VQmtLayerElementArrayTemplate<T>& array, const std::vector<T>& values)
{
    array.Clear();
    array.SetCount(static_cast<int>(values.size()));
    T* items = array.GetLocked();
    if (items != nullptr)
        std::copy(values.begin(), values.end(), items);
    array.Release(&items);
}

} // namespace VColladaMeshLayers
