#pragma once

#include "base/core/VString.h"
#include "scene/graph/VQmtTakeNodeContainer.h"

// One media file, a still image or a movie, that textures and light gobos
// draw from.
class VQmtVideo : public VQmtTakeNodeContainer
{
    QMT_OBJECT_DECLARE(VQmtVideo, VQmtTakeNodeContainer)

public:
    // Both refuse a null or empty name with false.
    bool SetFileName(const char* name);
    VString GetFileName() const;
    bool SetRelativeFileName(const char* name);
    const char* GetRelativeFileName() const;

protected:
    VQmtVideo(VQmtSdkManager& manager, const char* name);
    ~VQmtVideo() override;

private:
    VString mFileName;
    VString mRelativeFileName;
};
