#include "vqmtio/qmt6/ClassTemplateMap.h"

#include "object/VQmtObject.h"
#include "object/properties/VQmtPropertyHandle.h"

namespace {

// The property flags: bits 0 to 12 of the flags word.
const int kFlagBits = 13;

QmtPropertyFlags::eQmtPropertyFlags FlagOfBit(int bit)
{
    return static_cast<QmtPropertyFlags::eQmtPropertyFlags>(1 << bit);
}

} // namespace

void ClassTemplateMap::Clear()
{
    for (auto& entry : mTemplates)
        entry.second->Destroy(false, false);
    mTemplates.clear();
}

bool ClassTemplateMap::AddClassId(kQmtClassId classId, VQmtObject* templateObject)
{
    if (!classId.IsValid()) {
        if (templateObject != nullptr)
            templateObject->Destroy(false, false);
        return false;
    }
    if (mTemplates.count(classId.GetClassIdInfo()) != 0) {
        // The first template of a class stays in force.
        if (templateObject != nullptr)
            templateObject->Destroy(false, false);
        return true;
    }
    if (templateObject != nullptr)
        mTemplates.emplace(classId.GetClassIdInfo(), templateObject);
    return true;
}

bool ClassTemplateMap::HasModifiedFlags(const VQmtProperty& property) const
{
    for (int bit = 0; bit < kFlagBits; ++bit) {
        if (property.ModifiedFlag(FlagOfBit(bit)))
            return true;
    }
    return false;
}

bool ClassTemplateMap::MergeWithTemplate(VQmtObject* object) const
{
    if (object == nullptr || !object->GetRuntimeClassId().IsValid())
        return false;
    const auto found = mTemplates.find(object->GetRuntimeClassId().GetClassIdInfo());
    if (found == mTemplates.end())
        return false;
    const VQmtObject* templateObject = found->second;
    VQmtPropertyHandle objectRoot = object->GetRootProperty().GetPropertyHandle();
    const VQmtPropertyHandle templateRoot = templateObject->GetRootProperty().GetPropertyHandle();
    objectRoot.BeginCreateOrFindProperty();
    for (VQmtPropertyHandle handle = templateRoot.GetFirstDescendent(); handle.Valid();
         handle = templateRoot.GetNextDescendent(handle)) {
        VQmtProperty source(handle);
        const bool valueSet = source.GetValueInheritType() == eQmtOverride;
        const bool flagsSet = HasModifiedFlags(source);
        if (!valueSet && !flagsSet)
            continue;
        const VString name = source.GetHierarchicalName();
        VQmtProperty target(objectRoot.Find(name, VQmtProperty::sHierarchicalSeparator, true));
        if (target.IsValid()) {
            if (!target.Modified() && valueSet)
                target.CopyValue(source);
            if (flagsSet) {
                for (int bit = 0; bit < kFlagBits; ++bit) {
                    const QmtPropertyFlags::eQmtPropertyFlags flag = FlagOfBit(bit);
                    if (source.ModifiedFlag(flag) && !target.ModifiedFlag(flag))
                        target.ModifyFlag(flag, source.GetFlag(flag));
                }
            }
            continue;
        }
        // Parents come before their children: a missing compound is copied
        // level by level.
        const VQmtProperty parent = source.GetParent();
        VQmtProperty destinationParent =
            parent.GetPropertyHandle() == templateRoot
                ? object->GetRootProperty()
                : VQmtProperty(
                      objectRoot.Find(parent.GetHierarchicalName(), VQmtProperty::sHierarchicalSeparator, true));
        if (destinationParent.IsValid())
            VQmtProperty::Create(destinationParent, source, false);
    }
    objectRoot.EndCreateOrFindProperty();
    return true;
}
