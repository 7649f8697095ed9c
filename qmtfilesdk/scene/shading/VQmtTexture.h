#pragma once

#include "base/core/VString.h"
#include "scene/shading/VQmtShadingNode.h"

// A texture.
class VQmtTexture : public VQmtShadingNode
{
    QMT_OBJECT_DECLARE(VQmtTexture, VQmtShadingNode)

public:
    // The media the texture draws from: its file, the file relative to the
    // scene file and the media (clip) name. The getters never give null.
    void SetFileName(const char* name);
    const char* GetFileName() const;
    void SetRelativeFileName(const char* name);
    const char* GetRelativeFileName() const;
    void SetMediaName(const char* name);
    VString GetMediaName() const;

protected:
    VQmtTexture(VQmtSdkManager& manager, const char* name);
    ~VQmtTexture() override;

private:
    VString mFileName;
    VString mRelativeFileName;
    VString mMediaName;
};
