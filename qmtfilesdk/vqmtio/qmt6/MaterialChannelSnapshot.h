#pragma once

#include "base/core/VString.h"

#include <vector>

class VQmtObject;
class VQmtSurfaceMaterial;

// The sources of a material's texture channels as they are now. A writer
// that moves textures out of the channels for the file it writes (into
// layer elements) takes one per material before and restores it after, so
// the caller's materials are left as they were.
class MaterialChannelSnapshot
{
public:
    explicit MaterialChannelSnapshot(VQmtSurfaceMaterial& material);

    // Whether a channel of the material had a source.
    bool IsEmpty() const { return mChannels.empty(); }
    // Connects every channel to the sources it had again.
    void Restore() const;

private:
    struct Channel
    {
        VString mName;
        std::vector<VQmtObject*> mSources;
    };
    VQmtSurfaceMaterial* mMaterial;
    std::vector<Channel> mChannels;
};
