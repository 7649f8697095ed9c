/*
 * Keeps the listener's side of each binding in a circular list around mHead. Deleting a handler
 * unlinks it here and in its emitter, so the destructor just deletes the first one until the list
 * is empty.
 */
#include "object/events/VQmtListener.h"

namespace vqmtevents {
VQmtListener::VQmtListener()
{
    mHead.MakeHead();
}

VQmtListener::VQmtListener(const VQmtListener&)
{
    mHead.MakeHead();
}

VQmtListener::~VQmtListener()
{
    while (mHead.mNext != &mHead)
        delete mHead.mNext->mHandler;
    mHead.MakeHead();
}

void VQmtListener::Unbind(const VQmtEventHandler* handler)
{
    if (!handler)
        return;
    for (VQmtEventLink* link = mHead.mNext; link != &mHead; link = link->mNext) {
        // The given pointer is only compared; the delete goes through the link that matched.
        if (link->mHandler == handler) {
            delete link->mHandler;
            return;
        }
    }
}

int VQmtListener::GetHandlerCount() const
{
    int count = 0;
    for (const VQmtEventLink* link = mHead.mNext; link != &mHead; link = link->mNext)
        ++count;
    return count;
}

void VQmtListener::LinkHandler(VQmtEventHandler& handler)
{
    handler.mListenerLink.mHandler = &handler;
    handler.mListenerLink.LinkBefore(mHead);
}
} // namespace vqmtevents
