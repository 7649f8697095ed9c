#pragma once

#include "object/properties/VQmtProperty.h"

#include <cstddef>

class VQmtIOSettings;

// One row of a table of option-tree entries: what VQmtIOSettings's add
// operations need to make a group or an option with its default. Tables are
// written with the makers below, one row per entry, in the order the tree
// lists them, and added block by block under an existing parent.
struct VQmtIOSettingsEntry
{
    enum EKind
    {
        eGroup,
        eBool,
        eInteger,
        eDouble,
        eString,
        eEnum,
        eTime,
        ePresets,    // the preset chooser ("Presets" data type, no value)
        eStatistics, // "Statistics" data type, no value
        eUnits,      // "Units" data type, no value
        eWarning,    // "Warning" data type with a text
    };

    // Switches, combined with '|': the default entry is shown, saved and enabled.
    enum ESwitch : unsigned int
    {
        kShown = 0,
        kHidden = 1,
        kUnsaved = 2,
        kDisabled = 4,
    };

    // The name; "Sub|Name" adds the entry below the parent's sub-option Sub,
    // and only when that exists.
    const char* mName;
    EKind mKind;
    const char* mLabel;
    double mNumber;             // default of boolean, integer, double and enumeration entries
    const char* mText;          // default of string and warning entries
    const char* const* mValues; // enumeration values ending with a null entry, or null
    unsigned int mSwitches;
    unsigned int mFlags; // property flags set right after the entry is added
    bool mHasLimits;
    double mMinimum;
    double mMaximum;
};

namespace qmtiosettings {
using Entry = VQmtIOSettingsEntry;
constexpr unsigned int kShown = Entry::kShown;
constexpr unsigned int kHidden = Entry::kHidden;
constexpr unsigned int kUnsaved = Entry::kUnsaved;
constexpr unsigned int kDisabled = Entry::kDisabled;

constexpr Entry Group(const char* name, const char* label, unsigned int switches = 0, unsigned int flags = 0)
{
    return Entry{name, Entry::eGroup, label, 0.0, nullptr, nullptr, switches, flags, false, 0.0, 0.0};
}
constexpr Entry Bool(const char* name, const char* label, bool value, unsigned int switches = 0, unsigned int flags = 0)
{
    return Entry{name, Entry::eBool, label, value ? 1.0 : 0.0, nullptr, nullptr, switches, flags, false, 0.0, 0.0};
}
constexpr Entry Integer(const char* name, const char* label, int value, unsigned int switches = 0)
{
    return Entry{name, Entry::eInteger, label, double(value), nullptr, nullptr, switches, 0, false, 0.0, 0.0};
}
constexpr Entry Double(const char* name, const char* label, double value, unsigned int switches = 0)
{
    return Entry{name, Entry::eDouble, label, value, nullptr, nullptr, switches, 0, false, 0.0, 0.0};
}
constexpr Entry DoubleLimited(const char* name, const char* label, double value, double minimum, double maximum,
                              unsigned int switches = 0)
{
    return Entry{name, Entry::eDouble, label, value, nullptr, nullptr, switches, 0, true, minimum, maximum};
}
constexpr Entry String(const char* name, const char* label, const char* value, unsigned int switches = 0)
{
    return Entry{name, Entry::eString, label, 0.0, value, nullptr, switches, 0, false, 0.0, 0.0};
}
constexpr Entry Enum(const char* name, const char* label, int index, const char* const* values,
                     unsigned int switches = 0)
{
    return Entry{name, Entry::eEnum, label, double(index), nullptr, values, switches, 0, false, 0.0, 0.0};
}
constexpr Entry Time(const char* name, const char* label, unsigned int switches = 0)
{
    return Entry{name, Entry::eTime, label, 0.0, nullptr, nullptr, switches, 0, false, 0.0, 0.0};
}
constexpr Entry Typed(const char* name, Entry::EKind kind, const char* label, const char* text = nullptr,
                      unsigned int switches = 0)
{
    return Entry{name, kind, label, 0.0, text, nullptr, switches, 0, false, 0.0, 0.0};
}
} // namespace qmtiosettings

// Adds one entry below parent; the entry made (invalid when the parent or a
// "Sub|" part is missing). Enumeration values already held are not added again.
VQmtProperty AddIOSettingsEntry(VQmtIOSettings& settings, const VQmtProperty& parent, const VQmtIOSettingsEntry& entry);

// Adds the entries in order below the option at parentPath; nothing when
// that option is missing. Answers the parent.
VQmtProperty AddIOSettingsEntries(VQmtIOSettings& settings, const char* parentPath, const VQmtIOSettingsEntry* entries,
                                  size_t count);

template <size_t N>
VQmtProperty AddIOSettingsEntries(VQmtIOSettings& settings, const char* parentPath,
                                  const VQmtIOSettingsEntry (&entries)[N])
{
    return AddIOSettingsEntries(settings, parentPath, entries, N);
}

// Adds the group entry below parentPath and, when the group was made, the
// entries below it. Answers the group.
VQmtProperty AddIOSettingsGroup(VQmtIOSettings& settings, const char* parentPath, const VQmtIOSettingsEntry& group,
                                const VQmtIOSettingsEntry* entries, size_t count);
