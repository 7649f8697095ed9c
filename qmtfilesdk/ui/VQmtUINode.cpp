#include "ui/VQmtUINode.h"

#include "base/containers/VArrayTemplate.h"
#include "object/VQmtObject.h"
#include "object/VQmtObjectPropertyChanged.h"
#include "ui/VQmtDependency.h"
#include "ui/VQmtScriptEvent.h"
#include "ui/VQmtUIObject.h"
#include "ui/VQmtUIView.h"

struct VQmtUINode::Record
{
    VString mName;
    VQmtUINode* mParent = nullptr;
    VQmtUIObject* mDefinition = nullptr;
    VQmtProperty mProperty;
    VQmtObject* mObject = nullptr;
    VQmtUIView* mView = nullptr;
    VArrayTemplate<VQmtDependency*> mDependencies;
    // The handler that follows the bound object's property changes.
    vqmtevents::VQmtEventHandler* mChangeHandler = nullptr;
    bool mApplying = false;
};

VQmtUINode::VQmtUINode(VQmtUINode* parent) : mRecord(new Record())
{
    mRecord->mParent = parent;
}

VQmtUINode::~VQmtUINode()
{
    ClearDependencies();
    if (mRecord->mView != nullptr) {
        mRecord->mView->Destroy();
        mRecord->mView = nullptr;
    }
    delete mRecord;
    mRecord = nullptr;
}

void VQmtUINode::Build(const VQmtUINode& parent)
{
    SpecificBuild(parent);
}

void VQmtUINode::SetName(const VString& name)
{
    mRecord->mName = name;
}

const VString& VQmtUINode::GetName() const
{
    return mRecord->mName;
}

VQmtUINode* VQmtUINode::GetParentNode() const
{
    return mRecord->mParent;
}

void VQmtUINode::SetQmtObject(const VQmtObject* object)
{
    mRecord->mObject = const_cast<VQmtObject*>(object);
}

VQmtObject* VQmtUINode::GetQmtObject() const
{
    return mRecord->mObject;
}

void VQmtUINode::SetUIDefinition(VQmtUIObject* definition)
{
    mRecord->mDefinition = definition;
}

VQmtUIObject* VQmtUINode::GetUIDefinition() const
{
    return mRecord->mDefinition;
}

const VQmtProperty& VQmtUINode::GetProperty() const
{
    return mRecord->mProperty;
}

VQmtProperty& VQmtUINode::GetProperty()
{
    return mRecord->mProperty;
}

VQmtUIView* VQmtUINode::GetView()
{
    return mRecord->mView;
}

const VQmtUIView* VQmtUINode::GetView() const
{
    return mRecord->mView;
}

void VQmtUINode::AdoptView(VQmtUIView* view)
{
    VQmtUIView* old = mRecord->mView;
    mRecord->mView = view;
    if (old != nullptr && old != view) {
        old->Destroy();
    }
}

void VQmtUINode::SetProperty(VQmtProperty property)
{
    mRecord->mProperty = property;
    // One binding at a time: a node re-bound to another property stops
    // following the former object.
    if (mRecord->mChangeHandler != nullptr) {
        Unbind(mRecord->mChangeHandler);
        mRecord->mChangeHandler = nullptr;
    }
    if (!property.IsValid()) {
        return;
    }
    VQmtObject* owner = property.GetQmtObject();
    if (owner != nullptr) {
        mRecord->mChangeHandler = Bind<VQmtObjectPropertyChanged, VQmtUINode>(*owner, &VQmtUINode::OnPropertyChanged);
    }
}

void VQmtUINode::OnPropertyChanged(const VQmtObjectPropertyChanged* event)
{
    if (event == nullptr || !(event->mProperty == mRecord->mProperty) || mRecord->mView == nullptr) {
        return;
    }
    UpdateDependencies();
    mRecord->mView->UpdateProperty();
}

void VQmtUINode::RegisterDependency(VQmtDependency* dependency)
{
    if (dependency != nullptr) {
        mRecord->mDependencies.Add(dependency);
    }
}

void VQmtUINode::UpdateDependencies()
{
    if (mRecord->mApplying) {
        return;
    }
    mRecord->mApplying = true;
    for (int i = 0; i < mRecord->mDependencies.GetCount(); ++i) {
        mRecord->mDependencies[i]->Apply();
    }
    mRecord->mApplying = false;
}

void VQmtUINode::ClearDependencies()
{
    for (int i = 0; i < mRecord->mDependencies.GetCount(); ++i) {
        mRecord->mDependencies[i]->Destroy();
    }
    mRecord->mDependencies.Clear();
}

int VQmtUINode::GetDependencyCount() const
{
    return mRecord->mDependencies.GetCount();
}

VString VQmtUINode::RetreiveAttribute(const char* name) const
{
    if (mRecord->mDefinition == nullptr || name == nullptr) {
        return VString();
    }
    return mRecord->mDefinition->GetAttribute(name);
}

bool VQmtUINode::HasAttribute(const char* name) const
{
    return !RetreiveAttribute(name).IsEmpty();
}

void VQmtUINode::ExecuteScript(const char* attribute)
{
    const VString script = RetreiveAttribute(attribute);
    if (script.IsEmpty()) {
        return;
    }
    const VQmtScriptEvent event(script, *this);
    Emit(event);
}

void VQmtUINode::OnPaint(const VQmtPaintEvent*)
{
    ExecuteScript("OnPaint");
}
