/*
 * Wraps two file libraries behind one object. The format property picks the path: a point cache
 * goes through mPointCache and is addressed by sample index, a channel cache goes through
 * mChannelCache and is addressed by time. OpenFile finds the files through LocateFile, creates the
 * matching library object and records the open flag; queries and sample calls then pass CheckOpen
 * before they touch that object, and CloseFile finishes and frees it. Set the names and the format
 * before opening. The two conversions work from the files on disk and need no open cache. Failures
 * are mostly reported through mError.
 */
#include "scene/geometry/VQmtCache.h"

#include "base/files/FileSystem.h"
#include "base/files/PathFunctions.h"
#include "components/otCache/otPointCache2IO.h"
#include "object/VQmtSdkManager.h"
#include "scene/geometry/otCacheFileInterface.h"

#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>

QMT_OBJECT_IMPLEMENT(VQmtCache)

namespace {
// Indexed by the EError ids, so the texts must stay in the order of that enum. The assert below
// checks the number of entries, not their order.
const char* const kCacheErrors[] = {
    "Point cache data is not supported on this architecture",
    "Invalid absolute path",
    "Invalid sampling rate",
    "Invalid/unspecified cache format",
    "Unsupported file version",
    "Conversion from PC2 to HC failed",
    "Conversion from HC to PC2 failed",
    "Cache file not found",
    "Cache file not opened",
    "Cache file could not be created",
    "Invalid open flag",
    "Error writing sample data",
    "Error reading sample data",
    "Error cache datatype not supported",
    "Invalid channel index",
    "Sampling type for this channel is irregular",
    "Error retrieving channel interpretation data",
    "Error retrieving channel sampling rate",
    "Invalid file index",
    "Error retrieving data file name",
    "Error retrieving channel start time",
    "Error retrieving channel point count",
    "Specified time is out of range",
};
static_assert(sizeof(kCacheErrors) / sizeof(kCacheErrors[0]) == VQmtCache::eErrorCount, "one text per error id");

const int64_t kTicksPerSecond = 46186158000LL;
const int64_t kTicksPerCacheTick = 7697693; // 46186158000 / 6000
const double kCacheTicksPerSecond = 6000.0;

// Division truncates toward zero and the result is clamped to the int range. One frame at 24 per
// second is 1924423250 ticks and gives 250 cache ticks; the upper clamp is reached after about 99
// hours.
int ToCacheTicks(const VTime& time)
{
    const int64_t ticks = time.Get() / kTicksPerCacheTick;
    if (ticks > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    if (ticks < std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    return static_cast<int>(ticks);
}

VTime FromCacheTicks(int ticks)
{
    // The count is widened before the multiplication, because the product soon exceeds 32 bits:
    // 6000 cache ticks, one second, already give 46186158000. Even the largest int stays well
    // inside 64 bits.
    return VTime(int64_t(ticks) * kTicksPerCacheTick);
}

bool ValidRate(double rate)
{
    // A rate that is not a number passes, as it always has; the tick
    // conversions below refuse it.
    return !(rate < std::numeric_limits<double>::epsilon());
}

// Cache ticks per frame at a frame rate, truncated toward zero; 0 when the
// rate gives no whole tick or none that fits.
int TicksPerFrame(double rate)
{
    // A rate of 24 gives 250 ticks. 29.97 gives 200.2, which is cut to 200, so that cache later
    // reports 30 frames per second.
    const double ticks = kCacheTicksPerSecond / rate;
    // Written as a negated comparison so that a rate that is not a number also ends here; such a
    // value fails every ordered comparison. A rate above 6000 gives less than one tick and returns
    // 0 too.
    if (!(ticks >= 1.0) || ticks > std::numeric_limits<int>::max())
        return 0;
    return static_cast<int>(ticks);
}

// SplitPath and the other folder searches look only for '/', so stored names pass through here
// first. A null path becomes an empty text.
std::string Slashes(const char* path)
{
    std::string text = path != nullptr ? path : "";
    for (char& c : text) {
        if (c == '\\')
            c = '/';
    }
    return text;
}

void SplitPath(const std::string& path, VString& directory, VString& base)
{
    const size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash);
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    // Searched in the file name alone, so a dot in a folder name is not taken for an extension.
    // Only the last dot counts: "D:/shots/walk.v2.xml" splits into "D:/shots/" and "walk.v2".
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos)
        name = name.substr(0, dot);
    directory = (folder + "/").c_str();
    base = name.c_str();
}

// Takes a C-heap text of the cache-file interface and frees it.
std::string TakeText(char* text)
{
    // The text is copied before the buffer is released; a null pointer gives an empty string, and
    // free accepts null.
    std::string value = text != nullptr ? text : "";
    std::free(text);
    return value;
}
} // namespace

VQmtCache::VQmtCache(VQmtSdkManager& manager, const char* name)
    : VQmtObject(manager, name), mOpenFlag(eRead), mError(kCacheErrors, eErrorCount), mChannelCache(nullptr),
      mPointCache(nullptr)
{
}

VQmtCache::~VQmtCache()
{
    // A cache being written is finished, never left half written.
    if (mOpenFlag == eWrite && (mChannelCache != nullptr || mPointCache != nullptr))
        CloseFile();
    // CloseFile has already set both pointers to null for a written cache, so these deletes then
    // do nothing. For a cache open for reading they are what releases the library objects.
    delete mChannelCache;
    delete mPointCache;
}

void VQmtCache::Construct(const VQmtObject* from)
{
    // A source of another class turns into null in the cast, so the cache is then constructed as
    // if it had no source.
    Construct(dynamic_cast<const VQmtCache*>(from));
}

void VQmtCache::Construct(const VQmtCache* from)
{
    VQmtObject::Construct(static_cast<const VQmtObject*>(from));
    if (from == nullptr)
        SetCacheFileFormat(eUnknownFormat);
}

bool VQmtCache::ConstructProperties(bool forceSet)
{
    VQmtObject::ConstructProperties(forceSet);
    CacheFileName.StaticInit(this, "CacheFileName", DTString, QmtPropertyFlags::eNone);
    CacheAbsoluteFileName.StaticInit(this, "CacheAbsoluteFileName", DTString, QmtPropertyFlags::eNone);
    CacheFileType.StaticInit(this, "CacheFileType", DTEnum, QmtPropertyFlags::eNone);
    return true;
}

int VQmtCache::Compare(VQmtObject*, eQmtCompare)
{
    return 0;
}

// A reference clone is created with this cache as its source; a full clone takes only the name,
// not the file names, format or open state. With a container the clone is connected to its root
// property, otherwise it is returned unattached.
VQmtObject* VQmtCache::Clone(VQmtObject* container, ECloneType type) const
{
    VQmtCache* clone = nullptr;
    if (type == eReferenceClone)
        clone = CreateForClone(GetQmtSdkManager(), GetName(), this);
    else if (type == eFullClone)
        clone = Create(GetQmtSdkManager(), GetName());
    if (clone != nullptr && container != nullptr)
        container->GetRootProperty().ConnectSrcObject(clone);
    return clone;
}

// ---- names and format ----

void VQmtCache::SetCacheFileName(const char* relative, const char* absolute)
{
    // A null name is stored as an empty one. Each property is checked on its own, so a call made
    // before the properties are set up changes nothing.
    if (CacheFileName.IsValid())
        CacheFileName.Set(VString(relative != nullptr ? relative : ""));
    if (CacheAbsoluteFileName.IsValid())
        CacheAbsoluteFileName.Set(VString(absolute != nullptr ? absolute : ""));
}

void VQmtCache::GetCacheFileName(VString& relative, VString& absolute) const
{
    // Both results are cleared first, so a caller gets empty names rather than its old contents
    // when a property is not valid.
    relative = "";
    absolute = "";
    if (CacheFileName.IsValid())
        relative = CacheFileName.Get();
    if (CacheAbsoluteFileName.IsValid())
        absolute = CacheAbsoluteFileName.Get();
}

void VQmtCache::SetCacheFileFormat(EFileFormat format)
{
    if (CacheFileType.IsValid())
        CacheFileType.Set(static_cast<int>(format));
}

VQmtCache::EFileFormat VQmtCache::GetCacheFileFormat() const
{
    return CacheFileType.IsValid() ? static_cast<EFileFormat>(CacheFileType.Get()) : eUnknownFormat;
}

// ---- opening and closing ----

bool VQmtCache::OpenFileForRead()
{
    // The 1.0 is there only to pass the rate check in OpenFile. The counts, offset and data type
    // are not used when reading, since those facts come from the file.
    return OpenFile(eRead, eOneFile, 1.0, nullptr, 0, 0, 0.0, eDoubleVectorArray);
}

// The format property, not the overload, decides what is opened. With eChannelCache set, this call
// creates a one-file channel cache with a channel named after the file, and the offset and counts
// go unused.
bool VQmtCache::OpenFileForWrite(double frameStartOffset, double samplingFrameRate, unsigned sampleCount,
                                 unsigned pointCount)
{
    return OpenFile(eWrite, eOneFile, samplingFrameRate, nullptr, sampleCount, pointCount, frameStartOffset,
                    eDoubleVectorArray);
}

bool VQmtCache::OpenFileForWrite(EHCFileCount fileCount, double samplingFrameRate, const char* channelName,
                                 EHCDataType dataType)
{
    return OpenFile(eWrite, fileCount, samplingFrameRate, channelName, 0, 0, 0.0, dataType);
}

// The check on disk uses the folder and base name plus the extension of the current format, not
// the extension stored in the name. For writing, mustExist is false and the absolute name is taken
// as it stands, without falling back to the relative one.
bool VQmtCache::LocateFile(const char* extension, bool mustExist, Location& location)
{
    VString relativeName, absoluteName;
    GetCacheFileName(relativeName, absoluteName);
    const std::string relative = Slashes(relativeName);
    location.mAbsolute = Slashes(absoluteName).c_str();
    SplitPath(location.mAbsolute.Buffer(), location.mDirectory, location.mBase);
    // Kept in its own variable because the fallback below overwrites the location, and the error
    // text has to name both places that were tried.
    const VString expected = location.mDirectory + location.mBase + extension;
    if (!mustExist || FileExist(expected))
        return true;
    location.mAbsolute = Slashes(VFullPath(relative.c_str())).c_str();
    SplitPath(location.mAbsolute.Buffer(), location.mDirectory, location.mBase);
    const VString candidate = location.mDirectory + location.mBase + extension;
    if (FileExist(candidate))
        return true;
    const VString text = VString(kCacheErrors[eCacheFileNotFound]) + " " + expected + ", " + candidate;
    mError.SetLastError(eCacheFileNotFound, text);
    return false;
}

bool VQmtCache::OpenFile(EOpenFlag flag, EHCFileCount fileCount, double samplingFrameRate, const char* channelName,
                         unsigned sampleCount, unsigned pointCount, double frameStartOffset, EHCDataType dataType)
{
    const EFileFormat format = GetCacheFileFormat();
    const char* extension = format == ePC2 ? ".pc2" : ".xml";
    // This comes before the other checks, so for an open cache the remaining arguments are not
    // even looked at. A cache open for writing answers false to a read request and stays open.
    if ((format == ePC2 && mPointCache != nullptr) || (format == eChannelCache && mChannelCache != nullptr))
        return flag == mOpenFlag;
    if (format != ePC2 && format != eChannelCache) {
        mError.SetLastErrorID(eInvalidCacheFormat);
        return false;
    }
    if (!ValidRate(samplingFrameRate)) {
        mError.SetLastErrorID(eInvalidSamplingRate);
        return false;
    }
    Location location;
    if (!LocateFile(extension, flag == eRead, location))
        return false;
    const VString notCreated = location.mDirectory + location.mBase + " " + kCacheErrors[eCacheFileCreationFailed];

    if (format == ePC2) {
        // From here on, each failure must delete the new object and set the pointer back to null,
        // because a pointer that is not null is what marks the cache as open.
        mPointCache = new otPointCache2IO();
        if (flag == eWrite) {
            // The limits are tested before the counts are narrowed to int. A point takes three
            // floats, so at most 715827882 points keep the number of values within an int. The
            // sample rate written is 1.0, whatever frame rate was passed.
            if (!mPointCache->initialize(location.mAbsolute, otPointCache2IO::kWrite) ||
                pointCount > unsigned(std::numeric_limits<int>::max() / 3) ||
                sampleCount > unsigned(std::numeric_limits<int>::max()) ||
                !mPointCache->beginWriteData(static_cast<int>(pointCount), static_cast<int>(sampleCount),
                                             static_cast<float>(frameStartOffset), 1.0f)) {
                mError.SetLastError(eCacheFileCreationFailed, notCreated);
                delete mPointCache;
                mPointCache = nullptr;
                return false;
            }
        } else if (!mPointCache->initialize(location.mAbsolute, otPointCache2IO::kRead)) {
            // The version is read before the delete because it lives in the object. Only a version
            // other than 0 or 1 gets an error id here; other failures show in the false result
            // alone.
            if (mPointCache->fVersion != 1 && mPointCache->fVersion != 0)
                mError.SetLastErrorID(eUnsupportedFileVersion);
            delete mPointCache;
            mPointCache = nullptr;
            return false;
        }
        // Sized from the header at three floats per point, so 100 points reserve 300 floats and
        // full-sample reads and writes need no further growth.
        GrowBuffer(3 * static_cast<unsigned>(mPointCache->fPointCount));
        mOpenFlag = flag;
        return true;
    }

    mChannelCache = new otCacheFileInterface();
    if (flag == eWrite) {
        // A rate that gives no usable tick count yields 0, and the chain below then stops before
        // the library is asked to create files.
        const int ticksPerFrame = TicksPerFrame(samplingFrameRate);
        unsigned index = 0;
        const otCacheFileInterface::cacheFileFormat files =
            fileCount == eOneFilePerFrame ? otCacheFileInterface::kOneFilePerFrame : otCacheFileInterface::kOneFile;
        if (ticksPerFrame > 0 &&
            mChannelCache->initFileWrite(location.mDirectory, location.mBase, files, ticksPerFrame) &&
            mChannelCache->addChannel(channelName != nullptr ? channelName : location.mBase.Buffer(), "Points",
                                      static_cast<otCacheData::otCacheDataType>(dataType), index)) {
            mOpenFlag = flag;
            return true;
        }
        mError.SetLastError(eCacheFileCreationFailed, notCreated);
        delete mChannelCache;
        mChannelCache = nullptr;
        return false;
    }
    // The reading call takes the base name first and then the directory, the reverse of
    // initFileWrite above. Both are strings, so a swap would still compile.
    if (!mChannelCache->initFileRead(location.mBase, location.mDirectory)) {
        delete mChannelCache;
        mChannelCache = nullptr;
        return false;
    }
    // Every described channel must be in the data files: a description
    // that names a channel they lack is refused, naming the channel.
    for (unsigned i = 0; i < mChannelCache->numChannels(); ++i) {
        // These starting values describe an empty range. If the library supplies neither time, end
        // stays below start and the channel is passed over instead of being refused.
        int start = 0;
        int end = -1;
        mChannelCache->getChannelStartTime(i, start);
        mChannelCache->getChannelEndTime(i, end);
        // Only the start time is probed, so a channel passes once its first sample is found; later
        // samples are not checked here.
        if (end < start || mChannelCache->hasDataAtTime(i, start))
            continue;
        char* name = nullptr;
        mChannelCache->channelName(i, &name);
        const VString text = VString(kCacheErrors[eReadError]) + ": channel \"" + TakeText(name).c_str() +
                             "\" is not in the data files of " + location.mDirectory + location.mBase;
        mError.SetLastError(eReadError, text);
        delete mChannelCache;
        mChannelCache = nullptr;
        return false;
    }
    // Turned on for each channel cache opened for reading; EnableMultiChannelFetching can switch
    // it afterwards.
    mChannelCache->setOptimizeMultiChannelRead(true);
    mOpenFlag = flag;
    return true;
}

// Looks only at the object of the current format. If the format property is changed while a cache
// is open, this answers false although the other object still exists; CloseFile would still close
// it.
bool VQmtCache::IsOpen() const
{
    switch (GetCacheFileFormat()) {
    case ePC2:
        return mPointCache != nullptr;
    case eChannelCache:
        return mChannelCache != nullptr;
    default:
        return false;
    }
}

bool VQmtCache::CloseFile()
{
    // Both objects are handled whatever the format property says now. With nothing open the answer
    // is true. mOpenFlag keeps its old value, which does no harm because CheckOpen looks at the
    // pointer before the flag.
    bool ok = true;
    if (mPointCache != nullptr) {
        if (mOpenFlag == eWrite)
            ok = mPointCache->endWriteData();
        delete mPointCache;
        mPointCache = nullptr;
    }
    if (mChannelCache != nullptr) {
        // The library call stands first so that it runs even when ending the point cache failed;
        // the other order would skip it and leave the channel files unfinished.
        if (mOpenFlag == eWrite)
            ok = mChannelCache->endFileWrite() && ok;
        delete mChannelCache;
        mChannelCache = nullptr;
    }
    return ok;
}

void VQmtCache::GrowBuffer(unsigned floats)
{
    // Growing replaces the whole contents with zeros, so a caller must grow the buffer before
    // filling it. The buffer can be larger than the current sample, so its size must not be used
    // as a point count.
    if (mBuffer.size() < floats)
        mBuffer.assign(floats, 0.0f);
}

// ---- queries ----

bool VQmtCache::CheckOpen(EFileFormat format, int flag)
{
    if (GetCacheFileFormat() != format) {
        mError.SetLastErrorID(eInvalidCacheFormat);
        return false;
    }
    // The pointer is tested before the flag, since mOpenFlag means something only while a cache is
    // open. Callers may use the matching pointer without a null check once this returns true.
    if (format == ePC2 ? mPointCache == nullptr : mChannelCache == nullptr) {
        mError.SetLastErrorID(eCacheFileNotOpened);
        return false;
    }
    if (flag >= 0 && mOpenFlag != flag) {
        mError.SetLastErrorID(eInvalidOpenFlag);
        return false;
    }
    return true;
}

bool VQmtCache::CheckChannelIndex(int channel)
{
    // Has to come first because the count below is read from the channel object. The index is
    // tested for being negative before the cast, which would otherwise turn -1 into a very large
    // number.
    if (!CheckOpen(eChannelCache, -1))
        return false;
    if (channel < 0 || unsigned(channel) >= mChannelCache->numChannels()) {
        mError.SetLastErrorID(eInvalidChannelIndex);
        return false;
    }
    return true;
}

// A point cache answers with the rate in its header and must be open for reading. A channel cache
// answers in either mode.
double VQmtCache::GetSamplingFrameRate()
{
    const EFileFormat format = GetCacheFileFormat();
    if (format == ePC2) {
        if (!CheckOpen(ePC2, eRead))
            return 0.0;
        return mPointCache->fSampleRate;
    }
    if (!CheckOpen(eChannelCache, -1))
        return 0.0;
    const int ticks = mChannelCache->getTicksPerFrame();
    // The rate is rebuilt from whole ticks, so it can differ a little from the one passed when
    // writing: 250 ticks give exactly 24, but a cache written at 29.97 has 200 ticks and gives 30.
    return ticks == 0 ? 0.0 : kCacheTicksPerSecond / ticks;
}

VTime VQmtCache::GetCacheTimePerFrame()
{
    const double rate = GetSamplingFrameRate();
    // Covers the 0.0 of a failed query as well as a rate that is not a number, so the division
    // below has a positive divisor. At 24 the result is 1924423250 ticks.
    if (!(rate > 0.0))
        return VTime(0);
    const double ticks = double(kTicksPerSecond) / rate;
    // Converting a double beyond the 64-bit range is undefined in C++. The limit lies just under 2
    // to the power 63, about 9.223e18, and a tiny rate could exceed it.
    if (!(ticks < 9.2e18))
        return VTime(0);
    return VTime(static_cast<int64_t>(ticks));
}

int VQmtCache::GetChannelCount()
{
    const EFileFormat format = GetCacheFileFormat();
    if (format == ePC2) {
        if (mPointCache == nullptr) {
            mError.SetLastErrorID(eCacheFileNotOpened);
            return -1;
        }
        // A point cache has no channels of its own and is presented as a single one, which
        // GetChannelName reports with an empty name and GetChannelIndex as index 0.
        return 1;
    }
    if (format == eChannelCache) {
        if (mChannelCache == nullptr) {
            mError.SetLastErrorID(eCacheFileNotOpened);
            return -1;
        }
        return static_cast<int>(mChannelCache->numChannels());
    }
    return -1;
}

bool VQmtCache::GetChannelName(int channel, VString& name)
{
    if (channel < 0)
        return false;
    const EFileFormat format = GetCacheFileFormat();
    if (format == ePC2) {
        if (mPointCache == nullptr) {
            mError.SetLastErrorID(eCacheFileNotOpened);
            return false;
        }
        name = "";
        return true;
    }
    if (format != eChannelCache || mChannelCache == nullptr) {
        mError.SetLastErrorID(eCacheFileNotOpened);
        return false;
    }
    // The library hands over a C-heap text that the caller owns, so it is copied into the result
    // and released with free, not delete.
    char* text = nullptr;
    if (!mChannelCache->channelName(static_cast<unsigned>(channel), &text))
        return false;
    name = text;
    std::free(text);
    return true;
}

bool VQmtCache::GetChannelDataType(int channel, EHCDataType& type)
{
    if (channel < 0 || !CheckOpen(eChannelCache, -1))
        return false;
    otCacheData::otCacheDataType value = otCacheData::kUnknownData;
    if (!mChannelCache->channelDataType(static_cast<unsigned>(channel), value))
        return false;
    // The type crosses by number here and again in OpenFile, so the values of EHCDataType must
    // stay equal to those of the library's enum.
    type = static_cast<EHCDataType>(value);
    return true;
}

int VQmtCache::GetChannelIndex(const char* name)
{
    const EFileFormat format = GetCacheFileFormat();
    if ((format == ePC2 && mPointCache == nullptr) || (format == eChannelCache && mChannelCache == nullptr) ||
        (format != ePC2 && format != eChannelCache)) {
        mError.SetLastErrorID(eCacheFileNotOpened);
        return -1;
    }
    // No name means the first channel. A caller can thus reach the channel of a cache written with
    // a null channel name without knowing that it was named after the file.
    if (name == nullptr || name[0] == '\0' || format == ePC2)
        return 0;
    unsigned index = 0;
    if (!mChannelCache->hasChannelByName(name, index)) {
        mError.SetLastError(eInvalidChannelIndex, VString(kCacheErrors[eInvalidChannelIndex]) + ": " + name);
        return -1;
    }
    return static_cast<int>(index);
}

// Answers only for a cache open for reading. While a point cache is being written the result is 0
// with eInvalidOpenFlag, and the same holds for the start offset and point count below.
unsigned VQmtCache::GetSampleCount()
{
    return CheckOpen(ePC2, eRead) ? static_cast<unsigned>(mPointCache->fSampleCount) : 0;
}

double VQmtCache::GetFrameStartOffset()
{
    return CheckOpen(ePC2, eRead) ? mPointCache->fStartFrame : 0.0;
}

unsigned VQmtCache::GetPointCount()
{
    return CheckOpen(ePC2, eRead) ? static_cast<unsigned>(mPointCache->fPointCount) : 0;
}

bool VQmtCache::GetCacheType(EHCFileCount& fileCount)
{
    if (!CheckOpen(eChannelCache, -1))
        return false;
    fileCount = mChannelCache->format() == otCacheFileInterface::kOneFile ? eOneFile : eOneFilePerFrame;
    return true;
}

bool VQmtCache::GetChannelInterpretation(int channel, VString& interpretation)
{
    if (!CheckChannelIndex(channel))
        return false;
    char* text = nullptr;
    if (!mChannelCache->channelInterpretation(static_cast<unsigned>(channel), &text)) {
        mError.SetLastErrorID(eChannelInterpretationError);
        return false;
    }
    interpretation = text;
    std::free(text);
    return true;
}

bool VQmtCache::GetChannelSamplingType(int channel, EHCSamplingType& type)
{
    if (!CheckChannelIndex(channel))
        return false;
    type = mChannelCache->isChannelSamplingRegular(static_cast<unsigned>(channel)) ? eRegular : eIrregular;
    return true;
}

// The result is the time between two samples, not a frequency: 250 cache ticks come back as 1/24
// second, or 1924423250 ticks. An irregular channel has no such interval and is refused before the
// library is asked.
bool VQmtCache::GetChannelSamplingRate(int channel, VTime& rate)
{
    if (!CheckChannelIndex(channel))
        return false;
    if (!mChannelCache->isChannelSamplingRegular(static_cast<unsigned>(channel))) {
        mError.SetLastErrorID(eIrregularSampling);
        return false;
    }
    int ticks = 0;
    if (!mChannelCache->channelSamplingRate(static_cast<unsigned>(channel), ticks)) {
        mError.SetLastErrorID(eChannelSamplingRateError);
        return false;
    }
    rate = FromCacheTicks(ticks);
    return true;
}

bool VQmtCache::GetChannelSampleCount(int channel, unsigned& count)
{
    if (!CheckChannelIndex(channel))
        return false;
    count = static_cast<unsigned>(mChannelCache->getDataCount(static_cast<unsigned>(channel)));
    return true;
}

bool VQmtCache::GetChannelPointCount(int channel, VTime time, unsigned& count)
{
    if (!CheckChannelIndex(channel))
        return false;
    const unsigned index = static_cast<unsigned>(channel);
    int start = 0;
    int end = 0;
    const int ticks = ToCacheTicks(time);
    // Both ends of the range are valid times. The comparison is made in cache ticks, so a time
    // less than one cache tick past the end is truncated onto it and accepted. A start or end that
    // cannot be read is reported as out of range too.
    if (!mChannelCache->getChannelStartTime(index, start) || !mChannelCache->getChannelEndTime(index, end) ||
        ticks < start || ticks > end) {
        mError.SetLastErrorID(eTimeOutOfRange);
        return false;
    }
    if (!mChannelCache->getArrayLengthAtTime(index, ticks, count)) {
        mError.SetLastErrorID(eChannelPointCountError);
        return false;
    }
    return true;
}

bool VQmtCache::GetAnimationRange(int channel, VTime& start, VTime& stop)
{
    if (!CheckOpen(eChannelCache, -1) || channel < 0)
        return false;
    int first = 0;
    int last = 0;
    mChannelCache->getChannelStartTime(static_cast<unsigned>(channel), first);
    mChannelCache->getChannelEndTime(static_cast<unsigned>(channel), last);
    // These are whole multiples of a cache tick, so they convert back to exactly the same cache
    // ticks when passed to Read.
    start = FromCacheTicks(first);
    stop = FromCacheTicks(last);
    return true;
}

int VQmtCache::GetCacheDataFileCount()
{
    if (GetCacheFileFormat() != eChannelCache || mChannelCache == nullptr)
        return 0;
    const unsigned files = mChannelCache->getDataFileCount();
    // The first entry of the library's list is not counted as a data file. A list of four entries
    // gives three files, with indexes 0 to 2, which GetCacheDataFileName maps to entries 1 to 3.
    return files > 1 ? static_cast<int>(files - 1) : 0;
}

bool VQmtCache::GetCacheDataFileName(int index, VString& relative, VString& absolute)
{
    if (!CheckOpen(eChannelCache, -1))
        return false;
    if (index < 0 || index >= GetCacheDataFileCount()) {
        mError.SetLastErrorID(eInvalidFileIndex);
        return false;
    }
    char* text = nullptr;
    if (!mChannelCache->getDataFilePath(static_cast<unsigned>(index) + 1, &text)) {
        mError.SetLastErrorID(eDataFileNameError);
        return false;
    }
    const std::string path = Slashes(TakeText(text).c_str());
    absolute = path.c_str();
    // The library gives one path per file, so the relative name is put together from the folder of
    // the stored relative name and the file name of that path: "cache/walk.xml" and
    // "D:/shots/cache/walk1.mc" give "cache/walk1.mc".
    VString relativeName, absoluteName;
    GetCacheFileName(relativeName, absoluteName);
    const std::string relativePath = Slashes(relativeName);
    const size_t slash = relativePath.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : relativePath.substr(0, slash);
    const size_t nameAt = path.rfind('/');
    relative = (folder + "/" + (nameAt == std::string::npos ? path : path.substr(nameAt + 1))).c_str();
    return true;
}

bool VQmtCache::EnableMultiChannelFetching(bool multiChannelFetching)
{
    if (!CheckOpen(eChannelCache, -1))
        return false;
    mChannelCache->setOptimizeMultiChannelRead(multiChannelFetching);
    return true;
}

// ---- samples ----

bool VQmtCache::Read(unsigned frameIndex, double* buffer, unsigned pointCount)
{
    if (!CheckOpen(ePC2, eRead))
        return false;
    // The point limit keeps 3 * pointCount within an int, so neither the buffer size below nor the
    // narrowing can overflow. The caller's buffer must have room for three doubles per point.
    if (buffer == nullptr || pointCount > unsigned(std::numeric_limits<int>::max() / 3) ||
        frameIndex > unsigned(std::numeric_limits<int>::max())) {
        mError.SetLastErrorID(eReadError);
        return false;
    }
    GrowBuffer(3 * pointCount);
    int count = static_cast<int>(pointCount);
    // The file holds floats, so the sample lands in mBuffer and is widened afterwards. If reading
    // fails, the caller's buffer is left untouched.
    if (!mPointCache->readSample(static_cast<int>(frameIndex), mBuffer.data(), count)) {
        mError.SetLastErrorID(eReadError);
        return false;
    }
    for (size_t i = 0; i < size_t(3) * pointCount; ++i)
        buffer[i] = mBuffer[i];
    return true;
}

bool VQmtCache::Write(unsigned frameIndex, double* buffer)
{
    if (buffer == nullptr)
        return false;
    if (!CheckOpen(ePC2, eWrite))
        return false;
    // The amount comes from the point count the file was opened with, not from the caller, so the
    // buffer must hold three doubles for each of those points: 300 for 100 points. Values are
    // narrowed to float on the way.
    const size_t values = size_t(3) * static_cast<size_t>(mPointCache->fPointCount);
    GrowBuffer(static_cast<unsigned>(values));
    for (size_t i = 0; i < values; ++i)
        mBuffer[i] = static_cast<float>(buffer[i]);
    if (frameIndex > unsigned(std::numeric_limits<int>::max()) ||
        !mPointCache->writeSample(static_cast<int>(frameIndex), mBuffer.data())) {
        mError.SetLastErrorID(eWriteError);
        return false;
    }
    return true;
}

bool VQmtCache::GetVectorChannelType(int channel, EHCDataType& type)
{
    // Callers have already passed CheckOpen. The type is filled in even when it is then refused as
    // unsupported.
    if (!GetChannelDataType(channel, type))
        return false;
    if (type != eDoubleVectorArray && type != eFloatVectorArray) {
        mError.SetLastErrorID(eUnsupportedDataType);
        return false;
    }
    return true;
}

bool VQmtCache::ChannelCacheRead(int channel, VTime& time, void* buffer, bool isDouble, unsigned pointCount)
{
    // The flag is not checked, so the open mode alone does not stop a read; writing, by contrast,
    // insists on eWrite.
    if (!CheckOpen(eChannelCache, -1))
        return false;
    EHCDataType type = eDouble;
    if (!GetVectorChannelType(channel, type))
        return false;
    const int ticks = ToCacheTicks(time);
    const bool storedDouble = type == eDoubleVectorArray;
    const size_t values = size_t(3) * pointCount;
    // The library is given a length in points, while the temporary arrays below are sized in
    // single values, three per point.
    unsigned length = pointCount;
    // When the stored and requested precision match, the library fills the caller's buffer
    // directly. Otherwise a temporary array takes the data and each value is converted, so the
    // buffer stays unchanged if the read fails.
    if (storedDouble == isDouble)
        return mChannelCache->getArrayDataAtTime(static_cast<unsigned>(channel), ticks, buffer, length);
    if (storedDouble) {
        std::vector<double> doubles(values);
        void* data = doubles.data();
        if (!mChannelCache->getArrayDataAtTime(static_cast<unsigned>(channel), ticks, data, length))
            return false;
        float* out = static_cast<float*>(buffer);
        for (size_t i = 0; i < values; ++i)
            out[i] = static_cast<float>(doubles[i]);
        return true;
    }
    std::vector<float> floats(values);
    void* data = floats.data();
    if (!mChannelCache->getArrayDataAtTime(static_cast<unsigned>(channel), ticks, data, length))
        return false;
    double* out = static_cast<double*>(buffer);
    for (size_t i = 0; i < values; ++i)
        out[i] = floats[i];
    return true;
}

bool VQmtCache::ChannelCacheWrite(int channel, VTime& time, const void* buffer, bool isDouble, unsigned pointCount)
{
    if (buffer == nullptr)
        return false;
    if (!CheckOpen(eChannelCache, eWrite))
        return false;
    EHCDataType type = eDouble;
    if (!GetVectorChannelType(channel, type))
        return false;
    const int ticks = ToCacheTicks(time);
    const size_t values = size_t(3) * pointCount;
    // Declared outside the branches because data may point into one of them, and they must live
    // until addArrayData has run.
    std::vector<double> doubles;
    std::vector<float> floats;
    // With matching precision the caller's samples go to the library without a copy. The cast is
    // needed because data is a plain void pointer, which may also point at one of the vectors.
    void* data = const_cast<void*>(buffer);
    if (type == eDoubleVectorArray && !isDouble) {
        const float* in = static_cast<const float*>(buffer);
        doubles.assign(in, in + values);
        data = doubles.data();
    } else if (type == eFloatVectorArray && isDouble) {
        const double* in = static_cast<const double*>(buffer);
        floats.resize(values);
        for (size_t i = 0; i < values; ++i)
            floats[i] = static_cast<float>(in[i]);
        data = floats.data();
    }
    // The sample is added between the begin and end calls for its time. The result is kept in a
    // variable so that endWriteAtTime also runs when adding fails, and the conversion is done
    // beforehand so that no early return falls between them.
    mChannelCache->beginWriteAtTime(ticks);
    const bool added = mChannelCache->addArrayData(static_cast<unsigned>(channel), ticks, data, pointCount);
    mChannelCache->endWriteAtTime();
    return added;
}

bool VQmtCache::Read(int channel, VTime& time, double* buffer, unsigned pointCount)
{
    // The buffer travels on as a void pointer, so the flag is all that tells its element type:
    // true for double, false for float. It must match the overload in all four of these methods.
    return ChannelCacheRead(channel, time, buffer, true, pointCount);
}

bool VQmtCache::Read(int channel, VTime& time, float* buffer, unsigned pointCount)
{
    return ChannelCacheRead(channel, time, buffer, false, pointCount);
}

bool VQmtCache::Write(int channel, VTime& time, double* buffer, unsigned pointCount)
{
    return ChannelCacheWrite(channel, time, buffer, true, pointCount);
}

bool VQmtCache::Write(int channel, VTime& time, float* buffer, unsigned pointCount)
{
    return ChannelCacheWrite(channel, time, buffer, false, pointCount);
}

// ---- conversions ----

bool VQmtCache::LocateSource(double samplingFrameRate, EFileFormat format, const char* extension, Location& location)
{
    if (!ValidRate(samplingFrameRate)) {
        mError.SetLastErrorID(eInvalidSamplingRate);
        return false;
    }
    // A cache of the other format is not converted, without an error.
    return GetCacheFileFormat() == format && LocateFile(extension, true, location);
}

// Uses the library's static conversion on the files, so the cache need not be open and
// mChannelCache is not touched.
bool VQmtCache::ConvertFromHCToPC2(double samplingFrameRate, unsigned channelIndex)
{
    Location location;
    if (!LocateSource(samplingFrameRate, eChannelCache, ".xml", location))
        return false;
    std::string pointCachePath = location.mAbsolute.Buffer();
    // Swaps the last three characters, which relies on a three-letter extension:
    // "D:/shots/walk.xml" becomes "D:/shots/walk.pc2".
    if (pointCachePath.size() >= 3)
        pointCachePath.replace(pointCachePath.size() - 3, 3, "pc2");
    if (!otCacheFileInterface::convertToPc2(pointCachePath.c_str(), location.mDirectory, location.mBase, channelIndex,
                                            TicksPerFrame(samplingFrameRate))) {
        mError.SetLastErrorID(eConversionToPC2Failed);
        return false;
    }
    return true;
}

bool VQmtCache::ConvertFromPC2ToHC(EHCFileCount fileCount, double samplingFrameRate)
{
    Location location;
    if (!LocateSource(samplingFrameRate, ePC2, ".pc2", location))
        return false;
    // A value other than eOneFilePerFrame selects a single data file, the same rule as in
    // OpenFile.
    const otCacheFileInterface::cacheFileFormat files =
        fileCount == eOneFilePerFrame ? otCacheFileInterface::kOneFilePerFrame : otCacheFileInterface::kOneFile;
    // Written next to the point cache, in its own folder.
    if (!otCacheFileInterface::convertFromPc2(location.mAbsolute, location.mDirectory, location.mBase, files,
                                              TicksPerFrame(samplingFrameRate))) {
        mError.SetLastErrorID(eConversionFromPC2Failed);
        return false;
    }
    return true;
}
