#include "scene/shading/VQmtTexture.h"

#include "object/VQmtSdkManager.h"

QMT_OBJECT_IMPLEMENT(VQmtTexture)

VQmtTexture::VQmtTexture(VQmtSdkManager& manager, const char* name)
    : VQmtShadingNode(manager, name)
    , mFileName("")
    , mRelativeFileName("")
    , mMediaName("")
{
}

VQmtTexture::~VQmtTexture()
{
}

void VQmtTexture::SetFileName(const char* name)
{
    mFileName = name != nullptr ? name : "";
}

const char* VQmtTexture::GetFileName() const
{
    return mFileName;
}

void VQmtTexture::SetRelativeFileName(const char* name)
{
    mRelativeFileName = name != nullptr ? name : "";
}

const char* VQmtTexture::GetRelativeFileName() const
{
    return mRelativeFileName;
}

void VQmtTexture::SetMediaName(const char* name)
{
    mMediaName = name != nullptr ? name : "";
}

VString VQmtTexture::GetMediaName() const
{
    return mMediaName;
}
