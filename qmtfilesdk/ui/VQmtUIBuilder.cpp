/*
 * Builds UI nodes from a definition and binds them to an object's properties in two passes that
 * must agree on their keys. The first maps properties under their paths; the second walks the
 * widget definitions, makes nodes for them and looks up their paths in that map. The map is filled
 * and cleared within one Build, so lookups belong inside it. Dependencies, scripts and update
 * events are attached once the tree is complete.
 */
#include "ui/VQmtUIBuilder.h"

#include "object/VQmtObject.h"
#include "ui/VQmtUIBindFunctors.h"
#include "ui/VQmtUIDefinition.h"
#include "ui/VQmtUIDefinitionBuilder.h"
#include "ui/VQmtUIInstance.h"
#include "ui/VQmtUINode.h"
#include "ui/VQmtUINodeFunctors.h"
#include "ui/VQmtUIObject.h"
#include "ui/VQmtUIWidgetDefinition.h"

#include <algorithm>

namespace {

// Referenced objects nest their definitions below the reference; a chain
// of references that comes back on itself ends at this depth.
const int kMaxReferenceDepth = 32;

int PrefixDepth(const VString& prefix)
{
    int depth = 0;
    for (const char* c = prefix; *c != '\0'; ++c) {
        // The comparison adds 1 for each separator, so "Material|Color|" has depth 2.
        depth += *c == '|';
    }
    return depth;
}

} // namespace

VQmtUIBuilder::VQmtUIBuilder() {}

VQmtUIBuilder::~VQmtUIBuilder()
{
    ClearPropertyMap();
    mInstances.Clear();
}

VQmtUIInstance* VQmtUIBuilder::Build(const VQmtUIObject& definition, const VQmtObject& object, VQmtUINode& root)
{
    for (int i = 0; i < mInstances.GetCount(); ++i) {
        if (mInstances[i]->GetRootNode() == &root) {
            return nullptr;
        }
    }
    VQmtUIInstance* instance = VQmtUIInstance::Create(&root);
    mInstances.Add(instance);

    mMapping.assign(1, &object);
    CreatePropertyMap(object.GetRootProperty(), VString());
    mMapping.clear();
    RecursiveBuild(definition, object, root, VString());
    ClearPropertyMap();

    // A dependency may name a control anywhere in the tree, so this waits for RecursiveBuild to
    // finish, and UpdateDependencies in turn waits until the dependencies are registered.
    VQmtDependencyBindFunctor dependencies(*instance);
    root.RecursiveCall(dependencies);
    VQmtScriptBindFunctor scripts(*instance);
    root.RecursiveCall(scripts);
    VQmtUIUpdateFunctor updates(*instance);
    root.RecursiveCall(updates);
    root.UpdateDependencies();
    VQmtCallOnChildren(root, VQmtUpdateFunctor());
    return instance;
}

void VQmtUIBuilder::Destroy(VQmtUIInstance* instance)
{
    for (int i = 0; i < mInstances.GetCount(); ++i) {
        if (mInstances[i] != instance) {
            continue;
        }
        // The root is read and its nodes are deleted while the instance still exists. Up to this
        // match the caller's pointer was only compared, never followed.
        VQmtUINode* root = instance->GetRootNode();
        if (root != nullptr) {
            root->RecursiveDelete();
        }
        mInstances.RemoveAt(i);
        instance->Destroy();
        return;
    }
}

void VQmtUIBuilder::BindProperty(const VString& id, const VQmtObject& object, VQmtUINode& node)
{
    VQmtProperty property = FindProperty(object.GetRootProperty(), id);
    if (property.IsValid()) {
        node.SetProperty(property);
    }
}

VQmtProperty VQmtUIBuilder::FindProperty(VQmtProperty, const VString& id)
{
    const auto* record = mPropertyMap.Find(id);
    if (record != nullptr && record->GetData().GetValue().IsValid()) {
        return record->GetData().GetValue();
    }
    return VQmtProperty();
}

void VQmtUIBuilder::CreatePropertyMap(VQmtProperty property, const VString& prefix)
{
    const bool isRoot = property.IsRoot();
    for (int i = 0; i < property.GetSrcObjectCount(VQmtObject::ClassId); ++i) {
        VQmtObject* connected = property.GetSrcObject(VQmtObject::ClassId, i);
        if (connected == nullptr) {
            break;
        }
        const VQmtProperty& connectedRoot = connected->GetRootProperty();
        // At an object's own root, a connected object is mapped only if it feeds no property and
        // no second object. Objects connected to an ordinary property skip this test.
        if (isRoot && (connectedRoot.GetDstPropertyCount() > 0 || connectedRoot.GetDstObjectCount() > 1)) {
            continue;
        }
        // These stop endless recursion: the depth limit, an object already on the current chain,
        // and an object connected to one of its own properties.
        if (PrefixDepth(prefix) >= kMaxReferenceDepth ||
            std::find(mMapping.begin(), mMapping.end(), connected) != mMapping.end() ||
            connected == property.GetQmtObject()) {
            continue;
        }
        // Only the current chain is recorded, so an object referenced from two places is mapped
        // under both paths.
        mMapping.push_back(connected);
        // The connected object's properties continue the path of the property that references it:
        // if "Material" references an object with a property "Color", the key becomes
        // "Material|Color".
        CreatePropertyMap(connectedRoot, prefix);
        mMapping.pop_back();
    }
    for (VQmtPropertyHandle handle = property.GetPropertyHandle().GetChild(); handle.Valid();
         handle = handle.GetSibling()) {
        VQmtProperty child(handle);
        VString key(prefix);
        key += child.GetName();
        VString childPrefix(key);
        childPrefix += VQmtProperty::sHierarchicalSeparator;
        CreatePropertyMap(child, childPrefix);
        mPropertyMap.Insert(key, child);
    }
}

void VQmtUIBuilder::RecursiveBuild(const VQmtUIObject& definition, const VQmtObject& object, VQmtUINode& parent,
                                   VString prefix)
{
    const VQmtProperty& root = definition.GetRootProperty();
    const int count = root.GetSrcObjectCount(VQmtUIWidgetDefinition::ClassId);
    for (int i = 0; i < count; ++i) {
        VQmtUIWidgetDefinition* widget =
            dynamic_cast<VQmtUIWidgetDefinition*>(root.GetSrcObject(VQmtUIWidgetDefinition::ClassId, i));
        if (widget == nullptr) {
            continue;
        }
        const VString id = widget->GetAttribute("id");
        VQmtUINode* child = parent.CreateUINode(&parent);
        if (child == nullptr) {
            continue;
        }
        child->SetName(id);
        parent.AddChild(child);
        child->SetUIDefinition(widget);
        child->SetQmtObject(&object);
        VString key(prefix);
        // The id is a path within the object, and the prefix is the path to that object. Prefix
        // "Material|" and id "Color" give "Material|Color", the same key that CreatePropertyMap
        // made.
        key += id;
        BindProperty(key, object, *child);
        // The node's own Build comes after name, parent, definition, object and any property have
        // been set, so it can rely on them.
        child->Build(parent);
        // Nested widgets describe the same object and their ids are taken as full paths within it,
        // so the prefix is passed on unchanged; only a referenced object, below, lengthens it.
        RecursiveBuild(*widget, object, *child, prefix);

        const VQmtProperty bound = FindProperty(object.GetRootProperty(), key);
        if (!bound.IsValid() || PrefixDepth(prefix) >= kMaxReferenceDepth) {
            continue;
        }
        VString nested(key);
        nested += VQmtProperty::sHierarchicalSeparator;
        for (int j = 0; j < bound.GetSrcObjectCount(VQmtObject::ClassId); ++j) {
            VQmtObject* referenced = bound.GetSrcObject(VQmtObject::ClassId, j);
            if (referenced == nullptr) {
                break;
            }
            VQmtUIDefinitionBuilder builder;
            builder.Build(*referenced);
            if (builder.GetUIDefinition() != nullptr) {
                RecursiveBuild(*builder.GetUIDefinition(), *referenced, *child, nested);
            }
        }
    }
}

void VQmtUIBuilder::ClearPropertyMap()
{
    mPropertyMap.Clear();
}
