#pragma once

#include "object/VQmtObject.h"

#include <vector>

class VQmtDocument;
class VQmtNodeAttribute;
class VQmtScene;

// Lookups that the version-6 writer's sections share.
namespace qmt6
{
// The source objects of the object's root property that are of the class,
// in connection order, gathered once so that callers may change
// connections while they walk the list.
std::vector<VQmtObject*> SourceObjects(const VQmtObject& container, const kQmtClassId& id);

template <class T> std::vector<T*> SourceObjectsOf(const VQmtObject& container)
{
    std::vector<T*> result;
    for (VQmtObject* object : SourceObjects(container, T::ClassId))
        result.push_back(static_cast<T*>(object));
    return result;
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
// inherited unchanged through an instanced object.
bool HasDefaultValue(const VQmtProperty& property);
} // namespace qmt6
