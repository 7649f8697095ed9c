/*
 * Opens a C3D file for the motion import and sets the import options that suit markers; a file
 * that fails to open is destroyed here and reported as null.
 */
#include "vqmtio/motion/c3d/VQmtReaderVicon.h"

#include "vqmtio/VQmtStreamOptionsMotionReader.h"
#include "vqmtio/motion/common/VMotionOptions.h"
#include "vqmtio/motion/c3d/VQmtFileVicon.h"

VQmtReaderVicon::VQmtReaderVicon(VQmtSdkManager& manager) : VQmtReaderMotionBase(manager, "C3D") {}

VQmtReaderVicon::~VQmtReaderVicon() = default;

IQmtFileMotionBase* VQmtReaderVicon::CreateFileObject(const char* name)
{
    VQmtFileVicon* file = new VQmtFileVicon();
    if (!file->Open(name, "rb")) {
        file->Destroy(0);
        return nullptr;
    }
    return file;
}

void VQmtReaderVicon::SetReadOptions(VQmtStreamOptionsMotionReader* options)
{
    VMotionOptions::SetBool(*options, "UNUSED SEGMENTS", true);
    VMotionOptions::SetBool(*options, "AS OPTICAL SEGMENTS", true);
    VMotionOptions::SetBool(*options, "SET OCCLUDED TO LAST VALID POSITION", true);
    VMotionOptions::SetBool(*options, "ACTOR PREFIX", true);
    // The cast holds because CreateFileObject makes nothing but VQmtFileVicon; without a file the
    // start time is left alone.
    if (IQmtFileMotionBase* file = GetFileObject())
        static_cast<VQmtFileVicon*>(file)->GetTimeOffset(options);
}
