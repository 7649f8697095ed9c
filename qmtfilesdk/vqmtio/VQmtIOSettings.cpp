/*
 * Keeps import and export settings as a tree of properties under one shared object and reads,
 * writes and labels them by path. AllocateIOSettings must make the instance before IOSettingsRef
 * can hand it out, and the first such request also runs the fill that was left for it. Typed
 * getters and setters go through GetValue and SetValue, which find the option with GetProperty and
 * quietly give up when the path leads nowhere. The Add methods build the tree and hang a
 * heap-allocated PropInfo on each option they make, which Destruct frees again. The root is the
 * exception: its record is a member of the object.
 */
#include "vqmtio/VQmtIOSettings.h"

#include "object/VQmtSdkManager.h"
#include "object/datatypes/QmtDataTypes.h"

#include <cstring>
#include <new>

QMT_OBJECT_IMPLEMENT(VQmtIOSettings)

const char* const LAGUAGE_SYMBOLS[6] = {"ENU", "DEU", "FRA", "JPN", "KOR", "CHS"};
// The position in this table is also the index into PropInfo::mLabels and the meaning of
// mUILanguage, so 2 is FRA in all three. Reordering one without the others would attach labels to
// the wrong language.
const char* const XML_LAGUAGE_LABELS[6] = {"lbENU", "lbDEU", "lbFRA", "lbJPN", "lbKOR", "lbCHS"};

const char* const VQmtIOSettings::kVersionsUrlOption = "kPluginVersionsURL";

namespace {

const char kIOSettingsRootName[] = "IOSRoot";
const char kRootPrefix[] = "IOSRoot|";

// Null before AllocateIOSettings and after FreeIOSettings; it also stays null when the manager
// cannot make the object.
VQmtIOSettings* gIOSettings = nullptr;
// The fill that FillWhenFirstAsked left for the first IOSettingsRef, the
// manager the instance was made with (to make it again when that fill
// fails) and whether the fill is running (its own requests get the tree as
// it is).
void (*gPendingFill)(VQmtIOSettings& settings) = nullptr;
VQmtSdkManager* gManager = nullptr;
bool gFilling = false;

using QmtPropertyFlags::eQmtPropertyFlags;

// The arguments are positive but the flags are negative, so each one is inverted: visible = false
// sets eUIHidden, and visible = true clears it. Both directions are written, so a reused option
// loses its earlier state.
void ApplySwitches(VQmtProperty& option, bool visible, bool saved, bool enabled)
{
    option.ModifyFlag(QmtPropertyFlags::eUIHidden, !visible);
    option.ModifyFlag(QmtPropertyFlags::eNotSavable, !saved);
    option.ModifyFlag(QmtPropertyFlags::eUIDisabled, !enabled);
}

// The direct child of parent named exactly name[0, length).
VQmtPropertyHandle FindChild(const VQmtPropertyHandle& parent, const char* name, size_t length)
{
    // An empty part matches nothing, which makes an empty path, a doubled "|" or a trailing "|" a
    // failed lookup.
    if (length == 0)
        return VQmtPropertyHandle();
    for (VQmtPropertyHandle child = parent.GetChild(); child.Valid(); child = child.GetSibling()) {
        const char* childName = child.GetName();
        // The name is a slice of a longer path without its own terminator, so the child's name
        // must also end at length. For "Cam" against a child "Camera", the first 3 characters
        // agree but childName[3] is 'e', so the child is passed over.
        if (strncmp(childName, name, length) == 0 && childName[length] == 0)
            return child;
    }
    return VQmtPropertyHandle();
}

} // namespace

PropInfo::PropInfo() : mUIElement(nullptr), mChangeCallback(nullptr), mReserved(nullptr)
{
    // The six empty entries must exist from the start, because labels are later stored by index
    // and not appended.
    for (int i = 0; i < kLanguageCount; ++i)
        mLabels.Add("");
}

VQmtIOSettings::VQmtIOSettings(VQmtSdkManager& manager, const char* name) : VQmtObject(manager, name), mUILanguage(0) {}

VQmtIOSettings::~VQmtIOSettings() {}

void VQmtIOSettings::Destruct(bool recursive, bool dependents)
{
    DeleteAllPropInfo(mRootProperty);
    VQmtObject::Destruct(recursive, dependents);
}

void VQmtIOSettings::Construct(const VQmtObject* from)
{
    // The base class goes first, since the lines below work on the root property.
    VQmtObject::Construct(from);
    mRootProperty.ModifyFlag(QmtPropertyFlags::eUIGroup, true);
    mRootProperty.ModifyFlag(QmtPropertyFlags::eUIHidden, true);
    AddNewPropInfo(mRootProperty);
}

// ---- Shared instance ------------------------------------------------------------

void VQmtIOSettings::AllocateIOSettings(VQmtSdkManager& manager)
{
    // A second call changes nothing: the first instance and its manager stay in use.
    if (gIOSettings != nullptr)
        return;
    gManager = &manager;
    gIOSettings = dynamic_cast<VQmtIOSettings*>(manager.CreateClass(ClassId, kIOSettingsRootName));
    if (gIOSettings != nullptr)
        manager.UnregisterObject(gIOSettings);
}

void VQmtIOSettings::FillWhenFirstAsked(void (*fill)(VQmtIOSettings& settings))
{
    // Only stores the pointer, so it may be called before or after AllocateIOSettings. A later
    // call replaces a fill that has not run yet.
    gPendingFill = fill;
}

VQmtIOSettings* VQmtIOSettings::IOSettingsRef()
{
    // Without the gFilling test, a fill that calls IOSettingsRef itself would start the fill again
    // and recurse without end.
    if (gPendingFill != nullptr && gIOSettings != nullptr && !gFilling)
        RunPendingFill();
    return gIOSettings;
}

void VQmtIOSettings::RunPendingFill()
{
    gFilling = true;
    try {
        gPendingFill(*gIOSettings);
    } catch (...) {
        gFilling = false;
        // A tree filled in part goes: the next request fills an empty one
        // again, and this one fails with the fill's failure.
        VQmtIOSettings* part = gIOSettings;
        // The pointer must be null before AllocateIOSettings runs below, because that returns at
        // once while an instance is set. It also keeps the half-built tree from being handed out
        // during its destruction.
        gIOSettings = nullptr;
        part->Destroy(false, false);
        try {
            AllocateIOSettings(*gManager);
        } catch (const std::bad_alloc&) {
            // Running out of memory here must not replace the fill's own exception. The instance
            // then stays null and IOSettingsRef answers null until AllocateIOSettings is called
            // again.
            gIOSettings = nullptr;
        }
        // Rethrows the exception of the fill, since the inner handler has already ended.
        // gPendingFill is still set at this point, which is what lets the next request try again.
        throw;
    }
    gFilling = false;
    // Cleared only after success, so a completed fill does not run a second time.
    gPendingFill = nullptr;
}

bool VQmtIOSettings::IsIOSettingsAllocated()
{
    return gIOSettings != nullptr;
}

void VQmtIOSettings::FreeIOSettings()
{
    // The fill is forgotten together with the instance; after a new AllocateIOSettings,
    // FillWhenFirstAsked has to be called again to get options into the tree.
    gPendingFill = nullptr;
    gManager = nullptr;
    if (gIOSettings == nullptr)
        return;
    VQmtIOSettings* settings = gIOSettings;
    // Cleared before Destroy, so code that asks for the settings during the teardown gets null and
    // not a dying object.
    gIOSettings = nullptr;
    settings->Destroy(false, false);
}

// ---- Object virtuals ------------------------------------------------------------------

int VQmtIOSettings::Compare(VQmtObject* other, eQmtCompare mode)
{
    VQmtObject::Compare(other, mode);
    return 0;
}

VQmtObject* VQmtIOSettings::Clone(VQmtObject* container, ECloneType type) const
{
    // A reference clone is created from this object, while a full clone is created fresh and then
    // assigned. Another clone type gives null, as does a missing manager.
    VQmtSdkManager* manager = GetQmtSdkManager();
    if (manager == nullptr)
        return nullptr;
    VQmtIOSettings* clone = nullptr;
    if (type == eReferenceClone) {
        clone = dynamic_cast<VQmtIOSettings*>(manager->CreateClassFrom(ClassId, GetName(), this));
    } else if (type == eFullClone) {
        clone = dynamic_cast<VQmtIOSettings*>(manager->CreateClass(ClassId, GetName()));
        if (clone != nullptr) {
            *static_cast<VQmtObject*>(clone) = *this;
            // The assignment above goes through the base class and does not cover this class's own
            // members, so the language is copied by hand.
            clone->mUILanguage = mUILanguage;
        }
    }
    // The container is optional; when given, the clone is connected to its root property as a
    // source object.
    if (clone != nullptr && container != nullptr)
        container->GetRootProperty().ConnectSrcObject(clone, 0);
    return clone;
}

void VQmtIOSettings::Clear() {}

// ---- Finding options --------------------------------------------------------------------

VQmtProperty VQmtIOSettings::GetProperty(const char* path)
{
    if (path == nullptr)
        return VQmtProperty();
    if (strcmp(path, kIOSettingsRootName) == 0)
        return mRootProperty;
    // sizeof counts the terminating zero, so 9 - 1 = 8 characters are skipped:
    // "IOSRoot|Import|IncludeGrp" becomes "Import|IncludeGrp".
    const size_t prefixLength = sizeof(kRootPrefix) - 1;
    // The length must exceed the prefix, so the bare text "IOSRoot|" is not cut down to an empty
    // path. The prefix is dropped once only.
    if (strlen(path) > prefixLength && strncmp(path, kRootPrefix, prefixLength) == 0)
        path += prefixLength;
    return GetProperty(mRootProperty, path);
}

// Goes down one level per path part. "Import|IncludeGrp|Camera" is looked up as slices of 6, 10
// and 6 characters, each among the children of the match before it. The walk ends with an invalid
// property at the first part that has no match, or with the option once no separator is left.
VQmtProperty VQmtIOSettings::GetProperty(const VQmtProperty& start, const char* path)
{
    if (path == nullptr || !start.IsValid())
        return VQmtProperty();
    VQmtPropertyHandle current = start.GetPropertyHandle();
    const char* part = path;
    for (;;) {
        const char* separator = strchr(part, '|');
        const size_t length = separator != nullptr ? static_cast<size_t>(separator - part) : strlen(part);
        current = FindChild(current, part, length);
        if (!current.Valid() || separator == nullptr)
            return VQmtProperty(current);
        part = separator + 1;
    }
}

// ---- Typed values by path -------------------------------------------------------------------

template <class T>
void VQmtIOSettings::SetValue(const char* path, const T& value, EQmtType type)
{
    // The value is passed on as an untyped address, so T has to be the C++ type that type stands
    // for: int for eQmtInteger and eQmtEnum, VString for eQmtString.
    VQmtProperty option = GetProperty(path);
    if (option.IsValid())
        option.Set(&value, type);
}

template <class T>
T VQmtIOSettings::GetValue(const char* path, const T& defaultValue, EQmtType type, const T& unreadable)
{
    VQmtProperty option = GetProperty(path);
    if (!option.IsValid())
        return defaultValue;
    T value = unreadable;
    // Returns unreadable itself and not value, because a failed Get might have written to it.
    if (!option.Get(&value, type))
        return unreadable;
    return value;
}

void VQmtIOSettings::SetBoolProp(const char* path, bool value)
{
    SetValue(path, value, eQmtBool);
}

bool VQmtIOSettings::GetBoolProp(const char* path, bool defaultValue)
{
    return GetValue(path, defaultValue, eQmtBool, defaultValue);
}

void VQmtIOSettings::SetIntProp(const char* path, int value)
{
    SetValue(path, value, eQmtInteger);
}

int VQmtIOSettings::GetIntProp(const char* path, int defaultValue)
{
    return GetValue(path, defaultValue, eQmtInteger, defaultValue);
}

void VQmtIOSettings::SetDoubleProp(const char* path, double value)
{
    SetValue(path, value, eQmtDouble);
}

double VQmtIOSettings::GetDoubleProp(const char* path, double defaultValue)
{
    return GetValue(path, defaultValue, eQmtDouble, defaultValue);
}

void VQmtIOSettings::SetStringProp(const char* path, VString value)
{
    SetValue(path, value, eQmtString);
}

VString VQmtIOSettings::GetStringProp(const char* path, VString defaultValue)
{
    // The two fallbacks differ here: a missing option gives defaultValue, but an option that
    // cannot be read as a string gives an empty text. GetVTimeProp does the same with a time of 0.
    return GetValue(path, defaultValue, eQmtString, VString(""));
}

void VQmtIOSettings::SetVTimeProp(const char* path, VTime value)
{
    SetValue(path, value, eQmtTime);
}

VTime VQmtIOSettings::GetVTimeProp(const char* path, VTime defaultValue)
{
    return GetValue(path, defaultValue, eQmtTime, VTime(0));
}

void VQmtIOSettings::SetEnumProp(const char* path, int index)
{
    SetValue(path, index, eQmtEnum);
}

void VQmtIOSettings::SetEnumProp(const char* path, VString text)
{
    VQmtProperty option = GetProperty(path);
    if (!option.IsValid())
        return;
    // A text that matches no value gives -1, and the selection stays as it was.
    const int index = GetEnumIndex(option, text, true);
    if (index >= 0)
        option.Set(&index, eQmtEnum);
}

int VQmtIOSettings::GetEnumProp(const char* path, int defaultValue)
{
    return GetValue(path, defaultValue, eQmtEnum, defaultValue);
}

VString VQmtIOSettings::GetEnumProp(const char* path, VString defaultValue)
{
    VQmtProperty option = GetProperty(path);
    int index = -1;
    // The index is checked against the count before its text is fetched. With 3 values, 0 to 2 are
    // accepted and 3 gives the default.
    if (!option.IsValid() || !option.Get(&index, eQmtEnum) || index < 0 || index >= option.GetEnumCount())
        return defaultValue;
    const char* text = option.GetEnumValue(index);
    return text != nullptr ? VString(text) : defaultValue;
}

// ---- Enumerations ------------------------------------------------------------------------------

int VQmtIOSettings::GetEnumIndex(const char* path, VString text)
{
    VQmtProperty option = GetProperty(path);
    // Case matters in this lookup, unlike in SetEnumProp, IsEnumExist and RemoveEnumPropValue,
    // which ignore it.
    return option.IsValid() ? GetEnumIndex(option, text, false) : -1;
}

int VQmtIOSettings::GetEnumIndex(VQmtProperty& option, VString& text, bool ignoreCase)
{
    if (!option.IsValid())
        return -1;
    const int count = option.GetEnumCount();
    for (int i = 0; i < count; ++i) {
        const char* value = option.GetEnumValue(i);
        // Entries without a text are skipped, and the first of several equal values wins.
        if (value != nullptr && (ignoreCase ? text.CompareNoCase(value) : text.Compare(value)) == 0)
            return i;
    }
    return -1;
}

bool VQmtIOSettings::IsEnumExist(VQmtProperty& option, VString& text)
{
    return GetEnumIndex(option, text, true) >= 0;
}

void VQmtIOSettings::EmptyEnumProp(const char* path)
{
    VQmtProperty option = GetProperty(path);
    if (!option.IsValid())
        return;
    // The count is read once and entry 0 is removed that many times, as the remaining values move
    // down after each removal.
    for (int count = option.GetEnumCount(); count > 0; --count)
        option.RemoveEnumValue(0);
    // The selection returns to 0 so that it does not keep an index from the old list. While the
    // list is empty, the text form of GetEnumProp answers its default, since 0 is not below a
    // count of 0.
    const int zero = 0;
    option.Set(&zero, eQmtEnum);
}

void VQmtIOSettings::RemoveEnumPropValue(const char* path, VString text)
{
    VQmtProperty option = GetProperty(path);
    // A missing option needs no check of its own, because GetEnumIndex answers -1 for an invalid
    // property.
    const int index = GetEnumIndex(option, text, true);
    if (index < 0)
        return;
    option.RemoveEnumValue(index);
    if (index == 0) {
        const int zero = 0;
        option.Set(&zero, eQmtEnum);
    }
}

// ---- Flags ---------------------------------------------------------------------------------------

bool VQmtIOSettings::SetFlag(const char* path, unsigned int flags, bool on)
{
    VQmtProperty option = GetProperty(path);
    if (!option.IsValid())
        return false;
    // Bits outside eAllFlags are dropped before the change. The result true says that the option
    // was found, not that a flag changed.
    option.ModifyFlag(static_cast<eQmtPropertyFlags>(flags & QmtPropertyFlags::eAllFlags), on);
    return true;
}

// ---- Building the tree -------------------------------------------------------------------------------

VQmtProperty VQmtIOSettings::AddPropertyGroup(const char* name, const VQmtDataType& type, const char* label)
{
    // Unlike the overload with a parent, this one leaves the hidden, savable and disabled flags
    // alone, so a group that already existed keeps them.
    VQmtProperty group = VQmtProperty::Create(mRootProperty, name, type, label, true);
    if (!group.IsValid())
        return group;
    group.ModifyFlag(QmtPropertyFlags::eUIGroup, true);
    AddNewPropInfo(group);
    return group;
}

VQmtProperty VQmtIOSettings::AddPropertyGroup(const VQmtProperty& parent, const char* name, const VQmtDataType& type,
                                              const char* label, bool visible, bool saved, bool enabled)
{
    if (!parent.IsValid())
        return VQmtProperty();
    VQmtProperty group = VQmtProperty::Create(parent, name, type, label, true);
    if (!group.IsValid())
        return group;
    group.ModifyFlag(QmtPropertyFlags::eUIGroup, true);
    ApplySwitches(group, visible, saved, enabled);
    AddNewPropInfo(group);
    return group;
}

VQmtProperty VQmtIOSettings::AddProperty(const VQmtProperty& parent, const char* name, const VQmtDataType& type,
                                         const char* label, const void* value, EQmtType valueType, bool visible,
                                         bool saved, bool enabled)
{
    // Null limits mean that no limit is set, so both ways of adding an option share one
    // implementation.
    return AddPropertyMinMax(parent, name, type, label, value, nullptr, nullptr, valueType, visible, saved, enabled);
}

VQmtProperty VQmtIOSettings::AddPropertyMinMax(const VQmtProperty& parent, const char* name, const VQmtDataType& type,
                                               const char* label, const void* value, const double* minimum,
                                               const double* maximum, EQmtType valueType, bool visible, bool saved,
                                               bool enabled)
{
    if (!parent.IsValid())
        return VQmtProperty();
    VQmtProperty option = VQmtProperty::Create(parent, name, type, label, true);
    if (!option.IsValid())
        return option;
    // The value is stored before the new limits are set. A null value or limit skips its step, so
    // a reused option keeps what it had there.
    if (value != nullptr)
        option.Set(value, valueType);
    if (minimum != nullptr)
        option.SetMinLimit(*minimum);
    if (maximum != nullptr)
        option.SetMaxLimit(*maximum);
    ApplySwitches(option, visible, saved, enabled);
    AddNewPropInfo(option);
    return option;
}

// ---- Labels and records ----------------------------------------------------------------------------------

void VQmtIOSettings::AddNewPropInfo(VQmtProperty& option)
{
    if (!option.IsValid())
        return;
    PropInfo* info = nullptr;
    if (option == mRootProperty) {
        mRootInfo = PropInfo();
        info = &mRootInfo;
    } else {
        // An option that is added again may already carry a record, which would leak if the
        // pointer were simply overwritten. Its labels in other languages and its UI bindings are
        // lost with it.
        DeletePropInfo(option);
        info = new PropInfo();
        option.SetUserDataPtr(info);
    }
    // Only the ENU entry is filled, from the property's own label; the other languages stay empty
    // and fall back to it in GetLanguageLabel.
    info->mLabels.SetStringAt(0, option.GetLabel());
}

PropInfo* VQmtIOSettings::GetPropInfo(VQmtProperty& option)
{
    if (!option.IsValid())
        return nullptr;
    if (option == mRootProperty)
        return &mRootInfo;
    // The cast relies on this class alone using the user-data pointer of the options below the
    // root. The record returned is still owned by the option and becomes invalid once
    // DeletePropInfo or AddNewPropInfo runs for it.
    return static_cast<PropInfo*>(option.GetUserDataPtr());
}

void VQmtIOSettings::DeletePropInfo(VQmtProperty& option)
{
    // The root is left out because its record is not on the heap and its user data is not a
    // PropInfo.
    if (!option.IsValid() || option == mRootProperty)
        return;
    delete static_cast<PropInfo*>(option.GetUserDataPtr());
    // Resetting the pointer makes a repeated call harmless, as deleting null does nothing.
    option.SetUserDataPtr(nullptr);
}

void VQmtIOSettings::DeleteAllPropInfo(VQmtProperty& option)
{
    if (!option.IsValid())
        return;
    // The option itself is handled here because the walk below starts with its first descendant.
    // Only records are deleted, not properties, so the handles used by the walk stay valid.
    DeletePropInfo(option);
    // Iterative over the whole subtree: a preset or a plug-in can make a
    // deep tree, and the records hang on every level.
    const VQmtPropertyHandle top = option.GetPropertyHandle();
    for (VQmtPropertyHandle handle = top.GetFirstDescendent(); handle.Valid(); handle = top.GetNextDescendent(handle)) {
        VQmtProperty descendant(handle);
        DeletePropInfo(descendant);
    }
}

VString VQmtIOSettings::GetLanguageLabel(VQmtProperty& option)
{
    PropInfo* info = GetPropInfo(option);
    if (info == nullptr)
        return VString("");
    const char* label = info->mLabels.GetStringAt(mUILanguage);
    // With mUILanguage 1 and an empty DEU entry, for example, the ENU text is returned. An option
    // without a record gives an empty text.
    if (label == nullptr || *label == 0)
        label = info->mLabels.GetStringAt(0);
    return VString(label != nullptr ? label : "");
}

void VQmtIOSettings::SetLanguageLabel(VQmtProperty& option, VString& text)
{
    PropInfo* info = GetPropInfo(option);
    // Writes the entry of the current language only; an option without a record is left unchanged.
    if (info != nullptr)
        info->mLabels.SetStringAt(mUILanguage, text);
}
