/*
 * Sets the header fields to their defaults on construction and on reset, and supplies a default
 * extension hook that accepts without reading.
 */
#include "vqmtio/fieldstream/VQmtFileHeaderInfo.h"

VQmtFileHeaderInfo::VQmtFileHeaderInfo()
{
    Reset();
}

VQmtFileHeaderInfo::~VQmtFileHeaderInfo() = default;

void VQmtFileHeaderInfo::Reset()
{
    mDefaultRenderResolution.Reset();
    mCreationTimeStampPresent = false;
    mCreationTimeStamp = kLocalTime();
    mCreator.Empty();
    mFileVersion = 0;
    mPLE = false;
}

bool VQmtFileHeaderInfo::ReadExtendedHeaderInformation(VQmt*)
{
    return true;
}
