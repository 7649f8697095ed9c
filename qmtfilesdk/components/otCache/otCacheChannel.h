#pragma once

// One channel of a channel cache: its definition, which times hold samples
// (a regular grid start, start + rate ... end, or an explicit sorted list),
// and the samples currently held in memory.
//
// The in-memory values are shared between a reader and the read-ahead worker
// and are only touched under fMutex, which is not recursive. The stored
// times are read and written without a lock: they change only while times
// are added (writing, scanning), before read-ahead starts.
//
// A regular channel whose rate is not positive while its end lies after its
// start (a description file can say so) is taken to hold its start and its
// end only.

#include "components/Base/OS/otIString.h"
#include "components/Base/Thread/otMutex.h"
#include "components/otCache/otCacheData.h"

#include <vector>

class otCacheChannel
{
public:
    enum otCacheSamplingType : int
    {
        kRegular = 0,  // "Regular"
        kIrregular = 1 // "Irregular"
    };

    enum otCacheInterpolation : int
    {
        kNoInterpolation = 0,
        kPrevious = 1,
        kNext = 2,
        kLinear = 3,
        kCatmullRom = 4
    };

    otCacheChannel(const otString::IString& name, const otString::IString& interpretation,
                   otCacheData::otCacheDataType dataType);
    otCacheChannel(const otCacheChannel&) = delete;
    otCacheChannel& operator=(const otCacheChannel&) = delete;
    virtual ~otCacheChannel();

    // Definition.
    bool hasName(const otString::IString& name) const;
    bool hasInterpretation(const otString::IString& interpretation) const;
    otCacheData::otCacheDataType dataType() const { return fDataType; }
    void setSamplingType(otCacheSamplingType type);

    // Stored times.
    void addDataTime(int t);
    void populateTimeList(int t);
    bool hasTime(int t) const;
    bool isEmpty() const;
    int getDataCount() const;
    bool getDataTime(int n, int& t) const;
    bool getPreviousTime(int t, int& previous) const;
    bool getNextTime(int t, int& next) const;
    bool copyCacheTimes(std::vector<int>& list) const;
    bool copyCacheTimes(const otCacheChannel& other);

    // Memory; every operation locks fMutex except hasDataInMemoryAtTime,
    // which locks only when asked to.
    void addData(double value, int t);
    bool addArrayData(const void* data, unsigned length, bool copy, int t, bool addTime);
    // Stores an array allocated with malloc as the value of t without
    // copying it; the channel owns and frees it (as after a copying add).
    bool adoptArrayData(void* data, unsigned length, int t);
    // An owned array of `length` elements that the channel freed last, for
    // reuse by the next load (sequential playback then allocates nothing);
    // null when there is none. The caller owns it.
    void* takeSpareArray(unsigned length);
    bool hasDataInMemoryAtTime(int t, unsigned& index, bool lock);
    bool numericDataForTime(int t, double& value);
    bool copyArrayDataForTime(void* buffer, unsigned length, int t);
    bool arrayDataForTime(void*& pointer, unsigned& length, int t);
    unsigned getDataInMemoryCount();
    void makeRoomInMemoryCache(const std::vector<int>& keep);
    void clearMemoryCache();

    otString::IString fName;
    otString::IString fInterpretation;
    bool fOwnsData;
    otCacheData::otCacheDataType fDataType;
    otCacheInterpolation fInterpolation;
    otCacheSamplingType fSamplingType;
    int fSamplingRate;
    int fStartTime;
    int fEndTime;

private:
    bool hasGrid() const { return fSamplingRate > 0; }
    void addGridTimes(int start, int end, int rate);
    void insertTime(int t);
    // Insertion of a value; the caller holds fMutex.
    void addData(otCacheData* data);
    void freeData(otCacheData* data);
    bool findInMemory(int t, unsigned& index) const;

    otThread::Mutex fMutex;
    std::vector<otCacheData*> fMemoryData; // sorted by time, one per time
    std::vector<int> fTimes;               // sorted, unique
    void* fSpare = nullptr;                // see takeSpareArray
    unsigned fSpareLength = 0;
};
