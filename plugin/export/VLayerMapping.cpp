/*
 * Keeps, per channel, the textures found and the layers they sit on, so that a texture is listed
 * once and then known by its position. Adding and finding both give that position, or -1 for a
 * channel out of range. The layer totals are static, shared by all mappings.
 */
#include "export/VLayerMapping.h"

bool VLayerMapping::mHasTextureTypeCommon[VLayerMapping::kChannelCount] = {};
int VLayerMapping::mTotalPhysicalLayerCount[VLayerMapping::kChannelCount] = {};
bool VLayerMapping::mTotalPhysicalLayerCountInitialized = false;

VLayerMapping::VLayerMapping()
{
    for (int channel = 0; channel < kChannelCount; ++channel) {
        mHasTexture[channel] = false;
        mTextureDefined[channel] = false;
        mHasTextureTypeCommon[channel] = false;
        mUVSetIndex[channel] = -1;
    }
    // A mapping built while the flag is set leaves the shared totals as they stand.
    if (!mTotalPhysicalLayerCountInitialized) {
        mTotalPhysicalLayerCountInitialized = true;
        for (int channel = 0; channel < kChannelCount; ++channel)
            mTotalPhysicalLayerCount[channel] = 0;
    }
}

VLayerMapping::~VLayerMapping()
{
    if (mTotalPhysicalLayerCountInitialized) {
        mTotalPhysicalLayerCountInitialized = false;
        for (int channel = 0; channel < kChannelCount; ++channel)
            mTotalPhysicalLayerCount[channel] = 0;
    }
}

int VLayerMapping::FindTexture(int channel, int textureId) const
{
    if (channel < 0 || channel >= kChannelCount)
        return -1;
    return mTextureIds[channel].Find(textureId);
}

int VLayerMapping::AddTexture(int channel, int layer, int textureId, const HObject& texture)
{
    if (channel < 0 || channel >= kChannelCount)
        return -1;
    mHasTexture[channel] = true;
    // Done before the id lookup, so a known texture still records a new layer.
    if (mTextureLayers[channel].Find(layer) < 0)
        mTextureLayers[channel].Add(layer);
    const int found = mTextureIds[channel].Find(textureId);
    if (found >= 0)
        return found;
    // The three lists grow together, so one index fits all: ids 7, 9, 7 return 0, 1, 0.
    mTextureIds[channel].Add(textureId);
    mTextureUseCounts[channel].Add(0);
    mTextureObjects[channel].append(texture);
    return mTextureIds[channel].GetCount() - 1;
}
