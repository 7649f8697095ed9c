#pragma once

#include "object/VQmtObject.h"
#include "vqmtio/fieldstream/VQmt.h"

#include <algorithm>
#include <utility>
#include <vector>

class VQmtDocument;
class VQmtNodeAttribute;
class VQmtScene;

// Lookups that the version-6 writer's sections share.
namespace qmt6 {
// The source objects of the object's root property that are of the class,
// in connection order, gathered once so that callers may change
// connections while they walk the list.
std::vector<VQmtObject*> SourceObjects(const VQmtObject& container, const kQmtClassId& id);

// The objects of the list that are of T's class, in list order; nulls are
// passed over. One gathered member list serves several classes this way.
template <class T>
std::vector<T*> ObjectsOf(const std::vector<VQmtObject*>& objects)
{
    std::vector<T*> result;
    for (VQmtObject* object : objects) {
        if (object != nullptr && object->Is(T::ClassId))
            result.push_back(static_cast<T*>(object));
    }
    return result;
}

template <class T>
std::vector<T*> SourceObjectsOf(const VQmtObject& container)
{
    return ObjectsOf<T>(container.GetRootProperty().GetSrcObjects());
}

// The properties under root, each before its children, depth first.
std::vector<VQmtProperty> PropertyHierarchy(const VQmtProperty& root);

// A node attribute that is stored as an object of its own rather than
// inside its node: a geometry other than a mesh, a patch or a legacy NURBS.
bool IsStorableNodeAttribute(const VQmtObject* object);
// Every object but a node attribute written inside the node carrying it.
bool IsStorableObject(const VQmtObject* object);
// The geometries of the scene that are stored as objects of their own.
int GetStorableObjectCount(const VQmtScene* scene);
// False when another source object of the scene of the object's class
// carries exactly the same name.
bool IsNameUnique(const VQmtScene& scene, const VQmtObject& object);
// Whether the property holds its default value: not set on the object, or
// inherited unchanged through an instanced object, and not made animatable
// on the object.
bool HasDefaultValue(const VQmtProperty& property);
// 0 for an object that references nothing, else one more than the depth
// of the object it references (a cycle counts as deep as its length).
int ComputeReferenceDepth(const VQmtObject* object);
// The objects ordered by increasing reference depth, so that a referenced
// object comes before those referencing it; equal depths keep their order.
template <class T>
std::vector<T*> SortedByReferenceDepth(std::vector<T*> objects)
{
    std::vector<std::pair<int, T*>> pairs;
    for (T* object : objects)
        pairs.emplace_back(ComputeReferenceDepth(object), object);
    std::stable_sort(pairs.begin(), pairs.end(),
                     [](const std::pair<int, T*>& a, const std::pair<int, T*>& b) { return a.first < b.first; });
    for (size_t i = 0; i < pairs.size(); ++i)
        objects[i] = pairs[i].second;
    return objects;
}
// One double as a record of its own.
inline void WriteDouble(VQmt* file, const char* recordName, double value)
{
    file->FieldWriteDn(recordName, &value, 1);
}

} // namespace qmt6
