#pragma once

#include "base/core/VString.h"
#include "object/events/VQmtEmitter.h"
#include "object/events/VQmtListener.h"
#include "object/properties/VQmtProperty.h"
#include "ui/VQmtUITree.h"

class VQmtDependency;
class VQmtObject;
class VQmtObjectPropertyChanged;
class VQmtPaintEvent;
class VQmtUIObject;
class VQmtUIView;

// The runtime node of a page: built from one widget definition, bound to the
// property that the widget edits, with its view and the dependencies that
// other nodes have on its value. Abstract: the concrete class makes the
// widgets (SpecificBuild) and decides how nodes are made and freed.
class VQmtUINode : public VQmtUITree<VQmtUINode>, public vqmtevents::VQmtListener, public vqmtevents::VQmtEmitter
{
public:
    // Does not add itself to the parent's children.
    explicit VQmtUINode(VQmtUINode* parent);
    ~VQmtUINode() override;

    VQmtUINode(const VQmtUINode&) = delete;
    VQmtUINode& operator=(const VQmtUINode&) = delete;

    // A new node of the concrete class under the parent.
    virtual VQmtUINode* CreateUINode(VQmtUINode* parent) = 0;
    // Deletes the node.
    virtual void Destroy() = 0;
    // Makes the node's widget and view once it is bound.
    virtual void SpecificBuild(const VQmtUINode& parent) = 0;

    void Build(const VQmtUINode& parent);

    void SetName(const VString& name);
    const VString& GetName() const;
    VQmtUINode* GetParentNode() const;
    void SetQmtObject(const VQmtObject* object);
    VQmtObject* GetQmtObject() const;
    void SetUIDefinition(VQmtUIObject* definition);
    VQmtUIObject* GetUIDefinition() const;
    const VQmtProperty& GetProperty() const;
    VQmtProperty& GetProperty();
    VQmtUIView* GetView();
    const VQmtUIView* GetView() const;

    // Takes the view; the one held before is destroyed.
    void AdoptView(VQmtUIView* view);

    // Stores the property and, when it belongs to an object, follows that
    // object's property changes.
    void SetProperty(VQmtProperty property);
    // For a change of the node's own property on a node with a view: applies
    // the dependencies, then refreshes the view.
    void OnPropertyChanged(const VQmtObjectPropertyChanged* event);

    // The node owns the dependency from then on.
    void RegisterDependency(VQmtDependency* dependency);
    // Applies every dependency in registration order. A dependency that comes
    // back to this node while it is applying is not applied again, so a cycle
    // of dependencies ends.
    void UpdateDependencies();
    void ClearDependencies();
    int GetDependencyCount() const;

    // The string value of the property of that name directly under the root
    // of the node's UI definition; empty when there is none.
    VString RetreiveAttribute(const char* name) const;
    // Whether the attribute is there and not empty.
    bool HasAttribute(const char* name) const;

    // Emits a script event with the attribute's value when it is not empty.
    void ExecuteScript(const char* attribute);
    void OnPaint(const VQmtPaintEvent* event);

    // Applies the functor to this node, then to each child's subtree in
    // order (node before children).
    template <class F>
    void RecursiveCall(F& functor)
    {
        functor(*this);
        for (int i = 0; i < GetChildCount(); ++i) {
            GetChild(i)->RecursiveCall(functor);
        }
    }

private:
    struct Record;
    Record* mRecord;
};
