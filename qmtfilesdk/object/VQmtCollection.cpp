#include "object/VQmtCollection.h"

#include "object/VQmtSdkManager.h"

QMT_OBJECT_IMPLEMENT(VQmtCollection)

VQmtCollection::VQmtCollection(VQmtSdkManager& manager, const char* name)
    : VQmtObject(manager, name)
{
}

VQmtCollection::~VQmtCollection()
{
}

void VQmtCollection::Clear()
{
}

bool VQmtCollection::IsMember(VQmtObject* object) const
{
    return object != nullptr && mRootProperty.IsConnectedSrcObject(object);
}

int VQmtCollection::GetMemberCount(const VQmtCriteria& criteria) const
{
    return mRootProperty.GetSrcObjectCount(criteria);
}

VQmtObject* VQmtCollection::GetMember(const VQmtCriteria& criteria, int index) const
{
    return mRootProperty.GetSrcObject(criteria, index);
}

VQmtObject* VQmtCollection::GetMember(int index) const
{
    return mRootProperty.GetSrcObject(index);
}
