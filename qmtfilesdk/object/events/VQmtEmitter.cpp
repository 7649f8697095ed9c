/*
 * Keeps an emitter's handlers in a circular list and walks it to deliver an event. Handlers are
 * removed by deleting them, since their destructor unlinks them and corrects the cursors of
 * running emissions.
 */
#include "object/events/VQmtEmitter.h"

namespace vqmtevents {
VQmtEmitter::~VQmtEmitter()
{
    if (!mHandlers)
        return;
    mHandlers->mMutex.Acquire();
    // Each delete unlinks the first handler, which is what makes the loop end.
    while (mHandlers->mHead.mNext != &mHandlers->mHead)
        delete mHandlers->mHead.mNext->mHandler;
    // The mutex lives inside the list, so it is released before the list is deleted.
    mHandlers->mMutex.Release();
    delete mHandlers;
    mHandlers = nullptr;
}

void VQmtEmitter::AddListener(VQmtEventHandler& handler)
{
    if (handler.mEmitterLink.IsLinked())
        return;
    if (!mHandlers) {
        mHandlers = new HandlerList;
        mHandlers->mHead.MakeHead();
    }
    handler.mEmitterLink.mHandler = &handler;
    handler.mEmitterLink.LinkBefore(mHandlers->mHead);
    // Lets the handler reach the running emissions when it unlinks itself, without knowing the
    // emitter.
    handler.mEmitterCursors = &mHandlers->mCursors;
}

void VQmtEmitter::RemoveListener(VQmtEventHandler& handler)
{
    if (!mHandlers)
        return;
    for (VQmtEventLink* link = mHandlers->mHead.mNext; link != &mHandlers->mHead; link = link->mNext) {
        if (link->mHandler == &handler) {
            delete &handler;
            return;
        }
    }
}

int VQmtEmitter::GetHandlerCount() const
{
    if (!mHandlers)
        return 0;
    int count = 0;
    for (const VQmtEventLink* link = mHandlers->mHead.mNext; link != &mHandlers->mHead; link = link->mNext)
        ++count;
    return count;
}

void VQmtEmitter::EmitEvent(const VQmtEventBase& event) const
{
    HandlerList* list = mHandlers;
    list->mMutex.Acquire();
    const int type = event.GetTypeId();
    // Starting on the head makes the first step land on the first handler. With handlers A, B and
    // C, if B deletes itself during its call, the cursor returns to A and the next step reaches C.
    // A handler appended during a call is still reached by this walk.
    VQmtEmissionCursor cursor{&list->mHead, list->mCursors};
    list->mCursors = &cursor;
    // The successor is read after each call: a handler removed during the
    // call has moved the cursor back to its predecessor.
    while ((cursor.mCurrent = cursor.mCurrent->mNext) != &list->mHead) {
        VQmtEventHandler* handler = cursor.mCurrent->mHandler;
        if (handler->GetHandlerEventType() == type)
            handler->FunctionCall(event);
    }
    list->mCursors = cursor.mOuter;
    list->mMutex.Release();
}
} // namespace vqmtevents
