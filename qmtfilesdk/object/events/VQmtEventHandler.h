#pragma once

namespace vqmtevents {
class VQmtEventBase;
class VQmtEventHandler;
class VQmtListener;

// One link of the circular doubly linked handler lists of emitters and
// listeners. A list's head link has no handler; a link that is in no list
// has null neighbours.
struct VQmtEventLink
{
    VQmtEventLink* mNext = nullptr;
    VQmtEventLink* mPrev = nullptr;
    VQmtEventHandler* mHandler = nullptr;

    bool IsLinked() const { return mNext != nullptr; }
    void MakeHead()
    {
        mNext = this;
        mPrev = this;
        mHandler = nullptr;
    }
    // Inserts this link before another one (at the end when it is a head).
    void LinkBefore(VQmtEventLink& other)
    {
        mNext = &other;
        mPrev = other.mPrev;
        other.mPrev->mNext = this;
        other.mPrev = this;
    }
    void Unlink()
    {
        if (!IsLinked())
            return;
        mPrev->mNext = mNext;
        mNext->mPrev = mPrev;
        mNext = nullptr;
        mPrev = nullptr;
    }
};

// The place an emission has reached in an emitter's list. Emissions that run
// inside one another on the same emitter stack their cursors, so that a
// handler unlinked during a call moves every cursor standing on it back to
// its predecessor and the walk goes on with the right successor.
struct VQmtEmissionCursor
{
    VQmtEventLink* mCurrent;
    VQmtEmissionCursor* mOuter;
};

// A handler binds one listener's member function to one emitter for one event
// type. It belongs to both at once and is deleted by whichever side lets go
// first; its destructor takes it out of both lists.
class VQmtEventHandler
{
public:
    VQmtEventHandler();
    virtual ~VQmtEventHandler();

    VQmtEventHandler(const VQmtEventHandler&) = delete;
    VQmtEventHandler& operator=(const VQmtEventHandler&) = delete;

    // The type id of the events this handler accepts.
    virtual int GetHandlerEventType() = 0;
    // Delivers an event of that type.
    virtual void FunctionCall(const VQmtEventBase& event) = 0;
    // The listener that owns this handler, or null.
    virtual VQmtListener* GetListener() = 0;

    bool IsInEmitter() const { return mEmitterLink.IsLinked(); }
    bool IsInListener() const { return mListenerLink.IsLinked(); }

private:
    friend class VQmtEmitter;
    friend class VQmtListener;

    void UnlinkFromEmitter();

    VQmtEventLink mListenerLink;
    VQmtEventLink mEmitterLink;
    // The cursor stack of the emitter list this handler sits in, or null.
    VQmtEmissionCursor** mEmitterCursors = nullptr;
};
} // namespace vqmtevents
