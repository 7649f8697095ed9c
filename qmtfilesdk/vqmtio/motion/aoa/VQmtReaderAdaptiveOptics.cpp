/*
 * Supplies the marker reader base with an opened file object and with the options that turn the
 * format's zero rows into occluded samples.
 */
#include "vqmtio/motion/aoa/VQmtReaderAdaptiveOptics.h"

#include "vqmtio/VQmtStreamOptionsMotionReader.h"
#include "vqmtio/motion/common/VMotionOptions.h"
#include "vqmtio/motion/aoa/VQmtFileAdaptiveOptics.h"

VQmtReaderAdaptiveOptics::VQmtReaderAdaptiveOptics(VQmtSdkManager& manager, bool mcd)
    : VQmtReaderMotionBase(manager, mcd ? "MCD" : "AOA")
{
}

VQmtReaderAdaptiveOptics::~VQmtReaderAdaptiveOptics() = default;

IQmtFileMotionBase* VQmtReaderAdaptiveOptics::CreateFileObject(const char* name)
{
    VQmtFileAdaptiveOptics* file = new VQmtFileAdaptiveOptics(GetNodePrefix().Buffer());
    if (!file->Open(name, "r")) {
        // A file that fails to open is destroyed here, so the caller gets either an open file or
        // null.
        file->Destroy(0);
        return nullptr;
    }
    return file;
}

void VQmtReaderAdaptiveOptics::SetReadOptions(VQmtStreamOptionsMotionReader* options)
{
    VMotionOptions::SetBool(*options, "AS OPTICAL SEGMENTS", true);
    // Without this a gap would be read as a marker seen at the origin.
    VMotionOptions::SetBool(*options, "EXACT ZERO AS OCCLUDED", true);
    VMotionOptions::SetBool(*options, "SET OCCLUDED TO LAST VALID POSITION", true);
}
