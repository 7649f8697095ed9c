#include "object/events/VQmtEmitter.h"
#include "object/events/VQmtEvent.h"
#include "object/events/VQmtListener.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

using namespace vqmtevents;

namespace {

class EventA : public VQmtEvent<EventA>
{
public:
    explicit EventA(int value) : mValue(value) {}
    static const char* StaticEventName() { return "EmitterTest::EventA"; }
    const char* GetEventName() const override { return StaticEventName(); }
    int mValue;
};

class EventB : public VQmtEvent<EventB>
{
public:
    static const char* StaticEventName() { return "EmitterTest::EventB"; }
    const char* GetEventName() const override { return StaticEventName(); }
};

// Records every call as "<tag>:<value>".
class Recorder : public VQmtListener
{
public:
    explicit Recorder(std::vector<std::string>* log, const char* tag) : mLog(log), mTag(tag) {}

    void OnA(const EventA* event) { mLog->push_back(mTag + ":" + std::to_string(event->mValue)); }
    void OnB(const EventB*) { mLog->push_back(mTag + ":B"); }

    std::vector<std::string>* mLog;
    std::string mTag;
};

TEST(VQmtEventTypeId, IdsAreHandedOutOncePerNameInOrder)
{
    const int first = VQmtEventBase::GetStaticTypeId("EmitterTest::fresh-1");
    EXPECT_GE(first, 2);
    EXPECT_EQ(first + 1, VQmtEventBase::GetStaticTypeId("EmitterTest::fresh-2"));
    // Asking again neither changes the id nor advances the counter.
    EXPECT_EQ(first, VQmtEventBase::GetStaticTypeId("EmitterTest::fresh-1"));
    EXPECT_EQ(first + 2, VQmtEventBase::GetStaticTypeId("EmitterTest::fresh-3"));
}

TEST(VQmtEventTypeId, TypeIdMatchesTheRegistryEntryOfItsName)
{
    const EventA event(0);
    const int id = event.GetTypeId();
    EXPECT_EQ(id, VQmtEventBase::GetStaticTypeId("EmitterTest::EventA"));
    EXPECT_EQ(id, EventA::GetEventTypeId());
    EXPECT_NE(id, EventB::GetEventTypeId());
    EXPECT_STREQ("EmitterTest::EventA", event.GetEventName());
}

class EventC : public VQmtEvent<EventC>
{
public:
    static const char* StaticEventName() { return "EmitterTest::EventC"; }
    const char* GetEventName() const override { return StaticEventName(); }
};

TEST(VQmtEventTypeId, ConcurrentFirstLookupsAgree)
{
    std::vector<int> ids(8, 0);
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i)
        threads.emplace_back([&ids, i] { ids[i] = EventC::GetEventTypeId(); });
    for (std::thread& thread : threads)
        thread.join();
    for (int id : ids)
        EXPECT_EQ(ids[0], id);
    EXPECT_EQ(ids[0], VQmtEventBase::GetStaticTypeId("EmitterTest::EventC"));
}

TEST(VQmtEmitter, EmittingWithoutHandlersCreatesNoList)
{
    VQmtEmitter emitter;
    emitter.Emit(EventA(1));
    EXPECT_FALSE(emitter.HasHandlerList());
}

TEST(VQmtEmitter, HandlersAreCalledInBindingOrderAndByType)
{
    std::vector<std::string> log;
    VQmtEmitter emitter;
    Recorder first(&log, "first"), second(&log, "second");
    second.Bind(emitter, &Recorder::OnA);
    first.Bind(emitter, &Recorder::OnB);
    first.Bind(emitter, &Recorder::OnA);

    emitter.Emit(EventA(7));
    EXPECT_EQ((std::vector<std::string>{"second:7", "first:7"}), log);
    log.clear();
    emitter.Emit(EventB());
    EXPECT_EQ((std::vector<std::string>{"first:B"}), log);
    EXPECT_EQ(3, emitter.GetHandlerCount());
    EXPECT_EQ(2, first.GetHandlerCount());
}

// A listener whose handler changes the emitter's list while it is called.
class Mutator : public VQmtListener
{
public:
    enum EAction
    {
        eAddLate,
        eRemoveOther,
        eUnbindSelf,
        eEmitAgain
    };

    Mutator(std::vector<std::string>* log, VQmtEmitter* emitter, EAction action)
        : mLog(log), mEmitter(emitter), mAction(action)
    {
    }

    void OnA(const EventA* event)
    {
        mLog->push_back("mutator:" + std::to_string(event->mValue));
        switch (mAction) {
        case eAddLate:
            if (!mAdded) {
                mAdded = true;
                Bind(*mEmitter, &Mutator::OnLate);
            }
            break;
        case eRemoveOther:
            if (mOther)
                Unbind(mOther);
            mOther = nullptr;
            break;
        case eUnbindSelf:
            Unbind(mSelf);
            mSelf = nullptr;
            break;
        case eEmitAgain:
            if (event->mValue == 1)
                mEmitter->Emit(EventA(2));
            break;
        }
    }
    void OnLate(const EventA* event) { mLog->push_back("late:" + std::to_string(event->mValue)); }
    void OnOther(const EventA* event) { mLog->push_back("other:" + std::to_string(event->mValue)); }

    std::vector<std::string>* mLog;
    VQmtEmitter* mEmitter;
    EAction mAction;
    bool mAdded = false;
    VQmtEventHandler* mOther = nullptr;
    VQmtEventHandler* mSelf = nullptr;
};

TEST(VQmtEmitter, ChangesToTheListDuringAnEmission)
{
    struct Case
    {
        Mutator::EAction action;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        // A handler added during the emission is reached in that emission.
        {Mutator::eAddLate, {"mutator:1", "tail:1", "late:1"}},
        // A handler removed before the walk reaches it is not called.
        {Mutator::eRemoveOther, {"mutator:1", "tail:1"}},
        // A handler may unbind itself; the walk goes on with the next one.
        {Mutator::eUnbindSelf, {"mutator:1", "tail:1"}},
        // Emitting again from a handler runs a full nested emission.
        {Mutator::eEmitAgain, {"mutator:1", "mutator:2", "tail:2", "tail:1"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> log;
        VQmtEmitter emitter;
        Mutator mutator(&log, &emitter, c.action);
        Recorder tail(&log, "tail");
        mutator.mSelf = mutator.Bind(emitter, &Mutator::OnA);
        if (c.action == Mutator::eRemoveOther)
            mutator.mOther = mutator.Bind(emitter, &Mutator::OnOther);
        tail.Bind(emitter, &Recorder::OnA);
        emitter.Emit(EventA(1));
        EXPECT_EQ(c.expected, log) << "action " << c.action;
    }
}

TEST(VQmtEmitter, HandlersRemovedDuringAnEmissionStayRemoved)
{
    std::vector<std::string> log;
    VQmtEmitter emitter;
    Recorder head(&log, "head");
    Mutator mutator(&log, &emitter, Mutator::eUnbindSelf);
    Recorder tail(&log, "tail");
    VQmtEventHandler* headHandler = head.Bind(emitter, &Recorder::OnA);
    mutator.mSelf = mutator.Bind(emitter, &Mutator::OnA);
    tail.Bind(emitter, &Recorder::OnA);

    // The mutator removes itself, then the handler before it is removed too
    // (by a second listener's unbind inside the same call chain).
    struct Remover : VQmtListener
    {
        VQmtListener* mTarget = nullptr;
        VQmtEventHandler* mHandler = nullptr;
        void OnA(const EventA*)
        {
            if (mHandler)
                mTarget->Unbind(mHandler);
            mHandler = nullptr;
        }
    } remover;
    remover.mTarget = &head;
    remover.mHandler = headHandler;
    emitter.RemoveListener(*tail.Bind(emitter, &Recorder::OnB)); // bound and removed again at once
    remover.Bind(emitter, &Remover::OnA);

    emitter.Emit(EventA(1));
    EXPECT_EQ((std::vector<std::string>{"head:1", "mutator:1", "tail:1"}), log);
    log.clear();
    emitter.Emit(EventA(2));
    EXPECT_EQ((std::vector<std::string>{"tail:2"}), log);
    EXPECT_EQ(2, emitter.GetHandlerCount());
}

TEST(VQmtEmitter, DestroyingEitherSideUnbindsTheOther)
{
    std::vector<std::string> log;
    VQmtEmitter kept;
    Recorder survivor(&log, "survivor");
    survivor.Bind(kept, &Recorder::OnA);
    {
        Recorder gone(&log, "gone");
        gone.Bind(kept, &Recorder::OnA);
        gone.Bind(kept, &Recorder::OnB);
        EXPECT_EQ(3, kept.GetHandlerCount());
    }
    EXPECT_EQ(1, kept.GetHandlerCount());
    kept.Emit(EventA(3));
    EXPECT_EQ((std::vector<std::string>{"survivor:3"}), log);

    {
        VQmtEmitter temporary;
        survivor.Bind(temporary, &Recorder::OnA);
        EXPECT_EQ(2, survivor.GetHandlerCount());
    }
    // The temporary emitter deleted its handler, also from the listener.
    EXPECT_EQ(1, survivor.GetHandlerCount());
}

TEST(VQmtEmitter, RemovingAHandlerThatIsNotThereDoesNothing)
{
    std::vector<std::string> log;
    VQmtEmitter one, two;
    Recorder a(&log, "a"), b(&log, "b");
    VQmtEventHandler* handler = a.Bind(one, &Recorder::OnA);

    two.RemoveListener(*handler); // another emitter's handler
    b.Unbind(handler);            // another listener's handler
    b.Unbind(nullptr);
    EXPECT_EQ(1, one.GetHandlerCount());
    EXPECT_EQ(1, a.GetHandlerCount());

    one.RemoveListener(*handler);
    EXPECT_EQ(0, one.GetHandlerCount());
    EXPECT_EQ(0, a.GetHandlerCount());
    one.Emit(EventA(1));
    EXPECT_TRUE(log.empty());
}

} // namespace
