#include "object/VQmtObject.h"

VQmtObject::VQmtObject(VQmtSdkManager* manager, const char* name)
    : mManager(manager)
    , mName(name != nullptr ? name : "")
{
}

VQmtObject::~VQmtObject()
{
}

const char* VQmtObject::GetName() const
{
    return mName;
}

void VQmtObject::SetName(const char* name)
{
    mName = name != nullptr ? name : "";
}

VQmtSdkManager* VQmtObject::GetSdkManager() const
{
    return mManager;
}

void VQmtObject::Destroy()
{
    delete this;
}
