/*
 * Takes a handler out of its emitter's and its listener's lists when it is destroyed.
 */
#include "object/events/VQmtEventHandler.h"

namespace vqmtevents {
VQmtEventHandler::VQmtEventHandler() {}

VQmtEventHandler::~VQmtEventHandler()
{
    UnlinkFromEmitter();
    mListenerLink.Unlink();
}

void VQmtEventHandler::UnlinkFromEmitter()
{
    if (!mEmitterLink.IsLinked())
        return;
    if (mEmitterCursors) {
        // Must run before Unlink, which clears the mPrev that the cursors move back to.
        for (VQmtEmissionCursor* cursor = *mEmitterCursors; cursor; cursor = cursor->mOuter) {
            if (cursor->mCurrent == &mEmitterLink)
                cursor->mCurrent = mEmitterLink.mPrev;
        }
    }
    mEmitterLink.Unlink();
    mEmitterCursors = nullptr;
}
} // namespace vqmtevents
