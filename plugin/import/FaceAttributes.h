#pragma once

#include "api/HObject.h"
#include "base/containers/VArrayTemplate.h"
#include "base/core/VString.h"

#include <vector>

class VQmtGeometry;
class VQmtTexture;

// One shader slot of a node that received geometry: the first polygon put
// in its shading group (-1 for the whole geometry) and every polygon of it,
// in order (none for the whole geometry), and, for the texture channel being
// connected, the textures gathered for it with their blend modes and UV set
// names, in layer order.
struct FaceAttributes
{
    VQmtGeometry* mGeometry = nullptr; // not owned
    int mPolygonIndex = -1;
    std::vector<int> mPolygons;
    HObject mShader;
    VArrayTemplate<int> mBlendModes;
    VArrayTemplate<VQmtTexture*> mTextures; // not owned
    VArrayTemplate<VString*> mUVSetNames;   // owned

    FaceAttributes(VQmtGeometry* geometry, int polygon, const HObject& shader)
        : mGeometry(geometry), mPolygonIndex(polygon), mShader(shader)
    {
    }
    ~FaceAttributes() { Clear(); }
    FaceAttributes(const FaceAttributes&) = delete;
    FaceAttributes& operator=(const FaceAttributes&) = delete;

    void Clear()
    {
        for (int i = 0; i < mUVSetNames.GetCount(); ++i)
            delete mUVSetNames[i];
        mUVSetNames.Clear();
        mTextures.Clear();
        mBlendModes.Clear();
    }
};
