#pragma once

#include "base/containers/VArrayTemplate.h"
#include "base/diagnostics/AccumulatorEntry.h"
#include "base/diagnostics/VQmtUserNotification.h"

// A filtered copy of a notification's entries or sequence records: only
// unmuted entries whose class shares a bit with the mask. It owns its copies,
// so it stays valid when the notification changes (and does not see changes).
class VQmtUserNotificationFilteredIterator
{
public:
    VQmtUserNotificationFilteredIterator(VQmtUserNotification& notification, int classMask,
                                         VQmtUserNotification::OutputSource source, bool withoutDetails);
    virtual ~VQmtUserNotificationFilteredIterator();

    VQmtUserNotificationFilteredIterator(const VQmtUserNotificationFilteredIterator&) = delete;
    VQmtUserNotificationFilteredIterator& operator=(const VQmtUserNotificationFilteredIterator&) = delete;

    // First must start a walk: Next after construction or Reset gives null.
    AccumulatorEntry* First();
    AccumulatorEntry* Next();
    AccumulatorEntry* Previous();
    void Reset();
    int GetNbItems() const;

protected:
    virtual void BuildFilteredList(VQmtUserNotification& notification);

private:
    int mPosition = -1;
    int mClassMask;
    bool mWithoutDetails;
    VQmtUserNotification::OutputSource mSource;
    VArrayTemplate<AccumulatorEntry*> mItems;
};
