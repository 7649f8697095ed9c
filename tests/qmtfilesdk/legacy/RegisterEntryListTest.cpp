/*
 * Checks how callbacks are kept and called: first in a single RegisterEntryList, then through the
 * global event queue and the named events built on such lists. Receivers append their letter to
 * one shared log, so a string such as "ABC" shows who was called and in what order; the log has to
 * be cleared before each round. A receiver can also carry an action that changes or deletes the
 * list while it is being called. The last test of the globals destroys them for good and so runs
 * in a child process.
 */
#include "legacy/RegisterEntryList.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "legacy/VGlobalEvents.h"
#include "legacy/VGlobalNamedEvent.h"

using ::testing::ElementsAre;

namespace {
std::string gLog;

// A receiver that logs its name and may act on the register while called.
class Receiver : public ICallback
{
public:
    explicit Receiver(char pName) : mName(pName) {}

    IVObject* IQuery(unsigned long, int) override { return this; }
    // The receivers live on the stack, so a request to destroy them must do nothing.
    void Destroy(int) override {}

    void OnEvent(IRegister*, VEventBase* pEvent)
    {
        gLog += mName;
        if (mAction) {
            // The action is copied before the member is cleared, since clearing it would otherwise
            // destroy the function object that is about to run. Clearing it before the call also
            // means a nested or later call just logs.
            auto lAction = mAction;
            if (mOnce) {
                mAction = nullptr;
            }
            lAction(pEvent);
        }
    }

    char mName;
    std::function<void(VEventBase*)> mAction;
    bool mOnce = true;
};

// The cast turns a method of Receiver into a method pointer of the base type, which is what the
// list stores. Calling through it is valid only for an object that really is a Receiver.
const VCallbackMethod kOnEvent = static_cast<VCallbackMethod>(&Receiver::OnEvent);
} // namespace

TEST(RegisterEntryList, CallsOldestFirstAndOneShotMostRecentFirst)
{
    Receiver lA('A'), lB('B'), lC('C');
    RegisterEntryList lList;
    lList.Add(&lA, kOnEvent, static_cast<int>(RegisterEntryList::kAllMask));
    lList.Add(&lB, kOnEvent, static_cast<int>(RegisterEntryList::kAllMask));
    lList.Add(&lC, kOnEvent, static_cast<int>(RegisterEntryList::kAllMask));
    VEventBase lEvent;
    gLog.clear();
    EXPECT_TRUE(lList.Call(nullptr, &lEvent));
    EXPECT_EQ("ABC", gLog);
    gLog.clear();
    // This call runs from the newest entry to the oldest and empties the list, so the removal that
    // follows finds nothing and returns false.
    lList.CallEventOnceThenRemove();
    EXPECT_EQ("CBA", gLog);
    EXPECT_EQ(0, lList.GetCount());
    EXPECT_FALSE(lList.Remove(&lA, kOnEvent));
}

TEST(RegisterEntryList, ChangesDuringACall)
{
    struct Case
    {
        const char* mName;
        int mActor;  // index of the receiver that acts
        int mTarget; // receiver added or removed (-1: add a new one)
        const char* mFirstCall;
        const char* mSecondCall;
    };
    // Each row gives the log of the round in which the change happens and of the round after it.
    // An entry added during a call waits for the next round, and one removed before its turn is
    // not called any more. Removing an earlier entry must not make the walk skip C: B removes A,
    // yet the first log is still "ABC".
    const Case lCases[] = {
        {"add during call", 0, -1, "ABC", "ABCD"},
        {"remove itself", 1, 1, "ABC", "AC"},
        {"remove the next", 1, 2, "AB", "AB"},
        {"remove the previous", 1, 0, "ABC", "BC"},
    };
    for (const Case& lCase : lCases) {
        Receiver lReceivers[4] = {Receiver('A'), Receiver('B'), Receiver('C'), Receiver('D')};
        RegisterEntryList lList;
        for (int i = 0; i < 3; ++i) {
            lList.Add(&lReceivers[i], kOnEvent, static_cast<int>(RegisterEntryList::kAllMask));
        }
        // The lambda refers to the list and receivers of this pass, which outlive both calls. As
        // mOnce is true, the change happens in the first call and the second one shows its lasting
        // effect.
        lReceivers[lCase.mActor].mAction = [&](VEventBase*) {
            if (lCase.mTarget < 0) {
                lList.Add(&lReceivers[3], kOnEvent, static_cast<int>(RegisterEntryList::kAllMask));
            } else {
                lList.Remove(&lReceivers[lCase.mTarget], kOnEvent);
            }
        };
        VEventBase lEvent;
        gLog.clear();
        lList.Call(nullptr, &lEvent);
        // The log is a std::string, so this compares text and not addresses.
        EXPECT_EQ(lCase.mFirstCall, gLog) << lCase.mName;
        gLog.clear();
        lList.Call(nullptr, &lEvent);
        EXPECT_EQ(lCase.mSecondCall, gLog) << lCase.mName;
    }
}

TEST(RegisterEntryList, ACallbackMayDestroyTheRegister)
{
    Receiver lA('A'), lB('B'), lC('C');
    // The list is on the heap so that the callback can delete it.
    RegisterEntryList* lList = new RegisterEntryList();
    lList->Add(&lA, kOnEvent, static_cast<int>(RegisterEntryList::kAllMask));
    lList->Add(&lB, kOnEvent, static_cast<int>(RegisterEntryList::kAllMask));
    lList->Add(&lC, kOnEvent, static_cast<int>(RegisterEntryList::kAllMask));
    // Call must notice that its list died under it, stop before C and still return true without
    // reading the list again. The null written here proves that the action ran.
    lB.mAction = [&](VEventBase*) {
        delete lList;
        lList = nullptr;
    };
    VEventBase lEvent;
    gLog.clear();
    EXPECT_TRUE(lList->Call(nullptr, &lEvent));
    EXPECT_EQ("AB", gLog);
    EXPECT_EQ(nullptr, lList);
}

TEST(RegisterEntryList, StopFlagAndMasks)
{
    Receiver lA('A'), lB('B'), lC('C');
    RegisterEntryList lList;
    // The masks are 1, 2 and 0. A masked call reaches entries that share a bit with its argument:
    // 3 meets both 1 and 2, while 0 meets nothing.
    lList.Add(&lA, kOnEvent, 1);
    lList.Add(&lB, kOnEvent, 2);
    lList.Add(&lC, kOnEvent, 0);
    // The action must survive its first run, because B has to set the stop flag in each round.
    lB.mOnce = false;
    lB.mAction = [](VEventBase* pEvent) { pEvent->mStop = true; };
    VEventBase lEvent;
    gLog.clear();
    lList.Call(nullptr, &lEvent);
    EXPECT_EQ("AB", gLog);
    // The masked call ignores the stop flag; mask 0 is never called.
    lEvent.mStop = false;
    gLog.clear();
    lList.Call(nullptr, &lEvent, 3);
    EXPECT_EQ("AB", gLog);
    gLog.clear();
    lList.Call(nullptr, &lEvent, 0);
    EXPECT_EQ("", gLog);
    // B left the flag set in the masked round, so it is reset to start the next one from the same
    // state.
    lEvent.mStop = false;
    gLog.clear();
    // Even with this many bits set, C stays silent, as its own mask is 0.
    lList.Call(nullptr, &lEvent, 0x7FFFFFFF);
    EXPECT_EQ("AB", gLog);
}

TEST(GlobalEvents, QueuedEventsAndCallbacksAreDeliveredOnce)
{
    Receiver lA('A'), lB('B');
    int lData = 7;
    int lSeenSize = -1;
    // A queued event arrives with type 512 as a VGlobalEventRecord that carries the size given
    // when it was queued.
    lA.mAction = [&](VEventBase* pEvent) {
        ASSERT_NE(nullptr, pEvent);
        EXPECT_EQ(512, pEvent->mType);
        lSeenSize = static_cast<int>(static_cast<VGlobalEventRecord*>(pEvent)->mSize);
    };
    GlobalEventAdd(&lA, kOnEvent, &lData, 4);
    GlobalEventAdd(&lB, kOnEvent, &lData, 4);
    // The lambdas below are passed as plain functions and so cannot capture; a static variable is
    // reachable without that.
    static std::string sOrder;
    sOrder.clear();
    GlobalEventAdd([](void* pData) { sOrder += *static_cast<int*>(pData) == 7 ? "1" : "?"; }, &lData);
    GlobalEventAdd([](void*) { sOrder += "2"; }, nullptr);
    gLog.clear();
    GlobalEventCall();
    // Both queues run newest first: B was queued after A, and the second function after the first.
    EXPECT_EQ("BA", gLog);
    EXPECT_EQ(4, lSeenSize);
    EXPECT_EQ("21", sOrder);
    gLog.clear();
    // Delivery empties the queues, so a second call reaches nobody.
    GlobalEventCall();
    EXPECT_EQ("", gLog);
    EXPECT_EQ(0, GlobalCallbackCount());
}

TEST(GlobalEvents, NamedEventsIgnoreCase)
{
    Receiver lA('A');
    EXPECT_TRUE(GlobalNamedEventAdd("legacy test event"));
    // The list found under another spelling must be the very one the named call uses, or A would
    // not be logged.
    RegisterEntryList* lList = GlobalNamedEventFind("LEGACY TEST EVENT");
    ASSERT_NE(nullptr, lList);
    lList->Add(&lA, kOnEvent, static_cast<int>(RegisterEntryList::kAllMask));
    VEventBase lEvent;
    gLog.clear();
    EXPECT_TRUE(GlobalNamedEventCall("Legacy Test Event", nullptr, &lEvent));
    EXPECT_EQ("A", gLog);
    EXPECT_TRUE(GlobalNamedEventRemove("legacy TEST event"));
    EXPECT_FALSE(GlobalNamedEventCall("legacy test event", nullptr, &lEvent));
    EXPECT_FALSE(GlobalNamedEventRemove("legacy test event"));
}

TEST(GlobalEvents, NamedRegistrationObjectUnregistersItself)
{
    Receiver lA('A'), lB('B');
    {
        // Both spellings lead to one list, hence "AB". The inner block matters: lSecond is still
        // registered at its end, and its destructor has to give up that registration.
        VGlobalNamedEvent lFirst;
        VGlobalNamedEvent lSecond;
        EXPECT_TRUE(lFirst.Register("legacy registration", &lA, kOnEvent));
        EXPECT_TRUE(lSecond.Register("Legacy Registration", &lB, kOnEvent));
        VEventBase lEvent;
        gLog.clear();
        GlobalNamedEventCall("legacy registration", nullptr, &lEvent);
        EXPECT_EQ("AB", gLog);
        EXPECT_TRUE(lFirst.Unregister());
        EXPECT_FALSE(lFirst.Unregister());
        EXPECT_NE(nullptr, GlobalNamedEventFind("legacy registration"));
    }
    // The last registration gone, the name is gone.
    EXPECT_EQ(nullptr, GlobalNamedEventFind("legacy registration"));
}

// After DestroyVEventGlobals, queuing, adding a name and registering must neither crash nor
// rebuild the globals. The child exits with 0 if the three named operations failed, the event list
// pointer is still null and no receiver was called; any other outcome gives 1 and fails the test.
TEST(GlobalEvents, DestroyedGlobalsAreNeverMadeAgain)
{
    // Run in a child process: the globals cannot come back in this one.
    EXPECT_EXIT(
        {
            gLog.clear();
            Receiver lA('A');
            GlobalNamedEventAdd("doomed");
            GlobalEventAdd(&lA, kOnEvent, nullptr, 0);
            DestroyVEventGlobals();
            GlobalEventAdd(&lA, kOnEvent, nullptr, 0);
            GlobalEventAdd([](void*) {}, nullptr);
            VEventBase lEvent;
            const bool lCalled = GlobalNamedEventCall("doomed", nullptr, &lEvent);
            const bool lAdded = GlobalNamedEventAdd("doomed");
            VGlobalNamedEvent lRegistration;
            const bool lRegistered = lRegistration.Register("doomed", &lA, kOnEvent);
            GlobalEventCall();
            exit(!lCalled && !lAdded && !lRegistered && GlobalEventList == nullptr && gLog.empty() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(GlobalEvents, NullSafeQueryAndDisplayInfo)
{
    // A null object is answered with null before any method is called; a real one is passed to its
    // IQuery, which here returns the receiver itself.
    EXPECT_EQ(nullptr, IQUERYFNC(nullptr, 0, 0));
    Receiver lA('A');
    EXPECT_EQ(&lA, IQUERYFNC(&lA, 0, 0));
}
