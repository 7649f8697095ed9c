#include "vqmtio/qmt6/Qmt6WriterObjects.h"

#include "scene/geometry/VQmtGeometry.h"
#include "scene/geometry/VQmtMesh.h"
#include "scene/geometry/VQmtNurb.h"
#include "scene/geometry/VQmtPatch.h"
#include "scene/graph/VQmtNodeAttribute.h"
#include "scene/graph/VQmtScene.h"

#include <cstring>
#include <map>
#include <set>

namespace qmt6
{

std::vector<VQmtObject*> SourceObjects(const VQmtObject& container, const kQmtClassId& id)
{
    std::vector<VQmtObject*> result;
    for (VQmtObject* object : container.GetRootProperty().GetSrcObjects())
    {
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
    // One pass over the descendants (in id order) gathers every property's
    // children in id order, which is the order of the hierarchy's sibling
    // links; walking the links themselves costs a scan of the page per step.
    const VQmtPropertyHandle& top = root.GetPropertyHandle();
    std::map<int, std::vector<VQmtPropertyHandle>> children;
    for (VQmtPropertyHandle handle = top.GetFirstDescendent(); handle.Valid(); handle = top.GetNextDescendent(handle))
        children[handle.GetParent().GetId()].push_back(handle);
    std::vector<VQmtPropertyHandle> stack;
    auto push = [&](int parent) {
        auto found = children.find(parent);
        if (found != children.end())
            stack.insert(stack.end(), found->second.rbegin(), found->second.rend());
    };
    push(top.GetId());
    while (!stack.empty())
    {
        const VQmtPropertyHandle handle = stack.back();
        stack.pop_back();
        result.push_back(VQmtProperty(handle));
        push(handle.GetId());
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

int ComputeReferenceDepth(const VQmtObject* object)
{
    // Bounded by the number of distinct objects met, so a cycle ends.
    std::set<const VQmtObject*> seen;
    for (const VQmtObject* at = object != nullptr ? object->GetReferenceTo() : nullptr; at != nullptr;
         at = at->GetReferenceTo())
    {
        if (!seen.insert(at).second)
            break;
    }
    return static_cast<int>(seen.size());
}

} // namespace qmt6
