/*
 * Takes a snapshot of a notification's entries or sequence records at construction and lets the
 * caller walk through it in both directions. BuildFilteredList copies whatever passes the class
 * and mute test, and First, Next, Previous and Reset then move only mPosition. A position of -1
 * means that no walk is under way, so First has to come before Next or Previous. The pointers
 * handed out belong to the iterator and end with it.
 */
#include "base/diagnostics/VQmtUserNotificationFilteredIterator.h"

VQmtUserNotificationFilteredIterator::VQmtUserNotificationFilteredIterator(VQmtUserNotification& notification,
                                                                           int classMask,
                                                                           VQmtUserNotification::OutputSource source,
                                                                           bool withoutDetails)
    : mClassMask(classMask), mWithoutDetails(withoutDetails), mSource(source)
{
    // A virtual call inside a constructor runs this class's version; an override in a subclass is
    // not reached from here.
    BuildFilteredList(notification);
}

VQmtUserNotificationFilteredIterator::~VQmtUserNotificationFilteredIterator()
{
    for (int i = 0; i < mItems.GetCount(); ++i) {
        delete mItems.GetAt(i);
    }
    mItems.Clear();
}

void VQmtUserNotificationFilteredIterator::BuildFilteredList(VQmtUserNotification& notification)
{
    // Entry classes are treated as bit flags, so a mask can combine several. A null entry fails,
    // which covers the case where GetDetail finds no record.
    auto passes = [this](const AccumulatorEntry* entry) {
        return entry != nullptr && (static_cast<int>(entry->GetClass()) & mClassMask) != 0 && !entry->IsMuted();
    };

    if (mSource == VQmtUserNotification::eAccumulatorEntry) {
        // The count is -1 for a notification that is not initialised, so the loop runs no rounds
        // and the list stays empty.
        const int count = notification.GetNbEntries();
        for (int i = 0; i < count; ++i) {
            const AccumulatorEntry* entry = notification.GetEntryAt(i);
            if (passes(entry)) {
                mItems.Add(new AccumulatorEntry(*entry, mWithoutDetails));
            }
        }
    } else if (mSource == VQmtUserNotification::eSequencedDetails) {
        const int count = notification.GetNbDetails();
        for (int i = 0; i < count; ++i) {
            const AccumulatorEntry* entry = nullptr;
            const int detail = notification.GetDetail(i, entry);
            if (passes(entry)) {
                const VString* text = entry->GetDetail(detail);
                // Each record becomes an entry of its own with at most one detail, so an entry
                // with three records can appear three times. It is created unmuted, because
                // SendToLog would skip it otherwise.
                mItems.Add(new AccumulatorEntry(entry->GetClass(), entry->GetName(), entry->GetDescription(),
                                                text != nullptr ? *text : VString(), false));
            }
        }
    }
}

AccumulatorEntry* VQmtUserNotificationFilteredIterator::First()
{
    if (mItems.GetCount() == 0) {
        return nullptr;
    }
    mPosition = 0;
    return mItems.GetAt(0);
}

// Steps at most one place past the end. With two items, First, Next and Next give the first, the
// second and null; Previous then returns the second again.
AccumulatorEntry* VQmtUserNotificationFilteredIterator::Next()
{
    const int count = mItems.GetCount();
    if (count == 0 || mPosition == -1 || mPosition >= count) {
        return nullptr;
    }
    ++mPosition;
    return mPosition < count ? mItems.GetAt(mPosition) : nullptr;
}

// Stepping back from the first item leaves the position at -1, the same state as after Reset, so
// Next gives null until First is called.
AccumulatorEntry* VQmtUserNotificationFilteredIterator::Previous()
{
    if (mPosition == -1 || mItems.GetCount() == 0) {
        return nullptr;
    }
    --mPosition;
    return mPosition >= 0 ? mItems.GetAt(mPosition) : nullptr;
}

void VQmtUserNotificationFilteredIterator::Reset()
{
    mPosition = -1;
}

int VQmtUserNotificationFilteredIterator::GetNbItems() const
{
    return mItems.GetCount();
}
