/*
 * Keeps the samples of one channel under integer times, in two separate records: the times known
 * to the channel and the entries held in memory. Times are a compact start, end and step while
 * regular, or the sorted list fTimes once irregular. Entries are pointers sorted by time in
 * fMemoryData, so one can be evicted while its time stays known. Code that reaches the entries
 * relies on fMutex, taken by the method or already held by its caller; the time methods take no
 * lock of their own.
 */
#include "components/otCache/otCacheChannel.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {
// The listed floating-point types start out linear; any other type holds the previous sample.
otCacheChannel::otCacheInterpolation defaultInterpolation(otCacheData::otCacheDataType type)
{
    switch (type) {
    case otCacheData::kDouble:
    case otCacheData::kDoubleArray:
    case otCacheData::kDoubleVectorArray:
    case otCacheData::kFloatVectorArray:
        return otCacheChannel::kLinear;
    default:
        return otCacheChannel::kPrevious;
    }
}

// Floor division for a positive divisor.
int64_t floorDiv(int64_t a, int64_t b)
{
    // C++ division rounds toward zero, so a negative inexact quotient is lowered by one: -1 / 10
    // gives 0 and becomes -1.
    int64_t q = a / b;
    if ((a % b != 0) && (a < 0))
        --q;
    return q;
}
} // namespace

// An end below the start marks a regular channel without times, hence 0 and -1.
otCacheChannel::otCacheChannel(const otString::IString& name, const otString::IString& interpretation,
                               otCacheData::otCacheDataType dataType)
    : fName(name), fInterpretation(interpretation), fOwnsData(false), fDataType(dataType),
      fInterpolation(defaultInterpolation(dataType)), fSamplingType(kRegular), fSamplingRate(0), fStartTime(0),
      fEndTime(-1)
{
}

otCacheChannel::~otCacheChannel()
{
    clearMemoryCache();
}

bool otCacheChannel::hasName(const otString::IString& name) const
{
    return fName.compare(name) == 0;
}

bool otCacheChannel::hasInterpretation(const otString::IString& interpretation) const
{
    return fInterpretation.compare(interpretation) == 0;
}

void otCacheChannel::setSamplingType(otCacheSamplingType type)
{
    fSamplingType = type;
    // Regular sampling is described by start, end and rate alone, which keep their values here.
    if (type == kRegular)
        fTimes.clear();
}

void otCacheChannel::insertTime(int t)
{
    // Keeps the list sorted and free of duplicates, which the binary searches and the count depend
    // on.
    auto at = std::lower_bound(fTimes.begin(), fTimes.end(), t);
    if (at == fTimes.end() || *at != t)
        fTimes.insert(at, t);
}

void otCacheChannel::addGridTimes(int start, int end, int rate)
{
    if (end < start)
        return;
    // Without a usable step only the two ends are known times.
    if (rate <= 0) {
        insertTime(start);
        insertTime(end);
        return;
    }
    // The 64-bit counter lets the last step pass the int range and end the loop instead of
    // overflowing.
    for (int64_t t = start; t <= end; t += rate)
        insertTime(static_cast<int>(t));
}

// Stays compact while new times fit the grid, and turns irregular at the first that does not.
// Adding 0, 10 and 20 leaves start 0, end 20 and rate 10; adding 25 then gives the list 0, 10, 20,
// 25.
void otCacheChannel::addDataTime(int t)
{
    if (fSamplingType == kIrregular) {
        if (fTimes.empty()) {
            fStartTime = fEndTime = t;
        } else {
            fStartTime = std::min(fStartTime, t);
            fEndTime = std::max(fEndTime, t);
        }
        insertTime(t);
        return;
    }
    if (fEndTime < fStartTime) {
        fStartTime = fEndTime = t;
        fSamplingRate = 0;
        return;
    }
    if (fStartTime == fEndTime) {
        if (t > fStartTime) {
            // The second distinct time sets the step. The distance between two ints may not fit in
            // an int, so it is taken in 64 bits and capped.
            fSamplingRate = static_cast<int>(std::min<int64_t>(int64_t(t) - fStartTime, INT32_MAX));
            fEndTime = t;
        } else if (t < fStartTime) {
            fSamplingRate = static_cast<int>(std::min<int64_t>(int64_t(fEndTime) - t, INT32_MAX));
            fStartTime = t;
        }
        return;
    }
    if (hasGrid()) {
        // The grid grows by exactly one step at either end; a larger jump would claim times that
        // were never added.
        if (int64_t(fStartTime) - t == fSamplingRate) {
            fStartTime = t;
            return;
        }
        if (int64_t(t) - fEndTime == fSamplingRate) {
            fEndTime = t;
            return;
        }
        if (hasTime(t))
            return;
    } else if (t == fStartTime || t == fEndTime) {
        return;
    }
    // Off the grid: keep every time so far as an explicit list.
    const int start = fStartTime;
    const int end = fEndTime;
    fSamplingType = kIrregular;
    // Must use the bounds saved above, with the old rate, to list the grid before the new time
    // joins it.
    addGridTimes(start, end, fSamplingRate);
    insertTime(t);
    fStartTime = fTimes.front();
    fEndTime = fTimes.back();
}

// Expands start, end and rate into the list, then adds t. Start 0, end 10, rate 5 and t 12 give 0,
// 5, 10, 12, and the end becomes 12.
void otCacheChannel::populateTimeList(int t)
{
    if (fSamplingType != kIrregular || fSamplingRate == 0)
        return;
    addGridTimes(fStartTime, fEndTime, fSamplingRate);
    insertTime(t);
    fStartTime = std::min(fStartTime, fTimes.front());
    fEndTime = std::max(fEndTime, fTimes.back());
}

bool otCacheChannel::hasTime(int t) const
{
    if (fSamplingType == kIrregular)
        return std::binary_search(fTimes.begin(), fTimes.end(), t);
    // Handled before the grid because a lone time has no step to divide by.
    if (fStartTime == fEndTime)
        return t == fStartTime;
    if (fEndTime < fStartTime || t < fStartTime || t > fEndTime)
        return false;
    if (!hasGrid())
        return t == fStartTime || t == fEndTime;
    // With start 5 and rate 10, time 25 is on the grid (20 % 10 is 0) and 20 is not.
    return (int64_t(t) - fStartTime) % fSamplingRate == 0;
}

bool otCacheChannel::isEmpty() const
{
    if (fSamplingType == kIrregular)
        return fTimes.empty();
    return fEndTime < fStartTime;
}

int otCacheChannel::getDataCount() const
{
    if (fSamplingType == kIrregular)
        return static_cast<int>(fTimes.size());
    if (fEndTime < fStartTime)
        return 0;
    if (fEndTime == fStartTime)
        return 1;
    if (!hasGrid())
        return 2;
    // Both ends count: start 0, end 20 and rate 10 give 20 / 10 + 1 = 3.
    return static_cast<int>((int64_t(fEndTime) - fStartTime) / fSamplingRate + 1);
}

// Numbers the times from 0 in ascending order; t is left alone when n is out of range.
bool otCacheChannel::getDataTime(int n, int& t) const
{
    const int count = getDataCount();
    if (n < 0 || n >= count)
        return false;
    if (count == 1)
        t = fStartTime;
    else if (fSamplingType == kIrregular)
        t = fTimes[static_cast<size_t>(n)];
    else if (!hasGrid())
        t = n == 0 ? fStartTime : fEndTime;
    else
        t = static_cast<int>(int64_t(fStartTime) + int64_t(n) * fSamplingRate);
    return true;
}

// Finds the last time strictly before t, which need not be a known time itself.
bool otCacheChannel::getPreviousTime(int t, int& previous) const
{
    if (t <= fStartTime)
        return false;
    if (t > fEndTime) {
        previous = fEndTime;
        return true;
    }
    if (fSamplingType == kIrregular) {
        auto at = std::lower_bound(fTimes.begin(), fTimes.end(), t);
        if (at == fTimes.begin())
            return false;
        previous = *(at - 1);
        return true;
    }
    if (!hasGrid()) {
        previous = fStartTime;
        return true;
    }
    const int64_t offset = int64_t(t) - fStartTime;
    // A t on the grid must step back a whole interval, so 1 is taken off first. With start 0 and
    // rate 10, t 20 gives 19 / 10 = 1 and time 10, while t 25 gives 2 and time 20.
    const int64_t steps =
        offset % fSamplingRate == 0 ? floorDiv(offset - 1, fSamplingRate) : floorDiv(offset, fSamplingRate);
    previous = static_cast<int>(fStartTime + fSamplingRate * steps);
    return true;
}

bool otCacheChannel::getNextTime(int t, int& next) const
{
    if (t < fStartTime) {
        next = fStartTime;
        return true;
    }
    if (t >= fEndTime)
        return false;
    if (fSamplingType == kIrregular) {
        // upper_bound passes over t itself, so the result is strictly later.
        auto at = std::upper_bound(fTimes.begin(), fTimes.end(), t);
        if (at == fTimes.end())
            return false;
        next = *at;
        return true;
    }
    if (!hasGrid()) {
        next = fEndTime;
        return true;
    }
    // The division drops the part step and the 1 moves on: from start 0 with rate 10, both 20 and
    // 25 give 30.
    const int64_t value = fStartTime + fSamplingRate * ((int64_t(t) - fStartTime) / fSamplingRate + 1);
    next = static_cast<int>(std::min<int64_t>(value, INT32_MAX));
    return true;
}

bool otCacheChannel::copyCacheTimes(std::vector<int>& list) const
{
    if (fSamplingType != kIrregular)
        return false;
    list = fTimes;
    return true;
}

bool otCacheChannel::copyCacheTimes(const otCacheChannel& other)
{
    if (fSamplingType != kIrregular || other.fSamplingType == kRegular)
        return false;
    fTimes = other.fTimes;
    return true;
}

// ---- memory ----

bool otCacheChannel::findInMemory(int t, unsigned& index) const
{
    // Relies on fMemoryData being sorted by time. The index found holds only until an entry is
    // inserted or removed.
    auto at = std::lower_bound(fMemoryData.begin(), fMemoryData.end(), t,
                               [](const otCacheData* d, int time) { return d->fTime < time; });
    if (at == fMemoryData.end() || (*at)->fTime != t)
        return false;
    index = static_cast<unsigned>(at - fMemoryData.begin());
    return true;
}

// Saves an owned array for reuse instead of freeing it. One spare is kept, so the earlier one is
// freed here. The caller still has to delete the entry itself.
void otCacheChannel::freeData(otCacheData* data)
{
    if (!fOwnsData || !otCacheData::isArrayType(fDataType) || data->cacheData() == nullptr)
        return;
    std::free(fSpare);
    fSpare = data->cacheData();
    fSpareLength = data->cacheLength();
}

void* otCacheChannel::takeSpareArray(unsigned length)
{
    otThread::MutexOp op(fMutex, true);
    op.lock();
    // Only an exact match in element count is handed out; otherwise the spare stays. The caller
    // owns the array it receives.
    if (fSpare == nullptr || fSpareLength != length)
        return nullptr;
    void* spare = fSpare;
    fSpare = nullptr;
    return spare;
}

void otCacheChannel::addData(otCacheData* data)
{
    auto at = std::lower_bound(fMemoryData.begin(), fMemoryData.end(), data->fTime,
                               [](const otCacheData* d, int time) { return d->fTime < time; });
    if (at != fMemoryData.end() && (*at)->fTime == data->fTime) {
        // One entry per time: the newcomer replaces the old one, whose array must be passed on
        // before the entry holding its pointer is deleted.
        freeData(*at);
        delete *at;
        *at = data;
    } else {
        fMemoryData.insert(at, data);
    }
}

void otCacheChannel::addData(double value, int t)
{
    otThread::MutexOp op(fMutex, true);
    op.lock();
    fOwnsData = false;
    addData(new otNumericCacheData(value, t));
    addDataTime(t);
}

bool otCacheChannel::addArrayData(const void* data, unsigned length, bool copy, int t, bool addTime)
{
    otThread::MutexOp op(fMutex, true);
    op.lock();
    void* array = const_cast<void*>(data);
    const unsigned size = otCacheData::elementSize(fDataType);
    if (copy && size != 0) {
        const size_t bytes = size_t(length) * size;
        // At least one byte is requested, so that null can only mean failure. On failure neither
        // the entries nor the times have changed.
        array = std::malloc(bytes == 0 ? 1 : bytes);
        if (array == nullptr)
            return false;
        if (bytes != 0)
            std::memcpy(array, data, bytes);
    }
    addData(new otPtrCacheData(array, length, t));
    if (addTime)
        addDataTime(t);
    // Set after the insertion, so a replaced array is treated by the ownership in force before
    // this call. One flag covers the whole channel.
    fOwnsData = copy;
    return true;
}

// Takes over the caller's array without copying it. It will be released with free, so it must come
// from malloc or its relatives. The time is not recorded here.
bool otCacheChannel::adoptArrayData(void* data, unsigned length, int t)
{
    otThread::MutexOp op(fMutex, true);
    op.lock();
    addData(new otPtrCacheData(data, length, t));
    fOwnsData = true;
    return true;
}

// With lock false the caller must already hold fMutex.
bool otCacheChannel::hasDataInMemoryAtTime(int t, unsigned& index, bool lock)
{
    if (!lock)
        return findInMemory(t, index);
    otThread::MutexOp op(fMutex, true);
    op.lock();
    return findInMemory(t, index);
}

bool otCacheChannel::numericDataForTime(int t, double& value)
{
    otThread::MutexOp op(fMutex, true);
    op.lock();
    unsigned index = 0;
    if (!findInMemory(t, index))
        return false;
    value = fMemoryData[index]->cacheValue();
    return true;
}

bool otCacheChannel::copyArrayDataForTime(void* buffer, unsigned length, int t)
{
    otThread::MutexOp op(fMutex, true);
    op.lock();
    unsigned index = 0;
    const unsigned size = otCacheData::elementSize(fDataType);
    if (size == 0 || buffer == nullptr || !findInMemory(t, index))
        return false;
    const otCacheData* data = fMemoryData[index];
    // length counts elements, not bytes, and must equal the stored length; a partial copy is
    // refused and the buffer stays untouched.
    if (data->cacheLength() != length || (length != 0 && data->cacheData() == nullptr))
        return false;
    if (length != 0)
        std::memcpy(buffer, data->cacheData(), size_t(length) * size);
    return true;
}

bool otCacheChannel::arrayDataForTime(void*& pointer, unsigned& length, int t)
{
    otThread::MutexOp op(fMutex, true);
    op.lock();
    unsigned index = 0;
    if (!findInMemory(t, index))
        return false;
    // Hands out the stored array itself, so the pointer must not be used once the entry has been
    // replaced, evicted or cleared.
    pointer = fMemoryData[index]->cacheData();
    length = fMemoryData[index]->cacheLength();
    return true;
}

unsigned otCacheChannel::getDataInMemoryCount()
{
    otThread::MutexOp op(fMutex, true);
    op.lock();
    return static_cast<unsigned>(fMemoryData.size());
}

// Evicts at most one entry, the earliest whose time is not in keep. If keep names them all,
// nothing is removed. The known times do not change.
void otCacheChannel::makeRoomInMemoryCache(const std::vector<int>& keep)
{
    otThread::MutexOp op(fMutex, true);
    op.lock();
    for (auto at = fMemoryData.begin(); at != fMemoryData.end(); ++at) {
        if (!keep.empty() && std::find(keep.begin(), keep.end(), (*at)->fTime) != keep.end())
            continue;
        freeData(*at);
        delete *at;
        fMemoryData.erase(at);
        return;
    }
}

void otCacheChannel::clearMemoryCache()
{
    otThread::MutexOp op(fMutex, true);
    op.lock();
    for (otCacheData* data : fMemoryData) {
        freeData(data);
        delete data;
    }
    fMemoryData.clear();
    // Each owned array freed the spare before it, so the last one is still waiting here.
    std::free(fSpare);
    fSpare = nullptr;
}
