// The memory window of a channel cache and its read-ahead worker thread.

#include "components/otCache/otCacheFileAccessor.h"

#include "components/Base/Thread/otMutex.h"
#include "components/Base/Thread/otSemaphore.h"
#include "components/Base/Thread/otThread.h"
#include "components/otCache/otCacheFileDirectReader.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

void otCacheFileAccessor::setMemoryPreLoadQueueSize(unsigned n)
{
    if (n <= 2)
        return;
    if (fThreadWorkingMutex == nullptr) {
        fMemoryPreLoadQueueSize = n;
        return;
    }
    otThread::MutexOp op(*fThreadWorkingMutex, true);
    op.lock();
    fMemoryPreLoadQueueSize = n;
}

void otCacheFileAccessor::reduceMemoryPreLoadQueueSize()
{
    if (fThreadWorkingMutex != nullptr)
        fThreadWorkingMutex->lock();
    const unsigned size = fMemoryPreLoadQueueSize;
    const unsigned step = std::max(1u, static_cast<unsigned>(size * 0.1));
    if (size > step && size - step > 2)
        fMemoryPreLoadQueueSize = size - step;
    if (fThreadWorkingMutex != nullptr)
        fThreadWorkingMutex->unlock();
}

unsigned otCacheFileAccessor::memoryPreLoadQueueSize()
{
    return fMemoryPreLoadQueueSize;
}

bool otCacheFileAccessor::getLastRequestedTime(int& t)
{
    if (fRequestMutex == nullptr) {
        t = fLastRequestedTime;
        return fHasLastRequestedTime;
    }
    otThread::MutexOp op(*fRequestMutex, true);
    op.lock();
    t = fLastRequestedTime;
    return fHasLastRequestedTime;
}

void otCacheFileAccessor::setLastRequestedTime(int t)
{
    requestTime(t, false);
}

void otCacheFileAccessor::requestTime(int t, bool readByCaller)
{
    if (fRequestMutex == nullptr) {
        fLastRequestedTime = t;
        fHasLastRequestedTime = true;
        return;
    }
    {
        otThread::MutexOp op(*fRequestMutex, true);
        op.lock();
        fLastRequestedTime = t;
        fHasLastRequestedTime = true;
        // Times passed over until the next request: those whose load failed,
        // and t when the caller reads it from the file itself.
        fFailedTimes.clear();
        if (readByCaller)
            fFailedTimes.push_back(t);
    }
    if (fWorkSemaphore != nullptr)
        fWorkSemaphore->post();
}

void otCacheFileAccessor::getDataTimesToBeCached(int t, std::vector<int>& list)
{
    computeWindow(t, list, true);
}

void otCacheFileAccessor::computeWindow(int t, std::vector<int>& list, bool scan)
{
    const unsigned size = fMemoryPreLoadQueueSize;
    if (size <= 2)
        return;
    list.push_back(t);
    int current = t;
    for (unsigned i = 0; i + 2 < size; ++i) {
        if (scan)
            scanForAllData();
        bool found = false;
        int next = 0;
        for (const otCacheChannel* channel : fChannels) {
            int candidate = 0;
            if (channel->getNextTime(current, candidate) && (!found || candidate < next)) {
                next = candidate;
                found = true;
            }
        }
        if (!found || next <= current)
            break;
        list.push_back(next);
        current = next;
    }
    if (scan)
        scanForAllData();
    bool found = false;
    int previous = 0;
    for (const otCacheChannel* channel : fChannels) {
        int candidate = 0;
        if (channel->getPreviousTime(t, candidate) && (!found || candidate > previous)) {
            previous = candidate;
            found = true;
        }
    }
    if (found)
        list.push_back(previous);
}

bool otCacheFileAccessor::readAllDataAtTimeAndStoreInMemory(int t, const std::vector<int>& window, otCacheFileIO* io)
{
    for (otCacheChannel* channel : fChannels) {
        if (channel->getDataInMemoryCount() > fMemoryPreLoadQueueSize)
            channel->makeRoomInMemoryCache(window);
    }
    if (io == nullptr)
        return false;
    const bool perFrame = fDistribution == kOneFilePerFrame;
    if (perFrame && !openDataFileForTime(*io, t))
        return false;
    if (!io->isValid())
        return false;
    bool entered = false;
    if (perFrame) {
        entered = io->beginReadChunk();
    } else if (fDistribution == kOneFile) {
        int found = 0;
        entered = io->findTime(t, found);
    }
    if (!entered) {
        if (perFrame)
            io->close();
        return false;
    }
    bool ok = true;
    otString::IString name;
    while (ok && io->readChannelName(name)) {
        const unsigned n = io->readArraySize();
        unsigned index = 0;
        if (!hasChannelByName(name, index)) {
            // A channel this cache does not describe: pass over its data.
            ok = io->skipChunk();
            continue;
        }
        // The count comes from the file: it must match the data chunk
        // before anything is allocated for it.
        const size_t size = otCacheData::elementSize(fChannels[index]->fDataType);
        void* buffer = nullptr;
        ok = size != 0 && io->nextChunkHasSize(size * n);
        if (ok) {
            buffer = fChannels[index]->takeSpareArray(n);
            if (buffer == nullptr)
                buffer = allocateDataForChannel(index, n);
            ok = buffer != nullptr && readChannelDataFromFile(index, buffer, n, *io);
        }
        if (ok)
            ok = fChannels[index]->adoptArrayData(buffer, n, t);
        else
            std::free(buffer);
    }
    io->endReadChunk();
    if (perFrame)
        io->close();
    return ok;
}

std::vector<size_t> otCacheFileAccessor::loadOrder(const std::vector<int>& window)
{
    // The times after the requested one, farthest first: the reader reads a
    // time the worker has not loaded itself and goes on to the next, so a
    // worker loading the nearest time would finish it just after the reader
    // read it, every time. From the far end its loads are still ahead of the
    // reader when they are done. Then the requested time, then the earlier.
    std::vector<size_t> order;
    order.reserve(window.size());
    for (size_t position = window.size(); position-- > 1;) {
        if (window[position] > window[0])
            order.push_back(position);
    }
    for (size_t position = 0; position < window.size(); ++position) {
        if (position == 0 || window[position] < window[0])
            order.push_back(position);
    }
    return order;
}

bool otCacheFileAccessor::preLoadWorkAvailable(int& t)
{
    int last = 0;
    bool has = false;
    std::vector<int> failed;
    {
        otThread::MutexOp op(*fRequestMutex, true);
        op.lock();
        last = fLastRequestedTime;
        has = fHasLastRequestedTime;
        failed = fFailedTimes;
    }
    if (!has)
        return false;
    std::vector<int> window;
    computeWindow(last, window, false);
    for (const size_t position : loadOrder(window)) {
        const int time = window[position];
        if (std::find(failed.begin(), failed.end(), time) != failed.end())
            continue;
        for (otCacheChannel* channel : fChannels) {
            unsigned at = 0;
            if (!channel->hasTime(time) || channel->hasDataInMemoryAtTime(time, at, true))
                continue;
            t = time;
            if (fReportProgress) {
                const float full = float(position) / float(window.size()) * 100.0f;
                std::printf("cacheBuffer %d%% full\n", static_cast<int>(full));
            }
            return true;
        }
    }
    return false;
}

bool otCacheFileAccessor::threadLoadNextDataItem(int t)
{
    int last = 0;
    {
        otThread::MutexOp op(*fRequestMutex, true);
        op.lock();
        last = fLastRequestedTime;
    }
    std::vector<int> window;
    computeWindow(last, window, false);
    return readAllDataAtTimeAndStoreInMemory(t, window, fThreadFileAccessor);
}

void otCacheFileAccessor::recordLoadResult(int t, bool loaded)
{
    otThread::MutexOp op(*fRequestMutex, true);
    op.lock();
    if (!loaded)
        fFailedTimes.push_back(t);
}

void otCacheFileAccessor::sleep()
{
    fWorkSemaphore->wait();
}

void otCacheFileAccessor::signalWorkerThreadEvent()
{
    fReadySemaphore->post();
}

void otCacheFileAccessor::removeThreadFileAccessor()
{
    if (fThreadFileAccessor == nullptr)
        return;
    if (fThreadFileAccessor->isValid())
        fThreadFileAccessor->close();
    delete fThreadFileAccessor;
    fThreadFileAccessor = nullptr;
}

namespace {
// Forward loads that came after the reader had passed their time, net of
// those that came in time since, before the worker stops: it is not keeping
// up, and its processor time only costs the process.
constexpr unsigned kLateLoadsBeforeStopping = 3;

// The worker runs only on a processor nobody else wants, so it never takes
// the reader's; where idle scheduling is refused, at the lowest priority.
void lowerWorkerPriority()
{
#ifdef SCHED_IDLE
    sched_param parameters{};
    parameters.sched_priority = 0;
    if (pthread_setschedparam(pthread_self(), SCHED_IDLE, &parameters) == 0)
        return;
#endif
    setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), 19);
}
} // namespace

bool otCacheFileAccessor::aProcessorIsFreeForTheWorker()
{
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof allowed, &allowed) != 0)
        return false;
    const int mine = CPU_COUNT(&allowed);
    const long online = sysconf(_SC_NPROCESSORS_ONLN);
    double load = 0;
    if (mine < 2 || online <= 0 || getloadavg(&load, 1) != 1)
        return false;
    // The load counts the reader itself. Spread over the machine, it leaves
    // this share of each of the process's processors idle.
    const double idle = 1.0 - std::min(1.0, std::max(0.0, load / double(online)));
    return double(mine) * idle >= 1.0;
}

void otCacheFileAccessor::workerThreadFunc(void* argument)
{
    otCacheFileAccessor* self = static_cast<otCacheFileAccessor*>(argument);
    lowerWorkerPriority();
    // The worker reads without the chunk library, whose process-wide lock
    // would make the reader's own reads and the worker's take turns.
    otCacheFileDirectReader* reader = new otCacheFileDirectReader();
    self->setThreadFileAccessor(reader);
    if (self->fDistribution == kOneFile)
        reader->open(self->constructDataFilePathForOneFile());
    unsigned late = 0;
    for (;;) {
        {
            otThread::MutexOp op(*self->fStateMutex, true);
            op.lock();
            if (!self->fMultiThreadRead)
                break;
        }
        self->fThreadWorkingMutex->lock();
        int t = 0;
        if (self->preLoadWorkAvailable(t)) {
            int before = 0;
            self->getLastRequestedTime(before);
            const bool loaded = self->threadLoadNextDataItem(t);
            self->recordLoadResult(t, loaded);
            self->fThreadWorkingMutex->unlock();
            if (!loaded)
                self->reduceMemoryPreLoadQueueSize();
            // Also after a failure: a reader waiting for t learns of it.
            self->signalWorkerThreadEvent();
            int after = before;
            if (loaded && t > before && self->fWorkerMayStop && self->getLastRequestedTime(after)) {
                // A time ahead of the reader when the load began: was it
                // still ahead when the load was done?
                // Late loads count up, loads in time down to no less than
                // none: a long good run does not hide a change for the worse.
                if (t <= after)
                    ++late;
                else if (late > 0)
                    --late;
                if (late >= kLateLoadsBeforeStopping) {
                    self->fWorkerFellBehind.store(true, std::memory_order_relaxed);
                    break;
                }
            }
        } else {
            self->fThreadWorkingMutex->unlock();
            self->sleep();
        }
    }
    self->fWorkerActive.store(false, std::memory_order_release);
    self->fThreadWorkingMutex->lock();
    self->removeThreadFileAccessor();
    self->fThreadWorkingMutex->unlock();
    {
        otThread::MutexOp op(*self->fStateMutex, true);
        op.lock();
        self->fWorkerRunning = false;
    }
    // A reader still waiting sees that read-ahead has stopped.
    self->signalWorkerThreadEvent();
    self->unref();
}

bool otCacheFileAccessor::startMultiThreadRead(bool reportProgress)
{
    if (fStateMutex != nullptr) {
        otThread::MutexOp op(*fStateMutex, true);
        op.lock();
        if (fMultiThreadRead || fWorkerRunning)
            return false;
    }
    fReportProgress = reportProgress;
    scanForAllData();
    try {
        if (fStateMutex == nullptr)
            fStateMutex = new otThread::Mutex();
        if (fWorkSemaphore == nullptr)
            fWorkSemaphore = new otThread::Semaphore(0);
        if (fReadySemaphore == nullptr)
            fReadySemaphore = new otThread::Semaphore(0);
        if (fRequestMutex == nullptr)
            fRequestMutex = new otThread::Mutex();
        if (fThreadWorkingMutex == nullptr)
            fThreadWorkingMutex = new otThread::Mutex();
    } catch (const otUtil::Error&) {
        std::printf("Error: semaphore creation failed in otCacheFileAccessor::startMultiThreadRead()\n");
        return false;
    }
    // Times that failed before are worth one more try.
    {
        otThread::MutexOp op(*fRequestMutex, true);
        op.lock();
        fFailedTimes.clear();
    }
    // A worker that cannot run beside the reader takes its processor time
    // from the reader's: the mode then reads as plain reads do, and the
    // reader looks again now and then (readAheadWorkerRuns).
    {
        otThread::MutexOp op(*fStateMutex, true);
        op.lock();
        fMultiThreadRead = true;
    }
    fWorkerRetryInterval = kFirstRetry;
    fNextWorkerCheck = std::chrono::steady_clock::now() + fWorkerRetryInterval;
    if (fWorkerRule == kWorkerNever ||
        (fWorkerRule == kWorkerWhenAProcessorIsFree && !aProcessorIsFreeForTheWorker()))
        return true;
    if (startWorker())
        return true;
    otThread::MutexOp op(*fStateMutex, true);
    op.lock();
    fMultiThreadRead = false;
    return false;
}

bool otCacheFileAccessor::startWorker()
{
    {
        otThread::MutexOp op(*fStateMutex, true);
        op.lock();
        if (!fMultiThreadRead || fWorkerRunning)
            return false;
        fWorkerRunning = true;
        fWorkerMayStop = fWorkerRule == kWorkerWhenAProcessorIsFree;
        fWorkerFellBehind.store(false, std::memory_order_relaxed);
        fWorkerActive.store(true, std::memory_order_release);
        ++fRefCount;
    }
    otThread::Thread thread(&otCacheFileAccessor::workerThreadFunc, this);
    if (thread.start().fCode != 0) {
        {
            otThread::MutexOp op(*fStateMutex, true);
            op.lock();
            fWorkerRunning = false;
            fWorkerActive.store(false, std::memory_order_release);
        }
        unref();
        return false;
    }
    return true;
}

bool otCacheFileAccessor::readAheadWorkerRuns()
{
    if (isReadAheadWorkerRunning())
        return true;
    if (fWorkerRule != kWorkerWhenAProcessorIsFree || fStateMutex == nullptr)
        return false;
    const auto now = std::chrono::steady_clock::now();
    if (now < fNextWorkerCheck)
        return false;
    // A worker that stopped because it fell behind is given its next chance
    // later each time, so a machine that stays busy costs it less and less.
    if (fWorkerFellBehind.exchange(false, std::memory_order_relaxed))
        fWorkerRetryInterval = std::min(fWorkerRetryInterval * 2, kLastRetry);
    fNextWorkerCheck = now + fWorkerRetryInterval;
    {
        otThread::MutexOp op(*fStateMutex, true);
        op.lock();
        if (!fMultiThreadRead || fWorkerRunning)
            return false;
    }
    return aProcessorIsFreeForTheWorker() && startWorker();
}

bool otCacheFileAccessor::stopMultiThreadRead()
{
    if (fStateMutex == nullptr)
        return false;
    otThread::MutexOp op(*fStateMutex, true);
    op.lock();
    if (!fMultiThreadRead)
        return false;
    fMultiThreadRead = false;
    fWorkerActive.store(false, std::memory_order_release);
    fWorkSemaphore->post();
    return true;
}

bool otCacheFileAccessor::isInMultiThreadReadMode()
{
    if (fStateMutex == nullptr)
        return false;
    otThread::MutexOp op(*fStateMutex, true);
    op.lock();
    return fMultiThreadRead;
}
