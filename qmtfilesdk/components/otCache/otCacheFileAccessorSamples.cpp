// Reading the samples of array channels at a time: stored samples from the
// data files or from the channels' memory, and interpolated ones between.

#include "components/otCache/otCacheFileAccessor.h"

#include "components/Base/Thread/otMutex.h"
#include "components/Base/Thread/otSemaphore.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {
// A C-heap buffer released at the end of a scope.
struct HeapBuffer
{
    // Null is a valid state here, since std::free accepts null, so a buffer that was not filled
    // needs no special handling.
    void* fData = nullptr;
    HeapBuffer() = default;
    // A copy would free the same block twice, so copying is ruled out.
    HeapBuffer(const HeapBuffer&) = delete;
    HeapBuffer& operator=(const HeapBuffer&) = delete;
    ~HeapBuffer() { std::free(fData); }
};
} // namespace

// The caller owns the returned block and must release it with std::free, as HeapBuffer does. A bad
// index, a data type without an element size and a failed malloc all give null.
void* otCacheFileAccessor::allocateDataForChannel(unsigned index, unsigned n) const
{
    if (!validIndex(index))
        return nullptr;
    const size_t size = otCacheData::elementSize(fChannels[index]->fDataType);
    if (size == 0)
        return nullptr;
    // A count of 0 still asks for one element, because malloc(0) may return null, which callers
    // would take for a failure.
    return std::malloc(size * (n == 0 ? 1 : n));
}

// Reads the data chunk at which io stands, so the channel's name and size chunks must have been
// consumed before. The buffer must already have room for n elements; null is accepted only when n
// is 0. For the vector types n counts triples, so n = 10 fills 30 numbers.
bool otCacheFileAccessor::readChannelDataFromFile(unsigned index, void*& buffer, unsigned n, otCacheFileIO& io)
{
    if (!validIndex(index) || (buffer == nullptr && n != 0))
        return false;
    switch (fChannels[index]->fDataType) {
    case otCacheData::kDoubleArray:
        return io.readDoubleArray(static_cast<double*>(buffer), n);
    case otCacheData::kDoubleVectorArray:
        return io.readDoubleVectorArray(static_cast<double*>(buffer), n);
    case otCacheData::kFloatVectorArray:
        return io.readFloatVectorArray(static_cast<float*>(buffer), n);
    default:
        return false;
    }
}

otCacheFileIO* otCacheFileAccessor::currentReader()
{
    return fDistribution == kOneFilePerFrame ? frameReader() : fFileAccessor;
}

// On true, io stands inside a group, just past the channel's name, and the caller has to end that
// with endReadChunk(). On false there is nothing for the caller to end.
bool otCacheFileAccessor::positionOnChannel(otCacheFileIO& io, unsigned index, int t)
{
    if (!io.isValid())
        return false;
    if (fDistribution == kOneFile) {
        int found = 0;
        if (!io.findTime(t, found))
            return false;
    } else if (fDistribution == kOneFilePerFrame) {
        // The time plays no part here: the file must already be the one that holds t, and its next
        // group is taken.
        if (!io.beginReadChunk())
            return false;
    } else {
        return false;
    }
    if (io.findChannelName(fChannels[index]->fName))
        return true;
    // The group has to be left on a miss too, since otCacheFileDirectReader refuses findTime() and
    // beginReadChunk() while one is open.
    io.endReadChunk();
    return false;
}

bool otCacheFileAccessor::findChannelDataFromFile(unsigned index, int t)
{
    otCacheFileIO* io = currentReader();
    return validIndex(index) && io != nullptr && positionOnChannel(*io, index, t);
}

// Leaves n untouched on failure, so callers must look at the result before they use it.
bool otCacheFileAccessor::readArrayLengthAtTimeFromFile(unsigned index, int t, unsigned& n)
{
    if (!findChannelDataFromFile(index, t))
        return false;
    otCacheFileIO* io = currentReader();
    const unsigned count = io->readArraySize();
    // The count is outside input that callers allocate for: it must agree
    // with the size of the data that follows it.
    const size_t size = otCacheData::elementSize(fChannels[index]->fDataType);
    // With elements of 24 bytes and a count of 10, for example, the next chunk must be 240 bytes
    // long. The chunk is only looked at here, not read.
    const bool ok = size != 0 && io->nextChunkHasSize(size * count);
    io->endReadChunk();
    if (ok)
        n = count;
    return ok;
}

// Fills the buffer only when the stored count equals n. With n = 100 and 120 stored elements it
// returns false with length 120, and the buffer is untouched. A length of 0 after a failure gives
// no count to retry with.
bool otCacheFileAccessor::readArrayDataFromFile(unsigned index, int t, unsigned n, void*& buffer, unsigned& length)
{
    length = 0;
    if (!findChannelDataFromFile(index, t))
        return false;
    otCacheFileIO* io = currentReader();
    length = io->readArraySize();
    bool ok = false;
    if (length == n)
        ok = readChannelDataFromFile(index, buffer, n, *io);
    else
        io->skipChunk(); // the caller learns the count it needs from length
    io->endReadChunk();
    return ok;
}

// Gives the count of one stored sample that stands for t: the one at t, else the previous one,
// else the first. With samples at 10 and 20, t = 15 takes the count at 10, and t = 5 also takes
// the one at 10.
bool otCacheFileAccessor::getArrayLengthAtTime(unsigned index, int t, unsigned& n)
{
    if (!validIndex(index))
        return false;
    scanForData(index);
    const otCacheChannel* channel = fChannels[index];
    int time = t;
    if (!channel->hasTime(t) && !channel->getPreviousTime(t, time))
        time = channel->fStartTime;
    if (fDistribution == kOneFile)
        return readArrayLengthAtTimeFromFile(index, time, n);
    if (fDistribution != kOneFilePerFrame)
        return false;
    otCacheFileIO* io = frameReader();
    if (io == nullptr || !openDataFileForTime(*io, time))
        return false;
    const bool ok = readArrayLengthAtTimeFromFile(index, time, n);
    // The frame's file is open for this one lookup only. The result is kept first so that the file
    // is closed after a failed read as well.
    io->close();
    return ok;
}

bool otCacheFileAccessor::readArrayLengthAtTime(unsigned index, int t, unsigned& n)
{
    if (!isInMultiThreadReadMode())
        return getArrayLengthAtTime(index, t, n);
    // Without the mutex the call fails rather than use the shared reader unlocked.
    if (fThreadWorkingMutex == nullptr)
        return false;
    otThread::MutexOp op(*fThreadWorkingMutex, true);
    op.lock();
    // The lookup ends before op is destroyed, because the return value is computed while op is
    // still in scope.
    return getArrayLengthAtTime(index, t, n);
}

// A time the channel lists is served as stored; other times go through the channel's
// interpolation, which may refuse them. The caller provides a buffer with room for n elements in
// both cases.
bool otCacheFileAccessor::getArrayDataAtTime(unsigned index, int t, unsigned n, void*& buffer, unsigned& length)
{
    if (!validIndex(index))
        return false;
    scanForData(index);
    if (fChannels[index]->hasTime(t))
        return getStoredArrayDataAtTime(index, t, n, buffer, length);
    return getInterpolatedArrayDataAtTime(index, t, n, buffer, length);
}

// Goes straight to the data file, without looking at the channel's memory or changing the last
// requested time. A single data file stays open between calls, while a file per frame is opened
// and closed around each read.
bool otCacheFileAccessor::readStoredFromFile(unsigned index, int t, unsigned n, void*& buffer, unsigned& length)
{
    if (fDistribution == kOneFile)
        return readArrayDataFromFile(index, t, n, buffer, length);
    if (fDistribution != kOneFilePerFrame)
        return false;
    otCacheFileIO* io = frameReader();
    if (io == nullptr || !openDataFileForTime(*io, t))
        return false;
    const bool ok = readArrayDataFromFile(index, t, n, buffer, length);
    io->close();
    return ok;
}

// Tries the cheapest source that applies. With neither memory mode active it reads the file
// directly. Otherwise it looks in the channel's memory first; on a miss, read-ahead mode reads the
// file, and the remaining mode loads a whole window of times for the channels and copies from
// that.
bool otCacheFileAccessor::getStoredArrayDataAtTime(unsigned index, int t, unsigned n, void*& buffer, unsigned& length)
{
    length = 0;
    if (!validIndex(index))
        return false;
    otCacheChannel* channel = fChannels[index];
    // Both ends of the range are included. Times outside it are not clamped here;
    // getInterpolatedArrayDataAtTime() does that.
    if (t < channel->fStartTime || t > channel->fEndTime)
        return false;
    // Read-ahead mode without a worker (not started, stopped, or stopping)
    // reads as plain reads do.
    const bool readAhead = readAheadWorkerRuns();
    if (!fOptimizeMultiChannelRead && !readAhead)
        return readStoredFromFile(index, t, n, buffer, length);
    if (!channel->hasTime(t))
        return false;
    // One look under the channel's lock: the copy finds t or fails.
    if (channel->copyArrayDataForTime(buffer, n, t)) {
        // Recorded only once the copy has succeeded, because a later miss computes its window from
        // this time.
        setLastRequestedTime(t);
        length = n;
        return true;
    }
    if (readAhead) {
        // The worker has not loaded t: the reader never waits for it but
        // reads t from the data file itself, with its own reader, while the
        // request moves the worker on to the times after t. Waiting would
        // make playback slower than plain reads whenever the worker is late
        // (its first loads touch fresh memory; a loaded machine may not run
        // it at once). A failed read is the reader's answer at once.
        requestTime(t, true);
        return readStoredFromFile(index, t, n, buffer, length);
    }
    // The first request has no earlier one to compare with, so t itself stands in for it.
    int last = t;
    if (!getLastRequestedTime(last))
        last = t;
    std::vector<int> window;
    computeWindow(last, window, true);
    // Loading fills the channels' memory and not the buffer, so the copy is tried a second time.
    // If it still fails, the call fails and the last requested time stays as it was.
    if (!readAllDataAtTimeAndStoreInMemory(t, window, currentReader()) || !channel->copyArrayDataForTime(buffer, n, t))
        return false;
    setLastRequestedTime(t);
    length = n;
    return true;
}

// Times at or beyond the ends of the channel take the first or last stored sample. For a channel
// from 10 to 50, t = 3 gives the sample at 10 and t = 70 the one at 50. Only times strictly inside
// are interpolated, and kNoInterpolation refuses all of them, including those beyond the ends.
bool otCacheFileAccessor::getInterpolatedArrayDataAtTime(unsigned index, int t, unsigned n, void*& buffer,
                                                         unsigned& length)
{
    if (!validIndex(index))
        return false;
    otCacheChannel* channel = fChannels[index];
    if (channel->fInterpolation == otCacheChannel::kNoInterpolation)
        return false;
    scanForData(index);
    if (channel->isEmpty())
        return false;
    if (t <= channel->fStartTime)
        return getStoredArrayDataAtTime(index, channel->fStartTime, n, buffer, length);
    if (t >= channel->fEndTime)
        return getStoredArrayDataAtTime(index, channel->fEndTime, n, buffer, length);
    // t lies strictly between the channel's ends from here on, so a stored sample is expected on
    // each side; without both, there is nothing to interpolate between.
    int t0 = 0;
    int t1 = 0;
    if (!channel->getPreviousTime(t, t0) || !channel->getNextTime(t, t1))
        return false;
    switch (channel->fInterpolation) {
    case otCacheChannel::kPrevious:
        return getStoredArrayDataAtTime(index, t0, n, buffer, length);
    case otCacheChannel::kNext:
        return getStoredArrayDataAtTime(index, t1, n, buffer, length);
    case otCacheChannel::kLinear:
        return getLinearInterpolatedDataAtTime(index, t, t0, t1, n, buffer, length);
    case otCacheChannel::kCatmullRom:
        return getSplineInterpolatedDataAtTime(index, t, t0, t1, n, buffer, length);
    default:
        return false;
    }
}

// The buffer belongs to the caller even when the read fails, and must be freed either way. A
// sample with a count other than n is a failure, because samples are mixed element by element.
bool otCacheFileAccessor::readArrayForInterpolation(unsigned index, int t, unsigned n, void*& buffer)
{
    buffer = allocateDataForChannel(index, n);
    unsigned length = 0;
    return buffer != nullptr && getStoredArrayDataAtTime(index, t, n, buffer, length) && length == n;
}

namespace {
// The count is in single numbers, not in elements, so vector arrays pass three times their length.
// The mix receives its values in order of time: p, a, b, q, with the result lying between a and b.
template <typename T, typename Mix>
void mixInto(void* out, unsigned values, const void* a, const void* b, const void* p, const void* q, Mix mix)
{
    T* o = static_cast<T*>(out);
    const T* av = static_cast<const T*>(a);
    const T* bv = static_cast<const T*>(b);
    const T* pv = static_cast<const T*>(p);
    const T* qv = static_cast<const T*>(q);
    for (unsigned i = 0; i < values; ++i)
        o[i] = mix(pv[i], av[i], bv[i], qv[i]);
}
} // namespace

bool otCacheFileAccessor::getLinearInterpolatedDataAtTime(unsigned index, int t, int t0, int t1, unsigned n,
                                                          void*& buffer, unsigned& length)
{
    return interpolateBetween(index, t, t0, t1, n, buffer, length, false);
}

bool otCacheFileAccessor::getSplineInterpolatedDataAtTime(unsigned index, int t, int t0, int t1, unsigned n,
                                                          void*& buffer, unsigned& length)
{
    return interpolateBetween(index, t, t0, t1, n, buffer, length, true);
}

// Linear and Catmull-Rom share the reading of the two central samples and
// the repair of a regular channel that lacks them.
bool otCacheFileAccessor::interpolateBetween(unsigned index, int t, int t0, int t1, unsigned n, void*& buffer,
                                             unsigned& length, bool spline)
{
    const bool linear = !spline;
    if (!validIndex(index) || n == 0 || buffer == nullptr)
        return false;
    otCacheChannel* channel = fChannels[index];
    HeapBuffer a, b, p, q;
    if (!readArrayForInterpolation(index, t0, n, a.fData) || !readArrayForInterpolation(index, t1, n, b.fData)) {
        // A regular description can promise times the data files lack:
        // rescan the channel's real times once and interpolate between them.
        if (channel->fSamplingType == otCacheChannel::kRegular && !isInMultiThreadReadMode()) {
            setChannelSamplingType(index, otCacheChannel::kIrregular);
            return getInterpolatedArrayDataAtTime(index, t, n, buffer, length);
        }
        // Multi-thread read mode also ends here, with the channel's sampling type left as it is.
        return false;
    }
    // An outer sample that is missing, unreadable or of another length is replaced by the nearer
    // central one. The spline therefore still works in the first and last intervals of a channel.
    const void* pData = a.fData;
    const void* qData = b.fData;
    if (!linear) {
        int tp = 0;
        if (channel->getPreviousTime(t0, tp) && readArrayForInterpolation(index, tp, n, p.fData))
            pData = p.fData;
        int tq = 0;
        if (channel->getNextTime(t1, tq) && tq <= channel->fEndTime && readArrayForInterpolation(index, tq, n, q.fData))
            qData = q.fData;
    }
    // The position of t between the samples, from 0 to 1: t = 125 between 100 and 200 gives 0.25.
    // The differences are taken in 64 bits because two int times can lie further apart than an int
    // holds.
    const double u = t1 == t0 ? 0.0 : double(int64_t(t) - t0) / double(int64_t(t1) - t0);
    const auto mixDouble = [linear, u](double pv, double av, double bv, double qv) {
        return linear ? (1.0 - u) * av + u * bv : catmullRom(pv, av, bv, qv, u);
    };
    // The linear mix is computed in double and narrowed at the end, while the spline uses the
    // float overload throughout.
    const auto mixFloat = [linear, u](float pv, float av, float bv, float qv) {
        return linear ? static_cast<float>((1.0 - u) * av + u * bv) : catmullRom(pv, av, bv, qv, static_cast<float>(u));
    };
    switch (channel->fDataType) {
    case otCacheData::kDoubleArray:
        mixInto<double>(buffer, n, a.fData, b.fData, pData, qData, mixDouble);
        break;
    case otCacheData::kDoubleVectorArray:
        mixInto<double>(buffer, 3 * n, a.fData, b.fData, pData, qData, mixDouble);
        break;
    case otCacheData::kFloatVectorArray:
        mixInto<float>(buffer, 3 * n, a.fData, b.fData, pData, qData, mixFloat);
        break;
    default:
        return false;
    }
    length = n;
    return true;
}

// The curve passes through p1 at u = 0 and p2 at u = 1; p0 and p3 only shape the slope. For 0, 0,
// 10, 10 and u = 0.5 the terms are -2.5 + 7.5 + 5 + 0 = 10, halved to 5. Evenly spaced samples are
// assumed, as no times come in.
double otCacheFileAccessor::catmullRom(double p0, double p1, double p2, double p3, double u)
{
    return 0.5 *
           ((3 * p1 - p0 - 3 * p2 + p3) * u * u * u + (2 * p0 - 5 * p1 + 4 * p2 - p3) * u * u + (p2 - p0) * u + 2 * p1);
}

float otCacheFileAccessor::catmullRom(float p0, float p1, float p2, float p3, float u)
{
    return 0.5f *
           ((3 * p1 - p0 - 3 * p2 + p3) * u * u * u + (2 * p0 - 5 * p1 + 4 * p2 - p3) * u * u + (p2 - p0) * u + 2 * p1);
}

// Copies one array sample, stored in the target under t even when its length was taken from an
// earlier time. Channels of different types, channels without array data and empty samples are
// refused before anything is written.
bool otCacheFileAccessor::copyChannelData(otCacheFileAccessor& source, unsigned sourceIndex,
                                          otCacheFileAccessor& target, unsigned targetIndex, int t, bool usePrevious)
{
    unsigned n = 0;
    const bool array = source.isArrayData(sourceIndex);
    if (!usePrevious || source.hasDataAtTime(sourceIndex, t)) {
        if (!source.hasDataAtTime(sourceIndex, t))
            return false;
        if (array && !source.getArrayLengthAtTime(sourceIndex, t, n))
            return false;
    } else {
        // With nothing stored at t, the earlier time only supplies the element count; the values
        // are still requested for t below.
        source.scanForAllData();
        int tp = 0;
        if (!source.getPreviousTimeWithData(t, tp))
            return false;
        if (array && !source.getArrayLengthAtTime(sourceIndex, tp, n))
            return false;
    }
    otCacheData::otCacheDataType sourceType = otCacheData::kUnknownData;
    otCacheData::otCacheDataType targetType = otCacheData::kUnknownData;
    if (!source.channelDataType(sourceIndex, sourceType) || !target.channelDataType(targetIndex, targetType) ||
        sourceType != targetType || !array || n == 0)
        return false;
    HeapBuffer buffer;
    buffer.fData = source.allocateDataForChannel(sourceIndex, n);
    unsigned length = 0;
    if (buffer.fData == nullptr)
        return false;
    // The stored sample is preferred. When there is none, the source channel's own interpolation
    // decides what the target receives, and its neighbouring samples must also have n elements.
    if (!source.getStoredArrayDataAtTime(sourceIndex, t, n, buffer.fData, length) &&
        !source.getInterpolatedArrayDataAtTime(sourceIndex, t, n, buffer.fData, length))
        return false;
    return length == n && target.addArrayData(targetIndex, t, buffer.fData, n);
}

bool otCacheFileAccessor::copyChannelData(otCacheFileAccessor& source, const otString::IString& sourceName,
                                          otCacheFileAccessor& target, const otString::IString& targetName, int t,
                                          bool usePrevious)
{
    unsigned targetIndex = 0;
    unsigned sourceIndex = 0;
    if (!target.hasChannelByName(targetName, targetIndex) || !source.hasChannelByName(sourceName, sourceIndex))
        return false;
    return copyChannelData(source, sourceIndex, target, targetIndex, t, usePrevious);
}
