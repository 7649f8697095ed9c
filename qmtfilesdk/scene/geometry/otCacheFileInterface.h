#pragma once

// The narrow front end through which the scene's cache objects use channel
// caches: one reference to a cache file accessor, offered with UTF-8 C
// strings and plain integers; setup of the accessor for reading or writing
// a cache given its folder and base name; and conversion of whole caches
// between the channel-cache layout and point caches.
//
// Times are integer cache ticks (1/6000 second). Texts returned through a
// char** are new copies on the C heap that the caller frees.

#include "components/otCache/otCacheData.h"

class otCacheFileAccessor;

class otCacheFileInterface
{
public:
    enum cacheFileFormat
    {
        kOneFile = 0,        // one data file for all times
        kOneFilePerFrame = 1 // one data file per stored time
    };

    otCacheFileInterface();
    otCacheFileInterface(const otCacheFileInterface&) = delete;
    otCacheFileInterface& operator=(const otCacheFileInterface&) = delete;
    virtual ~otCacheFileInterface();

    // Setup. The folder is used as a prefix and must end with '/'.
    bool initFileWrite(const char* storageLocation, const char* baseFileName, cacheFileFormat format,
                       int ticksPerFrame);
    bool initFileRead(const char* baseFileName, const char* storageLocation);
    bool reOpenForWrite();

    // Queries, forwarded to the accessor.
    char* storageLocation() const;
    char* baseFileName() const;
    cacheFileFormat format() const;
    unsigned numChannels() const;
    bool hasChannelByName(const char* name, unsigned& index) const;
    bool channelName(unsigned channel, char** name) const;
    bool channelInterpretation(unsigned channel, char** interpretation) const;
    bool channelDataType(unsigned channel, otCacheData::otCacheDataType& type) const;
    bool isChannelSamplingRegular(unsigned channel) const;
    bool channelSamplingRate(unsigned channel, int& rate) const;
    bool getChannelStartTime(unsigned channel, int& time) const;
    bool getChannelEndTime(unsigned channel, int& time) const;
    int getDataCount(unsigned channel);
    bool getDataTime(unsigned channel, unsigned sample, int& time);
    bool getNextTimeWithData(unsigned channel, int time, int& next);
    bool getNextTimeWithData(int time, int& next);
    int getTicksPerFrame() const;
    // Whether the data files hold the channel at that time.
    bool hasDataAtTime(unsigned channel, int time);
    bool getArrayDataAtTime(unsigned channel, int time, void*& buffer, unsigned& length);
    bool getArrayLengthAtTime(unsigned channel, int time, unsigned& length);
    unsigned getDataFileCount();
    bool getDataFilePath(unsigned n, char** path);

    // Writing, forwarded.
    bool addChannel(const char* name, const char* interpretation, otCacheData::otCacheDataType type, unsigned& index);
    void beginWriteAtTime(int time);
    bool addArrayData(unsigned channel, int time, void* data, unsigned length);
    void endWriteAtTime();
    // False when the cache did not reach the disk complete.
    bool endFileWrite();

    // Reading options, forwarded.
    void setOptimizeMultiChannelRead(bool on);
    bool startMultiThreadRead(bool reportProgress);
    bool stopMultiThreadRead();
    bool isInMultiThreadReadMode();
    void setMemoryPreLoadQueueSize(unsigned size);

    static bool copyChannelData(otCacheFileAccessor& source, unsigned sourceChannel, otCacheFileAccessor& destination,
                                unsigned destinationChannel, int time);
    // Writes the point cache at pc2Path as the channel cache folder +
    // base name + ".xml" with its data files, one channel of double vectors
    // named after the point-cache file.
    static bool convertFromPc2(const char* pc2Path, const char* storageLocation, const char* baseFileName,
                               cacheFileFormat format, int ticksPerFrame);
    // Writes one channel of the channel cache folder + base name + ".xml"
    // as the point cache at pc2Path; samplingRate (cache ticks) steps an
    // irregular channel.
    static bool convertToPc2(const char* pc2Path, const char* storageLocation, const char* baseFileName,
                             unsigned channel, int samplingRate);

    otCacheFileAccessor& accessor() { return *mAccessor; }

private:
    otCacheFileAccessor* mAccessor;
};
