/*
 * Supplies the marker writer base with a file object for the chosen kind and fixes one option for
 * the write.
 */
#include "vqmtio/motion/aoa/VQmtWriterAdaptiveOptics.h"

#include "vqmtio/VQmtStreamOptionsMotionWriter.h"
#include "vqmtio/motion/common/VMotionOptions.h"
#include "vqmtio/motion/aoa/VQmtFileAdaptiveOptics.h"

VQmtWriterAdaptiveOptics::VQmtWriterAdaptiveOptics(VQmtSdkManager& manager, bool mcd)
    : VQmtWriterMotionBase(manager), mMcd(mcd)
{
}

VQmtWriterAdaptiveOptics::~VQmtWriterAdaptiveOptics() = default;

IQmtFileMotionBase* VQmtWriterAdaptiveOptics::CreateFileObject(const char* name)
{
    // The kind only words messages such as GetWriteWarning; the rows are the same for both.
    return OpenForWriting(new VQmtFileAdaptiveOptics(mMcd ? "MCD" : "AOA"), name, "w");
}

void VQmtWriterAdaptiveOptics::SetWriteOptions(VQmtStreamOptionsMotionWriter* options)
{
    VMotionOptions::SetBool(*options, "FROM GLOBAL POSITION", false);
}
