#pragma once

#include "base/core/VString.h"
#include "base/core/kLocalTime.h"
#include "vqmtio/fieldstream/VDefaultRenderResolution.h"

class VQmt;

// What a reader learns from, and a writer puts into, a scene file's header.
class VQmtFileHeaderInfo
{
public:
    VQmtFileHeaderInfo();
    virtual ~VQmtFileHeaderInfo();

    virtual void Reset();
    // Called at the end of a successful header-extension read, while the
    // extension's fields are current; subclasses read further fields there.
    virtual bool ReadExtendedHeaderInformation(VQmt* file);

    VDefaultRenderResolution mDefaultRenderResolution;
    bool mCreationTimeStampPresent;
    kLocalTime mCreationTimeStamp;
    VString mCreator;
    // The version a create writes: 5800, 6100 or 7000 (anything else: 6100).
    int mFileVersion;
    bool mPLE;
};
