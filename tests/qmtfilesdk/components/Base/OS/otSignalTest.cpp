// Signals with deferred removal of connections.

#include "components/Base/OS/otSignal.h"

#include <gtest/gtest.h>

#include <string>

namespace {
std::string gCalls;
otRTB::SignalVoid* gSignal = nullptr;
otRTB::SignalBase::connectionItem* gSelf = nullptr;

void CallA()
{
    gCalls += "A";
}
void CallB()
{
    gCalls += "B";
}
void CallAndLeave()
{
    gCalls += "L";
    gSignal->disconnect(gSelf);
}

class Listener : public otRTB::SignalClient
{
public:
    void heard(int) { gCalls += "C"; }
};

class IntSignal : public otRTB::SignalBase
{
public:
    void emit(int value)
    {
        for (connectionItem* item = fHead; item;) {
            item->lock();
            if (!item->pendingDestroy)
                static_cast<otRTB::FunctionArg<int>*>(item->callable)->call(value);
            connectionItem* next = item->next;
            item->unlock();
            item = next;
        }
    }
};
} // namespace

TEST(otSignal, CallsNewestFirstAndRemovesItselfDuringEmission)
{
    otRTB::SignalVoid signal;
    gSignal = &signal;
    gCalls.clear();
    EXPECT_EQ(0, signal.numConnections());
    otRTB::SignalBase::connectionItem* a = signal.connect(CallA);
    gSelf = signal.connect(CallAndLeave);
    signal.connect(CallB);
    EXPECT_EQ(3, signal.numConnections());
    signal.emit();
    EXPECT_EQ("BLA", gCalls);
    EXPECT_EQ(2, signal.numConnections());
    EXPECT_EQ(a, signal.findGlobalCallback(CallA));
    EXPECT_EQ(nullptr, signal.findGlobalCallback(CallAndLeave));

    otRTB::SignalVoid other;
    other.disconnect(a); // not one of its connections
    EXPECT_EQ(2, signal.numConnections());
    signal.disconnect(a);
    EXPECT_EQ(1, signal.numConnections());
}

TEST(otSignal, ClientEndRemovesItsConnections)
{
    IntSignal signal;
    gCalls.clear();
    {
        Listener listener;
        signal.addCallback(new otRTB::FunctionArgMember<int, Listener>(&listener, &Listener::heard), &listener);
        EXPECT_NE(nullptr, signal.findInstance(&listener));
        signal.emit(1);
    }
    EXPECT_EQ(0, signal.numConnections());
    signal.emit(2);
    EXPECT_EQ("C", gCalls);

    // A signal that ends first leaves the client with nothing to remove.
    Listener survivor;
    {
        IntSignal shortLived;
        shortLived.addCallback(new otRTB::FunctionArgMember<int, Listener>(&survivor, &Listener::heard), &survivor);
    }
    EXPECT_EQ(nullptr, survivor.fHead);
}
