#include "scene/assets/VQmtVideo.h"

#include "object/VQmtSdkManager.h"

QMT_OBJECT_IMPLEMENT(VQmtVideo)

VQmtVideo::VQmtVideo(VQmtSdkManager& manager, const char* name)
    : VQmtTakeNodeContainer(manager, name)
    , mFileName("")
    , mRelativeFileName("")
{
}

VQmtVideo::~VQmtVideo()
{
}

bool VQmtVideo::SetFileName(const char* name)
{
    if (name == nullptr || *name == 0) {
        return false;
    }
    mFileName = name;
    return true;
}

VString VQmtVideo::GetFileName() const
{
    return mFileName;
}

bool VQmtVideo::SetRelativeFileName(const char* name)
{
    if (name == nullptr || *name == 0) {
        return false;
    }
    mRelativeFileName = name;
    return true;
}

const char* VQmtVideo::GetRelativeFileName() const
{
    return mRelativeFileName;
}
