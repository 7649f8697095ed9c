#include "base/core/VName.h"

#include "base/core/VOwnedStrings.h"

#include <memory>

VName::VName(const char* name) : mInitialName(name), mCurrentName(name) {}

VName::VName(const VName& other) : mInitialName(other.mInitialName), mCurrentName(other.mCurrentName) {}

VName::~VName() {}

VName& VName::operator=(const VName& other)
{
    if (&other != this) {
        mInitialName = other.mInitialName;
        mCurrentName = other.mCurrentName;
    }
    return *this;
}

void VName::SetInitialName(const char* name)
{
    mInitialName = name;
    mCurrentName = name;
}

void VName::SetCurrentName(const char* name)
{
    mCurrentName = name;
}

void VName::SetNameSpace(const char* nameSpace)
{
    mNameSpace = nameSpace;
}

bool VName::IsRenamed() const
{
    return !(mInitialName == mCurrentName);
}

void VName::GetNameSpaceArray(char separator, VOwnedStrings& levels) const
{
    VString work(mNameSpace);
    if (work.GetLen() == 0)
        return;
    for (int p = work.ReverseFind(separator); p >= 0; p = work.ReverseFind(separator)) {
        levels.Add(std::make_unique<VString>(work.Mid(static_cast<size_t>(p) + 1)));
        work = work.Left(static_cast<size_t>(p));
    }
    levels.Add(std::make_unique<VString>(work));
}
