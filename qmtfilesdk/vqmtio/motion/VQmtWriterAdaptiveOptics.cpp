/*
 * Supplies the motion writer base class with a file object opened for writing and with its own
 * option default.
 */
#include "vqmtio/motion/VQmtWriterAdaptiveOptics.h"

#include "vqmtio/VQmtStreamOptionsMotionWriter.h"
#include "vqmtio/motion/VMotionOptions.h"
#include "vqmtio/motion/VQmtFileAdaptiveOptics.h"

VQmtWriterAdaptiveOptics::VQmtWriterAdaptiveOptics(VQmtSdkManager& manager, bool mcd)
    : VQmtWriterMotionBase(manager), mMcd(mcd)
{
}

VQmtWriterAdaptiveOptics::~VQmtWriterAdaptiveOptics() = default;

IQmtFileMotionBase* VQmtWriterAdaptiveOptics::CreateFileObject(const char* name)
{
    VQmtFileAdaptiveOptics* file = new VQmtFileAdaptiveOptics();
    if (!file->Open(name, "w")) {
        // The reason is saved before Destroy, because it is read from the object that is about to
        // go. The null result then signals the failed open.
        mOpenFailure = file->GetWriteError();
        file->Destroy(0);
        return nullptr;
    }
    return file;
}

void VQmtWriterAdaptiveOptics::SetWriteOptions(VQmtStreamOptionsMotionWriter* options)
{
    VMotionOptions::SetBool(*options, "FROM GLOBAL POSITION", false);
}
