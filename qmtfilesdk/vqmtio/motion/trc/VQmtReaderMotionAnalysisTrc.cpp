/*
 * Opens TRC files for reading and sets the default import options, optionally taking the take's
 * start time from a small text file beside the TRC file. SetReadOptions ends by calling
 * GetTimeOffset, which builds the companion's name, passes the two static switches and hands the
 * opened file to GetTCFileTimecode. "START" is written only when that parser accepts the whole
 * time code, so otherwise the option keeps the value it had.
 */
#include "vqmtio/motion/trc/VQmtReaderMotionAnalysisTrc.h"

#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <string>
#include <unistd.h>

#include "vqmtio/VQmtStreamOptionsMotionReader.h"
#include "vqmtio/motion/common/VMotionOptions.h"
#include "vqmtio/motion/trc/VQmtFileMotionAnalysisTrc.h"

bool VQmtReaderMotionAnalysisTrc::smLoadTCFile = true;
bool VQmtReaderMotionAnalysisTrc::smDoNotAskForTCFile = false;

VQmtReaderMotionAnalysisTrc::VQmtReaderMotionAnalysisTrc(VQmtSdkManager& manager)
    : VQmtReaderMotionBase(manager, "TRC")
{
}

VQmtReaderMotionAnalysisTrc::~VQmtReaderMotionAnalysisTrc() = default;

IQmtFileMotionBase* VQmtReaderMotionAnalysisTrc::CreateFileObject(const char* name)
{
    // The caller gets an object whose file is already open; when opening fails the object is
    // destroyed here and null is returned.
    VQmtFileMotionAnalysisTrc* file = new VQmtFileMotionAnalysisTrc();
    if (!file->Open(name, "r")) {
        file->Destroy(0);
        return nullptr;
    }
    return file;
}

void VQmtReaderMotionAnalysisTrc::SetReadOptions(VQmtStreamOptionsMotionReader* options)
{
    VMotionOptions::SetBool(*options, "UNUSED SEGMENTS", true);
    VMotionOptions::SetBool(*options, "AS OPTICAL SEGMENTS", true);
    VMotionOptions::SetBool(*options, "SET OCCLUDED TO LAST VALID POSITION", true);
    GetTimeOffset(options);
}

void VQmtReaderMotionAnalysisTrc::GetTimeOffset(VQmtStreamOptionsMotionReader* options)
{
    if (!smLoadTCFile)
        return;
    std::string name = GetFileName().Buffer() != nullptr ? GetFileName().Buffer() : "";
    const size_t slash = name.find_last_of('/');
    // A dot counts as the start of the extension only after the last slash: "/data/walk.trc" gives
    // "/data/walk.tc", while "/data/v1.2/walk" keeps its folder name and gives
    // "/data/v1.2/walk.tc".
    const size_t dot = name.find_last_of('.');
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash))
        name.erase(dot);
    name += ".tc";
    if (access(name.c_str(), F_OK) != 0)
        return;
    // The user would be asked first; nobody is, so the file is read only
    // when asking is switched off.
    if (!smDoNotAskForTCFile)
        return;
    FILE* file = std::fopen(name.c_str(), "r");
    if (file == nullptr)
        return;
    VTime time;
    if (GetTCFileTimecode(file, time))
        VMotionOptions::SetTime(*options, "START", time);
    std::fclose(file);
}

// Leaves time untouched unless it returns true, as every check comes before SetTime.
bool VQmtReaderMotionAnalysisTrc::GetTCFileTimecode(FILE* file, VTime& time)
{
    char lines[3][256];
    for (char* line : lines) {
        if (file == nullptr || std::fgets(line, 256, file) == nullptr)
            return false;
    }
    int hours = 0;
    int minutes = 0;
    int seconds = 0;
    int frames = 0;
    if (std::sscanf(lines[0], "%d:%d:%d:%d", &hours, &minutes, &seconds, &frames) != 4)
        return false;
    char* end = nullptr;
    // The negated comparison also turns away NaN, and the upper bound keeps the later cast to int
    // in range.
    const double rate = std::strtod(lines[2], &end);
    if (end == lines[2] || !(rate > 0.0) || rate > 1000.0)
        return false;
    VTime::ETimeMode mode = VTime::eModeDefault;
    // The cast drops the fraction, so 29.97 selects case 29, the NTSC drop mode. A rate without a
    // case, such as 48, stays at the default mode, which SMPTE accepts and System Clock refuses.
    switch (static_cast<int>(rate)) {
    case 30: mode = VTime::eMode30; break;
    case 60: mode = VTime::eMode60; break;
    case 100: mode = VTime::eMode100; break;
    case 120: mode = VTime::eMode120; break;
    case 50: mode = VTime::eMode50; break;
    case 25: mode = VTime::eModePal; break;
    case 29: mode = VTime::eModeNtscDrop; break;
    case 24: mode = VTime::eMode24; break;
    default: break;
    }
    const char* standard = lines[1];
    if (std::strncmp(standard, "SMPTE", 5) == 0) {
        if (frames < 0 || frames > rate)
            return false;
    } else if (std::strncmp(standard, "EBU", 3) == 0) {
        if (frames < 0 || frames > 24)
            return false;
        // EBU fixes the mode at PAL whatever rate the third line gives.
        mode = VTime::eModePal;
    } else if (strncasecmp(standard, "System Clock", 12) == 0) {
        if (frames > rate || mode == VTime::eModeDefault)
            return false;
    } else {
        return false;
    }
    if (hours < 0 || hours > 1000000 || minutes < 0 || minutes > 59 || seconds < 0 || seconds > 59)
        return false;
    time.SetTime(hours, minutes, seconds, frames, 0, mode, 0.0);
    return true;
}
