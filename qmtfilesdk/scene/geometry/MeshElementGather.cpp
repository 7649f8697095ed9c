#include "scene/geometry/MeshElementGather.h"

#include <algorithm>
#include <cstring>

#include "scene/geometry/VQmtLayer.h"
#include "scene/geometry/VQmtLayerContainer.h"
#include "scene/geometry/VQmtLayerElementArrayTemplate.h"

namespace MeshElementGather {
namespace {
typedef VQmtLayerElement E;

// Gathers raw items of the array's own value type.
bool GatherBytes(VQmtLayerElementArray& array, const std::vector<int>& sources)
{
    const EQmtType type = array.GetValueType();
    const size_t size = array.GetItemSize();
    const int count = array.GetCount();
    if (size == 0 || count < 0)
        return false;
    std::vector<char> old(static_cast<size_t>(count) * size);
    if (count > 0) {
        void* items = array.GetLocked(VQmtLayerElementArray::eReadLock, type);
        if (items == nullptr)
            return false;
        memcpy(old.data(), items, old.size());
        array.Release(&items, type);
    }
    const int target = static_cast<int>(sources.size());
    array.Resize(target);
    if (array.GetStatus() != VQmtLayerElementArray::eSuccess)
        return false;
    if (target == 0)
        return true;
    char* items = static_cast<char*>(array.GetLocked(VQmtLayerElementArray::eReadWriteLock, type));
    if (items == nullptr)
        return false;
    for (int k = 0; k < target; ++k) {
        const int from = sources[static_cast<size_t>(k)];
        char* to = items + static_cast<size_t>(k) * size;
        if (from >= 0 && from < count)
            memcpy(to, old.data() + static_cast<size_t>(from) * size, size);
        else
            memset(to, 0, size);
    }
    void* untyped = items;
    array.Release(&untyped, type);
    return true;
}

bool IsIndexed(const VQmtLayerElement& element)
{
    return element.GetReferenceMode() != E::eDirect;
}

template <class T>
bool GatherTyped(VQmtLayerElementTemplate<T>& element, const std::vector<int>& sources)
{
    if (IsIndexed(element))
        return GatherArray(element.GetIndexArray(), sources);
    return GatherArray(element.GetDirectArray(), sources);
}

bool GatherUserData(VQmtLayerElementUserData& element, const std::vector<int>& sources)
{
    if (IsIndexed(element))
        return GatherArray(element.GetIndexArray(), sources);
    bool done = true;
    for (int c = 0; c < element.GetColumnCount(); ++c) {
        VQmtLayerElementArray* column = element.GetColumn(c);
        if (column != nullptr && !GatherArray(*column, sources))
            done = false;
    }
    return done;
}

void AddUnique(std::vector<VQmtLayerElement*>& list, VQmtLayerElement* element)
{
    if (element != nullptr && std::find(list.begin(), list.end(), element) == list.end())
        list.push_back(element);
}
} // namespace

bool GatherArray(VQmtLayerElementArray& array, const std::vector<int>& sources)
{
    return GatherBytes(array, sources);
}

bool GatherElement(VQmtLayerElement& element, const std::vector<int>& sources)
{
    if (VQmtLayerElementMaterial* materials = dynamic_cast<VQmtLayerElementMaterial*>(&element))
        return IsIndexed(*materials) && GatherArray(materials->GetIndexArray(), sources);
    if (VQmtLayerElementUserData* data = dynamic_cast<VQmtLayerElementUserData*>(&element))
        return GatherUserData(*data, sources);
    if (auto* normals = dynamic_cast<VQmtLayerElementNormal*>(&element))
        return GatherTyped(*normals, sources);
    if (auto* uvs = dynamic_cast<VQmtLayerElementUV*>(&element))
        return GatherTyped(*uvs, sources);
    if (auto* colors = dynamic_cast<VQmtLayerElementVertexColor*>(&element))
        return GatherTyped(*colors, sources);
    if (auto* groups = dynamic_cast<VQmtLayerElementPolygonGroup*>(&element))
        return GatherTyped(*groups, sources);
    if (auto* smoothing = dynamic_cast<VQmtLayerElementSmoothing*>(&element))
        return GatherTyped(*smoothing, sources);
    if (auto* visibility = dynamic_cast<VQmtLayerElementVisibility*>(&element))
        return GatherTyped(*visibility, sources);
    if (auto* textures = dynamic_cast<VQmtLayerElementTexture*>(&element))
        return GatherTyped(*textures, sources);
    return false;
}

std::vector<VQmtLayerElement*> ListElements(VQmtLayerContainer& container)
{
    std::vector<VQmtLayerElement*> list;
    for (int l = 0; l < container.GetLayerCount(); ++l) {
        VQmtLayer* layer = container.GetLayer(l);
        if (layer == nullptr)
            continue;
        AddUnique(list, layer->GetNormals());
        AddUnique(list, layer->GetMaterials());
        AddUnique(list, layer->GetPolygonGroups());
        AddUnique(list, layer->GetVertexColors());
        AddUnique(list, layer->GetSmoothing());
        AddUnique(list, layer->GetUserData());
        AddUnique(list, layer->GetVisibility());
        for (int c = 0; c < VQmtLayer::kChannelCount; ++c) {
            AddUnique(list, layer->GetTextures(VQmtLayer::sChannels[c]));
            AddUnique(list, layer->GetUVs(VQmtLayer::sChannels[c]));
        }
    }
    return list;
}

void GatherMapped(VQmtLayerContainer& container, VQmtLayerElement::EMappingMode mapping,
                  const std::vector<int>& sources, VQmtLayerElement::EMappingMode newMapping,
                  const std::vector<const VQmtLayerElement*>& skip)
{
    for (VQmtLayerElement* element : ListElements(container)) {
        if (element->GetMappingMode() != mapping || std::find(skip.begin(), skip.end(), element) != skip.end())
            continue;
        if (GatherElement(*element, sources))
            element->SetMappingMode(newMapping);
    }
}
} // namespace MeshElementGather
