/*
 * Keeps one template object per class and fills in an object's properties from the template of its
 * class. Adding a template gathers, once, the properties that carry an own value or modified
 * flags; each merge then walks that list instead of the whole template. A merge reaches the
 * matching property by id where this gives the same result as a name search, by name otherwise,
 * and creates it when it is missing. Values and flags already modified on the object win over the
 * template's.
 */
#include "vqmtio/qmt6/ClassTemplateMap.h"

#include "object/VQmtObject.h"
#include "object/properties/VQmtPropertyHandle.h"
#include "object/VQmtMadeObject.h"

namespace {

// The property flags: bits 0 to 12 of the flags word.
const int kFlagBits = 13;

QmtPropertyFlags::eQmtPropertyFlags FlagOfBit(int bit)
{
    // Bit 0 gives 1, bit 3 gives 8 and bit 12, the last one used, gives 4096.
    return static_cast<QmtPropertyFlags::eQmtPropertyFlags>(1 << bit);
}

} // namespace

void ClassTemplateMap::Clear()
{
    // The gathered items hold handles into the template's properties, so objects and items are
    // dropped together.
    for (auto& entry : mTemplates)
        entry.second.mObject->Destroy(false, false);
    mTemplates.clear();
}

bool ClassTemplateMap::AddClassId(kQmtClassId classId, VQmtObject* templateObject)
{
    // The template is the map's from here on: one that is not kept, or
    // that the map cannot hold for want of memory, goes.
    VQmtMadeObject<VQmtObject> made(templateObject);
    // False is returned for an invalid class id alone; a null template or a second one for the
    // same class still returns true without changing the map.
    if (!classId.IsValid())
        return false;
    // The first template of a class stays in force.
    if (mTemplates.count(classId.GetClassIdInfo()) != 0 || !made)
        return true;
    // The entry is made before Release gives up ownership, so a failing insertion still leaves the
    // template with its holder.
    Template& added = mTemplates[classId.GetClassIdInfo()];
    added.mObject = made.Release();
    added.mItems = GatherItems(*added.mObject);
    return true;
}

bool ClassTemplateMap::HasModifiedFlags(const VQmtProperty& property) const
{
    // Stops at the first modified flag, whatever value that flag has.
    for (int bit = 0; bit < kFlagBits; ++bit) {
        if (property.ModifiedFlag(FlagOfBit(bit)))
            return true;
    }
    return false;
}

std::vector<ClassTemplateMap::MergeItem> ClassTemplateMap::GatherItems(const VQmtObject& templateObject)
{
    std::vector<MergeItem> items;
    const VQmtPropertyHandle templateRoot = templateObject.GetRootProperty().GetPropertyHandle();
    VQmtPropertyPage* page = templateRoot.GetPage();
    for (VQmtPropertyHandle handle = templateRoot.GetFirstDescendent(); handle.Valid();
         handle = templateRoot.GetNextDescendent(handle)) {
        const VQmtProperty source(handle);
        MergeItem item;
        // Only a value set on the template itself counts; an inherited one is not passed on to
        // objects.
        item.mValueSet = source.GetValueInheritType() == eQmtOverride;
        for (int bit = 0; bit < kFlagBits; ++bit) {
            const QmtPropertyFlags::eQmtPropertyFlags flag = FlagOfBit(bit);
            if (source.ModifiedFlag(flag)) {
                // Two masks are needed, since a flag may be modified to false. Bits 0 and 2
                // modified with only bit 2 on gives mModifiedFlags 5 and mFlagValues 4.
                item.mModifiedFlags |= static_cast<unsigned int>(flag);
                if (source.GetFlag(flag))
                    item.mFlagValues |= static_cast<unsigned int>(flag);
            }
        }
        // Properties with nothing to pass on are left out, which keeps the list short for each
        // merge.
        if (!item.mValueSet && item.mModifiedFlags == 0)
            continue;
        item.mSource = handle;
        item.mName = source.GetHierarchicalName();
        VQmtPropertyPage::VResolvedEntry resolved;
        if (page != nullptr && page->Resolve(handle.GetId(), resolved)) {
            item.mInfo = resolved.mInfo;
            item.mParentId = resolved.mParentId;
        }
        // The shortcut by id is allowed only if searching the template for the name leads back to
        // this very property; where another property answers to the same name, the merge has to
        // search too.
        item.mFoundById = item.mInfo != nullptr &&
                          templateRoot.Find(item.mName, VQmtProperty::sHierarchicalSeparator, true) == handle;
        items.push_back(std::move(item));
    }
    return items;
}

void ClassTemplateMap::MergeInto(const MergeItem& item, VQmtProperty& target)
{
    // Value and flags are decided separately: an object that changed the value can still receive
    // flags it has not modified.
    if (item.mValueSet && !target.Modified())
        target.CopyValue(VQmtProperty(item.mSource));
    // The shift ends the loop after the highest modified flag. With mModifiedFlags 5, bits 0 to 2
    // are visited and bit 3 stops it, as 5 >> 3 is 0.
    for (int bit = 0; bit < kFlagBits && item.mModifiedFlags >> bit != 0; ++bit) {
        const QmtPropertyFlags::eQmtPropertyFlags flag = FlagOfBit(bit);
        if ((item.mModifiedFlags & static_cast<unsigned int>(flag)) != 0 && !target.ModifiedFlag(flag))
            target.ModifyFlag(flag, (item.mFlagValues & static_cast<unsigned int>(flag)) != 0);
    }
}

bool ClassTemplateMap::MergeWithTemplate(VQmtObject* object) const
{
    // False means there was nothing to merge from: no object, no valid class or no template for
    // it. Once a template is found the result is true, even if no property changed.
    if (object == nullptr || !object->GetRuntimeClassId().IsValid())
        return false;
    const auto found = mTemplates.find(object->GetRuntimeClassId().GetClassIdInfo());
    if (found == mTemplates.end())
        return false;
    const VQmtObject* templateObject = found->second.mObject;
    VQmtPropertyHandle objectRoot = object->GetRootProperty().GetPropertyHandle();
    VQmtPropertyPage* objectPage = objectRoot.GetPage();
    const VQmtPropertyHandle templateRoot = templateObject->GetRootProperty().GetPropertyHandle();
    // Has to be paired with EndCreateOrFindProperty after the loop, so the loop body uses continue
    // and must not return early.
    objectRoot.BeginCreateOrFindProperty();
    for (const MergeItem& item : found->second.mItems) {
        // The object's page shows the template's property at the same id
        // (both pages are instances of the class's defaults): no search.
        VQmtPropertyPage::VResolvedEntry resolved;
        // The id is trusted only when info and parent id match those gathered from the template;
        // otherwise the id may stand for a different property on this page and the name search
        // takes over.
        if (item.mFoundById && objectPage != nullptr && objectPage->Resolve(item.mSource.GetId(), resolved) &&
            resolved.mInfo == item.mInfo && resolved.mParentId == item.mParentId) {
            VQmtProperty target(VQmtPropertyHandle(objectPage, item.mSource.GetId()));
            MergeInto(item, target);
            continue;
        }
        VQmtProperty target(objectRoot.Find(item.mName, VQmtProperty::sHierarchicalSeparator, true));
        if (target.IsValid()) {
            MergeInto(item, target);
            continue;
        }
        // Parents come before their children: a missing compound is copied
        // level by level.
        VQmtProperty source(item.mSource);
        // A top-level property has the template's root as parent, which maps to the object's root
        // directly; deeper parents are searched by hierarchical name. If the parent is not found
        // on the object, the item is skipped.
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
