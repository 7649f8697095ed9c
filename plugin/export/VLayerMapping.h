#pragma once

#include "api/HObject.h"
#include "api/HObjectArray.h"
#include "base/containers/VArrayTemplate.h"
#include "scene/geometry/VQmtLayerElement.h"

// What the exporter knows of one shader used by a geometry while it writes
// the geometry's material, texture and UV layers: the shader, the material
// made for it, and per texture channel the textures placed for it with the
// layer of each and the number of polygons that use each.
//
// Texture ids pack a layer and a texture index: (layer << 10) | index; the
// placeholder kTransparentTexture (-1) stands for "no texture" on layer 0.
//
// The class-wide state describes the geometry being written: every record
// of a geometry is built before its texture steps run, and the first record
// released after the geometry is written clears the layer counts for the
// next one. One geometry is written at a time.
class VLayerMapping
{
public:
    static const int kChannelCount = VQmtLayerElement::eLastElementType + 1;
    static const int kTransparentTexture = -1;

    VLayerMapping();
    ~VLayerMapping();
    VLayerMapping(const VLayerMapping&) = delete;
    VLayerMapping& operator=(const VLayerMapping&) = delete;

    // The layer and the texture index packed in a texture id.
    static int LayerOfTextureId(int id) { return id >> 10; }
    static int IndexOfTextureId(int id) { return id >= 1 ? (id & 0x3FF) : id; }
    static int MakeTextureId(int layer, int index) { return layer * 1024 + index; }

    // The entry of a texture id in a channel's lists; -1 when absent.
    int FindTexture(int channel, int textureId) const;
    // Adds an entry (or counts one more use of an existing one with the
    // same id); its position.
    int AddTexture(int channel, int layer, int textureId, const HObject& texture);

    int mFullMappingMode = VQmtLayerElement::eAllSame;
    int mPartialMappingMode = VQmtLayerElement::eAllSame;
    int mMaterialMappingMode = VQmtLayerElement::eAllSame;
    int mPolygonCount = 0;
    // The number of the geometry's polygons that use the record.
    int mPolygonUses = 0;
    HObject mShader;
    bool mHasTexture[kChannelCount];
    VArrayTemplate<int> mTextureLayers[kChannelCount];
    VArrayTemplate<int> mTextureIds[kChannelCount];
    VArrayTemplate<int> mTextureUseCounts[kChannelCount];
    bool mTextureDefined[kChannelCount];
    HObjectArray mTextureObjects[kChannelCount];
    int mMaterialIndex = -1;
    int mUVSetIndex[kChannelCount];

    static bool mHasTextureTypeCommon[kChannelCount];
    static int mTotalPhysicalLayerCount[kChannelCount];
    static bool mTotalPhysicalLayerCountInitialized;
};
