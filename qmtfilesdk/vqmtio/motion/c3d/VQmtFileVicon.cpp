/*
 * Reads and writes the marker points of C3D motion files, converting between file axes and units
 * and the scene's axes in centimeters. Reading goes Open, ReadHeader, ReadAnimationHeader, then
 * ReadAnimationFrame per frame: the header gives the frame range, the parameters give names, units
 * and axes, and the stream is then left at the point data. Writing goes Open, PrintHeader,
 * PrintAnimationHeader, PrintAnimationFrame per frame, PrintFooter, Close, with the footer
 * patching in block numbers that are known late. Both share one stream and the base loader's
 * fields.
 */
#include "vqmtio/motion/c3d/VQmtFileVicon.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <strings.h>
#include <sys/stat.h>

#include "base/time/VTime.h"
#include "vqmtio/VQmtStreamOptionsMotionReader.h"
#include "vqmtio/motion/common/VMotionOptions.h"
#include "vqmtio/motion/c3d/VViconArray.h"
#include "vqmtio/motion/c3d/VViconDataRecord.h"
#include "vqmtio/motion/c3d/VViconParameter.h"
#include "vqmtio/motion/c3d/VViconStrings.h"
#include "vqmtio/motion/c3d/VViconTag.h"

namespace {

// C3D keeps an array dimension in one unsigned byte, so a parameter holds at most 255 rows: 300
// markers need LABELS with 255 rows and LABELS2 with 45.
const int kViconLabelsPerParameter = 255;
const int kViconDescriptionWidth = 32;

// The text of a character array's first row, without trailing white space.
std::string ViconText(const VViconArray& array)
{
    const char* data = array;
    if (data == nullptr)
        return std::string();
    long width = array.GetDimensions() >= 2 ? array.GetSize(array.GetDimensions() - 1) : array.GetElementCount();
    // A zero dimension elsewhere leaves the array without elements.
    if (width > array.GetElementCount())
        width = array.GetElementCount();
    std::string text(data, static_cast<size_t>(width > 0 ? width : 0));
    const size_t end = text.find('\0');
    if (end != std::string::npos)
        text.erase(end);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.pop_back();
    return text;
}

// The 0-based file axis and sign a screen-axis text names, false for none.
bool ViconScreenAxis(const char* text, int& axis, int& sign)
{
    if (text == nullptr)
        return false;
    sign = 1;
    if (*text == '-' || *text == '+') {
        sign = *text == '-' ? -1 : 1;
        ++text;
    }
    const int letter = std::toupper(static_cast<unsigned char>(*text));
    if (letter < 'X' || letter > 'Z')
        return false;
    axis = letter - 'X';
    return true;
}

} // namespace

VQmtFileVicon::VQmtFileVicon() = default;

VQmtFileVicon::~VQmtFileVicon()
{
    // While writing, the stream belongs to mOutput and must not be closed here; output that Close
    // never committed is dropped.
    if (mWriting)
        mOutput.Discard();
    else if (mStream != nullptr)
        std::fclose(mStream);
    mStream = nullptr;
}

IVObject* VQmtFileVicon::IQuery(unsigned long id, int)
{
    if (id == 0 || id == IQmtFileMotionBase::kInterfaceId)
        return static_cast<IQmtFileMotionBase*>(this);
    return nullptr;
}

void VQmtFileVicon::Destroy(int)
{
    delete this;
}

// A "w" anywhere in the mode selects writing, any other mode reads in binary. A file still open
// goes through Close first, which may commit it.
bool VQmtFileVicon::Open(const char* name, const char* mode)
{
    if (mStream != nullptr)
        Close();
    if (name == nullptr || mode == nullptr)
        return false;
    mWriteError.clear();
    mWriting = std::strchr(mode, 'w') != nullptr;
    mStream = mWriting ? mOutput.Begin(name, true) : std::fopen(name, "rb");
    if (mStream == nullptr)
        mWriting = false;
    return mStream != nullptr;
}

// A written file is committed only when no write failed and no reason was recorded; otherwise the
// output is discarded and false is returned.
bool VQmtFileVicon::Close()
{
    if (mStream == nullptr)
        return false;
    bool closed = false;
    if (mWriting) {
        closed = !mWriteFailed && mWriteError.empty() && mOutput.Commit();
        if (!closed) {
            if (mWriteError.empty() && mOutput.GetError().empty())
                mWriteError = WriteFailure();
            mOutput.Discard();
        }
    } else {
        closed = std::fclose(mStream) == 0;
    }
    mStream = nullptr;
    mWriting = false;
    return closed;
}

const char* VQmtFileVicon::GetWriteError() const
{
    return !mWriteError.empty() ? mWriteError.c_str() : mOutput.GetError().c_str();
}

const char* VQmtFileVicon::WriteFailure() const
{
    // The system's reason of the failed write; a seek that flushed the
    // buffer into a full disk leaves it in errno alone.
    const int error = mWriteErrno != 0 ? mWriteErrno : errno;
    // Only disk-full, size-limit, quota and input/output errors are believed, since errno may
    // still hold the code of an unrelated earlier call.
    if (error == ENOSPC || error == EFBIG || error == EDQUOT || error == EIO)
        return std::strerror(error);
    return "a write failed";
}

// Keeps the first reason and drops later ones. The constant false lets callers write
// "!mWriteFailed || Failed(...)", which is true only when no write failed.
bool VQmtFileVicon::Failed(const char* reason)
{
    if (mWriteError.empty())
        mWriteError = reason;
    return false;
}

bool VQmtFileVicon::FailRead(const char* reason)
{
    if (mReadError.empty())
        mReadError = reason;
    return false;
}

// Lowers count to the whole frames that the file's size allows, with a warning, so a truncated
// file is still read. It never raises count.
void VQmtFileVicon::FitFramesToData(long long first, long long last, long long& count)
{
    struct stat status;
    if (mDataStart < 1 || fstat(fileno(mStream), &status) != 0)
        return;
    // A point takes four words (x, y, z, residual), an analog measurement
    // one: floats of four bytes in a floating-point file, integers of two.
    const long long word = mScale < 0.0f ? 4 : 2;
    // With 40 points and 10 analog measurements in floats a frame takes 40 * 4 * 4 + 10 * 4 = 680
    // bytes. Blocks count from 1, so data from block 11 has 5120 bytes before it, and a file of
    // 73120 bytes holds 100 frames.
    const long long frameBytes = static_cast<long long>(mPoints) * 4 * word + mAnalogMeasurements * word;
    const long long dataBytes = static_cast<long long>(status.st_size) - 512LL * (mDataStart - 1);
    if (frameBytes <= 0)
        return;
    const long long held = dataBytes > 0 ? dataBytes / frameBytes : 0;
    if (held >= count)
        return;
    char text[256];
    std::snprintf(text, sizeof(text),
                  "the header announces frames %lld to %lld (%lld frames) but the point data holds %lld; "
                  "the %lld frames held are read",
                  first, last, count, held, held);
    mReadWarning = text;
    count = held;
}

// Factor from a named unit to centimeters, ignoring case. 0.0 means unknown, on which
// ReadAnimationHeader keeps its millimeter default of 0.1.
double VQmtFileVicon::UnitFactor(const char* units)
{
    struct Unit
    {
        const char* mName;
        double mFactor;
    };
    static const Unit kUnits[] = {
        {"mm", 0.1},          {"millimeter", 0.1}, {"millimeters", 0.1}, {"millimetre", 0.1},  {"millimetres", 0.1},
        {"cm", 1.0},          {"centimeter", 1.0}, {"centimeters", 1.0}, {"centimetre", 1.0},  {"centimetres", 1.0},
        {"m", 100.0},         {"meter", 100.0},    {"meters", 100.0},    {"metre", 100.0},     {"metres", 100.0},
        {"in", 2.54},         {"inch", 2.54},      {"inches", 2.54},     {"ft", 30.48},        {"foot", 30.48},
        {"feet", 30.48},      {"dm", 10.0},
    };
    if (units == nullptr)
        return 0.0;
    for (const Unit& unit : kUnits) {
        if (strcasecmp(units, unit.mName) == 0)
            return unit.mFactor;
    }
    return 0.0;
}

// Builds mAxisMap from the two screen axes. A null text keeps its default, +X or +Z; an unreadable
// text or the same axis twice returns false and leaves the map unchanged.
bool VQmtFileVicon::SetScreenAxes(const char* xScreen, const char* yScreen)
{
    int xAxis = 0;
    int xSign = 1;
    int yAxis = 2;
    int ySign = 1;
    if ((xScreen != nullptr && !ViconScreenAxis(xScreen, xAxis, xSign)) ||
        (yScreen != nullptr && !ViconScreenAxis(yScreen, yAxis, ySign)) || xAxis == yAxis)
        return false;
    const int zAxis = 3 - xAxis - yAxis;
    // Scene X takes the X screen axis the other way round (the file's
    // right is the scene's left seen from the front), scene Y the Y screen
    // axis, and scene Z the third axis with the sign that keeps the map a
    // rotation: the determinant is the signs' product times the
    // permutation's parity.
    const int sceneX = -xSign;
    const int sceneY = ySign;
    const bool even = (xAxis + 1) % 3 == yAxis;
    const int sceneZ = sceneX * sceneY * (even ? 1 : -1);
    // Entry i: the scene component (1-based) that file axis i feeds, signed;
    // entry 0 is read the other way round.
    const int axes[3] = {xAxis, yAxis, zAxis};
    // For +X and +Z the axes are {0, 2, 1} and the signs {-1, 1, 1}; with the flip for file axis 0
    // the map becomes {1, 3, 2}, the default that ReadAnimationHeader sets.
    const int signs[3] = {sceneX, sceneY, sceneZ};
    for (int k = 0; k < 3; ++k) {
        const int file = axes[k];
        const int sign = file == 0 ? -signs[k] : signs[k];
        mAxisMap[file] = sign * (k + 1);
    }
    return true;
}

// Under the map {1, 3, 2} the file's (10, 20, 30) becomes (-10, 30, 20): a positive entry 0
// negates x, while positive entries 1 and 2 keep the sign.
void VQmtFileVicon::MapPoint(const double file[3], double scene[3]) const
{
    scene[0] = scene[1] = scene[2] = 0.0;
    for (int i = 0; i < 3; ++i) {
        const int entry = mAxisMap[i];
        const int component = (entry < 0 ? -entry : entry) - 1;
        if (component < 0 || component > 2)
            continue;
        const bool positive = i == 0 ? entry < 0 : entry > 0;
        scene[component] = positive ? file[i] : -file[i];
    }
}

// Looks for frame numbers too large for the 16-bit header. Unless both TRIAL fields are found it
// returns false and leaves first and last alone, though pointRate may be set even then.
bool VQmtFileVicon::ReadTrialRange(long long& first, long long& last, double& pointRate)
{
    pointRate = 0.0;
    if (!StartParameters())
        return false;
    int trialGroup = -1;
    int pointGroup = -1;
    long long start = -1;
    long long end = -1;
    // Parameters are matched to a group by id, so one counts only after its group's record was
    // met. The loop owns each record and deletes it after use.
    while (VViconParameter* record = GetParameter()) {
        if (record->IsGroup() && std::strcmp(record->GetName(), "TRIAL") == 0)
            trialGroup = record->Id();
        if (record->IsGroup() && std::strcmp(record->GetName(), "POINT") == 0)
            pointGroup = record->Id();
        VViconArray* array = record->GetArray();
        if (record->IsParameter() && record->Id() == pointGroup && array != nullptr && array->GetElementCount() >= 1 &&
            std::strcmp(record->GetName(), "RATE") == 0)
            pointRate = array->GetDouble(0);
        if (record->IsParameter() && record->Id() == trialGroup && array != nullptr &&
            array->GetElementCount() >= 2) {
            // The low word comes first, and the unsigned casts stop a word above 32767 from
            // counting as negative: 4464 and 1 give 4464 + 65536 = 70000.
            const long long value = static_cast<unsigned short>(array->GetInteger(0)) +
                                    65536LL * static_cast<unsigned short>(array->GetInteger(1));
            if (std::strcmp(record->GetName(), "ACTUAL_START_FIELD") == 0)
                start = value;
            else if (std::strcmp(record->GetName(), "ACTUAL_END_FIELD") == 0)
                end = value;
        }
        delete record;
    }
    if (start < 0 || end < 0)
        return false;
    first = start;
    last = end;
    return true;
}

bool VQmtFileVicon::ReadHeader(int& markerCount, VTime& start, int& frameCount, double& frameRate, double& scale)
{
    mReadError.clear();
    mReadWarning.clear();
    mFramesRead = 0;
    if (mStream == nullptr || mWriting)
        return FailRead("the file is not open for reading");
    // In C3D the processor type decides byte order and float format, so it is settled before the
    // header's words are read; anything outside 1 to 3 falls back to 1.
    const int type = GetFileProcessorType(mStream);
    mFileProcessorType = type >= 1 && type <= 3 ? type : 1;
    if (!VViconLoaderBase::ReadHeader(mStream))
        return FailRead("not a C3D file: its first block is no C3D header");
    long long first = mFirstFrame;
    long long last = mLastFrame;
    double pointRate = 0.0;
    ReadTrialRange(first, last, pointRate);
    // A range that runs backwards is no range.
    long long count = last - first + 1;
    // Both ends are included, so 1 to 100 makes 100 frames, and an end one below the start makes
    // an empty but accepted range. The upper limit exists because frameCount is an int.
    if (count < 0 || count > INT_MAX) {
        char text[160];
        std::snprintf(text, sizeof(text), "the header's frames %lld to %lld make no range", first, last);
        return FailRead(text);
    }
    // Must come before the rate check: it assigns mReadWarning, while the rate's text is appended
    // to it.
    FitFramesToData(first, last, count);
    if (!VTime::IsFrameRate(static_cast<double>(mHeaderFrameRate))) {
        // Readers of the format take the POINT group's rate, or a default,
        // for a header that gives none: the frames are read, said.
        const bool point = VTime::IsFrameRate(pointRate);
        if (point)
            mFrameRate = static_cast<float>(pointRate);
        char text[200];
        std::snprintf(text, sizeof(text),
                      "the header's frame rate %g is no rate a take runs at: the frames were read at %g frames a "
                      "second (%s)",
                      static_cast<double>(mHeaderFrameRate), static_cast<double>(mFrameRate),
                      point ? "the POINT group's RATE" : "the format's default");
        mReadWarning += (mReadWarning.empty() ? "" : "; ") + std::string(text);
    }
    markerCount = mPoints;
    // Frame numbers convert to time without an offset: a first frame of 120 at 60 frames a second
    // starts at 2 s, and PrintHeader turns 2 s back into 120.
    start.SetSecondDouble(static_cast<double>(static_cast<float>(first) / mFrameRate));
    frameCount = static_cast<int>(count);
    frameRate = mFrameRate;
    scale = 1.0;
    return true;
}

// The size of names sets how many markers are named. Units, axes and the POINT group's id get
// defaults first, because any of their records may be absent. On success the stream stands at the
// first frame.
bool VQmtFileVicon::ReadAnimationHeader(std::vector<VString>& names, bool actorPrefix)
{
    mPointGroupId = 1;
    mUsesPrefixes = false;
    mUnitFactor = 0.1;
    mAxisMap[0] = 1;
    mAxisMap[1] = 3;
    mAxisMap[2] = 2;
    if (!StartParameters())
        return FailRead("the parameter section cannot be read (block of the header's word 1)");
    const int markers = static_cast<int>(names.size());
    int taken = 0;
    std::string xScreen = "+X";
    std::string yScreen = "+Z";
    while (VViconParameter* record = GetParameter()) {
        const char* name = record->GetName();
        if (std::strcmp(name, "POINT") == 0)
            mPointGroupId = record->Id();
        VViconArray* array = record->GetArray();
        if (array != nullptr && record->IsParameter()) {
            const bool point = record->Id() == mPointGroupId;
            if (std::strcmp(name, "USES_PREFIXES") == 0) {
                if (actorPrefix)
                    mUsesPrefixes = true;
            } else if (point && std::strcmp(name, "UNITS") == 0) {
                const double factor = UnitFactor(ViconText(*array).c_str());
                if (factor > 0.0)
                    mUnitFactor = factor;
            } else if (std::strcmp(name, "X_SCREEN") == 0) {
                xScreen = ViconText(*array);
            } else if (std::strcmp(name, "Y_SCREEN") == 0) {
                yScreen = ViconText(*array);
            } else if (point && std::strstr(name, "LABELS") != nullptr && array->GetType() == VViconArray::eText) {
                // An array with one dimension is a single label. taken runs on across LABELS,
                // LABELS2 and so on, so file order decides which marker gets which name.
                const int rows = array->GetDimensions() >= 2 ? array->GetSize(0) : 1;
                const int width = array->GetDimensions() >= 2 ? array->GetSize(1) : array->GetSize(0);
                const char* data = *array;
                if (static_cast<long>(rows) * width > array->GetElementCount())
                    data = nullptr;
                for (int row = 0; row < rows && row < kViconLabelsPerParameter && taken < markers && data != nullptr;
                     ++row) {
                    std::string label(data + static_cast<long>(row) * width, static_cast<size_t>(width));
                    const size_t end = label.find('\0');
                    if (end != std::string::npos)
                        label.erase(end);
                    names[static_cast<size_t>(taken++)] = VString(label.c_str()).UnPad(VString::eRight);
                }
            }
        }
        delete record;
    }
    // Applied after the scan because the two axes arrive in separate records. If they make no
    // valid pair the default map stays, so the result is not checked.
    SetScreenAxes(xScreen.c_str(), yScreen.c_str());
    // Markers without a label are named by their 0-based index: 3 labels for 5 markers give "0003"
    // and "0004".
    for (int i = taken; i < markers; ++i) {
        char number[16];
        std::snprintf(number, sizeof(number), "%04d", i);
        names[static_cast<size_t>(i)] = number;
    }
    // A label keeps its subject's prefix as written ("Matt:C7"), which a
    // marker's name holds as it is, unless the read is asked to drop it.
    if (!actorPrefix) {
        for (VString& label : names) {
            const long colon = static_cast<long>(label.Find(':', 0));
            if (colon >= 0)
                label = label.Mid(static_cast<size_t>(colon) + 1);
        }
    }
    // Done last since the parameter scan shares the stream, and ReadAnimationFrame reads from
    // wherever it stands. Goto counts blocks from 0, the header from 1.
    if (mDataStart < 1 || Goto(mDataStart - 1, SEEK_SET) == 0) {
        char text[120];
        std::snprintf(text, sizeof(text), "the point data's first block %d lies outside the file", mDataStart);
        return FailRead(text);
    }
    return true;
}

// Appends one sample per marker without clearing samples. If the data ends midway, the earlier
// markers stay appended and time and frame are not advanced.
bool VQmtFileVicon::ReadAnimationFrame(std::vector<VQmtVector4>& samples, int markerCount, VTime& time, int& frame,
                                       VTime period, bool)
{
    for (int i = 0; i < markerCount; ++i) {
        VViconDataRecord record;
        if (!record.Read(*this, mScale, 0, mUnitFactor)) {
            char text[160];
            std::snprintf(text, sizeof(text), "the point data ends in frame %d (from 1), at marker %d of %d",
                          mFramesRead + 1, i + 1, markerCount);
            return FailRead(text);
        }
        const double file[3] = {record.mX, record.mY, record.mZ};
        double scene[3];
        MapPoint(file, scene);
        // The fourth component marks a gap: 0 for a measured point, 1 for an invalid one.
        // PrintAnimationFrame splits the two at 0.5.
        samples.push_back(VQmtVector4(scene[0], scene[1], scene[2], record.mValid ? 0.0 : 1.0));
    }
    // Analog values follow each frame's points. They are not used, but must be skipped or the next
    // frame would start inside them: 10 floats are 40 bytes.
    const int analog = mAnalogMeasurements * (mScale < 0.0f ? 4 : 2);
    SkipString(analog);
    ++mFramesRead;
    ++frame;
    time = time + period;
    return true;
}

// Adds the time code to the START option, so a second call would add it again. It scans through
// the shared stream and thus belongs before ReadAnimationHeader.
void VQmtFileVicon::GetTimeOffset(VQmtStreamOptionsMotionReader* options)
{
    if (options == nullptr || !StartParameters())
        return;
    while (VViconParameter* record = GetParameter()) {
        VViconArray* array = record->GetArray();
        const bool found = std::strcmp(record->GetName(), "TIMECODES") == 0 && array != nullptr;
        // The first TIMECODES record ends the search even when it is too short, of another type or
        // holds a negative value; START then stays as it is.
        if (found && array->GetElementCount() >= 4 && array->GetType() == VViconArray::eSigned16) {
            const int hours = static_cast<short>(array->GetInteger(0));
            const int minutes = static_cast<short>(array->GetInteger(1));
            const int seconds = static_cast<short>(array->GetInteger(2));
            const int frames = static_cast<short>(array->GetInteger(3));
            if (hours >= 0 && minutes >= 0 && seconds >= 0 && frames >= 0) {
                VTime code;
                code.SetTime(hours, minutes, seconds, frames, 0, VTime::eModeDefault, 0.0);
                VMotionOptions::SetTime(*options, "START", code + VMotionOptions::GetTime(*options, "START"));
            }
        }
        delete record;
        if (found)
            break;
    }
}

bool VQmtFileVicon::PrintHeader(int markerCount, VTime start, int frameCount, double frameRate, double scale)
{
    if (!mWriting || mStream == nullptr)
        return Failed("the file is not open for writing");
    if (markerCount > kMaxMarkers)
        return Failed("a C3D file holds at most 65535 markers");
    if (!(frameRate > 0.0) || !std::isfinite(frameRate))
        return Failed("the frame rate is not a positive number");
    mPoints = markerCount;
    mAnalogMeasurements = 0;
    mMaximumGap = 0;
    mScale = scale >= 0.0 ? 0.14490029f : -1.0f;
    mDataStart = 0;
    mAnalogSamples = 1;
    mFrameRate = static_cast<float>(frameRate);
    mEventCount = 0;
    mEvents.clear();
    // Rounds the start to the nearest frame, halves going up: 59.5 becomes 60.
    const double t = start.GetSecondDouble() * frameRate;
    double first = std::floor(t);
    if (t - first >= 0.5)
        first += 1.0;
    const double frames = frameCount > 0 ? frameCount : 0;
    // Written as a negation so that NaN is refused too. The upper limit is the largest number the
    // TRIAL group's two 16-bit words can hold.
    if (!(first >= 0.0) || first + frames > 4294967295.0)
        return Failed("the frames lie outside the frame numbers a C3D file holds");
    mFirstFrame32 = static_cast<long long>(first);
    // 1000 frames from 65000 end at 65999: the header then holds 65000 and 65535, and
    // PrintAnimationHeader writes the full numbers. No frames from 0 give -1, hence the clamp to
    // 0.
    mLastFrame32 = mFirstFrame32 + static_cast<long long>(frames) - 1;
    // Frame numbers past 16 bits go to the TRIAL group; the header holds
    // what fits.
    mFirstFrame = static_cast<int>(mFirstFrame32 > 65535 ? 65535 : mFirstFrame32);
    mLastFrame = static_cast<int>(mLastFrame32 > 65535 ? 65535 : (mLastFrame32 < 0 ? 0 : mLastFrame32));
    WriteHeader(mStream);
    mParameterBlock = 2;
    const long at = Tell();
    if (at < 0 || at > 512)
        return Failed("the header could not be written");
    PadChar(0, static_cast<int>(512 - at));
    return !mWriteFailed || Failed(WriteFailure());
}

void VQmtFileVicon::PrintLabelsAndDescriptions(const std::vector<VString>& names)
{
    const int count = static_cast<int>(names.size());
    if (count == 0)
        return;
    int width = 0;
    for (const VString& name : names) {
        const int length = static_cast<int>(name.GetLen());
        if (length > width)
            width = length;
    }
    if (width > kMaxLabelLength)
        width = kMaxLabelLength;
    // One column more than the longest label leaves each row a closing blank: "C7" and "LASI" give
    // rows of 5. Names longer than kMaxLabelLength are cut.
    ++width;
    for (int pass = 0; pass < 2; ++pass) {
        const bool labels = pass == 0;
        const int rowWidth = labels ? width : kViconDescriptionWidth;
        int chunk = 1;
        for (int done = 0; done < count; done += kViconLabelsPerParameter, ++chunk) {
            const int rows = count - done > kViconLabelsPerParameter ? kViconLabelsPerParameter : count - done;
            const int sizes[2] = {rows, rowWidth};
            VViconArray array(nullptr, VViconArray::eText, 2, sizes);
            for (int row = 0; row < rows; ++row) {
                const VString& name = names[static_cast<size_t>(done + row)];
                const int length = static_cast<int>(name.GetLen()) < rowWidth ? static_cast<int>(name.GetLen())
                                                                               : rowWidth - 1;
                VViconStrings::StrNCpy(array[row], labels ? name.Buffer() : "", labels ? length : 0);
                // StrNCpy fills only what it copies and pads to n: blank the rest.
                char* data = array[row];
                for (int k = labels ? length : 0; k < rowWidth; ++k)
                    data[k] = ' ';
            }
            char parameterName[32];
            const char* base = labels ? "LABELS" : "DESCRIPTIONS";
            // Later chunks are numbered from 2; ReadAnimationHeader finds them by looking for
            // LABELS within the name.
            if (chunk == 1)
                std::snprintf(parameterName, sizeof(parameterName), "%s", base);
            else
                std::snprintf(parameterName, sizeof(parameterName), "%s%i", base, chunk);
            VViconParameter(parameterName, 1, 0, nullptr, &array).Write(*this);
        }
    }
}

bool VQmtFileVicon::PrintAnimationHeader(const std::vector<VString>& names)
{
    if (!mWriting || mStream == nullptr || !mWriteError.empty())
        return false;
    WriteParametersBase();
    PrintLabelsAndDescriptions(names);
    if (mFirstFrame32 > 65535 || mLastFrame32 > 65535) {
        // C3D marks a group record by a negative id and its parameters by the positive one, so -2
        // opens the group and 2 places the fields in it.
        VViconParameter("TRIAL", -2, 0, nullptr, nullptr).Write(*this);
        const long long fields[2] = {mFirstFrame32, mLastFrame32 < mFirstFrame32 ? mFirstFrame32 : mLastFrame32};
        const char* fieldNames[2] = {"ACTUAL_START_FIELD", "ACTUAL_END_FIELD"};
        for (int i = 0; i < 2; ++i) {
            short words[2] = {static_cast<short>(static_cast<unsigned short>(fields[i] & 0xFFFF)),
                              static_cast<short>(static_cast<unsigned short>((fields[i] >> 16) & 0xFFFF))};
            const int size[1] = {2};
            VViconArray array(VViconArray::eSigned16, 1, size, words);
            VViconParameter(fieldNames[i], 2, 0, nullptr, &array).Write(*this);
        }
    }
    const long at = Tell();
    if (at < 0)
        return Failed("the parameters could not be written");
    // Point data must begin on a block boundary: parameters that end at 3000 are padded to 3072,
    // which makes the data start block 3072 / 512 + 1 = 7.
    const long aligned = VmAlign(at, 512);
    mDataStart = static_cast<int>(aligned / 512 + 1);
    if (mDataStart > 65535)
        return Failed("the parameters run past what a C3D header can point to");
    PadChar(0, static_cast<int>(aligned - at));
    return !mWriteFailed || Failed(WriteFailure());
}

// Time and frame number are not stored, so frames must come in order without gaps. No analog
// values follow, matching the zero count from PrintHeader.
bool VQmtFileVicon::PrintAnimationFrame(const VQmtVector4* samples, int count, VTime, int)
{
    for (int i = 0; i < count; ++i) {
        const VQmtVector4& sample = samples[i];
        // The inverse of the default map in ReadAnimationHeader: the file's x is the negated scene
        // X, y is scene Z and z is scene Y.
        const double point[3] = {-sample[0], sample[2], sample[1]};
        VViconDataRecord record;
        record.mValid = sample[3] <= 0.5 ? 1 : 0;
        record.Write(*this, mScale, point, 0.1);
    }
    return !mWriteFailed || Failed(WriteFailure());
}

// Fills in the block numbers that were unknown when the header was written. It must run before
// Close, which commits without checking for it.
bool VQmtFileVicon::PrintFooter()
{
    if (!mWriting || mStream == nullptr || !mWriteError.empty())
        return false;
    bool resolved = true;
    // The low byte is the parameter block and the high byte 0x50 marks a C3D file: block 2 gives
    // 0x5002.
    if (mParameterBlockTag != nullptr)
        resolved = mParameterBlockTag->Resolve(mStream, static_cast<short>(0x50 * 256 + mParameterBlock)) && resolved;
    // The call stands before "&& resolved" so that it runs even after an earlier failure.
    if (mDataStartTag != nullptr)
        resolved = mDataStartTag->Resolve(mStream, static_cast<short>(mDataStart)) && resolved;
    if (mDataStartParameterTag != nullptr)
        resolved = mDataStartParameterTag->Resolve(mStream, static_cast<short>(mDataStart)) && resolved;
    // The parameter section's real length in blocks.
    const int blocks = mDataStart - mParameterBlock;
    // The block count is the parameter section's third byte, at offset 514 for block 2. Data from
    // block 7 gives 7 - 2 = 5; counts past a byte are written as 255.
    if (Seek(512 * (mParameterBlock - 1) + 2, SEEK_SET))
        PutChar(static_cast<unsigned char>(blocks > 255 ? 255 : blocks));
    else
        resolved = false;
    resolved = Seek(0, SEEK_END) && resolved;
    if (!resolved || mWriteFailed)
        return Failed(WriteFailure());
    return true;
}
