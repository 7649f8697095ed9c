/*
 * Wraps a reference-counted cache accessor in an interface of plain C strings, and converts
 * between such caches and PC2 point cache files. Writing goes from initFileWrite through
 * addChannel to one beginWriteAtTime, addArrayData and endWriteAtTime round per time, and ends
 * with endFileWrite. Reading starts with initFileRead, which loads the description that tells how
 * the data is spread over files. The two conversions build their own local interface object and
 * follow the same sequences.
 */
#include "scene/geometry/otCacheFileInterface.h"

#include "components/otCache/otCacheFileAccessor.h"
#include "components/otCache/otCacheFileIffIO.h"
#include "components/otCache/otPointCache2IO.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {
// Null is turned into an empty string, so callers may pass optional names straight through.
otString::IString utf8(const char* text)
{
    return otString::IString(text != nullptr ? text : "", otString::kUTF8);
}

// The copy is made with malloc and belongs to the caller, who has to release it with free, not
// delete. The size includes the terminating zero, and a failed allocation gives null.
char* heapCopy(const otString::IString& text)
{
    const char* value = text.asUTF8();
    const size_t size = std::strlen(value) + 1;
    char* copy = static_cast<char*>(std::malloc(size));
    if (copy != nullptr)
        std::memcpy(copy, value, size);
    return copy;
}

// The file name without folder and extension.
std::string fileTitle(const char* path)
{
    std::string name = path != nullptr ? path : "";
    // Both slash styles count as separators. The path dir/walk.v2.pc2 gives walk.v2, as only the
    // last extension is cut, and a name whose only dot comes first, such as .cache, is kept whole.
    const size_t slash = name.find_last_of("/\\");
    if (slash != std::string::npos)
        name = name.substr(slash + 1);
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos && dot != 0)
        name = name.substr(0, dot);
    return name;
}
} // namespace

otCacheFileInterface::otCacheFileInterface() : mAccessor(otCacheFileAccessor::createOtCacheFileAccessor()) {}

otCacheFileInterface::~otCacheFileInterface()
{
    // The accessor is reference counted, so the reference is given back instead of deleting the
    // object.
    mAccessor->unref();
}

// Returns false for an unknown format or a tick count that is not positive. Both are tested before
// the file accessor is replaced, so the existing one survives a rejected call, although the
// location and base name have already changed.
bool otCacheFileInterface::initFileWrite(const char* storageLocation, const char* baseFileName, cacheFileFormat format,
                                         int ticksPerFrame)
{
    mAccessor->setStorageLocation(utf8(storageLocation));
    mAccessor->setBaseFileName(utf8(baseFileName));
    if (format == kOneFile)
        mAccessor->fDistribution = otCacheFileAccessor::kOneFile;
    else if (format == kOneFilePerFrame)
        mAccessor->fDistribution = otCacheFileAccessor::kOneFilePerFrame;
    else
        return false;
    if (ticksPerFrame <= 0)
        return false;
    mAccessor->fTimePerFrame = ticksPerFrame;
    otCacheFileIffIO* io = new otCacheFileIffIO(otCacheFileIO::kWrite);
    delete mAccessor->fileAccessor();
    mAccessor->setFileAccessor(io);
    // With one file per frame no data file is opened at this point; a single file is opened and
    // given its header right away.
    if (format == kOneFilePerFrame)
        return true;
    if (!io->openFile(mAccessor->constructDataFilePathForOneFile()))
        return false;
    io->writeHeader(utf8("0.1"), 0, 1);
    return true;
}

// Takes the base name before the location, the reverse of initFileWrite. Both are strings, so
// swapped arguments still compile.
bool otCacheFileInterface::initFileRead(const char* baseFileName, const char* storageLocation)
{
    otCacheFileIffIO* io = new otCacheFileIffIO(otCacheFileIO::kRead);
    delete mAccessor->fileAccessor();
    mAccessor->setFileAccessor(io);
    // The description has to be read first, since the distribution tested below comes from it.
    if (!mAccessor->readDescriptionFile(utf8(baseFileName), utf8(storageLocation)))
        return false;
    if (mAccessor->fDistribution == otCacheFileAccessor::kOneFile)
        return io->openFile(mAccessor->constructDataFilePathForOneFile());
    return mAccessor->fDistribution == otCacheFileAccessor::kOneFilePerFrame;
}

bool otCacheFileInterface::reOpenForWrite()
{
    otCacheFileIffIO* io = new otCacheFileIffIO(otCacheFileIO::kWrite);
    // On success the new object is left to the accessor; when the accessor refuses it, it is
    // deleted here.
    if (mAccessor->reOpenForWrite(io))
        return true;
    delete io;
    return false;
}

// The caller owns the returned string and releases it with free.
char* otCacheFileInterface::storageLocation() const
{
    return heapCopy(mAccessor->fStorageLocation);
}

char* otCacheFileInterface::baseFileName() const
{
    return heapCopy(mAccessor->fBaseFileName);
}

otCacheFileInterface::cacheFileFormat otCacheFileInterface::format() const
{
    // Anything other than a single file is reported as one file per frame.
    return mAccessor->fDistribution == otCacheFileAccessor::kOneFile ? kOneFile : kOneFilePerFrame;
}

unsigned otCacheFileInterface::numChannels() const
{
    return mAccessor->numChannels();
}

bool otCacheFileInterface::hasChannelByName(const char* name, unsigned& index) const
{
    return mAccessor->hasChannelByName(utf8(name), index);
}

// On success the caller receives a string to release with free, which is null if the allocation
// failed. On failure the pointer is left untouched.
bool otCacheFileInterface::channelName(unsigned channel, char** name) const
{
    otString::IString text;
    if (name == nullptr || !mAccessor->channelName(channel, text))
        return false;
    *name = heapCopy(text);
    return true;
}

bool otCacheFileInterface::channelInterpretation(unsigned channel, char** interpretation) const
{
    otString::IString text;
    if (interpretation == nullptr || !mAccessor->channelInterpretation(channel, text))
        return false;
    *interpretation = heapCopy(text);
    return true;
}

bool otCacheFileInterface::channelDataType(unsigned channel, otCacheData::otCacheDataType& type) const
{
    return mAccessor->channelDataType(channel, type);
}

bool otCacheFileInterface::isChannelSamplingRegular(unsigned channel) const
{
    return mAccessor->isChannelSamplingRegular(channel);
}

bool otCacheFileInterface::channelSamplingRate(unsigned channel, int& rate) const
{
    return mAccessor->channelSamplingRate(channel, rate);
}

bool otCacheFileInterface::getChannelStartTime(unsigned channel, int& time) const
{
    return mAccessor->getChannelStartTime(channel, time);
}

bool otCacheFileInterface::getChannelEndTime(unsigned channel, int& time) const
{
    return mAccessor->getChannelEndTime(channel, time);
}

int otCacheFileInterface::getDataCount(unsigned channel)
{
    return mAccessor->getDataCount(channel);
}

bool otCacheFileInterface::getDataTime(unsigned channel, unsigned sample, int& time)
{
    return mAccessor->getDataTime(channel, static_cast<int>(sample), time);
}

bool otCacheFileInterface::getNextTimeWithData(unsigned channel, int time, int& next)
{
    return mAccessor->getNextTimeWithData(channel, time, next);
}

bool otCacheFileInterface::getNextTimeWithData(int time, int& next)
{
    return mAccessor->getNextTimeWithData(time, next);
}

int otCacheFileInterface::getTicksPerFrame() const
{
    return mAccessor->fTimePerFrame;
}

bool otCacheFileInterface::hasDataAtTime(unsigned channel, int time)
{
    return mAccessor->hasDataAtTime(channel, time);
}

bool otCacheFileInterface::getArrayDataAtTime(unsigned channel, int time, void*& buffer, unsigned& length)
{
    // The length is both input and output: the expected value is copied first because the same
    // variable receives the result. A caller that loops has to set it again before each call.
    const unsigned expected = length;
    return mAccessor->getArrayDataAtTime(channel, time, expected, buffer, length);
}

bool otCacheFileInterface::getArrayLengthAtTime(unsigned channel, int time, unsigned& length)
{
    return mAccessor->getArrayLengthAtTime(channel, time, length);
}

unsigned otCacheFileInterface::getDataFileCount()
{
    return mAccessor->getDataFileCount();
}

bool otCacheFileInterface::getDataFilePath(unsigned n, char** path)
{
    otString::IString text;
    if (path == nullptr || !mAccessor->getDataFilePath(n, text))
        return false;
    *path = heapCopy(text);
    return true;
}

bool otCacheFileInterface::addChannel(const char* name, const char* interpretation, otCacheData::otCacheDataType type,
                                      unsigned& index)
{
    return mAccessor->addChannel(utf8(name), utf8(interpretation), type, index);
}

// Opens the round of writes for one time; the addArrayData calls for that time follow, and then
// endWriteAtTime.
void otCacheFileInterface::beginWriteAtTime(int time)
{
    mAccessor->beginWriteAtTime(time);
}

bool otCacheFileInterface::addArrayData(unsigned channel, int time, void* data, unsigned length)
{
    return mAccessor->addArrayData(channel, time, data, length);
}

void otCacheFileInterface::endWriteAtTime()
{
    mAccessor->endWriteAtTime();
}

bool otCacheFileInterface::endFileWrite()
{
    return mAccessor->endFileWrite();
}

void otCacheFileInterface::setOptimizeMultiChannelRead(bool on)
{
    mAccessor->fOptimizeMultiChannelRead = on;
    // The scan runs on each call, also when the option is switched off.
    mAccessor->scanForAllData();
}

bool otCacheFileInterface::startMultiThreadRead(bool reportProgress)
{
    return mAccessor->startMultiThreadRead(reportProgress);
}

bool otCacheFileInterface::stopMultiThreadRead()
{
    return mAccessor->stopMultiThreadRead();
}

bool otCacheFileInterface::isInMultiThreadReadMode()
{
    return mAccessor->isInMultiThreadReadMode();
}

void otCacheFileInterface::setMemoryPreLoadQueueSize(unsigned size)
{
    mAccessor->setMemoryPreLoadQueueSize(size);
}

// Works on the two accessors passed in and does not use the one held by this object.
bool otCacheFileInterface::copyChannelData(otCacheFileAccessor& source, unsigned sourceChannel,
                                           otCacheFileAccessor& destination, unsigned destinationChannel, int time)
{
    return otCacheFileAccessor::copyChannelData(source, sourceChannel, destination, destinationChannel, time, false);
}

bool otCacheFileInterface::convertFromPc2(const char* pc2Path, const char* storageLocation, const char* baseFileName,
                                          cacheFileFormat format, int ticksPerFrame)
{
    otPointCache2IO pointCache;
    // The PC2 file is opened first, so a bad path fails before any cache file is created.
    if (pc2Path == nullptr || !pointCache.initialize(pc2Path, otPointCache2IO::kRead))
        return false;
    otCacheFileInterface cache;
    if (!cache.initFileWrite(storageLocation, baseFileName, format, ticksPerFrame))
        return false;
    unsigned channel = 0;
    // The channel is named after the PC2 file, without its folder and extension.
    if (!cache.addChannel(fileTitle(pc2Path).c_str(), "Points", otCacheData::kDoubleVectorArray, channel) ||
        pointCache.fVersion != 1)
        return false;
    const int points = pointCache.fPointCount;
    // There are three coordinates per point. Widening before the multiplication keeps the product
    // from overflowing an int.
    const size_t values = size_t(points) * 3;
    std::vector<float> floats(values);
    std::vector<double> doubles(values);
    for (int i = 0; i < pointCache.fSampleCount; ++i) {
        // Start and rate are in frames and are scaled to ticks, with any fraction cut off. With
        // start 1, rate 0.5 and 250 ticks per frame, sample 3 falls at (1.5 + 1) * 250 = 625.
        const int time =
            static_cast<int>((float(i) * pointCache.fSampleRate + pointCache.fStartFrame) * float(ticksPerFrame));
        int count = points;
        if (!pointCache.readSample(i, floats.data(), count)) {
            // The cache is still closed when a sample can't be read, though the conversion reports
            // failure.
            cache.endFileWrite();
            return false;
        }
        // PC2 samples are read as floats, while the channel was declared with double vectors, so
        // the values are widened before writing.
        for (size_t v = 0; v < values; ++v)
            doubles[v] = floats[v];
        cache.beginWriteAtTime(time);
        // The length counts points, not single coordinates.
        cache.addArrayData(channel, time, doubles.data(), static_cast<unsigned>(points));
        cache.endWriteAtTime();
    }
    return cache.endFileWrite();
}

// Accepts float and double vector channels only. The sampling rate argument is used for irregular
// channels; a regular one supplies its own.
bool otCacheFileInterface::convertToPc2(const char* pc2Path, const char* storageLocation, const char* baseFileName,
                                        unsigned channel, int samplingRate)
{
    otPointCache2IO pointCache;
    if (pc2Path == nullptr || !pointCache.initialize(pc2Path, otPointCache2IO::kWrite))
        return false;
    otCacheFileInterface source;
    otCacheData::otCacheDataType type = otCacheData::kUnknownData;
    if (!source.initFileRead(baseFileName, storageLocation) || channel >= source.numChannels() ||
        !source.channelDataType(channel, type) ||
        (type != otCacheData::kDoubleVectorArray && type != otCacheData::kFloatVectorArray))
        return false;
    int step = samplingRate;
    const bool regular = source.isChannelSamplingRegular(channel);
    if (regular && !source.channelSamplingRate(channel, step))
        return false;
    int start = 0;
    int end = 0;
    if (!source.getChannelStartTime(channel, start) || !source.getChannelEndTime(channel, end))
        return false;
    int64_t samples = 0;
    if (regular) {
        samples = source.getDataCount(channel);
    } else {
        if (step <= 0 || end < start)
            return false;
        // Counts both ends: from 0 to 1000 with step 250 there are 5 samples, and an end of 1100
        // still gives 5. The 64-bit subtraction can't overflow when start and end lie far apart.
        samples = (int64_t(end) - start) / step + 1;
    }
    if (samples <= 0 || samples > INT32_MAX)
        return false;
    unsigned points = 0;
    // The size of the first sample sets the point count for the whole file. The upper limit keeps
    // three coordinates per point within an int.
    if (!source.getArrayLengthAtTime(channel, start, points) || points == 0 || points > INT32_MAX / 3)
        return false;
    const int ticksPerFrame = source.getTicksPerFrame();
    // Start and step are converted from ticks to frames: at 250 ticks per frame, a start of 500
    // becomes 2.0. A step that is not positive is written as one tick.
    if (ticksPerFrame <= 0 || !pointCache.beginWriteData(static_cast<int>(points), static_cast<int>(samples),
                                                         float(start) / float(ticksPerFrame),
                                                         float(step > 0 ? step : 1) / float(ticksPerFrame)))
        return false;
    const size_t values = size_t(points) * 3;
    std::vector<float> floats(values);
    std::vector<double> doubles(type == otCacheData::kDoubleVectorArray ? values : 0);
    // A regular channel with a single sample has no step: write it once.
    const int64_t stride = step > 0 ? step : int64_t(end) - start + 1;
    int index = 0;
    // The 64-bit counter can pass an end near the int limit without wrapping around.
    for (int64_t t = start; t <= end; t += stride, ++index) {
        // A float channel is read straight into the output buffer; a double channel goes through
        // its own buffer and is narrowed afterwards.
        void* buffer = type == otCacheData::kDoubleVectorArray ? static_cast<void*>(doubles.data())
                                                               : static_cast<void*>(floats.data());
        unsigned length = points;
        // A sample with another point count ends the conversion, as the count was already fixed
        // when writing began.
        if (!source.getArrayDataAtTime(channel, static_cast<int>(t), buffer, length) || length != points)
            return false;
        if (type == otCacheData::kDoubleVectorArray) {
            for (size_t v = 0; v < values; ++v)
                floats[v] = static_cast<float>(doubles[v]);
        }
        if (!pointCache.writeSample(index, floats.data()))
            return false;
    }
    return pointCache.endWriteData();
}
