#pragma once

#include "base/time/VTime.h"
#include "object/VQmtObject.h"

#include <cstddef>
#include <string>
#include <vector>

class VQmtIOSettings;

// One option of a stream options class: its name, data type, label and the
// value that the class's Reset leaves (booleans as 0 or 1, integers and
// doubles as they are; strings start empty and times at 0).
struct VQmtStreamOptionDef
{
    const char* mName;
    const VQmtDataType* mType;
    const char* mLabel;
    double mDefault;
};

// An entry of the option tree whose value reaches a stream option when a
// transfer starts: the entry's name below the format's tree group and the
// option's name.
struct VQmtStreamOptionLink
{
    const char* mEntry;
    const char* mOption;
};

// Base of the options that a reader or a writer reads: a scene object whose
// own properties (direct children of its root) are the options, each found
// by its upper-case name ("WELD VERTICES"), compared with its case. A new
// object made through Create is reset to its class's defaults; a copy made
// from a source keeps the source's values.
//
// The option tree (VQmtIOSettings) is a separate object: the code that
// starts a transfer hands it to CopyFromIOSettings once the options object
// exists, so the user's settings reach the reader or writer.
class VQmtStreamOptions : public VQmtObject
{
    QMT_OBJECT_DECLARE(VQmtStreamOptions, VQmtObject)

public:
    // The option of that name, or an invalid property.
    VQmtProperty GetOption(const char* name) const;
    // The names of the class's options, in the order the class makes them.
    std::vector<std::string> GetOptionNames() const;
    VQmtProperty GetOption(VString& name) const;
    // The value of a boolean option; fallback when there is none or it is
    // not a boolean.
    bool GetBoolOption(const char* name, bool fallback) const;
    // The value of a text option; empty when there is none or it is not a
    // text.
    VString GetStringOption(const char* name) const;
    // Copies the option's value into this object's option of the same name;
    // false when there is none.
    bool SetOption(VQmtProperty option);
    // Copies every option of source in lock step; false at the first pair
    // that differs in data type or name (earlier values stay copied).
    bool CopyFrom(const VQmtStreamOptions* source);

    // Every option to the default of its data type, then to the class's
    // own defaults.
    virtual void Reset();
    // Every option to the default of its data type only: false, 0, the
    // empty text, time 0; options of other types keep their values.
    void ResetToTypeDefaults();

    // Copies the values of the tree's entries of this format into the
    // options. extension names the format for classes that several formats
    // share ("bvh", "asf"...). Entries missing from the tree leave their
    // options as they are.
    virtual void CopyFromIOSettings(VQmtIOSettings& settings, const char* extension = nullptr);

    // The class's options, made below the root on its first object.
    bool ConstructProperties(bool forceSet) override;

    int Compare(VQmtObject* other, eQmtCompare mode) override;
    // Deep copies (eFullClone) of every class; reference copies of the
    // bare base class only.
    VQmtObject* Clone(VQmtObject* container, ECloneType type) const override;

    using VQmtObject::Construct;
    // Without a source, the new object is reset.
    void Construct(const VQmtObject* from) override;

protected:
    VQmtStreamOptions(VQmtSdkManager& manager, const char* name);
    ~VQmtStreamOptions() override;

    // A class's table of options in creation order; none for the base.
    struct OptionTable
    {
        const VQmtStreamOptionDef* mDefs;
        size_t mCount;
    };
    virtual OptionTable GetOptionTable() const;

    // The tree group of a class's format and the entries that reach its
    // options; none for the base.
    struct TreeLinks
    {
        const char* mGroup;
        const VQmtStreamOptionLink* mLinks;
        size_t mCount;
    };
    virtual TreeLinks GetTreeLinks() const;

    // Typed writes of one option, each only when the option exists.
    void SetBoolOption(const char* name, bool value);
    void SetIntOption(const char* name, int value);
    void SetDoubleOption(const char* name, double value);
    double GetDoubleOption(const char* name, double fallback) const;

    // Copies the members that a class keeps beside its options into a deep
    // copy of this object.
    virtual void CopyMembersTo(VQmtStreamOptions& copy) const;

    // The frame-rate pattern of the classes that keep a time mode beside
    // the option "FRAME RATE": a mode (1000 for the millisecond mode, the
    // rate given for a custom mode given one); else a non-zero rate and the
    // mode found for it within 0.001; else the global mode and its rate.
    void ApplyTimeMode(VTime::ETimeMode& member, VTime::ETimeMode mode, double rate);
    // One frame of the mode (a custom mode's of "FRAME RATE"), or one
    // second divided by "FRAME RATE" without a mode (zero when the rate is
    // 0 or not a positive number).
    VTime FramePeriod(VTime::ETimeMode mode) const;
};
