#include "vqmtio/qmt6/Qmt6WriterObjects.h"

#include "scene/geometry/VQmtGeometry.h"
#include "scene/geometry/VQmtMesh.h"
#include "scene/geometry/VQmtNurb.h"
#include "scene/geometry/VQmtPatch.h"
#include "scene/graph/VQmtNodeAttribute.h"
#include "scene/graph/VQmtScene.h"

#include <cstring>

namespace qmt6
{

std::vector<VQmtObject*> SourceObjects(const VQmtObject& container, const kQmtClassId& id)
{
    std::vector<VQmtObject*> result;
    const VQmtProperty& root = container.GetRootProperty();
    const int count = root.GetSrcObjectCount();
    result.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
    {
        VQmtObject* object = root.GetSrcObject(i);
        if (object != nullptr && object->Is(id))
            result.push_back(object);
    }
    return result;
}

std::vector<VQmtProperty> PropertyHierarchy(const VQmtProperty& root)
{
    std::vector<VQmtProperty> result;
    if (!root.IsValid())
        return result;
    // Walked through child and sibling links so that the order is the
    // hierarchy's whatever order the ids were given in.
    std::vector<VQmtPropertyHandle> pending;
    for (VQmtPropertyHandle child = root.GetPropertyHandle().GetChild(); child.Valid(); child = child.GetSibling())
        pending.push_back(child);
    std::vector<VQmtPropertyHandle> stack(pending.rbegin(), pending.rend());
    while (!stack.empty())
    {
        const VQmtPropertyHandle handle = stack.back();
        stack.pop_back();
        result.push_back(VQmtProperty(handle));
        std::vector<VQmtPropertyHandle> children;
        for (VQmtPropertyHandle child = handle.GetChild(); child.Valid(); child = child.GetSibling())
            children.push_back(child);
        stack.insert(stack.end(), children.rbegin(), children.rend());
    }
    return result;
}

bool IsStorableNodeAttribute(const VQmtObject* object)
{
    return object != nullptr && object->Is(VQmtGeometry::ClassId) && !object->Is(VQmtMesh::ClassId) &&
           !object->Is(VQmtPatch::ClassId) && !object->Is(VQmtNurb::ClassId);
}

bool IsStorableObject(const VQmtObject* object)
{
    const VQmtNodeAttribute* attribute = dynamic_cast<const VQmtNodeAttribute*>(object);
    if (attribute == nullptr || attribute->GetNode() == nullptr)
        return true;
    return IsStorableNodeAttribute(attribute);
}

int GetStorableObjectCount(const VQmtScene* scene)
{
    if (scene == nullptr)
        return 0;
    int count = 0;
    for (VQmtObject* object : SourceObjects(*scene, VQmtGeometry::ClassId))
    {
        if (IsStorableObject(object))
            ++count;
    }
    return count;
}

bool IsNameUnique(const VQmtScene& scene, const VQmtObject& object)
{
    const char* name = object.GetName();
    for (VQmtObject* other : SourceObjects(scene, object.GetClassId()))
    {
        if (other != &object && std::strcmp(other->GetName(), name) == 0)
            return false;
    }
    return true;
}

bool HasDefaultValue(const VQmtProperty& property)
{
    if (!property.IsValid() || !property.Modified())
        return true;
    if (property.GetValueInheritType() == eQmtOverride)
        return false;
    const VQmtObject* owner = property.GetQmtObject();
    if (owner == nullptr)
        return false;
    if (owner->IsAReferenceTo() && owner->GetReferenceTo() != nullptr)
    {
        const VQmtProperty& root = owner->GetReferenceTo()->GetRootProperty();
        const VQmtProperty found(root.GetPropertyHandle().Find(property.GetHierarchicalName(),
                                                               VQmtProperty::sHierarchicalSeparator));
        return HasDefaultValue(found);
    }
    return true;
}

} // namespace qmt6
