#pragma once

#include <vector>

#include "base/core/VError.h"
#include "base/core/VString.h"
#include "base/time/VTime.h"
#include "object/VQmtObject.h"
#include "object/properties/VQmtTypedProperty.h"

class otCacheFileInterface;
class otPointCache2IO;

// One geometry cache on disk: a point cache (one PC2 file of point
// positions per sample) or a channel cache (an XML description file plus
// IFF data files, one for all times or one per frame). The file names and
// the kind are properties, so scene files carry them; the object opens,
// reads, writes, closes and converts the cache on request.
//
// Channel caches count time in cache ticks of 1/6000 second: a VTime
// converts by dividing its ticks by 7697693, truncated toward zero.
class VQmtCache : public VQmtObject
{
    QMT_OBJECT_DECLARE(VQmtCache, VQmtObject)

public:
    enum EFileFormat : int
    {
        eUnknownFormat = 0,
        ePC2 = 1,         // point cache
        eChannelCache = 2 // XML description plus IFF data files
    };

    enum EOpenFlag : int
    {
        eRead = 0,
        eWrite = 1
    };

    enum EHCFileCount : int
    {
        eOneFile = 0,
        eOneFilePerFrame = 1
    };

    // The channel data types of the cache files; samples are read and
    // written for eDoubleVectorArray and eFloatVectorArray.
    enum EHCDataType : int
    {
        eDouble = 1,
        eDoubleArray = 2,
        eDoubleVectorArray = 3,
        eInt32Array = 4,
        eFloatVectorArray = 5
    };

    enum EHCSamplingType : int
    {
        eRegular = 0,
        eIrregular = 1
    };

    // Error ids of GetLastErrorID.
    enum EError
    {
        eUnsupportedArchitecture = 0,
        eInvalidAbsolutePath,
        eInvalidSamplingRate,
        eInvalidCacheFormat,
        eUnsupportedFileVersion,
        eConversionFromPC2Failed,
        eConversionToPC2Failed,
        eCacheFileNotFound,
        eCacheFileNotOpened,
        eCacheFileCreationFailed,
        eInvalidOpenFlag,
        eWriteError,
        eReadError,
        eUnsupportedDataType,
        eInvalidChannelIndex,
        eIrregularSampling,
        eChannelInterpretationError,
        eChannelSamplingRateError,
        eInvalidFileIndex,
        eDataFileNameError,
        eChannelStartTimeError,
        eChannelPointCountError,
        eTimeOutOfRange,
        eErrorCount
    };

    // Names and format.
    void SetCacheFileName(const char* relative, const char* absolute);
    void GetCacheFileName(VString& relative, VString& absolute) const;
    void SetCacheFileFormat(EFileFormat format);
    EFileFormat GetCacheFileFormat() const;

    // Opening and closing. Opening an open cache only answers whether it is
    // open with the same flag.
    bool OpenFileForRead();
    // A point cache: the header gets the sample and point counts and the
    // start frame; the file holds one sample per frame.
    bool OpenFileForWrite(double frameStartOffset, double samplingFrameRate, unsigned sampleCount, unsigned pointCount);
    // A channel cache with one channel (named after the file when null).
    bool OpenFileForWrite(EHCFileCount fileCount, double samplingFrameRate, const char* channelName,
                          EHCDataType dataType);
    bool OpenFile(EOpenFlag flag, EHCFileCount fileCount, double samplingFrameRate, const char* channelName,
                  unsigned sampleCount, unsigned pointCount, double frameStartOffset, EHCDataType dataType);
    bool IsOpen() const;
    // Closes the cache; when it was written, true only when everything
    // reached the disk (nothing incomplete is left under its name).
    bool CloseFile();

    // Queries; failures answer false, 0 or -1 and set the error.
    double GetSamplingFrameRate();
    VTime GetCacheTimePerFrame();
    int GetChannelCount();
    bool GetChannelName(int channel, VString& name);
    bool GetChannelDataType(int channel, EHCDataType& type);
    // -1 with eInvalidChannelIndex for a name no channel has.
    int GetChannelIndex(const char* name);
    unsigned GetSampleCount();
    double GetFrameStartOffset();
    // The number of points of one sample, as the header gives it.
    unsigned GetPointCount();
    bool GetCacheType(EHCFileCount& fileCount);
    bool GetChannelInterpretation(int channel, VString& interpretation);
    bool GetChannelSamplingType(int channel, EHCSamplingType& type);
    bool GetChannelSamplingRate(int channel, VTime& rate);
    bool GetChannelSampleCount(int channel, unsigned& count);
    bool GetChannelPointCount(int channel, VTime time, unsigned& count);
    bool GetAnimationRange(int channel, VTime& start, VTime& stop);
    int GetCacheDataFileCount();
    bool GetCacheDataFileName(int index, VString& relative, VString& absolute);
    bool EnableMultiChannelFetching(bool multiChannelFetching);

    // Samples: point caches by sample index, channel caches by time.
    bool Read(unsigned frameIndex, double* buffer, unsigned pointCount);
    bool Write(unsigned frameIndex, double* buffer);
    bool Read(int channel, VTime& time, double* buffer, unsigned pointCount);
    bool Read(int channel, VTime& time, float* buffer, unsigned pointCount);
    bool Write(int channel, VTime& time, double* buffer, unsigned pointCount);
    bool Write(int channel, VTime& time, float* buffer, unsigned pointCount);

    // Conversions; the result is written next to this cache, in its folder,
    // and the object's names and format stay as they are.
    bool ConvertFromHCToPC2(double samplingFrameRate, unsigned channelIndex);
    bool ConvertFromPC2ToHC(EHCFileCount fileCount, double samplingFrameRate);

    VError& GetError() { return mError; }
    int GetLastErrorID() const { return mError.GetLastErrorID(); }
    const char* GetLastErrorString() const { return mError.GetLastErrorString(); }

    int Compare(VQmtObject* other, eQmtCompare mode) override;
    // Kind 1 derives the copy from this cache, kind 2 makes a cache of the
    // same name with the class defaults; null for other kinds.
    VQmtObject* Clone(VQmtObject* container, ECloneType type) const override;

    using VQmtObject::Construct;
    void Construct(const VQmtObject* from) override;
    virtual void Construct(const VQmtCache* from);
    bool ConstructProperties(bool forceSet) override;

    VQmtTypedProperty<VString> CacheFileName;
    VQmtTypedProperty<VString> CacheAbsoluteFileName;
    VQmtTypedProperty<int> CacheFileType;

protected:
    VQmtCache(VQmtSdkManager& manager, const char* name);
    ~VQmtCache() override;

private:
    struct Location
    {
        VString mDirectory; // ends with '/'
        VString mBase;      // file name without extension
        VString mAbsolute;
    };

    // Finds the cache file: the absolute name, else the relative name from
    // the working directory. Sets eCacheFileNotFound when neither exists.
    bool LocateFile(const char* extension, bool mustExist, Location& location);
    // The checks before a conversion from the given format: the rate, the
    // format and the file.
    bool LocateSource(double samplingFrameRate, EFileFormat format, const char* extension, Location& location);
    // The cache is of the format and open (with the flag unless it is -1);
    // otherwise the error of the first check that fails.
    bool CheckOpen(EFileFormat format, int flag);
    bool CheckChannelIndex(int channel);
    // The channel's type when samples of it can be read and written (double
    // or float vectors); false, with eUnsupportedDataType for other types.
    bool GetVectorChannelType(int channel, EHCDataType& type);
    bool ChannelCacheRead(int channel, VTime& time, void* buffer, bool isDouble, unsigned pointCount);
    bool ChannelCacheWrite(int channel, VTime& time, const void* buffer, bool isDouble, unsigned pointCount);
    void GrowBuffer(unsigned floats);

    EOpenFlag mOpenFlag;
    std::vector<float> mBuffer; // point-cache conversions; grows, never shrinks
    VError mError;
    otCacheFileInterface* mChannelCache;
    otPointCache2IO* mPointCache;
};
