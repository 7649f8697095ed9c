#include "object/properties/VQmtPropertyConnect.h"

VQmtPropertyConnect::VQmtPropertyConnect(VQmtPropertyPage* page, int id)
    : mRefCount(0), mPoint(this), mPage(page), mId(id)
{
}

VQmtPropertyConnect* VQmtPropertyConnect::Create(VQmtPropertyPage* page, int id)
{
    return new VQmtPropertyConnect(page, id);
}

void VQmtPropertyConnect::Unref()
{
    if (--mRefCount <= 0)
    {
        mPoint.ConnectStateNotify(VQmtConnectionPoint::eDestroy, &mPoint, nullptr, nullptr, 0);
        mPoint.SetFlags(mPoint.GetFlags() | VQmtConnectionPoint::eDestroying);
        mPoint.InternalClear();
        delete this;
    }
}

VQmtPropertyConnect* VQmtPropertyConnect::FromConnectionPoint(VQmtConnectionPoint* point)
{
    if (!point || !dynamic_cast<Point*>(point))
        return nullptr;
    return static_cast<VQmtPropertyConnect*>(point->GetUserData());
}
