/*
 * Creates the TRC file object opened for writing and sets the export defaults; how the markers are
 * laid out as text is left to that file object.
 */
#include "vqmtio/motion/trc/VQmtWriterMotionAnalysisTrc.h"

#include "vqmtio/VQmtStreamOptionsMotionWriter.h"
#include "vqmtio/motion/common/VMotionOptions.h"
#include "vqmtio/motion/trc/VQmtFileMotionAnalysisTrc.h"

VQmtWriterMotionAnalysisTrc::VQmtWriterMotionAnalysisTrc(VQmtSdkManager& manager) : VQmtWriterMotionBase(manager) {}

VQmtWriterMotionAnalysisTrc::~VQmtWriterMotionAnalysisTrc() = default;

IQmtFileMotionBase* VQmtWriterMotionAnalysisTrc::CreateFileObject(const char* name)
{
    return OpenForWriting(new VQmtFileMotionAnalysisTrc(), name, "w");
}

void VQmtWriterMotionAnalysisTrc::SetWriteOptions(VQmtStreamOptionsMotionWriter* options)
{
    // These are starting values in the options object, set by name, so each string must match the
    // option's name exactly.
    VMotionOptions::SetBool(*options, "UNUSED SEGMENTS", true);
    VMotionOptions::SetBool(*options, "GAPS AS VALID DATA", false);
    VMotionOptions::SetBool(*options, "FROM GLOBAL POSITION", false);
}
