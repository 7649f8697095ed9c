#include "base/core/VName.h"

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

VArrayTemplate<VString*> VName::GetNameSpaceArray(char separator) const
{
    VArrayTemplate<VString*> levels;
    VString work(mNameSpace);
    if (work.GetLen() == 0)
        return levels;
    for (int p = work.ReverseFind(separator); p >= 0; p = work.ReverseFind(separator)) {
        levels.Add(new VString(work.Mid(static_cast<size_t>(p) + 1)));
        work = work.Left(static_cast<size_t>(p));
    }
    levels.Add(new VString(work));
    return levels;
}
