#include "object/properties/VQmtPropertyConnect.h"

#include <typeinfo>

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
    if (--mRefCount <= 0) {
        mPoint.ConnectStateNotify(VQmtConnectionPoint::eDestroy, &mPoint, nullptr, nullptr, 0);
        mPoint.SetFlags(mPoint.GetFlags() | VQmtConnectionPoint::eDestroying);
        mPoint.InternalClear();
        delete this;
    }
}

VQmtPropertyConnect* VQmtPropertyConnect::FromConnectionPoint(VQmtConnectionPoint* point)
{
    // Nothing derives from Point: comparing the exact type is enough.
    if (!point || typeid(*point) != typeid(Point))
        return nullptr;
    return static_cast<VQmtPropertyConnect*>(point->GetUserData());
}
