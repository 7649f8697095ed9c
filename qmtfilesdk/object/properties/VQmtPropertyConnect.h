#pragma once

#include "object/connections/VQmtConnectionPoint.h"

class VQmtPropertyPage;

// The connection item of a property: its connection point (whose user data
// is this item) and the page and id of the property, so that a property can
// be found again from any connection point. Reference counted.
class VQmtPropertyConnect
{
public:
    // Reference count 0.
    static VQmtPropertyConnect* Create(VQmtPropertyPage* page, int id);

    void Ref() { ++mRefCount; }
    void Unref();
    int GetRefCount() const { return mRefCount; }

    VQmtConnectionPoint& GetConnectionPoint() { return mPoint; }
    VQmtPropertyPage* GetPage() const { return mPage; }
    int GetId() const { return mId; }

    // The item of a property's connection point, or null for another point.
    static VQmtPropertyConnect* FromConnectionPoint(VQmtConnectionPoint* point);

private:
    VQmtPropertyConnect(VQmtPropertyPage* page, int id);
    ~VQmtPropertyConnect() = default;
    VQmtPropertyConnect(const VQmtPropertyConnect&) = delete;
    VQmtPropertyConnect& operator=(const VQmtPropertyConnect&) = delete;

    // Tells the item's point apart from the points of other users.
    class Point final : public VQmtConnectionPoint
    {
    public:
        explicit Point(void* userData) : VQmtConnectionPoint(userData) {}
    };

    int mRefCount;
    Point mPoint;
    VQmtPropertyPage* mPage;
    int mId;
};
