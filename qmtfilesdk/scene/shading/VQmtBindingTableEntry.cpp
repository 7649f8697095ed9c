#include "scene/shading/VQmtBindingTableEntry.h"

#include "scene/shading/VQmtEntryView.h"

VQmtBindingTableEntry::VQmtBindingTableEntry()
    : mSource(""), mDestination(""), mSourceType(""), mDestinationType(""), mUserData(nullptr)
{
    VQmtEntryView source(this, true, true);
    VQmtEntryView destination(this, false, true);
}

VQmtBindingTableEntry::VQmtBindingTableEntry(const VQmtBindingTableEntry& other)
    : mSource(other.mSource), mDestination(other.mDestination), mSourceType(other.mSourceType),
      mDestinationType(other.mDestinationType), mUserData(other.mUserData)
{
}

VQmtBindingTableEntry& VQmtBindingTableEntry::operator=(const VQmtBindingTableEntry& other)
{
    if (&other != this) {
        mSource = other.mSource;
        mDestination = other.mDestination;
        mSourceType = other.mSourceType;
        mDestinationType = other.mDestinationType;
        mUserData = other.mUserData;
    }
    return *this;
}

VQmtBindingTableEntry::~VQmtBindingTableEntry() {}

void VQmtBindingTableEntry::SetSource(const char* source)
{
    mSource = VString(source != nullptr ? source : "");
}

const char* VQmtBindingTableEntry::GetSource() const
{
    return mSource;
}

void VQmtBindingTableEntry::SetDestination(const char* destination)
{
    mDestination = VString(destination != nullptr ? destination : "");
}

const char* VQmtBindingTableEntry::GetDestination() const
{
    return mDestination;
}

void VQmtBindingTableEntry::SetEntryType(const char* type, bool asSource)
{
    (asSource ? mSourceType : mDestinationType) = VString(type != nullptr ? type : "");
}

const char* VQmtBindingTableEntry::GetEntryType(bool asSource) const
{
    return asSource ? mSourceType : mDestinationType;
}

void VQmtBindingTableEntry::SetUserDataPtr(void* data)
{
    mUserData = data;
}

void* VQmtBindingTableEntry::GetUserDataPtr()
{
    return mUserData;
}

const void* VQmtBindingTableEntry::GetUserDataPtr() const
{
    return mUserData;
}
