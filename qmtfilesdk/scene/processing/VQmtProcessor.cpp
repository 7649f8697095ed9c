/*
 * Drives a processing run over a collection or a single object through overridable hooks, whose
 * base versions let a derived class replace just the step it needs. The remaining overrides pass
 * on to VQmtObject, and Clone builds the new processor through the manager.
 */
#include "scene/processing/VQmtProcessor.h"

#include "object/VQmtCollection.h"
#include "object/VQmtSdkManager.h"

QMT_OBJECT_IMPLEMENT(VQmtProcessor)

VQmtProcessor::VQmtProcessor(VQmtSdkManager& manager, const char* name) : VQmtObject(manager, name) {}

VQmtProcessor::~VQmtProcessor() {}

void VQmtProcessor::Construct(const VQmtProcessor* from)
{
    VQmtObject::Construct(from);
}

void VQmtProcessor::Destruct(bool recursive, bool dependents)
{
    VQmtObject::Destruct(recursive, dependents);
}

bool VQmtProcessor::ConstructProperties(bool forceSet)
{
    VQmtObject::ConstructProperties(forceSet);
    return true;
}

int VQmtProcessor::Compare(VQmtObject* other, eQmtCompare mode)
{
    VQmtObject::Compare(other, mode);
    return 0;
}

VQmtObject* VQmtProcessor::Clone(VQmtObject* container, ECloneType type) const
{
    VQmtSdkManager* manager = GetQmtSdkManager();
    if (manager == nullptr)
        return nullptr;
    VQmtObject* clone = nullptr;
    // A reference clone is created from this object, a full clone from class and name alone, so a
    // derived class must copy its values afterwards. Any other type leaves clone null.
    if (type == eReferenceClone)
        clone = dynamic_cast<VQmtObject*>(manager->CreateClassFrom(GetClassId(), GetName(), this));
    else if (type == eFullClone)
        clone = dynamic_cast<VQmtObject*>(manager->CreateClass(GetClassId(), GetName()));
    if (clone != nullptr && container != nullptr)
        container->GetRootProperty().ConnectSrcObject(clone);
    return clone;
}

bool VQmtProcessor::ProcessCollection(VQmtCollection* collection)
{
    if (!internal_ProcessCollectionBegin(collection))
        return false;
    const bool result = internal_ProcessCollection(collection);
    // Runs even when the walk answered false, so whatever the begin hook set up can be undone
    // here; its own answer is dropped.
    internal_ProcessCollectionEnd(collection);
    return result;
}

bool VQmtProcessor::ProcessObject(VQmtObject* object)
{
    return internal_ProcessObject(object);
}

bool VQmtProcessor::internal_ProcessCollectionBegin(VQmtCollection*)
{
    return true;
}

bool VQmtProcessor::internal_ProcessCollectionEnd(VQmtCollection*)
{
    return true;
}

bool VQmtProcessor::internal_ProcessObject(VQmtObject*)
{
    return false;
}

bool VQmtProcessor::internal_ProcessCollection(VQmtCollection* collection)
{
    if (collection == nullptr)
        return true;
    const VQmtProperty& root = collection->GetRootProperty();
    const int count = root.GetSrcObjectCount(VQmtObject::ClassId);
    for (int i = 0; i < count; ++i) {
        VQmtObject* member = root.GetSrcObject(VQmtObject::ClassId, i);
        // The hook's answer is not collected: an object it refuses does not stop the walk.
        if (member != nullptr)
            internal_ProcessObject(member);
    }
    return true;
}
