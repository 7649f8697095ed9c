/*
 * Remembers which objects feed the texture channels of one material, and connects them again
 * later. Channels are kept by hierarchical name and looked up anew on Restore, while the material
 * and the sources are plain pointers that must outlive the snapshot.
 */
#include "vqmtio/qmt6/MaterialChannelSnapshot.h"

#include "scene/shading/VQmtMaterialConverter.h"
#include "scene/shading/VQmtSurfaceMaterial.h"

MaterialChannelSnapshot::MaterialChannelSnapshot(VQmtSurfaceMaterial& material) : mMaterial(&material)
{
    for (int c = 0; c < VQmtMaterialConverter::kChannelCount; ++c) {
        const VQmtProperty channel = material.FindProperty(VQmtMaterialConverter::sChannelNames[c], true);
        if (channel.IsValid() && channel.GetSrcObjectCount() > 0)
            mChannels.push_back(Channel{channel.GetHierarchicalName(), channel.GetSrcObjects()});
    }
}

void MaterialChannelSnapshot::Restore() const
{
    for (const Channel& kept : mChannels) {
        VQmtProperty channel(
            mMaterial->GetRootProperty().GetPropertyHandle().Find(kept.mName, VQmtProperty::sHierarchicalSeparator));
        if (!channel.IsValid() || channel.GetSrcObjects() == kept.mSources)
            continue;
        // Everything is disconnected first, so the sources come back in their kept order without
        // extras.
        channel.DisconnectAllSrcObject();
        for (VQmtObject* source : kept.mSources)
            channel.ConnectSrcObject(source);
    }
}
