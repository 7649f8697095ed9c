/*
 * Keeps the options of a transfer as properties below an object's root and finds them by name. A
 * class describes its options in the table from GetOptionTable: ConstructProperties makes the
 * properties from it, and Reset writes its defaults into them, so they must exist before Reset has
 * any effect. GetTreeLinks pairs entries of the settings tree with options, and CopyFromIOSettings
 * carries the values across. SetOption, CopyFrom and Clone move values between objects, while
 * ApplyTimeMode and FramePeriod share a frame rate through the option "FRAME RATE".
 */
#include "vqmtio/VQmtStreamOptions.h"

#include "object/VQmtSdkManager.h"
#include "object/datatypes/QmtDataTypes.h"
#include "vqmtio/VQmtIOSettings.h"

#include <cmath>
#include <cstring>

QMT_OBJECT_IMPLEMENT(VQmtStreamOptions)

VQmtStreamOptions::VQmtStreamOptions(VQmtSdkManager& manager, const char* name) : VQmtObject(manager, name) {}

VQmtStreamOptions::~VQmtStreamOptions() {}

void VQmtStreamOptions::Construct(const VQmtObject* from)
{
    // The base goes first, as Reset reaches the options through the root property. With a source
    // the reset is skipped, since it would overwrite the values taken from there.
    VQmtObject::Construct(from);
    if (from == nullptr)
        Reset();
}

// ---- Options ----------------------------------------------------------------------------

std::vector<std::string> VQmtStreamOptions::GetOptionNames() const
{
    // The names come from the class's table and not from the object's properties, so a property
    // added in another way is not listed.
    const OptionTable table = GetOptionTable();
    std::vector<std::string> names;
    names.reserve(table.mCount);
    for (size_t i = 0; i < table.mCount; ++i)
        names.push_back(table.mDefs[i].mName);
    return names;
}

bool VQmtStreamOptions::GetBoolOption(const char* name, bool fallback) const
{
    const VQmtProperty option = GetOption(name);
    bool value = fallback;
    // The type is tested before the read, so an integer or text option gives the fallback instead
    // of being converted.
    if (!option.IsValid() || option.GetPropertyDataType().GetType() != eQmtBool || !option.Get(&value, eQmtBool))
        return fallback;
    return value;
}

VString VQmtStreamOptions::GetStringOption(const char* name) const
{
    VString value;
    const VQmtProperty option = GetOption(name);
    if (option.IsValid() && option.GetPropertyDataType().GetType() == eQmtString)
        option.Get(&value, eQmtString);
    return value;
}

// Walks the properties from the first and stops at the first equal name, so "weld vertices" does
// not find "WELD VERTICES". A null name is turned away first because strcmp needs a real string.
VQmtProperty VQmtStreamOptions::GetOption(const char* name) const
{
    if (name == nullptr)
        return VQmtProperty();
    const VQmtPropertyHandle root = mRootProperty.GetPropertyHandle();
    for (VQmtPropertyHandle option = root.GetFirstDescendent(); option.Valid();
         option = root.GetNextDescendent(option)) {
        if (strcmp(option.GetName(), name) == 0)
            return VQmtProperty(option);
    }
    return VQmtProperty();
}

VQmtProperty VQmtStreamOptions::GetOption(VString& name) const
{
    return GetOption(static_cast<const char*>(name));
}

bool VQmtStreamOptions::SetOption(VQmtProperty option)
{
    if (!option.IsValid())
        return false;
    const VString name = option.GetName();
    VQmtProperty own(mRootProperty.GetPropertyHandle().Find(name, true));
    if (!own.IsValid())
        return false;
    // Data types are not compared before the copy, unlike in CopyFrom.
    own.CopyValue(option);
    return true;
}

bool VQmtStreamOptions::CopyFrom(const VQmtStreamOptions* source)
{
    if (source == nullptr)
        return false;
    const VQmtPropertyHandle ownRoot = mRootProperty.GetPropertyHandle();
    const VQmtPropertyHandle sourceRoot = source->mRootProperty.GetPropertyHandle();
    VQmtPropertyHandle own = ownRoot.GetFirstDescendent();
    VQmtPropertyHandle other = sourceRoot.GetFirstDescendent();
    // An object without options has nothing to match.
    if (!own.Valid())
        return true;
    // This object's options decide when the loop ends. With A, B here and A, B, C in the source,
    // both values are copied and the answer is true; with A, B, C here and A, B there, A and B are
    // copied and the answer is then false.
    for (;;) {
        if (!other.Valid())
            return false;
        VQmtProperty a(own);
        VQmtProperty b(other);
        if (a.GetPropertyDataType() != b.GetPropertyDataType() ||
            a.GetPropertyDataType().GetType() != b.GetPropertyDataType().GetType() ||
            strcmp(own.GetName(), other.GetName()) != 0)
            return false;
        a.CopyValue(b);
        own = ownRoot.GetNextDescendent(own);
        if (!own.Valid())
            return true;
        other = sourceRoot.GetNextDescendent(other);
    }
}

void VQmtStreamOptions::Reset()
{
    // Type defaults come first because the loop below writes only booleans, integers and doubles;
    // strings and times get their empty or zero value here.
    ResetToTypeDefaults();
    const OptionTable table = GetOptionTable();
    for (size_t i = 0; i < table.mCount; ++i) {
        const VQmtStreamOptionDef& option = table.mDefs[i];
        // The table stores each default as a double: for a boolean 0.0 means false and anything
        // else true, and an integer loses its fraction, so 2.9 would become 2.
        if (*option.mType == DTBool)
            SetBoolOption(option.mName, option.mDefault != 0.0);
        else if (*option.mType == DTInteger)
            SetIntOption(option.mName, static_cast<int>(option.mDefault));
        else if (*option.mType == DTDouble)
            SetDoubleOption(option.mName, option.mDefault);
    }
}

void VQmtStreamOptions::ResetToTypeDefaults()
{
    const VQmtPropertyHandle root = mRootProperty.GetPropertyHandle();
    for (VQmtPropertyHandle handle = root.GetFirstDescendent(); handle.Valid();
         handle = root.GetNextDescendent(handle)) {
        VQmtProperty option(handle);
        const VQmtDataType type = option.GetPropertyDataType();
        if (type == DTBool) {
            // The value is passed by address, so the variable's type has to agree with the type
            // code given to Set; a new branch must keep such a pair.
            const bool value = false;
            option.Set(&value, eQmtBool, true);
        } else if (type == DTInteger) {
            const int value = 0;
            option.Set(&value, eQmtInteger, true);
        } else if (type == DTDouble) {
            const double value = 0.0;
            option.Set(&value, eQmtDouble, true);
        } else if (type == DTFloat) {
            const float value = 0.0f;
            option.Set(&value, eQmtFloat, true);
        } else if (type == DTString) {
            const VString value("");
            option.Set(&value, eQmtString, true);
        } else if (type == DTTime) {
            const VTime value(0);
            option.Set(&value, eQmtTime, true);
        }
    }
}

bool VQmtStreamOptions::ConstructProperties(bool forceSet)
{
    VQmtObject::ConstructProperties(forceSet);
    const OptionTable table = GetOptionTable();
    // CopyFrom matches options by position, so classes meant to copy into each other need tables
    // with the same names and types in the same order.
    for (size_t i = 0; i < table.mCount; ++i)
        VQmtProperty::Create(this, table.mDefs[i].mName, *table.mDefs[i].mType, table.mDefs[i].mLabel, true);
    return table.mCount > 0;
}

VQmtStreamOptions::OptionTable VQmtStreamOptions::GetOptionTable() const
{
    // The count of 0 keeps the loops over the table away from the null pointer.
    return OptionTable{nullptr, 0};
}

VQmtStreamOptions::TreeLinks VQmtStreamOptions::GetTreeLinks() const
{
    return TreeLinks{nullptr, nullptr, 0};
}

// The extension is ignored here, so a class that serves several formats has to tell them apart in
// its own override.
void VQmtStreamOptions::CopyFromIOSettings(VQmtIOSettings& settings, const char*)
{
    const TreeLinks tree = GetTreeLinks();
    VQmtProperty group = settings.GetProperty(tree.mGroup);
    if (!group.IsValid())
        return;
    for (size_t i = 0; i < tree.mCount; ++i) {
        VQmtProperty entry = settings.GetProperty(group, tree.mLinks[i].mEntry);
        VQmtProperty option = GetOption(tree.mLinks[i].mOption);
        // One missing entry or option skips just this link; the later ones are still copied.
        if (!entry.IsValid() || !option.IsValid())
            continue;
        // Read as the option's own kind; an enumeration entry gives its index.
        const EQmtType optionType = option.GetPropertyDataType().GetType();
        const EQmtType entryType = entry.GetPropertyDataType().GetType();
        // Four kinds of option are carried over. An option of another type, such as a time, keeps
        // its value, and so does one whose entry cannot be read as asked.
        if (optionType == eQmtBool) {
            bool value = false;
            if (entry.Get(&value, eQmtBool))
                option.Set(&value, eQmtBool);
        } else if (optionType == eQmtInteger) {
            int value = 0;
            if (entry.Get(&value, entryType == eQmtEnum ? eQmtEnum : eQmtInteger))
                option.Set(&value, eQmtInteger);
        } else if (optionType == eQmtDouble) {
            double value = 0.0;
            if (entry.Get(&value, eQmtDouble))
                option.Set(&value, eQmtDouble);
        } else if (optionType == eQmtString) {
            VString value;
            if (entry.Get(&value, eQmtString))
                option.Set(&value, eQmtString);
        }
    }
}

int VQmtStreamOptions::Compare(VQmtObject* other, eQmtCompare mode)
{
    VQmtObject::Compare(other, mode);
    return 0;
}

// The base keeps nothing beside its options. A class that does must override this, because a full
// clone otherwise carries over the option values alone.
void VQmtStreamOptions::CopyMembersTo(VQmtStreamOptions&) const {}

VQmtObject* VQmtStreamOptions::Clone(VQmtObject* container, ECloneType type) const
{
    VQmtSdkManager* manager = GetQmtSdkManager();
    if (manager == nullptr)
        return nullptr;
    const kQmtClassId classId = GetClassId();
    VQmtStreamOptions* copy = nullptr;
    if (type == eReferenceClone && classId == VQmtStreamOptions::ClassId) {
        copy = dynamic_cast<VQmtStreamOptions*>(manager->CreateClassFrom(classId, GetName(), this));
    } else if (type == eFullClone) {
        // Made without a source, the copy starts from its class's defaults, and the loop then
        // overwrites them option by option. CopyMembersTo runs last, once the options have their
        // values.
        copy = dynamic_cast<VQmtStreamOptions*>(manager->CreateClass(classId, GetName()));
        if (copy != nullptr) {
            const VQmtPropertyHandle root = mRootProperty.GetPropertyHandle();
            for (VQmtPropertyHandle option = root.GetFirstDescendent(); option.Valid();
                 option = root.GetNextDescendent(option))
                copy->SetOption(VQmtProperty(option));
            CopyMembersTo(*copy);
        }
    }
    // Without a container the copy is returned unconnected.
    if (copy != nullptr && container != nullptr)
        container->GetRootProperty().ConnectSrcObject(copy, 0);
    return copy;
}

// ---- Helpers of the concrete classes -------------------------------------------------------------

void VQmtStreamOptions::SetBoolOption(const char* name, bool value)
{
    VQmtProperty option = GetOption(name);
    if (option.IsValid())
        option.Set(&value, eQmtBool);
}

void VQmtStreamOptions::SetIntOption(const char* name, int value)
{
    VQmtProperty option = GetOption(name);
    if (option.IsValid())
        option.Set(&value, eQmtInteger);
}

void VQmtStreamOptions::SetDoubleOption(const char* name, double value)
{
    VQmtProperty option = GetOption(name);
    if (option.IsValid())
        option.Set(&value, eQmtDouble);
}

double VQmtStreamOptions::GetDoubleOption(const char* name, double fallback) const
{
    VQmtProperty option = GetOption(name);
    double value = fallback;
    // Unlike GetBoolOption, this does not test the option's type and lets Get decide. The fallback
    // is returned by name, so whatever a failed Get left in value does not matter.
    if (!option.IsValid() || !option.Get(&value, eQmtDouble))
        return fallback;
    return value;
}

void VQmtStreamOptions::ApplyTimeMode(VTime::ETimeMode& member, VTime::ETimeMode mode, double rate)
{
    if (mode != VTime::eModeDefault) {
        member = mode;
        // The millisecond mode has no row in the table (whose answer for it
        // is 30); a custom mode given its rate runs at that rate.
        const bool ownRate = mode == VTime::eModeCustom && rate > 0.0 && std::isfinite(rate);
        // A custom mode with rate 12.5 stores 12.5; with rate 0 it stores what GetFrameRate
        // answers for the custom mode. For the other modes the rate argument has no influence.
        SetDoubleOption("FRAME RATE", mode == VTime::eMode1000 ? 1000.0 : ownRate ? rate : VTime::GetFrameRate(mode));
    } else if (rate != 0.0) {
        // The option keeps the rate exactly as given, even when the mode found for it differs
        // slightly: 29.97 stays 29.97.
        member = VTime::ConvertFrameRateToTimeMode(rate, 0.001);
        SetDoubleOption("FRAME RATE", rate);
    } else {
        // The member is set first because the rate stored next is looked up from it.
        member = VTime::GetGlobalTimeMode();
        SetDoubleOption("FRAME RATE", VTime::GetFrameRate(member));
    }
}

VTime VQmtStreamOptions::FramePeriod(VTime::ETimeMode mode) const
{
    VTime period;
    if (mode != VTime::eModeDefault) {
        // The option is read for a custom mode only. A missing, negative or non-finite rate is
        // passed on as 0.0, the same value the other modes pass.
        const double custom = mode == VTime::eModeCustom ? GetDoubleOption("FRAME RATE", 0.0) : 0.0;
        period.SetTime(0, 0, 0, 1, 0, mode, custom > 0.0 && std::isfinite(custom) ? custom : 0.0);
        return period;
    }
    // A missing option reads as 0.0 and so ends in the zero period below.
    const double rate = GetDoubleOption("FRAME RATE", 0.0);
    // A rate of 0, a negative one or one that is not a number has no frame:
    // the period is zero rather than an infinite or undefined time.
    if (!(rate > 0.0) || !std::isfinite(rate))
        return VTime(0);
    // Reached only with a positive, finite rate: 25 gives a period of 0.04 seconds, 12.5 gives
    // 0.08.
    period.SetSecondDouble(1.0 / rate);
    return period;
}
