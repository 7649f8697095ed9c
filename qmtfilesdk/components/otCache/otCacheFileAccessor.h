#pragma once

// The in-memory model of one channel cache and the one entry point through
// which caches are written and read: an XML description file plus IFF data
// files, either one data file for all times or one per stored time.
//
// Times are integer ticks, fTimePerFrame ticks per frame. Channels are
// addressed by their index in the order they were added. The accessor is
// reference counted: createOtCacheFileAccessor gives the creator's reference,
// unref() of the last one destroys it.
//
// Reading modes:
// - plain: every sample is read from the data files when asked for;
// - fOptimizeMultiChannelRead: the reader's thread loads every channel of a
//   time at once and keeps a window of times around the last request in
//   the channels' memory;
// - read-ahead (startMultiThreadRead): a worker thread loads the window
//   around the last request before it is asked for. A reader takes a time
//   from memory when it is there and otherwise reads it from the data file
//   itself, so it is never left waiting for a load that fails or never
//   comes. The worker only pays when it runs on a processor of its own: by
//   default it is started only when the process may use two processors and
//   the machine's load leaves one of them free, it runs at idle priority so
//   it never takes the reader's processor, and it stops when its loads come
//   after the reader has passed them. Without a worker the mode reads as
//   plain reads do; the reader looks again about once a second whether a
//   worker can run (less often each time one stopped for falling behind).
//
// Locks in read-ahead mode, always taken in this order: fThreadWorkingMutex
// (held by the worker while it looks for and loads work), fRequestMutex (the
// last request, the time being loaded, the times to pass over), each
// channel's own mutex (its memory). fStateMutex guards fMultiThreadRead and
// fRefCount. The worker reads through fThreadFileAccessor only, the reader
// through fFileAccessor (or the accessor's own per-frame reader); the IFF
// library serialises their calls into it. The stored times of the channels
// are complete (scanned) before the worker starts and do not change while
// it runs.

#include "components/Base/OS/otIString.h"
#include "components/otCache/otCacheChannel.h"
#include "components/otCache/otCacheData.h"
#include "components/otCache/otCacheFileIO.h"

#include <atomic>
#include <chrono>
#include <map>
#include <string>
#include <vector>

namespace otThread {
class Mutex;
class Semaphore;
} // namespace otThread

class otCacheFileAccessor
{
public:
    enum otCacheFileDistribution : int
    {
        kNotSet = 0,
        kOneFile = 1,        // "OneFile"
        kOneFilePerFrame = 2 // "OneFilePerFrame"
    };

    static otCacheFileAccessor* createOtCacheFileAccessor();
    void ref();
    void unref();

    void setFileAccessor(otCacheFileIO* io);
    void setStorageLocation(const otString::IString& text) { fStorageLocation = text; }
    void setBaseFileName(const otString::IString& text) { fBaseFileName = text; }

    // File names, by plain concatenation.
    static otString::IString constructDescriptionFileFullPath(const otString::IString& directory,
                                                              const otString::IString& baseName);
    otString::IString constructDataFilePathForOneFile() const;
    otString::IString constructDataFilePathForOneFilePerFrame(int time) const;

    // Channels.
    bool addChannel(const otString::IString& name, const otString::IString& interpretation,
                    otCacheData::otCacheDataType dataType, unsigned& index);
    bool addChannel(const otCacheChannel& channel, unsigned& index);
    unsigned numChannels() const { return static_cast<unsigned>(fChannels.size()); }
    bool hasChannelByName(const otString::IString& name, unsigned& index) const;
    bool channelName(unsigned index, otString::IString& text) const;
    bool channelInterpretation(unsigned index, otString::IString& text) const;
    bool channelDataType(unsigned index, otCacheData::otCacheDataType& type) const;
    bool isChannelSamplingRegular(unsigned index) const;
    bool channelSamplingRate(unsigned index, int& rate) const;
    bool setChannelSamplingType(unsigned index, otCacheChannel::otCacheSamplingType type);
    bool getChannelStartTime(unsigned index, int& t) const;
    bool getChannelEndTime(unsigned index, int& t) const;
    bool channelInterpolation(unsigned index, otCacheChannel::otCacheInterpolation& mode) const;
    bool setChannelInterpolation(unsigned index, otCacheChannel::otCacheInterpolation mode);
    bool isArrayData(unsigned index) const;
    int getDataCount(unsigned index);
    bool getDataTime(unsigned index, int n, int& t);
    bool getNextTimeWithData(unsigned index, int t, int& next);
    void addDescriptionInfo(const otString::IString& text) { fDescriptionInfo.push_back(text); }
    unsigned descriptionInfoCount() const { return static_cast<unsigned>(fDescriptionInfo.size()); }
    void getDescriptionInfo(unsigned n, otString::IString& text) const;

    // Writing.
    void beginWriteAtTime(int time);
    bool addArrayData(unsigned index, int time, const void* data, unsigned count);
    void endWriteAtTime();
    // Writes the description and closes the data file; false when anything
    // written since the last end did not reach the disk.
    bool endFileWrite();
    bool writeDescriptionFile(const otString::IString& path);
    bool reOpenForWrite(otCacheFileIO* io);
    bool addData(unsigned index, int time, double value);
    bool getDataAtTime(unsigned index, int time, double& value);

    // Reading the description and the stored times.
    bool readDescriptionFile(const otString::IString& baseName, const otString::IString& directory);
    bool scanForData(unsigned index);
    bool scanForAllData();
    bool searchFileForData(unsigned index);
    bool searchDirectoryForDataTimes(std::vector<int>& times);
    bool hasDataAtTime(unsigned index, int time);
    bool getStartEndTime(int& start, int& end) const;
    void setStartEndTime(int& start, int& end);
    bool getNextTimeWithData(int time, int& next);
    bool getPreviousTimeWithData(int time, int& previous);
    bool getPrevTimeWithData(int time, int& previous) { return getPreviousTimeWithData(time, previous); }
    unsigned getDataFileCount();
    bool getDataFilePath(unsigned n, otString::IString& path);
    bool copyChannels(otCacheFileAccessor& other);

    // Samples at a time (buffers hold n elements of the channel's type).
    void* allocateDataForChannel(unsigned index, unsigned n) const;
    bool readChannelDataFromFile(unsigned index, void*& buffer, unsigned n, otCacheFileIO& io);
    bool getArrayLengthAtTime(unsigned index, int t, unsigned& n);
    bool readArrayLengthAtTime(unsigned index, int t, unsigned& n);
    bool getArrayDataAtTime(unsigned index, int t, unsigned n, void*& buffer, unsigned& length);
    bool getStoredArrayDataAtTime(unsigned index, int t, unsigned n, void*& buffer, unsigned& length);
    bool getInterpolatedArrayDataAtTime(unsigned index, int t, unsigned n, void*& buffer, unsigned& length);
    bool getLinearInterpolatedDataAtTime(unsigned index, int t, int t0, int t1, unsigned n, void*& buffer,
                                         unsigned& length);
    bool getSplineInterpolatedDataAtTime(unsigned index, int t, int t0, int t1, unsigned n, void*& buffer,
                                         unsigned& length);
    static double catmullRom(double p0, double p1, double p2, double p3, double u);
    static float catmullRom(float p0, float p1, float p2, float p3, float u);
    bool readArrayDataFromFile(unsigned index, int t, unsigned n, void*& buffer, unsigned& length);
    bool readArrayLengthAtTimeFromFile(unsigned index, int t, unsigned& n);
    bool findChannelDataFromFile(unsigned index, int t);
    static bool copyChannelData(otCacheFileAccessor& source, unsigned sourceIndex, otCacheFileAccessor& target,
                                unsigned targetIndex, int t, bool usePrevious);
    static bool copyChannelData(otCacheFileAccessor& source, const otString::IString& sourceName,
                                otCacheFileAccessor& target, const otString::IString& targetName, int t,
                                bool usePrevious);

    // Memory window and read-ahead.
    enum otReadAheadWorkerRule : int
    {
        kWorkerWhenAProcessorIsFree = 0, // the default: see the head of this file
        kWorkerAlways = 1,               // started and kept whatever the machine does
        kWorkerNever = 2                 // read-ahead mode reads as plain reads
    };
    // Applies to the next startMultiThreadRead.
    void setReadAheadWorkerRule(otReadAheadWorkerRule rule) { fWorkerRule = rule; }
    // Whether a read-ahead worker is loading times now (false before it
    // starts, when it was not started and after it stopped).
    bool isReadAheadWorkerRunning() const { return fWorkerActive.load(std::memory_order_acquire); }
    // Whether this process can run a worker beside its reader: it may use at
    // least two processors and the machine's load leaves one of them free.
    static bool aProcessorIsFreeForTheWorker();
    bool startMultiThreadRead(bool reportProgress);
    bool stopMultiThreadRead();
    bool isInMultiThreadReadMode();
    void setMemoryPreLoadQueueSize(unsigned n);
    void reduceMemoryPreLoadQueueSize();
    unsigned memoryPreLoadQueueSize();
    bool getLastRequestedTime(int& t);
    void setLastRequestedTime(int t);
    void getDataTimesToBeCached(int t, std::vector<int>& list);
    bool readAllDataAtTimeAndStoreInMemory(int t, const std::vector<int>& window, otCacheFileIO* io);
    bool preLoadWorkAvailable(int& t);
    bool threadLoadNextDataItem(int t);
    static void workerThreadFunc(void* accessor);
    otThread::Mutex* getThreadWorkingMutex() { return fThreadWorkingMutex; }
    void setThreadFileAccessor(otCacheFileIO* io) { fThreadFileAccessor = io; }
    void removeThreadFileAccessor();

    otCacheFileIO* fileAccessor() const { return fFileAccessor; }

    otCacheFileDistribution fDistribution;
    otString::IString fStorageLocation;
    otString::IString fBaseFileName;
    int fTimePerFrame;
    bool fOptimizeMultiChannelRead;

protected:
    otCacheFileAccessor();
    otCacheFileAccessor(const otCacheFileAccessor&) = delete;
    otCacheFileAccessor& operator=(const otCacheFileAccessor&) = delete;
    virtual ~otCacheFileAccessor();

private:
    bool validIndex(unsigned index) const { return index < fChannels.size(); }
    // The reader of per-frame data files on the caller's thread: the
    // installed one when it reads, else one of the accessor's own (data
    // files are only ever opened for reading outside beginWriteAtTime).
    otCacheFileIO* frameReader();
    bool openDataFileForTime(otCacheFileIO& io, int t);
    bool positionOnChannel(otCacheFileIO& io, unsigned index, int t);
    bool scanChannelsInDirectory(const std::vector<unsigned>& channels);
    bool writeArrayDataToFile(unsigned index, int time, const void* data, unsigned count);
    // Records t as the last request and wakes the worker; readByCaller:
    // the caller reads t itself, so the worker passes over it.
    void requestTime(int t, bool readByCaller);
    bool readStoredFromFile(unsigned index, int t, unsigned n, void*& buffer, unsigned& length);
    // The window of t; the worker computes it without scanning the data
    // files, which startMultiThreadRead has scanned already.
    void computeWindow(int t, std::vector<int>& list, bool scan);
    // The positions of a window in the order the worker loads them.
    static std::vector<size_t> loadOrder(const std::vector<int>& window);
    otCacheFileIO* currentReader();
    // Starts the worker thread while the mode is on and none runs.
    bool startWorker();
    // Whether a worker loads times for the reader; under the default rule,
    // a reader without one looks about once a second (later after a worker
    // fell behind) whether one can run now, and starts it.
    bool readAheadWorkerRuns();
    void sleep();
    void signalWorkerThreadEvent();
    void recordLoadResult(int t, bool loaded);
    bool interpolateBetween(unsigned index, int t, int t0, int t1, unsigned n, void*& buffer, unsigned& length,
                            bool spline);
    bool readArrayForInterpolation(unsigned index, int t, unsigned n, void*& buffer);

    otCacheFileIO* fFileAccessor;
    otCacheFileIO* fThreadFileAccessor;
    otCacheFileIO* fFrameReader;
    std::vector<otString::IString> fDescriptionInfo;
    std::vector<otCacheChannel*> fChannels;
    std::map<std::wstring, unsigned> fChannelIndex; // name -> index, for lookups by name
    int fRefCount;
    bool fMultiThreadRead;
    bool fWorkerRunning;
    bool fWriteFailed;
    otThread::Semaphore* fWorkSemaphore;
    otThread::Semaphore* fReadySemaphore;
    unsigned fMemoryPreLoadQueueSize;
    int fLastRequestedTime;
    bool fHasLastRequestedTime;
    // Times the worker passes over until the next request, guarded by
    // fRequestMutex: those whose load failed (so a missing data file is not
    // retried in a loop) and the time the reader is reading itself.
    std::vector<int> fFailedTimes;
    otThread::Mutex* fStateMutex;
    otThread::Mutex* fRequestMutex;
    otThread::Mutex* fThreadWorkingMutex;
    bool fReportProgress;
    otReadAheadWorkerRule fWorkerRule = kWorkerWhenAProcessorIsFree;
    // Set before the worker starts, read by it only: it stops when it falls
    // behind the reader (not under kWorkerAlways).
    bool fWorkerMayStop = false;
    // The worker stopped because it fell behind the reader.
    std::atomic<bool> fWorkerFellBehind{false};
    // The reader's next look at whether a worker can run now (only its own
    // thread touches these), and the time between looks.
    std::chrono::steady_clock::time_point fNextWorkerCheck;
    std::chrono::steady_clock::duration fWorkerRetryInterval = kFirstRetry;
    static constexpr std::chrono::steady_clock::duration kFirstRetry = std::chrono::seconds(1);
    static constexpr std::chrono::steady_clock::duration kLastRetry = std::chrono::seconds(32);
    // The worker loads times: read by the reader without a lock, so a
    // worker at idle priority never holds it up.
    std::atomic<bool> fWorkerActive{false};
};
