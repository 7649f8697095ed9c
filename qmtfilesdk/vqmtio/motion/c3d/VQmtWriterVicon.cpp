/*
 * Creates the C3D file object for the motion export, opened in binary write mode, and sets the
 * export's marker options.
 */
#include "vqmtio/motion/c3d/VQmtWriterVicon.h"

#include "vqmtio/VQmtStreamOptionsMotionWriter.h"
#include "vqmtio/motion/common/VMotionOptions.h"
#include "vqmtio/motion/c3d/VQmtFileVicon.h"

VQmtWriterVicon::VQmtWriterVicon(VQmtSdkManager& manager) : VQmtWriterMotionBase(manager) {}

VQmtWriterVicon::~VQmtWriterVicon() = default;

IQmtFileMotionBase* VQmtWriterVicon::CreateFileObject(const char* name)
{
    return OpenForWriting(new VQmtFileVicon(), name, "wb");
}

void VQmtWriterVicon::SetWriteOptions(VQmtStreamOptionsMotionWriter* options)
{
    VMotionOptions::SetBool(*options, "UNUSED SEGMENTS", true);
    VMotionOptions::SetBool(*options, "GAPS AS VALID DATA", false);
    // This asks for float frames; VViconDataRecord::Write picks that form when the scale it is
    // given is negative.
    VMotionOptions::SetBool(*options, "C3D REAL FORMAT", true);
    VMotionOptions::SetBool(*options, "FROM GLOBAL POSITION", false);
}
