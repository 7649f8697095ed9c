/*
 * Shares the numbered pieces of one job between helper threads and the calling thread. Start
 * publishes a job under mMutex and wakes the helpers; they and Wait then take indices from
 * mNextPiece through RunPieces, while mUnfinished counts down to the end of the job. A Start that
 * hands out pieces needs its Wait before the next Start, because the job's fields are reused.
 */
#include "vqmtio/fieldstream/VCipherWorkers.h"

#include <algorithm>
#include <chrono>
#include <new>
#include <system_error>

#if defined(__linux__)
#include <sched.h>
#endif

namespace {

std::atomic<VCipherWorkers::StartThread> sStartThread{nullptr};

} // namespace

std::thread VCipherWorkers::StartStdThread(void (*work)(VCipherWorkers*), VCipherWorkers* workers)
{
    return std::thread(work, workers);
}

VCipherWorkers::StartThread VCipherWorkers::SetStartThread(StartThread start)
{
    return sStartThread.exchange(start);
}

VCipherWorkers::VCipherWorkers(int helpers) : mPieces(0), mNextPiece(0), mUnfinished(0), mStop(false)
{
    const int count = std::max(0, std::min(helpers, kMaxThreads - 1));
    StartThread start = sStartThread.load();
    if (start == nullptr)
        start = &VCipherWorkers::StartStdThread;
    // The helpers only speed the cipher up: one that cannot start (its stack
    // not mapped, its state not allocated) leaves the work to those that did.
    try {
        // Room is reserved before a thread starts, so push_back cannot run out of memory while
        // holding a running one, whose destruction unjoined would end the process.
        mThreads.reserve(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i)
            mThreads.push_back(start(&VCipherWorkers::WorkOn, this));
    } catch (const std::system_error&) {
    } catch (const std::bad_alloc&) {
    }
}

VCipherWorkers::~VCipherWorkers()
{
    // The job in hand is finished first, since helpers that see mStop leave without taking further
    // pieces.
    Wait();
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mStop = true;
    }
    mWork.notify_all();
    for (std::thread& thread : mThreads)
        thread.join();
}

int VCipherWorkers::HelpersForThisMachine()
{
    unsigned hardware = std::thread::hardware_concurrency();
#if defined(__linux__)
    // The processors this process may run on: helpers beyond them only take
    // turns with the caller (and spin while they wait for their turn).
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof(allowed), &allowed) == 0) {
        const int count = CPU_COUNT(&allowed);
        // With 8 processors and an affinity mask of 2 the count becomes 2, which gives 1 helper.
        if (count > 0 && (hardware == 0 || static_cast<unsigned>(count) < hardware))
            hardware = static_cast<unsigned>(count);
    }
#endif
    if (hardware <= 1)
        return 0;
    return static_cast<int>(std::min<unsigned>(hardware, kMaxThreads)) - 1;
}

template <class Done>
void VCipherWorkers::SpinUntil(Done done)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::microseconds(kSpinMicroseconds);
    while (!done() && std::chrono::steady_clock::now() < end)
        std::this_thread::yield();
}

void VCipherWorkers::RunPieces(std::unique_lock<std::mutex>& lock)
{
    while (mNextPiece < mPieces) {
        const int index = mNextPiece++;
        // mPiece stays as it is until every piece has finished.
        const std::function<void(int)>& piece = mPiece;
        // The lock is dropped while the piece runs, or the threads would take turns instead of
        // working together.
        lock.unlock();
        piece(index);
        lock.lock();
        if (--mUnfinished == 0)
            mDone.notify_one();
    }
}

void VCipherWorkers::Work()
{
    std::unique_lock<std::mutex> lock(mMutex);
    for (;;) {
        lock.unlock();
        SpinUntil([this] { return mStop || mNextPiece < mPieces; });
        lock.lock();
        // What the spin saw may be gone by now, as another thread can take the last piece, so the
        // condition is tested again under the lock.
        mWork.wait(lock, [this] { return mStop || mNextPiece < mPieces; });
        if (mStop)
            return;
        RunPieces(lock);
    }
}

void VCipherWorkers::Run(int pieces, std::function<void(int)> piece)
{
    if (pieces == 1) {
        piece(0);
        return;
    }
    Start(pieces, std::move(piece));
    Wait();
}

void VCipherWorkers::Start(int pieces, std::function<void(int)> piece)
{
    if (pieces <= 0)
        return;
    if (mThreads.empty()) {
        // mPieces stays 0 here, so the Wait that follows returns at once.
        for (int i = 0; i < pieces; ++i)
            piece(i);
        return;
    }
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mPiece = std::move(piece);
        mPieces = pieces;
        mNextPiece = 0;
        mUnfinished = pieces;
    }
    if (pieces == 1)
        mWork.notify_one();
    else
        mWork.notify_all();
}

void VCipherWorkers::Wait()
{
    std::unique_lock<std::mutex> lock(mMutex);
    if (mPieces == 0)
        return;
    RunPieces(lock);
    // No piece is left to take, but helpers may still be running theirs.
    if (mUnfinished != 0) {
        lock.unlock();
        SpinUntil([this] { return mUnfinished == 0; });
        lock.lock();
    }
    mDone.wait(lock, [this] { return mUnfinished == 0; });
    mPiece = nullptr;
    mPieces = mNextPiece = 0;
}
