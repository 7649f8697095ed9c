// Threads, their start signal, mutexes and semaphores.

#include "components/Base/Thread/otMutex.h"
#include "components/Base/Thread/otSemaphore.h"
#include "components/Base/Thread/otThread.h"

#include <gtest/gtest.h>

#include <atomic>

namespace {
// Count adds its argument and FromSignal adds 100, so the total tells which of them ran: 3 after
// the first thread, 103 after the second. Atomic because the started threads do the adding.
std::atomic<int> gRuns{0};

void Count(void* arg)
{
    gRuns += *static_cast<int*>(arg);
}

void FromSignal()
{
    gRuns += 100;
}

struct Handoff
{
    // Starts at zero, so a waiter blocks until the producer posts.
    otThread::Semaphore ready{0};
    otThread::Mutex mutex;
    int value = 0;
};

void Producer(void* arg)
{
    Handoff* handoff = static_cast<Handoff*>(arg);
    otThread::MutexOp op(handoff->mutex, true);
    op.lock();
    handoff->value = 42;
    op.unlock();
    // Posted after the write and the unlock, so a woken waiter finds 42 and a mutex the producer
    // has let go.
    handoff->ready.post();
}
} // namespace

TEST(otThread, RunsFunctionOrStartSignalAndWaits)
{
    gRuns = 0;
    int three = 3;
    otThread::Thread thread(Count, &three);
    // Waiting before start does not block: it returns code 2 with a message.
    EXPECT_EQ(2, thread.wait().fCode);
    EXPECT_STREQ("cannot wait for a stopped thread", thread.wait().message().asChar());
    ASSERT_EQ(0, thread.start().fCode);
    EXPECT_EQ(0, thread.wait().fCode);
    EXPECT_EQ(3, gRuns.load());

    otThread::Thread signalled;
    signalled.getSignal()->connect(FromSignal);
    ASSERT_EQ(0, signalled.start().fCode);
    // The signal can be connected to only before the start; afterwards there is none to get.
    EXPECT_EQ(nullptr, signalled.getSignal());
    EXPECT_EQ(0, signalled.wait().fCode);
    EXPECT_EQ(103, gRuns.load());
}

TEST(otThread, SemaphoreHonoursItsCountAndHandsOver)
{
    otThread::Semaphore two(2);
    EXPECT_TRUE(two.tryWait());
    EXPECT_TRUE(two.tryWait());
    EXPECT_FALSE(two.tryWait());
    two.post();
    EXPECT_TRUE(two.tryWait());
    EXPECT_FALSE(two.tryWait());
    EXPECT_NO_THROW(two.close());

    Handoff handoff;
    ASSERT_TRUE(otThread_CreateThread(Producer, &handoff));
    handoff.ready.wait();
    otThread::MutexOp op(handoff.mutex, true);
    op.lock();
    EXPECT_EQ(42, handoff.value);
}
