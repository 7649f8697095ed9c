#pragma once

#include "base/containers/VArrayTemplate.h"
#include "base/containers/VMap.h"
#include "base/core/VString.h"
#include "object/properties/VQmtProperty.h"

#include <vector>

class VQmtObject;
class VQmtUIInstance;
class VQmtUINode;
class VQmtUIObject;

// Turns a UI definition into a tree of UI nodes under a caller's root node,
// binding each node to the property whose path is its widget's "id". Objects
// that a bound property references get the nodes of their own definitions
// under that property's node. Each root gets one UI instance, which the
// builder holds until Destroy; nodes belong to their parents.
class VQmtUIBuilder
{
public:
    // Byte-wise, case-sensitive order of paths.
    struct VQmtStringCompare
    {
        int operator()(const VString& recordKey, const VString& key) const
        {
            if (recordKey < key)
                return -1;
            if (key < recordKey)
                return 1;
            return 0;
        }
    };

    VQmtUIBuilder();
    // Leaves instances and nodes to their owners.
    virtual ~VQmtUIBuilder();

    VQmtUIBuilder(const VQmtUIBuilder&) = delete;
    VQmtUIBuilder& operator=(const VQmtUIBuilder&) = delete;

    // Builds the nodes of the definition under the root, bound to the
    // object's properties; null when the builder already holds an instance
    // for that root.
    VQmtUIInstance* Build(const VQmtUIObject& definition, const VQmtObject& object, VQmtUINode& root);
    // Deletes the nodes under the instance's root and the instance; an
    // instance that the builder does not hold is left alone.
    void Destroy(VQmtUIInstance* instance);

    virtual void BindProperty(const VString& id, const VQmtObject& object, VQmtUINode& node);

    // The property mapped under the path during a Build, else invalid.
    VQmtProperty FindProperty(VQmtProperty root, const VString& id);
    void CreatePropertyMap(VQmtProperty property, const VString& prefix);
    void RecursiveBuild(const VQmtUIObject& definition, const VQmtObject& object, VQmtUINode& parent, VString prefix);
    void ClearPropertyMap();

    int GetInstanceCount() const { return mInstances.GetCount(); }

private:
    VArrayTemplate<VQmtUIInstance*> mInstances;
    VMap<VString, VQmtProperty, VQmtStringCompare> mPropertyMap;
    // The objects being mapped, outermost first: an object connected back
    // to one of them is not mapped again.
    std::vector<const VQmtObject*> mMapping;
};
