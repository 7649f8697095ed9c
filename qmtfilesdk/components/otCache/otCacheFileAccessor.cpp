/*
 * Keeps the channels of a cache, writes their arrays to one shared data file or to one file per
 * time, and finds out which times hold data. A write pass runs beginWriteAtTime, addArrayData per
 * channel and endWriteAtTime for each time, then endFileWrite, which also writes the description.
 * Reading starts with readDescriptionFile; the times of irregular channels are scanned from the
 * data files when a query needs them. fChannels and fChannelIndex must describe the same channels,
 * and fDistribution decides which file layout the methods use.
 */
#include "components/otCache/otCacheFileAccessor.h"

#include "components/Base/OS/otFile.h"
#include "components/Base/OS/otFilename.h"
#include "components/Base/Thread/otMutex.h"
#include "components/Base/Thread/otSemaphore.h"
#include "components/otCache/otCacheDescriptionIO.h"
#include "components/otCache/otCacheFileIffIO.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {
otString::IString utf8(const char* text)
{
    return otString::IString(text, otString::kUTF8);
}

otString::IString concat(const otString::IString& a, const otString::IString& b)
{
    otString::IString result(a);
    result.append(b);
    return result;
}
} // namespace

// The reference count starts at 1, which is the creator's own reference, given back with unref.
// While fStateMutex is null, ref and unref count without a lock.
otCacheFileAccessor::otCacheFileAccessor()
    : fDistribution(kNotSet), fTimePerFrame(250), fOptimizeMultiChannelRead(false), fFileAccessor(nullptr),
      fThreadFileAccessor(nullptr), fFrameReader(nullptr), fRefCount(1), fMultiThreadRead(false), fWorkerRunning(false),
      fWriteFailed(false), fWorkSemaphore(nullptr), fReadySemaphore(nullptr), fMemoryPreLoadQueueSize(3),
      fLastRequestedTime(0), fHasLastRequestedTime(false),
      fStateMutex(nullptr), fRequestMutex(nullptr), fThreadWorkingMutex(nullptr), fReportProgress(false)
{
}

otCacheFileAccessor::~otCacheFileAccessor()
{
    for (otCacheChannel* channel : fChannels)
        delete channel;
    fChannels.clear();
    if (fFileAccessor != nullptr && fFileAccessor->isValid())
        fFileAccessor->close();
    delete fFileAccessor;
    delete fFrameReader;
    delete fThreadFileAccessor;
    try {
        delete fWorkSemaphore;
        delete fReadySemaphore;
        delete fStateMutex;
        delete fRequestMutex;
        delete fThreadWorkingMutex;
    } catch (const otUtil::Error&) {
        std::printf("Error:  otCacheFileAccessor Mutex or semaphore destruct failed\n");
    }
}

otCacheFileAccessor* otCacheFileAccessor::createOtCacheFileAccessor()
{
    return new otCacheFileAccessor();
}

void otCacheFileAccessor::ref()
{
    if (fStateMutex != nullptr) {
        otThread::MutexOp op(*fStateMutex, true);
        op.lock();
        ++fRefCount;
    } else {
        ++fRefCount;
    }
}

// The count is copied to left under the lock and tested outside it. op must be gone before delete
// this runs, because the destructor deletes fStateMutex itself.
void otCacheFileAccessor::unref()
{
    int left = 0;
    if (fStateMutex != nullptr) {
        otThread::MutexOp op(*fStateMutex, true);
        op.lock();
        left = --fRefCount;
    } else {
        left = --fRefCount;
    }
    if (left == 0)
        delete this;
}

void otCacheFileAccessor::setFileAccessor(otCacheFileIO* io)
{
    fFileAccessor = io;
}

// Gives the accessor that per-time files are read through. While the main accessor is a writer,
// this is a separate object, created on first use and kept, so that a scan does not reopen the
// writer on another file. Null means that no main accessor is set.
otCacheFileIO* otCacheFileAccessor::frameReader()
{
    if (fFileAccessor != nullptr && fFileAccessor->fAccess == otCacheFileIO::kRead)
        return fFileAccessor;
    if (fFileAccessor == nullptr)
        return nullptr;
    if (fFrameReader == nullptr)
        fFrameReader = new otCacheFileIffIO(otCacheFileIO::kRead);
    return fFrameReader;
}

// ---- file names ----

otString::IString otCacheFileAccessor::constructDescriptionFileFullPath(const otString::IString& directory,
                                                                        const otString::IString& baseName)
{
    // The parts are joined without a separator, so the directory must already end with one.
    return concat(concat(directory, baseName), utf8(".xml"));
}

otString::IString otCacheFileAccessor::constructDataFilePathForOneFile() const
{
    return concat(concat(fStorageLocation, fBaseFileName), utf8(".hc"));
}

otString::IString otCacheFileAccessor::constructDataFilePathForOneFilePerFrame(int time) const
{
    // A time off a frame boundary carries its remaining ticks, with their
    // sign: -10 at 250 ticks per frame is "Frame0Tick-10", never "Frame0".
    const int perFrame = fTimePerFrame > 0 ? fTimePerFrame : 1;
    // Division truncates toward zero and the remainder takes the sign of time, so frame * perFrame
    // + tick gives time back: -260 at 250 ticks becomes frame -1 and tick -10.
    // searchDirectoryForDataTimes relies on this.
    const int frame = time / perFrame;
    const int tick = time % perFrame;
    char text[48];
    if (tick != 0)
        std::snprintf(text, sizeof text, "Frame%dTick%d.hc", frame, tick);
    else
        std::snprintf(text, sizeof text, "Frame%d.hc", frame);
    return concat(concat(fStorageLocation, fBaseFileName), utf8(text));
}

// ---- channels ----

bool otCacheFileAccessor::addChannel(const otString::IString& name, const otString::IString& interpretation,
                                     otCacheData::otCacheDataType dataType, unsigned& index)
{
    // On a duplicate name the call fails with index equal to the channel count, not the existing
    // channel's index; hasChannelByName gives that one.
    index = numChannels();
    unsigned existing = 0;
    if (hasChannelByName(name, existing))
        return false;
    // The map stores the position in fChannels, so both grow together, and removing or reordering
    // channels would make name lookups wrong.
    fChannels.push_back(new otCacheChannel(name, interpretation, dataType));
    fChannelIndex.emplace(name.asWChar(), index);
    return true;
}

// Copies the definition and the stored times. fChannels.back() is the new channel only because the
// other addChannel has just succeeded.
bool otCacheFileAccessor::addChannel(const otCacheChannel& source, unsigned& index)
{
    if (!addChannel(source.fName, source.fInterpretation, source.fDataType, index))
        return false;
    otCacheChannel* channel = fChannels.back();
    channel->fStartTime = source.fStartTime;
    channel->fEndTime = source.fEndTime;
    channel->fSamplingRate = source.fSamplingRate;
    channel->setSamplingType(source.fSamplingType);
    channel->copyCacheTimes(source);
    return true;
}

bool otCacheFileAccessor::hasChannelByName(const otString::IString& name, unsigned& index) const
{
    const auto found = fChannelIndex.find(name.asWChar());
    if (found == fChannelIndex.end())
        return false;
    index = found->second;
    return true;
}

bool otCacheFileAccessor::channelName(unsigned index, otString::IString& text) const
{
    if (!validIndex(index))
        return false;
    text = fChannels[index]->fName;
    return true;
}

bool otCacheFileAccessor::channelInterpretation(unsigned index, otString::IString& text) const
{
    if (!validIndex(index))
        return false;
    text = fChannels[index]->fInterpretation;
    return true;
}

bool otCacheFileAccessor::channelDataType(unsigned index, otCacheData::otCacheDataType& type) const
{
    if (!validIndex(index))
        return false;
    type = fChannels[index]->fDataType;
    return true;
}

bool otCacheFileAccessor::isChannelSamplingRegular(unsigned index) const
{
    return validIndex(index) && fChannels[index]->fSamplingType == otCacheChannel::kRegular;
}

bool otCacheFileAccessor::channelSamplingRate(unsigned index, int& rate) const
{
    if (!isChannelSamplingRegular(index)) {
        rate = 0;
        return false;
    }
    rate = fChannels[index]->fSamplingRate;
    return true;
}

// The times of an irregular channel do not follow from its rate, so they are looked up in the data
// files if the channel has none yet. The scan's result is not passed on: true means only that the
// index was valid.
bool otCacheFileAccessor::setChannelSamplingType(unsigned index, otCacheChannel::otCacheSamplingType type)
{
    if (!validIndex(index))
        return false;
    fChannels[index]->setSamplingType(type);
    if (type == otCacheChannel::kIrregular)
        scanForData(index);
    return true;
}

bool otCacheFileAccessor::getChannelStartTime(unsigned index, int& t) const
{
    if (!validIndex(index))
        return false;
    t = fChannels[index]->fStartTime;
    return true;
}

bool otCacheFileAccessor::getChannelEndTime(unsigned index, int& t) const
{
    if (!validIndex(index))
        return false;
    t = fChannels[index]->fEndTime;
    return true;
}

bool otCacheFileAccessor::channelInterpolation(unsigned index, otCacheChannel::otCacheInterpolation& mode) const
{
    if (!validIndex(index))
        return false;
    mode = fChannels[index]->fInterpolation;
    return true;
}

bool otCacheFileAccessor::setChannelInterpolation(unsigned index, otCacheChannel::otCacheInterpolation mode)
{
    if (!validIndex(index))
        return false;
    fChannels[index]->fInterpolation = mode;
    return true;
}

bool otCacheFileAccessor::isArrayData(unsigned index) const
{
    return validIndex(index) && otCacheData::isArrayType(fChannels[index]->fDataType);
}

// The scan gives an irregular channel its times before they are counted, so this call may read
// data files, as may getDataTime and getNextTimeWithData.
int otCacheFileAccessor::getDataCount(unsigned index)
{
    if (!validIndex(index))
        return 0;
    scanForData(index);
    return fChannels[index]->getDataCount();
}

bool otCacheFileAccessor::getDataTime(unsigned index, int n, int& t)
{
    if (!validIndex(index))
        return false;
    scanForData(index);
    return fChannels[index]->getDataTime(n, t);
}

bool otCacheFileAccessor::getNextTimeWithData(unsigned index, int t, int& next)
{
    if (!validIndex(index))
        return false;
    scanForData(index);
    return fChannels[index]->getNextTime(t, next);
}

void otCacheFileAccessor::getDescriptionInfo(unsigned n, otString::IString& text) const
{
    if (n < fDescriptionInfo.size())
        text = fDescriptionInfo[n];
}

// ---- writing ----

void otCacheFileAccessor::beginWriteAtTime(int time)
{
    // Starts the chunk that the following addArrayData calls write into. A per-time file is opened
    // here, while a shared file must already be open. Failures of the header, the chunk or the
    // time are kept in fWriteFailed for endFileWrite.
    if (fFileAccessor == nullptr)
        return;
    if (fDistribution == kOneFilePerFrame && fFileAccessor->open(constructDataFilePathForOneFilePerFrame(time))) {
        if (!fFileAccessor->writeHeader(utf8("0.1"), time, time))
            fWriteFailed = true;
    }
    if (!fFileAccessor->isValid())
        return;
    if (!fFileAccessor->beginWriteChunk())
        fWriteFailed = true;
    // A shared file carries the time inside each chunk, ahead of the channel names, where
    // searchFileForData reads it; a per-time file has it in its name.
    if (fDistribution == kOneFile && !fFileAccessor->writeTime(time))
        fWriteFailed = true;
}

bool otCacheFileAccessor::addArrayData(unsigned index, int time, const void* data, unsigned count)
{
    if (!validIndex(index))
        return false;
    // The time is recorded before anything is written, so it stays in the channel even when the
    // write below fails. Without a distribution, recording it is the whole job.
    fChannels[index]->addDataTime(time);
    if (fDistribution == kNotSet)
        return true;
    const bool written = writeArrayDataToFile(index, time, data, count);
    // Only array channels on a valid accessor spoil the pass. A kDouble channel also gets false,
    // as writeArrayDataToFile has no case for it, but endFileWrite can still succeed.
    if (!written && fFileAccessor != nullptr && fFileAccessor->isValid() && isArrayData(index))
        fWriteFailed = true;
    return written;
}

// The time parameter is unnamed because beginWriteAtTime has already placed the time. The name
// goes before the data, the order in which scanChannelsInDirectory reads a group back.
bool otCacheFileAccessor::writeArrayDataToFile(unsigned index, int, const void* data, unsigned count)
{
    if (fFileAccessor == nullptr || !fFileAccessor->isValid())
        return false;
    otCacheChannel* channel = fChannels[index];
    if (!fFileAccessor->writeChannelName(channel->fName))
        return false;
    if (data == nullptr && count != 0)
        return false;
    switch (channel->fDataType) {
    case otCacheData::kDoubleVectorArray:
        return fFileAccessor->writeDoubleVectorArray(static_cast<const double*>(data), count);
    case otCacheData::kFloatVectorArray:
        return fFileAccessor->writeFloatVectorArray(static_cast<const float*>(data), count);
    case otCacheData::kDoubleArray:
        return fFileAccessor->writeDoubleArray(static_cast<const double*>(data), count);
    default:
        return false;
    }
}

void otCacheFileAccessor::endWriteAtTime()
{
    if (fFileAccessor == nullptr || !fFileAccessor->isValid())
        return;
    if (!fFileAccessor->endWriteChunk())
        fWriteFailed = true;
    // A per-time file ends with its chunk; a shared file stays open for the next time until
    // endFileWrite closes it.
    if (fDistribution == kOneFilePerFrame && !fFileAccessor->close())
        fWriteFailed = true;
}

// The close and the description are carried out even after an earlier failure, because ok stands
// to the right of &&; placed first, it would skip them. The flag is cleared at the end so that
// this pass cannot fail the next one.
bool otCacheFileAccessor::endFileWrite()
{
    bool ok = !fWriteFailed;
    if (fFileAccessor != nullptr && fFileAccessor->fAccess != otCacheFileIO::kRead && fFileAccessor->isValid())
        ok = fFileAccessor->close() && ok;
    ok = writeDescriptionFile(constructDescriptionFileFullPath(fStorageLocation, fBaseFileName)) && ok;
    fWriteFailed = false;
    return ok;
}

bool otCacheFileAccessor::writeDescriptionFile(const otString::IString& path)
{
    otCacheDescriptionIO description(path);
    description.setCacheType(fDistribution);
    // getStartEndTime leaves these alone when there are no channels, so an empty cache is
    // described as 0 to 0.
    int start = 0;
    int end = 0;
    getStartEndTime(start, end);
    description.setStartEnd(start, end);
    description.fTimePerFrame = fTimePerFrame;
    description.fHasTimePerFrame = true;
    description.setCacheFileVersion(utf8("2.0"));
    for (const otString::IString& text : fDescriptionInfo)
        description.addHeaderInfo(text);
    for (const otCacheChannel* channel : fChannels)
        description.addChannel(channel->fName, channel->fDataType, channel->fInterpretation, channel->fSamplingType,
                               channel->fSamplingRate, channel->fStartTime, channel->fEndTime);
    return description.writeFile();
}

// Takes over io only when it returns true; otherwise the caller still owns it. The old accessor is
// deleted first, so io must be a different object. The scan collects times already on disk for
// irregular channels that have none, and when io is a writer, frameReader supplies a separate
// reader for it.
bool otCacheFileAccessor::reOpenForWrite(otCacheFileIO* io)
{
    if (fDistribution != kOneFilePerFrame)
        return false;
    delete fFileAccessor;
    fFileAccessor = io;
    scanForAllData();
    return true;
}

bool otCacheFileAccessor::addData(unsigned, int, double)
{
    return false;
}

bool otCacheFileAccessor::getDataAtTime(unsigned, int, double&)
{
    return false;
}

// ---- reading the description and the stored times ----

bool otCacheFileAccessor::readDescriptionFile(const otString::IString& baseName, const otString::IString& directory)
{
    fStorageLocation = directory;
    fBaseFileName = baseName;
    otCacheDescriptionIO description(constructDescriptionFileFullPath(directory, baseName));
    if (!description.readFile())
        return false;
    // Frame names divide by the ticks per frame: refuse what cannot name a file.
    if (description.fHasTimePerFrame && description.fTimePerFrame <= 0)
        return false;
    // The cast relies on both enums numbering the layouts alike, 1 for one file and 2 for one file
    // per time.
    fDistribution = static_cast<otCacheFileDistribution>(description.cacheType());
    if (description.fHasTimePerFrame)
        fTimePerFrame = description.fTimePerFrame;
    for (unsigned i = 0; i < description.headerInfoCount(); ++i) {
        otString::IString text;
        description.headerInfo(i, text);
        fDescriptionInfo.push_back(text);
    }
    for (unsigned i = 0; i < description.numChannels(); ++i) {
        otString::IString name, interpretation;
        otCacheData::otCacheDataType type = otCacheData::kUnknownData;
        description.channelName(i, name);
        description.channelInterpretation(i, interpretation);
        description.channelType(i, type);
        unsigned index = 0;
        // A repeated name is dropped and the first definition stays. From then on i and index
        // differ: for names A, B, A, C the last has i 3 but index 2, so the description is read by
        // i and fChannels by index.
        if (!addChannel(name, interpretation, type, index))
            continue;
        otCacheChannel* channel = fChannels[index];
        // Set on the channel directly, because setChannelSamplingType would start a scan of the
        // data files for an irregular channel.
        channel->setSamplingType(static_cast<otCacheChannel::otCacheSamplingType>(description.samplingType(i)));
        channel->fSamplingRate = description.samplingRate(i);
        channel->fStartTime = description.channelStartTime(i);
        channel->fEndTime = description.channelEndTime(i);
    }
    return true;
}

bool otCacheFileAccessor::openDataFileForTime(otCacheFileIO& io, int t)
{
    return io.open(constructDataFilePathForOneFilePerFrame(t));
}

// Fills in the times of an irregular channel on demand. A regular channel is left out because its
// grid gives its times, and a channel that has times is not scanned again. One whose scan finds
// nothing is scanned on each call, so true does not mean that times were found.
bool otCacheFileAccessor::scanForData(unsigned index)
{
    if (!validIndex(index))
        return false;
    otCacheChannel* channel = fChannels[index];
    if (channel->fSamplingType != otCacheChannel::kIrregular || channel->getDataCount() != 0)
        return true;
    if (fDistribution == kOneFile)
        return searchFileForData(index);
    if (fDistribution == kOneFilePerFrame)
        return scanChannelsInDirectory({index});
    return true;
}

bool otCacheFileAccessor::searchFileForData(unsigned index)
{
    if (!validIndex(index) || fFileAccessor == nullptr || !fFileAccessor->isValid())
        return false;
    if (!fFileAccessor->rewind())
        return false;
    otCacheChannel* channel = fChannels[index];
    // A chunk holds one time followed by its channels. Each chunk begun is also ended, on the
    // break as well. A chunk without a time ends the scan, and the result is still true.
    while (fFileAccessor->beginReadChunk()) {
        int t = 0;
        if (!fFileAccessor->readNextTime(t)) {
            fFileAccessor->endReadChunk();
            break;
        }
        if (fFileAccessor->findChannelName(channel->fName))
            channel->addDataTime(t);
        fFileAccessor->endReadChunk();
    }
    return true;
}

bool otCacheFileAccessor::scanChannelsInDirectory(const std::vector<unsigned>& channels)
{
    otCacheFileIO* io = frameReader();
    if (io == nullptr)
        return false;
    std::vector<int> times;
    if (!searchDirectoryForDataTimes(times))
        return false;
    for (int t : times) {
        if (!openDataFileForTime(*io, t))
            continue;
        // One pass over the channels of the file's group: name, count, data.
        otString::IString name;
        bool more = io->beginReadChunk();
        while (more && io->readChannelName(name)) {
            unsigned index = 0;
            // The file may also hold channels outside the list or without a definition; their
            // records are read past without noting a time.
            if (hasChannelByName(name, index) && std::find(channels.begin(), channels.end(), index) != channels.end())
                fChannels[index]->addDataTime(t);
            io->readArraySize();
            more = io->skipChunk();
        }
        io->close();
    }
    return true;
}

// Per-time channels are collected and scanned together, so each file is opened once: 3 channels
// over 100 files take 100 opens, not 300. In a shared file each channel takes its own pass from
// the start.
bool otCacheFileAccessor::scanForAllData()
{
    std::vector<unsigned> perFrame;
    for (unsigned i = 0; i < fChannels.size(); ++i) {
        otCacheChannel* channel = fChannels[i];
        if (channel->fSamplingType != otCacheChannel::kIrregular || channel->getDataCount() != 0)
            continue;
        if (fDistribution == kOneFile) {
            if (!searchFileForData(i))
                return false;
        } else if (fDistribution == kOneFilePerFrame) {
            perFrame.push_back(i);
        }
    }
    if (!perFrame.empty())
        return scanChannelsInDirectory(perFrame);
    return true;
}

// Recovers times from file names, the reverse of constructDataFilePathForOneFilePerFrame. With
// base name sim and 250 ticks per frame, simFrame2Tick10 gives 2 * 250 + 10 = 510. The times come
// in listing order, unsorted.
bool otCacheFileAccessor::searchDirectoryForDataTimes(std::vector<int>& times)
{
    times.clear();
    otOS::File* folder = otOS::FileFactory::getFileFactory()->getFile(fStorageLocation);
    if (folder == nullptr)
        return false;
    ot::vector<otString::IString> names;
    const bool listed = folder->readDir(names, false).fCode == 0;
    delete folder;
    if (!listed)
        return false;
    int start = 0;
    int end = 0;
    getStartEndTime(start, end);
    // Frame is part of the prefix so that the description file, or a cache named sim2, is not
    // taken for a data file of sim.
    const std::string prefix = std::string(fBaseFileName.asUTF8()) + "Frame";
    for (int i = 0; i < names.size(); ++i) {
        const std::string name = names[i].asUTF8();
        if (name == "." || name == "..")
            continue;
        const std::string trunk = otOS::Filename(names[i]).baseTrunk().asUTF8();
        if (trunk.compare(0, prefix.size(), prefix) != 0)
            continue;
        const std::string rest = trunk.substr(prefix.size());
        // Without Tick in the name, find returns npos; substr then takes the whole rest as the
        // frame, and the tick is 0.
        const size_t tickAt = rest.find("Tick");
        const std::string frameText = rest.substr(0, tickAt);
        const std::string tickText = tickAt == std::string::npos ? "0" : rest.substr(tickAt + 4);
        // Leading decimal integers; names are outside input, so out-of-range
        // numbers are passed over rather than overflowed.
        const long long frame = std::strtoll(frameText.c_str(), nullptr, 10);
        const long long tick = std::strtoll(tickText.c_str(), nullptr, 10);
        if (frame < INT32_MIN || frame > INT32_MAX || tick < INT32_MIN || tick > INT32_MAX)
            continue;
        // The product is formed in 64 bits, where two 32-bit factors cannot overflow. The test
        // against start and end, both ints, also keeps the cast below within range.
        const int64_t time = int64_t(frame) * fTimePerFrame + tick;
        if (time >= start && time <= end)
            times.push_back(static_cast<int>(time));
    }
    return true;
}

// Looks into the data file rather than at the channel's stored times, so it can also tell when a
// regular channel's grid names a time that has no data.
bool otCacheFileAccessor::hasDataAtTime(unsigned index, int time)
{
    if (!validIndex(index))
        return false;
    if (fDistribution == kOneFile) {
        int found = 0;
        if (fFileAccessor == nullptr || !fFileAccessor->findTime(time, found))
            return false;
        // findTime leaves the reader inside the chunk it found, so the chunk is ended whether or
        // not it holds the channel.
        const bool has = fFileAccessor->findChannelName(fChannels[index]->fName);
        fFileAccessor->endReadChunk();
        return has;
    }
    if (fDistribution == kOneFilePerFrame) {
        otCacheFileIO* io = frameReader();
        if (io == nullptr || !openDataFileForTime(*io, time))
            return false;
        const bool has = io->beginReadChunk() && io->findChannelName(fChannels[index]->fName);
        io->close();
        return has;
    }
    return false;
}

// Gives the span over all channels: 0 to 500 and 250 to 1000 give 0 to 1000. Without channels it
// returns false and writes neither argument, so a caller that goes on regardless must preset them.
bool otCacheFileAccessor::getStartEndTime(int& start, int& end) const
{
    if (fChannels.empty())
        return false;
    start = fChannels[0]->fStartTime;
    end = fChannels[0]->fEndTime;
    for (const otCacheChannel* channel : fChannels) {
        start = std::min(start, channel->fStartTime);
        end = std::max(end, channel->fEndTime);
    }
    return true;
}

// Only narrows: each channel keeps the later start and the earlier end. A channel of 0 to 500 with
// a request of 250 to 1000 ends as 250 to 500, and a wider request changes nothing.
void otCacheFileAccessor::setStartEndTime(int& start, int& end)
{
    for (otCacheChannel* channel : fChannels) {
        channel->fStartTime = std::max(channel->fStartTime, start);
        channel->fEndTime = std::min(channel->fEndTime, end);
    }
}

// Takes the earliest of the channels' next times: 500 in one and 300 in another give 300. The scan
// comes first, or irregular channels without times yet would be missed.
bool otCacheFileAccessor::getNextTimeWithData(int time, int& next)
{
    scanForAllData();
    bool found = false;
    for (const otCacheChannel* channel : fChannels) {
        int t = 0;
        // found is tested before next is read, so the caller need not preset next, which stays
        // unchanged when no channel has a later time.
        if (channel->getNextTime(time, t) && (!found || t < next)) {
            next = t;
            found = true;
        }
    }
    return found;
}

bool otCacheFileAccessor::getPreviousTimeWithData(int time, int& previous)
{
    scanForAllData();
    bool found = false;
    for (const otCacheChannel* channel : fChannels) {
        int t = 0;
        if (channel->getPreviousTime(time, t) && (!found || t > previous)) {
            previous = t;
            found = true;
        }
    }
    return found;
}

unsigned otCacheFileAccessor::getDataFileCount()
{
    if (fDistribution == kOneFile)
        return 2;
    if (fDistribution != kOneFilePerFrame)
        return 0;
    scanForAllData();
    int start = 0;
    int end = 0;
    if (!getStartEndTime(start, end) ||
        std::all_of(fChannels.begin(), fChannels.end(), [](const otCacheChannel* c) { return c->isEmpty(); }))
        return 0;
    // Starts at 2 for the description and the file of the start time, then adds one per later
    // time: 0, 250 and 500 give 4. The test next > t ensures that the walk moves forward and ends.
    unsigned count = 2;
    int t = start;
    int next = 0;
    while (getNextTimeWithData(t, next) && next > t) {
        ++count;
        t = next;
    }
    return count;
}

// Numbers the files as getDataFileCount counts them: 0 is the description, 1 the file of the start
// time, 2 that of the next time with data. For times 0, 250 and 500, n = 3 takes two steps and
// names the file of 500, and n = 4 fails.
bool otCacheFileAccessor::getDataFilePath(unsigned n, otString::IString& path)
{
    if (n == 0 && (fDistribution == kOneFile || fDistribution == kOneFilePerFrame)) {
        path = constructDescriptionFileFullPath(fStorageLocation, fBaseFileName);
        return true;
    }
    if (fDistribution == kOneFile) {
        if (n != 1)
            return false;
        path = constructDataFilePathForOneFile();
        return true;
    }
    if (fDistribution != kOneFilePerFrame)
        return false;
    scanForAllData();
    int start = 0;
    int end = 0;
    if (!getStartEndTime(start, end) ||
        std::all_of(fChannels.begin(), fChannels.end(), [](const otCacheChannel* c) { return c->isEmpty(); }))
        return false;
    int t = start;
    for (unsigned step = 1; step < n; ++step) {
        int next = 0;
        if (!getNextTimeWithData(t, next) || next <= t)
            return false;
        t = next;
    }
    path = constructDataFilePathForOneFilePerFrame(t);
    return true;
}

// Copies definitions, times and description texts, not the samples. Each scan comes before
// addChannel, which copies only the times a channel already knows. A name that other already has
// ends the copy with false; channels added before it stay there, and the texts are not added.
bool otCacheFileAccessor::copyChannels(otCacheFileAccessor& other)
{
    for (unsigned i = 0; i < fChannels.size(); ++i) {
        scanForData(i);
        unsigned index = 0;
        if (!other.addChannel(*fChannels[i], index))
            return false;
    }
    for (const otString::IString& text : fDescriptionInfo)
        other.fDescriptionInfo.push_back(text);
    return true;
}
