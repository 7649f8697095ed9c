/*
 * Turns rows of a constant table into options of a settings tree. Each row goes through
 * AddIOSettingsEntry, which finds the place for it, picks the add operation that fits the row's
 * kind, and then sets flags and enumeration values on the option just made. The two block
 * functions look up their starting option once and pass their rows on in table order. That order
 * matters, because a row named "Sub|Name" finds its place only if Sub is already in the tree.
 * Failure is reported by an invalid property, not by an exception.
 */
#include "vqmtio/VQmtIOSettingsEntry.h"

#include "object/VQmtSdkManager.h"
#include "object/datatypes/QmtDataTypes.h"
#include "vqmtio/VQmtIOSettings.h"

#include <cstring>

namespace {

// Groups share the string type: their case leaves the switch together with eString, as would a
// value outside the enumeration.
const VQmtDataType& DataTypeOf(VQmtIOSettingsEntry::EKind kind)
{
    switch (kind) {
    case VQmtIOSettingsEntry::eBool:
        return DTBool;
    case VQmtIOSettingsEntry::eInteger:
        return DTInteger;
    case VQmtIOSettingsEntry::eDouble:
        return DTDouble;
    case VQmtIOSettingsEntry::eEnum:
        return DTEnum;
    case VQmtIOSettingsEntry::eTime:
        return DTTime;
    case VQmtIOSettingsEntry::ePresets:
        return DTPresets;
    case VQmtIOSettingsEntry::eStatistics:
        return DTStatistics;
    case VQmtIOSettingsEntry::eUnits:
        return DTUnits;
    case VQmtIOSettingsEntry::eWarning:
        return DTWarning;
    case VQmtIOSettingsEntry::eGroup:
    case VQmtIOSettingsEntry::eString:
        break;
    }
    return DTString;
}

} // namespace

VQmtProperty AddIOSettingsEntry(VQmtIOSettings& settings, const VQmtProperty& parent, const VQmtIOSettingsEntry& entry)
{
    VQmtProperty below = parent;
    const char* name = entry.mName;
    // The split is at the last '|', so "A|B|Name" looks up "A|B" below the parent and adds "Name"
    // there.
    if (const char* separator = strrchr(name, '|')) {
        below = settings.GetProperty(parent, VString(name, static_cast<size_t>(separator - name)));
        name = separator + 1;
    }
    if (!below.IsValid())
        return VQmtProperty();

    using Entry = VQmtIOSettingsEntry;
    const bool visible = (entry.mSwitches & Entry::kHidden) == 0;
    const bool saved = (entry.mSwitches & Entry::kUnsaved) == 0;
    const bool enabled = (entry.mSwitches & Entry::kDisabled) == 0;
    const VQmtDataType& type = DataTypeOf(entry.mKind);

    VQmtProperty option;
    // The one mNumber serves three kinds: boolean true is 1.0, an integer 25 is 25.0, and an
    // enumeration index 2 is 2.0.
    const bool flag = entry.mNumber != 0.0;
    const int integer = static_cast<int>(entry.mNumber);
    const double number = entry.mNumber;
    const VString text(entry.mText != nullptr ? entry.mText : "");
    const VTime time(0);
    switch (entry.mKind) {
    case Entry::eGroup:
        option = settings.AddPropertyGroup(below, name, type, entry.mLabel, visible, saved, enabled);
        break;
    case Entry::eBool:
        option = settings.AddProperty(below, name, type, entry.mLabel, &flag, eQmtBool, visible, saved, enabled);
        break;
    case Entry::eInteger:
        option = settings.AddProperty(below, name, type, entry.mLabel, &integer, eQmtInteger, visible, saved, enabled);
        break;
    case Entry::eDouble:
        // Null limit pointers stand for no limits; a row has either both limits or neither.
        option = settings.AddPropertyMinMax(
            below, name, type, entry.mLabel, &number, entry.mHasLimits ? &entry.mMinimum : nullptr,
            entry.mHasLimits ? &entry.mMaximum : nullptr, eQmtDouble, visible, saved, enabled);
        break;
    case Entry::eEnum:
        option = settings.AddProperty(below, name, type, entry.mLabel, &integer, eQmtEnum, visible, saved, enabled);
        break;
    case Entry::eTime:
        option = settings.AddProperty(below, name, type, entry.mLabel, &time, eQmtTime, visible, saved, enabled);
        break;
    case Entry::eString:
    case Entry::eWarning:
        option = settings.AddProperty(below, name, type, entry.mLabel, &text, eQmtString, visible, saved, enabled);
        break;
    case Entry::ePresets:
    case Entry::eStatistics:
    case Entry::eUnits:
        option = settings.AddProperty(below, name, type, entry.mLabel, nullptr, eQmtUndefined, visible, saved, enabled);
        break;
    }
    if (!option.IsValid())
        return option;
    if (entry.mFlags != 0)
        option.ModifyFlag(static_cast<QmtPropertyFlags::eQmtPropertyFlags>(entry.mFlags), true);
    // A null list ends the loop at once. Repeated values are skipped, so positions count distinct
    // values only: with A, A, B the value B is at index 1.
    for (const char* const* value = entry.mValues; value != nullptr && *value != nullptr; ++value) {
        VString valueText(*value);
        if (!settings.IsEnumExist(option, valueText))
            option.AddEnumValue(*value);
    }
    return option;
}

VQmtProperty AddIOSettingsEntries(VQmtIOSettings& settings, const char* parentPath, const VQmtIOSettingsEntry* entries,
                                  size_t count)
{
    VQmtProperty parent = settings.GetProperty(parentPath);
    if (!parent.IsValid())
        return parent;
    // The result of a single row is not looked at, so one row that cannot be added does not stop
    // those after it.
    for (size_t i = 0; i < count; ++i)
        AddIOSettingsEntry(settings, parent, entries[i]);
    return parent;
}

VQmtProperty AddIOSettingsGroup(VQmtIOSettings& settings, const char* parentPath, const VQmtIOSettingsEntry& group,
                                const VQmtIOSettingsEntry* entries, size_t count)
{
    VQmtProperty parent = settings.GetProperty(parentPath);
    if (!parent.IsValid())
        return parent;
    // The group row may itself be named "Sub|Name". If it cannot be made, none of the entries are
    // added, so they never land in the parent by mistake.
    VQmtProperty made = AddIOSettingsEntry(settings, parent, group);
    if (!made.IsValid())
        return made;
    for (size_t i = 0; i < count; ++i)
        AddIOSettingsEntry(settings, made, entries[i]);
    return made;
}
